/*
 * Lets the user edit the laboratory profile and writes it to a file on Save. The constructor
 * copies the given profile into widgets, except for the logo, whose bytes and media type live in
 * logo_ and logo_type_ because no widget can hold them. profile() gathers both back into a fresh
 * LabProfile, and accept() checks and saves that. Refusals, whether of a logo or of the whole
 * profile, appear in the same problem label.
 */
#include "app/worksheet/lab_profile_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/shell/form_buddies.h"
#include "specifications/errors.h"

namespace dmm {
namespace {

// The name serves as object name and accessible name alike. Tab moves on to the next field instead
// of typing a tab. The height fits the given number of lines plus 12 pixels: three lines of 16
// give 60.
QPlainTextEdit* text_box(const QString& name, int lines) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(name);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
    return edit;
}

QLineEdit* line_edit(const QString& name, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(name);
    return edit;
}

// A statement is one paragraph: the lines it was typed in are joined by blanks.
std::string text_of_box(const QPlainTextEdit* edit) { return edit->toPlainText().simplified().toStdString(); }

}  // namespace

// The logo's bytes and type are copied here and change only through the two logo buttons or
// choose_logo_file, so an untouched logo is saved as it came.
LabProfileDialog::LabProfileDialog(const LabProfile& profile, QString path, QWidget* parent)
    : QDialog(parent), path_(std::move(path)), logo_(profile.logo), logo_type_(profile.logo_type) {
    setObjectName("LabProfileDialog");
    setWindowTitle("Laboratory profile");
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Every certificate this installation issues names the laboratory and carries these statements.");
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    name_edit_ = line_edit("LabName", profile.name);
    address_edit_ = text_box("LabAddress", 3);
    address_edit_->setPlainText(QString::fromStdString(profile.address));
    accreditation_body_edit_ = line_edit("AccreditationBody", profile.accreditation_body);
    accreditation_body_edit_->setPlaceholderText("optional");
    accreditation_number_edit_ = line_edit("AccreditationNumber", profile.accreditation_number);
    accreditation_number_edit_->setPlaceholderText("optional");

    logo_label_ = new QLabel;
    logo_label_->setObjectName("LabLogo");
    auto* choose_logo = new QPushButton("C&hoose…");
    choose_logo->setObjectName("ChooseLogoButton");
    auto* remove_logo = new QPushButton("Re&move");
    remove_logo->setObjectName("RemoveLogoButton");
    connect(choose_logo, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, "Choose the laboratory's logo", {},
                                                          "Images (*.png *.jpg *.jpeg)");
        // The name is empty when the file dialog was cancelled; the present logo then stays.
        if (!file.isEmpty()) choose_logo_file(file);
    });
    // Bytes and type are cleared together, so that no type is left without an image. The file on
    // disk changes only on Save.
    connect(remove_logo, &QPushButton::clicked, this, [this] {
        logo_.clear();
        logo_type_.clear();
        show_logo();
    });
    auto* logo_row = new QHBoxLayout;
    logo_row->addWidget(logo_label_, 1);
    logo_row->addWidget(choose_logo);
    logo_row->addWidget(remove_logo);

    traceability_edit_ = text_box("TraceabilityStatement", 3);
    traceability_edit_->setPlainText(QString::fromStdString(profile.traceability_statement));
    results_edit_ = text_box("ResultsStatement", 2);
    results_edit_->setPlaceholderText("e.g. The results relate only to the item calibrated.");
    results_edit_->setPlainText(QString::fromStdString(profile.results_statement));
    approvers_edit_ = text_box("Approvers", 3);
    approvers_edit_->setPlaceholderText("one name per line");
    // One name per line, the form in which profile() splits them again.
    QStringList approvers;
    for (const std::string& name : profile.approvers) approvers << QString::fromStdString(name);
    approvers_edit_->setPlainText(approvers.join(u'\n'));
    technician_may_approve_box_ = new QCheckBox("The run's technician may also approve it");
    technician_may_approve_box_->setObjectName("TechnicianMayApprove");
    technician_may_approve_box_->setChecked(profile.technician_may_approve);
    pattern_edit_ = line_edit("CertificateNumberPattern", profile.certificate_number_pattern);
    pattern_edit_->setToolTip(
        "{yyyy}, {yy}, {mm}, {dd}: the date of issue; {seq:N}: the laboratory's next "
        "number with at least N digits");
    adjustment_share_box_ = new QDoubleSpinBox;
    adjustment_share_box_->setObjectName("AdjustmentShare");
    // Range and decimals come before the value, because setValue fits the value to whatever limits
    // are in force. The spin box's default maximum of 99.99 would turn 100 into 99.99. A stored
    // value outside 0.1 to 100 is shown, and later saved, as the nearest limit.
    adjustment_share_box_->setRange(0.1, 100.0);
    adjustment_share_box_->setDecimals(1);
    adjustment_share_box_->setSuffix(" % of the tolerance");
    adjustment_share_box_->setValue(profile.adjustment_share_percent);

    form->addRow("&Name:", name_edit_);
    form->addRow("&Address:", address_edit_);
    form->addRow("Accreditation &body:", accreditation_body_edit_);
    form->addRow("Accreditation n&umber:", accreditation_number_edit_);
    form->addRow("Logo:", logo_row);
    form->addRow("&Traceability:", traceability_edit_);
    form->addRow("&Results statement:", results_edit_);
    form->addRow("A&pprovers:", approvers_edit_);
    form->addRow(QString(), technician_may_approve_box_);
    form->addRow("&Certificate numbers:", pattern_edit_);
    form->addRow("A&djust above:", adjustment_share_box_);
    set_form_buddies(*form);
    layout->addLayout(form);

    problem_label_ = new QLabel;
    problem_label_->setObjectName("LabProfileProblem");
    problem_label_->setWordWrap(true);
    // The messages contain file names and error texts, which must not be read as markup.
    problem_label_->setTextFormat(Qt::PlainText);
    problem_label_->setStyleSheet("color: #a40e26;");
    problem_label_->hide();
    layout->addWidget(problem_label_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    // The pointer names QDialog's accept, but the function is virtual, so the call lands in the
    // override below, which may keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Needs logo_label_, and comes before the resize so that the height asked for includes the
    // logo.
    show_logo();
    resize(560, sizeHint().height());
}

// Shows the state of logo_ in one of three ways: "none" when empty, a note when the bytes do not
// decode, or the image scaled to 48 pixels high. Bytes that cannot be shown are kept and still
// saved.
void LabProfileDialog::show_logo() {
    QPixmap pixmap;
    if (!logo_.empty()) {
        pixmap.loadFromData(reinterpret_cast<const uchar*>(logo_.data()), static_cast<uint>(logo_.size()));
    }
    if (pixmap.isNull()) {
        logo_label_->setPixmap({});
        logo_label_->setText(logo_.empty() ? "none" : "(an image that cannot be shown)");
    } else {
        logo_label_->setPixmap(pixmap.scaledToHeight(48, Qt::SmoothTransformation));
    }
}

// Checks everything before touching logo_ and logo_type_, so a refused file leaves the previous
// logo in place.
bool LabProfileDialog::choose_logo_file(const QString& file) {
    const auto refuse = [&](const QString& why) {
        // Passing both texts to one arg call fills them in a single pass; a file name that itself
        // contains %2 is not expanded again.
        problem_label_->setText(
            QStringLiteral("The logo %1 was not taken: %2").arg(QFileInfo(file).fileName(), why));
        problem_label_->show();
        return false;
    };
    QFile image(file);
    // Turns a large file away before any of it is read. A missing file has size 0, passes here and
    // is refused by open() with the system's reason.
    if (QFileInfo(file).size() > static_cast<qint64>(kMaxLogoBytes)) {
        return refuse(QStringLiteral("it is larger than %1 KiB.").arg(kMaxLogoBytes / 1024));
    }
    if (!image.open(QIODevice::ReadOnly)) return refuse(image.errorString() + ".");
    // Asks for one byte more than allowed: getting it proves the file too large, while a file of
    // exactly kMaxLogoBytes passes. This still holds when the file has grown since its size was
    // taken.
    const QByteArray bytes = image.read(static_cast<qint64>(kMaxLogoBytes) + 1);
    if (bytes.size() > static_cast<qsizetype>(kMaxLogoBytes)) {
        return refuse(QStringLiteral("it is larger than %1 KiB.").arg(kMaxLogoBytes / 1024));
    }
    // The type is judged from the content, not from the file name's extension.
    const std::string_view type =
        logo_media_type(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (type.empty()) return refuse("it is not a PNG or JPEG image.");
    logo_ = bytes.toStdString();
    logo_type_ = type;
    // An earlier refusal no longer applies.
    problem_label_->hide();
    show_logo();
    return true;
}

// Starts from a default LabProfile, not from the one passed to the constructor. A member added to
// LabProfile therefore has to be carried through here too, or saving resets it to its default.
LabProfile LabProfileDialog::profile() const {
    LabProfile profile;
    profile.name = name_edit_->text().trimmed().toStdString();
    // Lines as the address is printed: blank lines and the blanks around each line left out.
    QStringList address;
    for (const QString& line : address_edit_->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty()) address << line.trimmed();
    }
    profile.address = address.join(u'\n').toStdString();
    profile.accreditation_body = accreditation_body_edit_->text().trimmed().toStdString();
    profile.accreditation_number = accreditation_number_edit_->text().trimmed().toStdString();
    profile.logo = logo_;
    profile.logo_type = logo_type_;
    profile.traceability_statement = text_of_box(traceability_edit_);
    profile.results_statement = text_of_box(results_edit_);
    // Blank lines are dropped; order and repeated names stay as typed.
    for (const QString& line : approvers_edit_->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty()) profile.approvers.push_back(line.trimmed().toStdString());
    }
    profile.technician_may_approve = technician_may_approve_box_->isChecked();
    profile.certificate_number_pattern = pattern_edit_->text().trimmed().toStdString();
    profile.adjustment_share_percent = adjustment_share_box_->value();
    return profile;
}

// Runs on Save. The same snapshot of the fields is checked and then written, so what was checked
// is what is saved.
void LabProfileDialog::accept() {
    const LabProfile edited = profile();
    try {
        // Read back as the file's reader will, so that nothing is saved that cannot be opened again.
        (void)read_lab_profile(lab_profile_json(edited, "logo"),
                               edited.logo.empty() ? std::nullopt : std::optional(edited.logo));
        // Comes after the read-back, so a profile that fails the check never reaches the file.
        save_lab_profile(edited, path_);
    } catch (const InvalidValueError& error) {
        // Returning without QDialog::accept keeps the dialog open with the entries as typed, ready
        // to be corrected.
        problem_label_->setText(QString::fromUtf8(error.what()));
        problem_label_->show();
        return;
    }
    QDialog::accept();
}

}  // namespace dmm
