/*
 * Offers worksheet files to start a run from and leaves the path picked in chosen_ when the dialog
 * is accepted. The list is built from two remembered settings, the templates folder and the
 * recently used templates, and fill_list rebuilds it whenever the folder changes. Headings and
 * notes sit in the same list as the templates; the selectable flag alone tells them apart, and
 * whatever acts on an item tests it first. A path is accepted either from the list through
 * open_selected or from a file dialog through browse.
 */
#include "app/worksheet/new_from_template_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/qt_text.h"
#include "app/worksheet/remembered_settings.h"
#include "document/worksheet_document.h"
#include "tabular/text_encoding.h"
#include "worksheet/worksheet_template.h"

namespace dmm {
namespace {

// The item data that holds a template's full path; headings carry none.
constexpr int kPathRole = Qt::UserRole;
const QString kFileFilter = QStringLiteral("Worksheets (*.csv);;All files (*)");

// What a template is for, in one line: "KV7140, 15 points, procedure WI-07". A file typed by anyone:
// its texts are shown as plain text on one line.
QString summary_of(const QString& path) {
    // The file is read for its summary each time the list is filled, and twice when it stands
    // under both headings.
    const WorksheetFileRead read = read_worksheet_at(path);
    // An unreadable file keeps its place in the list, with the reason in place of the summary.
    if (!read.worksheet) return QStringLiteral("cannot be read: %1").arg(read.problem);
    const Worksheet& worksheet = *read.worksheet;
    // The points a run from it plans: a run's as-left rows repeat its as-found points.
    const std::size_t points =
        worksheet.is_template ? worksheet.rows.size() : template_of(worksheet).rows.size();
    // The plural ending depends on the count: "1 point", but "15 points" and "0 points".
    QString summary = QStringLiteral("%1, %2 point%3")
                          .arg(text_of(single_line(worksheet.header.instrument)))
                          .arg(points)
                          .arg(points == 1 ? "" : "s");
    if (!worksheet.header.procedure.empty())
        summary += QStringLiteral(", procedure %1").arg(text_of(single_line(worksheet.header.procedure)));
    if (!worksheet.is_template) summary += QStringLiteral(" (a run: its readings are left out)");
    return summary;
}

// A heading, or the note of an empty folder, is no template.
bool is_template_item(const QListWidgetItem* item) {
    return item != nullptr && item->flags().testFlag(Qt::ItemIsSelectable);
}

// Also used for the note of an empty folder. Leaving out ItemIsSelectable is what makes
// is_template_item reject the item.
QListWidgetItem* heading(const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);  // read as a heading, in the text's colour, and never chosen
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    return item;
}

}  // namespace

NewFromTemplateDialog::NewFromTemplateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("NewFromTemplateDialog");
    setWindowTitle("New from template");
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Choose the template to start the run from. The run starts unsaved: the template stays as it is.");
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* folder_row = new QHBoxLayout;
    folder_label_ = new QLabel;
    folder_label_->setObjectName("TemplatesFolderLabel");
    folder_label_->setWordWrap(true);
    folder_label_->setTextFormat(Qt::PlainText);
    folder_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* folder_button = new QPushButton("Templates &folder…");
    folder_button->setObjectName("TemplatesFolderButton");
    folder_row->addWidget(folder_label_, 1);
    folder_row->addWidget(folder_button);
    layout->addLayout(folder_row);

    list_ = new QListWidget;
    list_->setObjectName("TemplateList");
    list_->setAccessibleName("Templates");
    list_->setWordWrap(true);
    list_->setSpacing(2);
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    open_button_ = buttons->button(QDialogButtonBox::Open);
    open_button_->setObjectName("OpenTemplateButton");
    QPushButton* browse_button = buttons->addButton("&Browse…", QDialogButtonBox::ActionRole);
    browse_button->setObjectName("BrowseTemplateButton");
    // Return opens the template chosen in the list, wherever the focus is.
    folder_button->setAutoDefault(false);
    browse_button->setAutoDefault(false);
    // Push buttons in a dialog are auto-default, so one holding the focus would take Return for
    // itself; that is switched off for the other two.
    open_button_->setDefault(true);
    layout->addWidget(buttons);

    connect(folder_button, &QPushButton::clicked, this, &NewFromTemplateDialog::choose_folder);
    connect(browse_button, &QPushButton::clicked, this, &NewFromTemplateDialog::browse);
    // Open goes through open_selected rather than straight to accept, so that chosen_ is set
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &NewFromTemplateDialog::open_selected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &NewFromTemplateDialog::open_selected);
    // The item is null while the list is being cleared, which is_template_item answers with false.
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](const QListWidgetItem* item) { open_button_->setEnabled(is_template_item(item)); });

    // Filled last, when the label, the list and the Open button it uses exist and the signals are
    // connected.
    fill_list();
    list_->setFocus();
    resize(560, 420);
}

// The folder is stored first because fill_list reads it back from the remembered settings.
void NewFromTemplateDialog::set_templates_folder(const QString& folder) {
    remember_templates_folder(folder);
    fill_list();
}

void NewFromTemplateDialog::fill_list() {
    list_->clear();
    const QString folder = templates_folder();
    folder_label_->setText(
        folder.isEmpty() ? QStringLiteral("No templates folder chosen yet.")
                         : QStringLiteral("Templates folder: %1").arg(QDir::toNativeSeparators(folder)));
    const QStringList recent = recent_templates();
    // value(0) gives an empty string when there are no recent templates, and no listed path equals
    // that.
    const QString last = recent.value(0);
    const auto add = [this, &last](const QString& path) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 — %2").arg(
            text_of(single_line(QFileInfo(path).fileName().toStdString())), summary_of(path)));
        item->setData(kPathRole, path);
        item->setToolTip(QDir::toNativeSeparators(path));
        list_->addItem(item);
        // A template listed under both headings is selected at its first place, in the folder's
        // section; the second finds a current item and leaves it.
        if (path == last && list_->currentItem() == nullptr) list_->setCurrentItem(item);
    };

    if (!folder.isEmpty()) {
        list_->addItem(heading("In the templates folder"));
        // Takes readable .csv files directly in the folder, sorted by name; subfolders are not
        // searched.
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.csv")}, QDir::Files | QDir::Readable, QDir::Name);
        if (files.isEmpty()) list_->addItem(heading("(none yet: File ▸ Save as template… writes one)"));
        for (const QFileInfo& file : files) add(file.absoluteFilePath());
    }
    if (!recent.isEmpty()) {
        list_->addItem(heading("Recently used"));
        for (const QString& path : recent) add(path);
    }
    // Reached with nothing selected when there are no recent templates, since the first of those
    // is otherwise always listed. Row 0 is then a heading, so the first file, in row 1, is taken.
    // An empty folder leaves nothing to select.
    if (list_->currentItem() == nullptr) {
        for (int row = 0; row < list_->count(); ++row) {
            if (is_template_item(list_->item(row))) {
                list_->setCurrentRow(row);
                break;
            }
        }
    }
    // Set explicitly because currentItemChanged is not sent when the list had no current item
    // before and has none now.
    open_button_->setEnabled(is_template_item(list_->currentItem()));
}

void NewFromTemplateDialog::choose_folder() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Templates folder", templates_folder());
    // Cancelling returns an empty path and leaves the remembered folder alone.
    if (!folder.isEmpty()) set_templates_folder(folder);
}

void NewFromTemplateDialog::browse() {
    // Starts in the templates folder, or in the last folder used while none is chosen.
    const QString start = templates_folder().isEmpty() ? last_folder() : templates_folder();
    const QString path = QFileDialog::getOpenFileName(this, "Open template", start, kFileFilter);
    if (path.isEmpty()) return;
    // The picked file bypasses the list and is not read here, so it may be one that cannot be
    // opened as a worksheet.
    chosen_ = path;
    accept();
}

void NewFromTemplateDialog::open_selected() {
    const QListWidgetItem* item = list_->currentItem();
    // Headings are enabled and can be activated by a double click, so the item is tested here as
    // well as when the button is enabled.
    if (!is_template_item(item)) return;
    chosen_ = item->data(kPathRole).toString();
    accept();
}

}  // namespace dmm
