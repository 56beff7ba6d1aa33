/*
 * Builds the worksheet window and keeps its title, table, picture and status line in step with one
 * WorksheetModel. The constructor creates the model first, then the widgets that read it, then the
 * connections, and only then fills the form and the picture. Afterwards changes travel through the
 * model: its signals renew the title, the run status and the picture of the current point. The
 * arrangement of table and picture follows the window's width and is settled once the window is
 * shown.
 */
#include "app/worksheet/worksheet_window.h"

#include <QBoxLayout>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>

#include "app/shell/qt_text.h"
#include "app/shell/resources.h"
#include "app/worksheet/budget_view.h"
#include "app/worksheet/point_picture.h"
#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_delegates.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_texts.h"
#include "specifications/registry.h"
#include "worksheet/run_status.h"

namespace dmm {

// An instrument the registry does not know is shown by its key, so its worksheet still has a
// usable title.
QString WorksheetWindow::instrument_name(const std::string& instrument_key) {
    if (const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(instrument_key))
        return text_of(profile->general.display_name);
    return text_of(instrument_key);
}

Worksheet WorksheetWindow::new_worksheet(const std::string& instrument_key) {
    Worksheet worksheet;
    worksheet.header.instrument = instrument_key;
    worksheet.header.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    return worksheet;
}

WorksheetWindow::WorksheetWindow(Worksheet worksheet, QString file_path, QWidget* parent)
    : WorksheetWindow(std::move(worksheet), WorksheetDocument(std::move(file_path)), parent) {}

// The order matters: create_table() needs the model, and connect_model() needs the table's
// selection model, which exists only once the table has its model. The status label must exist
// before show_run_status() writes to it.
WorksheetWindow::WorksheetWindow(Worksheet worksheet, WorksheetDocument document, QWidget* parent)
    : WorksheetWindowBase(parent), document_(std::move(document)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The icon and the shared style sheet come from the application, which applies both to every
    // window. The worksheet's own rules go on before its widgets exist, so that each is polished once.
    if (const std::optional<QString> style_sheet = read_worksheet_style_sheet()) setStyleSheet(*style_sheet);
    // A small or magnified screen gets a window that fits it, title bar and panel included.
    QSize size(1180, 780);
    // With 1366 by 728 pixels available, 92 % is 1257 by 670, so the window becomes 1180 by 670.
    // Without a primary screen the full size stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size);
    setMinimumSize(640, 480);
    // Comes after resize(), so that a geometry restored here has the last word over the default
    // size.
    restore_window_geometry(*this);

    model_ = new WorksheetModel(std::move(worksheet), this);
    auto* central = new QWidget(this);
    central->setObjectName("WorksheetContent");
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(12, 10, 12, 6);
    layout->setSpacing(8);
    approval_banner_ = new QLabel;
    approval_banner_->setObjectName("ApprovalBanner");
    approval_banner_->setTextFormat(Qt::PlainText);
    approval_banner_->setWordWrap(true);
    approval_banner_->hide();
    layout->addWidget(approval_banner_);
    layout->addWidget(create_header());

    create_table();
    picture_ = new PointPicture;
    // Below a narrow window the picture gets the height of its diagram, so that the table keeps its
    // rows; the budget beneath is scrolled to, or the splitter drawn up.
    auto* picture_area = new QScrollArea;
    picture_area->setObjectName("PointPictureArea");
    picture_area->setWidget(picture_);
    // The picture takes the width of its area, so the horizontal scroll bar can be switched off
    // without hiding part of it; what is too tall is scrolled vertically.
    picture_area->setWidgetResizable(true);
    picture_area->setFrameShape(QFrame::NoFrame);
    picture_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    splitter_ = new QSplitter;
    splitter_->setObjectName("WorksheetSplitter");
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(table_);
    splitter_->addWidget(picture_area);
    // Only the table has a stretch factor, so it takes the space gained when the window grows,
    // while the picture keeps its size.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    layout->addWidget(splitter_, 1);

    create_actions();
    statusBar()->setObjectName("WorksheetStatus");
    run_status_label_ = new QLabel;
    run_status_label_->setObjectName("RunStatus");
    run_status_label_->setAccessibleName("Run status");
    statusBar()->addPermanentWidget(run_status_label_);
    connect_model();
    show_run_status();

    // The form is filled from the model before it is applied back. The other way round, the fields
    // of a form not yet filled would overwrite the header the worksheet came with.
    show_header(model_->header());
    apply_header_fields();
    update_title();
    show_current_point();
    load_lab_profile();
    show_approval_state();

    table_->setFocus();
    autosave_timer_.setInterval(kAutosaveIntervalMs);
    connect(&autosave_timer_, &QTimer::timeout, this, &WorksheetWindow::autosave_now);
    autosave_timer_.start();
}

WorksheetWindow::~WorksheetWindow() = default;

void WorksheetWindow::create_table() {
    table_ = new WorksheetTableView;
    table_->setModel(model_);
    // A view does not own its delegates; the table is given as their parent so that they are
    // deleted with it.
    auto* typed_delegate = new TypedCellDelegate(table_);
    table_->setItemDelegate(typed_delegate);
    table_->setItemDelegateForColumn(WorksheetModel::tolerance_column, new ToleranceBarDelegate(table_));
    // One delegate serves the four columns chosen from a selection. A column's delegate goes
    // before the table-wide one set above, so the typed delegate is left with the remaining
    // columns.
    auto* selection_delegate = new SelectionDelegate(model_, table_);
    for (int column : {WorksheetModel::function_column, WorksheetModel::range_column,
                       WorksheetModel::unit_column, WorksheetModel::phase_column})
        table_->setItemDelegateForColumn(column, selection_delegate);
    // The cast brings both pointers to the base type, so that one loop can connect the signal they
    // share.
    for (const TypedCellDelegate* delegate :
         {typed_delegate, static_cast<TypedCellDelegate*>(selection_delegate)}) {
        connect(delegate, &TypedCellDelegate::text_refused, this,
                [this](const QString& message) { statusBar()->showMessage(message, 10'000); });
    }
    // Each column as wide as its title in the header's bold face or its usual content, whichever is wider.
    const QFontMetrics metrics = table_->fontMetrics();
    QFont bold = table_->font();
    bold.setBold(true);
    const QFontMetrics title_metrics(bold);
    // One sample per column, in the order of the model's columns. An empty sample leaves the width
    // to the title.
    const char* const samples[] = {"AC Current",
                                   "400 mV",
                                   "mA",
                                   "-0.36000",
                                   "0.000020",
                                   "2",
                                   "0.00001",
                                   "1000",
                                   "",
                                   "as found",
                                   "0.399950",
                                   "0.39990 … 0.40010",
                                   "CONDITIONAL PASS",
                                   "0.399950  CONDITIONAL PASS",
                                   "",
                                   "0.000043 (3.31)",
                                   "10.0:1",
                                   "10.6"};
    // A column added without a sample stops the build here. Only the count is checked, not the
    // order.
    static_assert(std::size(samples) == WorksheetModel::column_count);
    for (int column = 0; column < WorksheetModel::column_count; ++column) {
        const QString title = model_->headerData(column, Qt::Horizontal).toString();
        // A title 60 pixels wide asks for 80 and a sample of 90 asks for 106, so the column gets
        // 106.
        int width = std::max(title_metrics.horizontalAdvance(title) + 20,
                             metrics.horizontalAdvance(QString::fromUtf8(samples[column])) + 16);
        // This column needs room for its number and 110 pixels more, whatever its title and sample
        // ask for.
        if (column == WorksheetModel::tolerance_column)
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("100.0")) + 110);
        table_->setColumnWidth(column, width);
    }
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 14);
    table_->horizontalHeader()->setStretchLastSection(true);
}

void WorksheetWindow::connect_model() {
    connect(model_, &WorksheetModel::modified_changed, this, [this](bool) { update_title(); });
    connect(model_, &WorksheetModel::edited, this, [this] { document_.note_change(); });
    connect(model_, &WorksheetModel::status_changed, this, &WorksheetWindow::show_run_status);
    // A header from an undo step is shown in the form; one the form gave it is there already.
    connect(model_, &WorksheetModel::header_changed, this, [this] {
        if (applying_header_) return;
        show_header(model_->header());
        check_header_fields();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // The picture shows the current row and its other phase's.
                const auto within = [&](int row) { return row >= from.row() && row <= to.row(); };
                // With row 5 current and row 2 as its partner, a change to rows 0 to 2 redraws the
                // picture and one to rows 3 and 4 does not. Without a current row the index is -1,
                // which lies in no changed range.
                if (within(table_->currentIndex().row()) || (shown_partner_ && within(*shown_partner_)))
                    show_current_point();
            });
    // Removing rows shifts the numbers of those below, so the remembered partner has to be looked
    // up again.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { show_current_point(); });
    // Rows count from 0 in the model and from 1 in the message. An error has no timeout and stays
    // until another message replaces it; an outcome goes after five seconds. A row without an
    // outcome text is reported as evaluated.
    connect(model_, &WorksheetModel::row_recomputed, this, [this](int row, const QString& error) {
        if (!error.isEmpty()) {
            statusBar()->showMessage(QStringLiteral("Row %1: %2").arg(row + 1).arg(error));
        } else {
            const QString outcome = outcome_text(model_->result(row));
            statusBar()->showMessage(QStringLiteral("Row %1: %2")
                                         .arg(row + 1)
                                         .arg(outcome.isEmpty() ? QStringLiteral("evaluated") : outcome),
                                     5000);
        }
    });
    // The connection belongs to the selection model the table has now. Giving the table another
    // model would replace it, and the picture would no longer follow the current row.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { show_current_point(); });
}

const Worksheet& WorksheetWindow::worksheet() const { return model_->worksheet(); }
std::string WorksheetWindow::instrument_key() const { return model_->header().instrument; }
bool WorksheetWindow::is_modified() const { return model_->is_modified(); }

void WorksheetWindow::update_title() {
    const QString name = file_path().isEmpty() ? QStringLiteral("Untitled") : document_.file_name();
    // Qt shows the "[*]" as an asterisk while the window is marked modified and leaves it out
    // otherwise, so the title must keep this placeholder.
    setWindowTitle(name + QStringLiteral("[*] — ") + instrument_name(instrument_key()) +
                   QStringLiteral(" worksheet"));
    setWindowModified(model_->is_modified());
}

// Runs on every resize, but sets the splitter's sizes only when its orientation differs from the
// one last sized for. Sizes the user has dragged therefore survive until the window crosses the
// threshold.
void WorksheetWindow::update_layout() {
    const bool beside = width() >= kPictureBesideThreshold;
    splitter_->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
    // The splitter has its real size only once the window is laid out; until then nothing is set.
    if (splitter_sized_for_ != splitter_->orientation() && splitter_->isVisible()) {
        splitter_sized_for_ = splitter_->orientation();
        if (beside) {
            // The picture gets 380 pixels and the table the rest: a splitter 1156 wide is shared
            // 776 to 380.
            splitter_->setSizes({splitter_->width() - 380, 380});
        } else {
            const int below = picture_->height_for_point(splitter_->width());
            splitter_->setSizes({splitter_->height() - below, below});
        }
    }
    header_columns_->setDirection(width() >= kHeaderColumnsThreshold ? QBoxLayout::LeftToRight
                                                                     : QBoxLayout::TopToBottom);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Waits for the event loop, when the splitter is visible and has its real size. With the
    // window as context, the call is dropped if the window is gone by then.
    QTimer::singleShot(0, this, &WorksheetWindow::update_layout);
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize() in the
// constructor does not reach update_layout() before the splitter exists.
void WorksheetWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    update_layout();
}

void WorksheetWindow::show_run_status() {
    run_status_label_->setText(text_of(run_status_text(model_->status())));
}

void WorksheetWindow::show_current_point() {
    const int row = table_->currentIndex().row();
    // Cleared before the early return, so that with no row shown the dataChanged handler does not
    // compare against an old partner.
    shown_partner_.reset();
    if (row < 0 || row >= model_->rowCount()) {
        picture_->show_point(nullptr, nullptr);
        return;
    }
    // The same point in the other phase: an as-left row's as-found row, or the first as-left row
    // measured again from this as-found one.
    std::optional<int> partner = model_->as_found_row(row);
    // Only as-left rows point to their partner, so from an as-found row the rows are searched. If
    // rows 7 and 9 both point to row 2, row 7 is taken.
    if (!partner && model_->row(row).phase == Phase::as_found) {
        for (int other = 0; other < model_->rowCount(); ++other) {
            if (model_->as_found_row(other) == row) {
                partner = other;
                break;
            }
        }
    }
    shown_partner_ = partner;
    // The pointers lead to the model's own rows and results. An empty PhasePartner stands for a
    // point without another phase.
    picture_->show_point(
        &model_->row(row), &model_->result(row),
        partner ? PhasePartner{&model_->row(*partner), &model_->result(*partner)} : PhasePartner{});
}

}  // namespace dmm
