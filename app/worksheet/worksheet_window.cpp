#include "app/worksheet/worksheet_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app/shell/form_buddies.h"
#include "app/shell/qt_text.h"
#include "app/shell/shortcut_table.h"
#include "app/shell/whole_file.h"
#include "app/worksheet/add_points_dialog.h"
#include "app/worksheet/point_picture.h"
#include "app/worksheet/worksheet_delegates.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_texts.h"
#include "calculator/number_text.h"
#include "conformity/decision_rule.h"
#include "specifications/registry.h"
#include "tabular/byte_source.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// Worksheets are at most 100,000 rows of short cells; a larger file is not one.
constexpr qint64 kMaximumWorksheetBytes = kMaxWorksheetFileBytes;

const QString kFileFilter = QStringLiteral("Worksheets (*.csv);;All files (*)");

// What read_worksheet_file reads from a file's bytes, or refuses.
Worksheet worksheet_of(const QByteArray& bytes) {
    return read_worksheet_file(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Reads a worksheet file's bytes, or says why it cannot be one; Open and recovery check alike.
std::optional<QString> read_worksheet_bytes(const QString& path, QByteArray& bytes) {
    const QString too_large = QStringLiteral("it is too large for a worksheet");
    const QFileInfo info(path);
    if (!info.isFile()) return QStringLiteral("it is not a file");
    if (info.size() > kMaximumWorksheetBytes) return too_large;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    bytes = file.read(kMaximumWorksheetBytes + 1);
    if (bytes.size() > kMaximumWorksheetBytes) return too_large;  // it grew since it was looked at
    return std::nullopt;
}

// The statements the combo box offers, in its order.
constexpr int kStatementChoices = 2;

// A header text as its one-line field shows it.
QString shown_text(const std::string& text) { return one_line_text(text_of(text)); }

// The statement combo box's text for the header's statement: the one dmm-verify reads it as ("binary"
// for a blank one, "non-binary" for " Non-Binary "), or the text itself when dmm-verify refuses it.
QString statement_choice(const std::string& statement) {
    if (is_blank(statement)) return text_of(statement_text(Statement::binary));
    try {
        return text_of(statement_text(parse_statement(statement)));
    } catch (const InvalidValueError&) {
        return shown_text(statement);
    }
}

QString display_name_of(const std::string& instrument_key) {
    if (const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(instrument_key))
        return text_of(profile->general.display_name);
    return text_of(instrument_key);
}

// The sentence refusing one header field, or none. Each field is checked on its own so that the
// refused one can be marked.
std::optional<QString> field_problem(const WorksheetHeader& header, std::string WorksheetHeader::*field) {
    const std::string& text = header.*field;
    if (text.empty()) return std::nullopt;
    try {
        if (field == &WorksheetHeader::ambient_temperature) {
            parse_number(text, "Ambient temperature");
        } else {
            WorksheetHeader only;
            only.*field = text;
            worksheet_decisions(only);
        }
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

}  // namespace

Worksheet WorksheetWindow::new_worksheet(const std::string& instrument_key) {
    Worksheet worksheet;
    worksheet.header.instrument = instrument_key;
    worksheet.header.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    return worksheet;
}

WorksheetWindow::WorksheetWindow(Worksheet worksheet, QString file_path, QWidget* parent)
    : QMainWindow(parent), file_path_(std::move(file_path)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The icon and the style sheet come from the application, which applies both to every window.
    resize(1180, 780);
    setMinimumSize(640, 480);

    model = new WorksheetModel(std::move(worksheet), this);
    auto* central = new QWidget(this);
    central->setObjectName("WorksheetContent");
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(12, 10, 12, 6);
    layout->setSpacing(8);
    header_panel = create_header();
    layout->addWidget(header_panel);

    table = new WorksheetTableView;
    table->setModel(model);
    auto* typed_delegate = new TypedCellDelegate(table);
    table->setItemDelegate(typed_delegate);
    table->setItemDelegateForColumn(WorksheetModel::tolerance_column, new ToleranceBarDelegate(table));
    auto* selection_delegate = new SelectionDelegate(model, table);
    for (int column :
         {WorksheetModel::function_column, WorksheetModel::range_column, WorksheetModel::unit_column})
        table->setItemDelegateForColumn(column, selection_delegate);
    // Each column as wide as its title in the header's bold face or its usual content, whichever is wider.
    const QFontMetrics metrics = table->fontMetrics();
    QFont bold = table->font();
    bold.setBold(true);
    const QFontMetrics title_metrics(bold);
    const char* const samples[] = {
        "AC Current",        "400 mV",           "mA", "-0.36000", "0.000020", "2", "1000", "", "0.399950",
        "0.39990 … 0.40010", "CONDITIONAL PASS", "",   "10.0:1",   "10.6"};
    for (int column = 0; column < WorksheetModel::column_count; ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        int width = std::max(title_metrics.horizontalAdvance(title) + 20,
                             metrics.horizontalAdvance(QString::fromUtf8(samples[column])) + 16);
        if (column == WorksheetModel::tolerance_column)
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("100.0")) + 110);
        table->setColumnWidth(column, width);
    }
    table->verticalHeader()->setDefaultSectionSize(metrics.height() + 14);
    table->horizontalHeader()->setStretchLastSection(true);

    picture = new PointPicture;
    splitter = new QSplitter;
    splitter->setObjectName("WorksheetSplitter");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(table);
    splitter->addWidget(picture);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    layout->addWidget(splitter, 1);

    create_actions();
    statusBar()->setObjectName("WorksheetStatus");

    for (const TypedCellDelegate* delegate :
         {typed_delegate, static_cast<TypedCellDelegate*>(selection_delegate)}) {
        connect(delegate, &TypedCellDelegate::text_refused, this,
                [this](const QString& message) { statusBar()->showMessage(message, 10'000); });
    }
    connect(model, &WorksheetModel::modified_changed, this, [this](bool) { update_title(); });
    connect(model, &WorksheetModel::edited, this, [this] { ++changes_; });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const int current = table->currentIndex().row();
                if (current >= from.row() && current <= to.row()) show_current_point();
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { show_current_point(); });
    connect(model, &WorksheetModel::row_recomputed, this, [this](int row, const QString& error) {
        if (!error.isEmpty()) {
            statusBar()->showMessage(QStringLiteral("Row %1: %2").arg(row + 1).arg(error));
        } else {
            const QString outcome = outcome_text(model->result(row));
            statusBar()->showMessage(QStringLiteral("Row %1: %2")
                                         .arg(row + 1)
                                         .arg(outcome.isEmpty() ? QStringLiteral("evaluated") : outcome),
                                     5000);
        }
    });
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { show_current_point(); });

    show_header(model->header());
    apply_header_fields();
    update_title();
    show_current_point();

    table->setFocus();
    autosave_timer.setInterval(kAutosaveIntervalMs);
    connect(&autosave_timer, &QTimer::timeout, this, &WorksheetWindow::autosave_now);
    autosave_timer.start();
}

WorksheetWindow::~WorksheetWindow() = default;

QWidget* WorksheetWindow::create_header() {
    auto* panel = new QFrame;
    panel->setObjectName("WorksheetHeader");
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(14, 10, 14, 10);
    outer->setSpacing(6);
    header_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    header_columns->setSpacing(24);
    outer->addLayout(header_columns);

    const auto make_form = [] {
        auto* form = new QFormLayout;
        form->setHorizontalSpacing(12);
        form->setVerticalSpacing(6);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return form;
    };
    const auto line = [this](const char* accessible_name, const char* placeholder = "") {
        auto* field = new QLineEdit;
        field->setAccessibleName(QString::fromUtf8(accessible_name));
        field->setPlaceholderText(QString::fromUtf8(placeholder));
        connect(field, &QLineEdit::editingFinished, this, &WorksheetWindow::apply_header_fields);
        refuse_untypable_text(field,
                              [this](const QString& message) { statusBar()->showMessage(message, 10'000); });
        return field;
    };
    instrument_field = new QLineEdit;
    instrument_field->setReadOnly(true);
    instrument_field->setAccessibleName("Instrument");
    instrument_field->setFocusPolicy(Qt::NoFocus);
    serial_number_input = line("Serial number");
    calibrator_input = line("Calibrator", "e.g. the calibrator's model and serial number");
    uncertainty_source_input = line("Reference uncertainty source", "e.g. its calibration certificate");
    technician_input = line("Technician");
    date_input = line("Date", "YYYY-MM-DD");
    ambient_input = line("Ambient temperature in degrees Celsius", "the instrument's nominal temperature");
    probability_input = line("In-tolerance probability", "optional, e.g. 0.95");

    rule_combo = new QComboBox;
    rule_combo->setEditable(true);
    rule_combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& rule : decision_rule_examples()) rule_combo->addItem(text_of(rule));
    rule_combo->lineEdit()->setPlaceholderText("simple");
    rule_combo->setAccessibleName("Decision rule");
    connect(rule_combo, &QComboBox::activated, this, &WorksheetWindow::apply_header_fields);
    connect(rule_combo->lineEdit(), &QLineEdit::editingFinished, this, &WorksheetWindow::apply_header_fields);
    refuse_untypable_text(rule_combo->lineEdit(),
                          [this](const QString& message) { statusBar()->showMessage(message, 10'000); });
    statement_combo = new QComboBox;
    statement_combo->addItems({"binary", "non-binary"});
    statement_combo->setAccessibleName("Statement");
    connect(statement_combo, &QComboBox::activated, this, &WorksheetWindow::apply_header_fields);

    QFormLayout* left = make_form();
    left->addRow("Instrument:", instrument_field);
    left->addRow("Serial number:", serial_number_input);
    left->addRow("Calibrator:", calibrator_input);
    left->addRow("Uncertainty source:", uncertainty_source_input);
    left->addRow("Technician:", technician_input);
    QFormLayout* right = make_form();
    right->addRow("Date:", date_input);
    right->addRow("Ambient (°C):", ambient_input);
    right->addRow("Decision rule:", rule_combo);
    right->addRow("Statement:", statement_combo);
    right->addRow("In-tolerance probability:", probability_input);
    for (QFormLayout* form : {left, right}) {
        set_form_buddies(*form);
        header_columns->addLayout(form, 1);
    }
    rule_explanation_label = new QLabel;
    rule_explanation_label->setObjectName("RuleExplanation");
    rule_explanation_label->setWordWrap(true);
    outer->addWidget(rule_explanation_label);
    return panel;
}

void WorksheetWindow::create_actions() {
    QMenu* file_menu = menuBar()->addMenu("&File");
    new_action = file_menu->addAction("&New worksheet", QKeySequence::New, this, [this] {
        (new WorksheetWindow(new_worksheet(instrument_key())))->show();
    });
    open_action = file_menu->addAction("&Open worksheet…", QKeySequence::Open, this, &WorksheetWindow::open);
    save_action = file_menu->addAction("&Save", QKeySequence::Save, this, &WorksheetWindow::save);
    save_as_action = file_menu->addAction("Save &As…", QKeySequence::SaveAs, this, &WorksheetWindow::save_as);
    file_menu->addSeparator();
    export_csv_action =
        file_menu->addAction("&Export CSV record…", this, &WorksheetWindow::export_csv_record);
    print_action = file_menu->addAction("&Print…", QKeySequence::Print, this, &WorksheetWindow::print_record);
    export_pdf_action = file_menu->addAction("Export P&DF…", this, &WorksheetWindow::export_pdf);
    file_menu->addSeparator();
    close_action = file_menu->addAction("&Close", QKeySequence::Close, this, &QWidget::close);

    QMenu* rows_menu = menuBar()->addMenu("&Rows");
    add_points_action = rows_menu->addAction("Add &points…", this, &WorksheetWindow::add_points);
    add_row_action = rows_menu->addAction("Add &row", this, &WorksheetWindow::add_row);
    add_row_action->setShortcut(Qt::Key_Insert);
    delete_rows_action = rows_menu->addAction("&Delete rows", this, &WorksheetWindow::delete_selected_rows);
    delete_rows_action->setShortcut(QKeySequence::Delete);
    // Insert and Delete belong to the table; in a text field they edit the text.
    for (QAction* action : {add_row_action, delete_rows_action}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        table->addAction(action);
    }

    QMenu* help_menu = menuBar()->addMenu("&Help");
    shortcuts_action = help_menu->addAction("&Keyboard shortcuts", this, [this] {
        QMessageBox box(QMessageBox::NoIcon, "Keyboard shortcuts", keyboard_shortcuts_text(),
                        QMessageBox::Close, this);
        box.exec();
    });

    QToolBar* tools = addToolBar("Rows");
    tools->setObjectName("WorksheetTools");
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(add_points_action);
    tools->addAction(add_row_action);
    tools->addAction(delete_rows_action);
}

QString WorksheetWindow::keyboard_shortcuts_text() {
    // A standard key the platform binds to nothing (Save as on some) gets no row.
    return shortcut_table(
        {
            {"Typing, F2", "Edit the current cell"},
            {"Return, Enter", "Commit the cell; in a reading, go on to the next row's reading"},
            {"Tab, Shift+Tab", "Commit and move to the next or previous cell"},
            {"Escape", "Leave the cell unchanged"},
            {native_keys(Qt::Key_Insert), "Add a row below the current one"},
            {native_keys(QKeySequence::Delete), "Delete the selected rows"},
            {native_keys(QKeySequence::New), "New worksheet"},
            {native_keys(QKeySequence::Open), "Open a worksheet"},
            {native_keys(QKeySequence::Save), "Save"},
            {native_keys(QKeySequence::SaveAs), "Save as"},
            {native_keys(QKeySequence::Print), "Print the record"},
            {native_keys(QKeySequence::Close), "Close the worksheet"},
        },
        true);
}

const Worksheet& WorksheetWindow::worksheet() const { return model->worksheet(); }
std::string WorksheetWindow::instrument_key() const { return model->header().instrument; }
bool WorksheetWindow::is_modified() const { return model->is_modified(); }

void WorksheetWindow::show_header(const WorksheetHeader& header) {
    instrument_field->setText(display_name_of(header.instrument));
    serial_number_input->setText(shown_text(header.serial_number));
    calibrator_input->setText(shown_text(header.calibrator));
    uncertainty_source_input->setText(shown_text(header.uncertainty_source));
    technician_input->setText(shown_text(header.technician));
    date_input->setText(shown_text(header.date));
    ambient_input->setText(shown_text(header.ambient_temperature));
    rule_combo->setEditText(shown_text(header.decision_rule));
    // A statement dmm-verify refuses is shown as it stands, beside the two it reads.
    while (statement_combo->count() > kStatementChoices) statement_combo->removeItem(kStatementChoices);
    const QString statement = statement_choice(header.statement);
    if (statement_combo->findText(statement) < 0) statement_combo->addItem(statement);
    statement_combo->setCurrentText(statement);
    probability_input->setText(shown_text(header.in_tolerance_probability));
    // A field narrower than its text shows the text's start, as one typed into does once left.
    for (QLineEdit* field :
         {instrument_field, serial_number_input, calibrator_input, uncertainty_source_input, technician_input,
          date_input, ambient_input, probability_input})
        field->setCursorPosition(0);
}

void WorksheetWindow::mark_field(QWidget* field, bool invalid) {
    if (field->property("invalid").toBool() == invalid) return;
    field->setProperty("invalid", invalid);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

void WorksheetWindow::apply_header_fields() {
    WorksheetHeader header = model->header();
    const auto take = [](const QString& typed, std::string& value, bool trimmed) {
        // A field left as it was shown keeps the header's text exactly, as the file gave it.
        if (typed == shown_text(value)) return;
        value = (trimmed ? typed.trimmed() : typed).toStdString();
    };
    take(serial_number_input->text(), header.serial_number, false);
    take(calibrator_input->text(), header.calibrator, false);
    take(uncertainty_source_input->text(), header.uncertainty_source, false);
    take(technician_input->text(), header.technician, false);
    take(date_input->text(), header.date, false);
    take(ambient_input->text(), header.ambient_temperature, true);
    take(rule_combo->currentText(), header.decision_rule, true);
    // A blank statement reads as binary, "Non-Binary" as non-binary: each stays as written until
    // another statement is chosen.
    if (statement_combo->currentText() != statement_choice(header.statement)) {
        header.statement = statement_combo->currentText().toStdString();
        if (statement_combo->currentIndex() < kStatementChoices) {
            while (statement_combo->count() > kStatementChoices)
                statement_combo->removeItem(kStatementChoices);
        }
    }
    take(probability_input->text(), header.in_tolerance_probability, true);

    const std::optional<QString> previous_problem = std::move(header_problem_);
    header_problem_.reset();
    const std::pair<QWidget*, std::string WorksheetHeader::*> checks[] = {
        {ambient_input, &WorksheetHeader::ambient_temperature},
        {rule_combo, &WorksheetHeader::decision_rule},
        {statement_combo, &WorksheetHeader::statement},
        {probability_input, &WorksheetHeader::in_tolerance_probability},
    };
    for (const auto& [field, member] : checks) {
        const std::optional<QString> problem = field_problem(header, member);
        mark_field(field, problem.has_value());
        if (problem && !header_problem_) header_problem_ = problem;
    }
    // Said when it arises or changes, not again at every autosave, which applies the fields too.
    if (header_problem_ && header_problem_ != previous_problem) {
        statusBar()->showMessage(*header_problem_);
    } else if (!header_problem_ && previous_problem) {
        statusBar()->clearMessage();
    }
    try {
        rule_explanation_label->setText(text_of(decision_rule_explanation(
            parse_decision_rule(header.decision_rule.empty() ? "simple" : header.decision_rule))));
    } catch (const std::exception&) {
        rule_explanation_label->setText(QStringLiteral("—"));
    }
    model->set_header(header);
}

void WorksheetWindow::adopt_ambient_temperature(const std::string& temperature) {
    if (!model->header().ambient_temperature.empty() || temperature.empty()) return;
    ambient_input->setText(text_of(temperature));
    apply_header_fields();
}

void WorksheetWindow::update_title() {
    const QString name = file_path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(file_path_).fileName();
    setWindowTitle(name + QStringLiteral("[*] — ") + display_name_of(instrument_key()) +
                   QStringLiteral(" worksheet"));
    setWindowModified(model->is_modified());
}

void WorksheetWindow::update_layout() {
    const bool beside = width() >= kPictureBesideThreshold;
    splitter->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
    // The splitter has its real size only once the window is laid out; until then nothing is set.
    if (splitter_sized_for_ != splitter->orientation() && splitter->isVisible()) {
        splitter_sized_for_ = splitter->orientation();
        if (beside) {
            splitter->setSizes({splitter->width() - 380, 380});
        } else {
            const int below =
                picture->title_label->sizeHint().height() + picture->diagram->sizeHint().height() + 48;
            splitter->setSizes({splitter->height() - below, below});
        }
    }
    header_columns->setDirection(width() >= kHeaderColumnsThreshold ? QBoxLayout::LeftToRight
                                                                    : QBoxLayout::TopToBottom);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QTimer::singleShot(0, this, &WorksheetWindow::update_layout);
}

void WorksheetWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    update_layout();
}

void WorksheetWindow::show_current_point() {
    const int row = table->currentIndex().row();
    if (row < 0 || row >= model->rowCount()) {
        picture->show_point(nullptr, nullptr);
        return;
    }
    picture->show_point(&model->row(row), &model->result(row));
}

bool WorksheetWindow::append_rows(const std::vector<WorksheetRow>& rows) {
    if (const std::optional<std::string> problem = worksheet_rows_problem(rows, worksheet().rows.size())) {
        QMessageBox::warning(this, "Rows not added",
                             QStringLiteral("The rows were not added, since the worksheet could then not be "
                                            "saved: %1. The worksheet is unchanged.")
                                 .arg(text_of(*problem)));
        return false;
    }
    if (rows.empty()) return true;
    const int first = model->rowCount();
    model->append_rows(rows);
    const QModelIndex index = model->index(first, WorksheetModel::reading_column);
    table->setCurrentIndex(index);
    table->scrollTo(index);
    return true;
}

void WorksheetWindow::add_points() {
    AddPointsDialog dialog(instrument_key(), static_cast<std::size_t>(model->rowCount()), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
    if (!append_rows(rows_of_plan(*dialog.plan()))) return;
    statusBar()->showMessage(QStringLiteral("%1 points added.").arg(dialog.plan()->points.size()), 5000);
}

void WorksheetWindow::add_row() {
    const int row = table->currentIndex().isValid() ? table->currentIndex().row() + 1 : model->rowCount();
    if (!model->insertRows(row, 1)) {
        if (const std::optional<std::string> problem =
                worksheet_rows_problem({WorksheetRow{}}, worksheet().rows.size()))
            statusBar()->showMessage(QStringLiteral("No row added: %1.").arg(text_of(*problem)), 10'000);
        return;
    }
    const QModelIndex index =
        model->index(row, model->row(row).function.empty() ? WorksheetModel::function_column
                                                           : WorksheetModel::reference_column);
    table->setCurrentIndex(index);
    table->scrollTo(index);
    table->edit(index);
}

void WorksheetWindow::delete_selected_rows() {
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows << index.row();
    if (rows.isEmpty() && table->currentIndex().isValid()) rows << table->currentIndex().row();
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) model->removeRows(row, 1);
}

bool WorksheetWindow::save() {
    if (file_path_.isEmpty()) return save_as();
    return save_to(file_path_);
}

bool WorksheetWindow::save_as() {
    const QString suggested =
        file_path_.isEmpty() ? text_of(instrument_key()) + QStringLiteral("-worksheet.csv") : file_path_;
    const QString path = QFileDialog::getSaveFileName(this, "Save worksheet", suggested, kFileFilter);
    if (path.isEmpty()) return false;
    return save_to(path);
}

bool WorksheetWindow::save_to(const QString& path) {
    apply_header_fields();
    if (const std::optional<std::string> problem = worksheet_write_problem(model->worksheet())) {
        QMessageBox::critical(
            this, "Worksheet not saved",
            QStringLiteral("The worksheet was not saved, since it could not be opened again: "
                           "%1. Nothing was written; it is still open and unchanged.")
                .arg(text_of(*problem)));
        return false;
    }
    if (changed_since_read_or_written(path)) {
        const ChangedFileAnswer answer = ask_about_changed_file(path);
        if (answer == ChangedFileAnswer::save_elsewhere) return save_as();
        if (answer == ChangedFileAnswer::cancel) return false;
    }
    const std::string text = worksheet_file_text(model->worksheet());
    if (const std::optional<QString> reason = write_whole_file(path, text)) {
        QMessageBox::critical(
            this, "Worksheet not saved",
            QStringLiteral("The worksheet could not be saved to %1: %2. It is still open and "
                           "unchanged; save it elsewhere.")
                .arg(QDir::toNativeSeparators(path), *reason));
        return false;
    }
    file_path_ = path;
    file_stamp_ = stamp_of(text);
    model->set_modified(false);
    // The copy aside is older than the file now: a crash must not offer it as unsaved work.
    autosave_.discard();
    autosaved_changes_ = changes_;
    update_title();
    statusBar()->showMessage(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

bool WorksheetWindow::changed_since_read_or_written(const QString& path) const {
    if (!same_file(path, file_path_)) return false;
    // Attached to a file it never read (a recovered copy that does not say what the file held).
    if (!file_stamp_) return QFileInfo::exists(path);
    return file_differs(path, *file_stamp_);
}

WorksheetWindow::ChangedFileAnswer WorksheetWindow::ask_about_changed_file(const QString& path) {
    QMessageBox box(QMessageBox::Warning, "Worksheet changed on disk",
                    QStringLiteral("%1 has changed since this window last read or wrote it: another window "
                                   "or program has saved it. Overwrite it with this worksheet?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, this);
    box.setInformativeText(QDir::toNativeSeparators(path));
    box.button(QMessageBox::Yes)->setText("&Overwrite");
    box.button(QMessageBox::Save)->setText("Save &As…");
    box.setDefaultButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return ChangedFileAnswer::overwrite;
    if (answer == QMessageBox::Save) return ChangedFileAnswer::save_elsewhere;
    return ChangedFileAnswer::cancel;
}

WorksheetWindow* WorksheetWindow::open_file(const QString& path, QWidget* message_parent) {
    const auto fail = [&](const QString& reason) -> WorksheetWindow* {
        QMessageBox::critical(
            message_parent, "Worksheet not opened",
            QStringLiteral("%1 could not be opened: %2").arg(QDir::toNativeSeparators(path), reason));
        return nullptr;
    };
    QByteArray bytes;
    if (const std::optional<QString> reason = read_worksheet_bytes(path, bytes)) return fail(*reason);
    Worksheet worksheet;
    try {
        worksheet = worksheet_of(bytes);
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    auto* window = new WorksheetWindow(std::move(worksheet), QFileInfo(path).absoluteFilePath());
    window->file_stamp_ = stamp_of(bytes);
    window->show();
    return window;
}

void WorksheetWindow::open() {
    const QString path = QFileDialog::getOpenFileName(this, "Open worksheet",
                                                      QFileInfo(file_path_).absolutePath(), kFileFilter);
    if (path.isEmpty()) return;
    open_file(path, this);
}

std::vector<WorksheetWindow*> WorksheetWindow::offer_recovery(QWidget* message_parent) {
    std::vector<WorksheetWindow*> windows;
    for (const OrphanedAutosave& autosave : orphaned_autosaves()) {
        // Nothing is deleted that could not be recovered: such a copy stays where it is.
        const auto keep = [&](const QString& reason) {
            QMessageBox::warning(message_parent, "Worksheet not recovered",
                                 QStringLiteral("The autosave %1 cannot be recovered: %2. It is kept.")
                                     .arg(QDir::toNativeSeparators(autosave.path), reason));
        };
        QByteArray bytes;
        if (const std::optional<QString> reason = read_worksheet_bytes(autosave.path, bytes)) {
            keep(*reason);
            continue;
        }
        Worksheet worksheet;
        try {
            worksheet = worksheet_of(bytes);
        } catch (const std::exception& error) {
            keep(QString::fromUtf8(error.what()));
            continue;
        }
        const AutosaveOrigin origin = autosave_origin(bytes);
        const QString when = QLocale().toString(autosave.saved, QLocale::ShortFormat);
        const QString question =
            origin.path.isEmpty()
                ? QStringLiteral("Recover the unsaved worksheet from %1?").arg(when)
                : QStringLiteral("Recover the unsaved changes to %1 from %2? Its worksheet file is %3.")
                      .arg(QFileInfo(origin.path).fileName(), when, QDir::toNativeSeparators(origin.path));
        const auto answer = QMessageBox::question(message_parent, "Recover worksheet", question,
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            auto* window = new WorksheetWindow(std::move(worksheet), origin.path);
            window->file_stamp_ = origin.stamp;
            window->model->set_modified(true);
            window->autosave_now();
            window->show();
            windows.push_back(window);
        }
        QFile::remove(autosave.path);
        QFile::remove(autosave.path + QStringLiteral(".lock"));
    }
    return windows;
}

void WorksheetWindow::autosave_now() {
    apply_header_fields();  // a field still being typed in is kept aside too
    if (!model->is_modified()) return;
    // An autosave that could not be read back would be offered for ever; the last good one stays.
    if (worksheet_write_problem(model->worksheet())) return;
    if (changes_ == autosaved_changes_ && QFileInfo::exists(autosave_.path())) return;
    // The name is taken at the first autosave, not when the window opens: taking it writes a lock file
    // to disk, which a window with nothing to save yet need not do.
    const QByteArray bytes =
        autosave_contents(worksheet_file_text(model->worksheet()), {file_path_, file_stamp_});
    if (const std::optional<QString> reason = autosave_.write(bytes)) {
        if (!autosave_failure_said_)
            statusBar()->showMessage(QStringLiteral("Changes are not being saved aside: %1").arg(*reason));
        autosave_failure_said_ = true;
        return;
    }
    if (autosave_failure_said_)
        statusBar()->showMessage(QStringLiteral("Changes are saved aside again."), 5000);
    autosave_failure_said_ = false;
    autosaved_changes_ = changes_;
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    apply_header_fields();
    if (model->is_modified()) {
        const QString name =
            file_path_.isEmpty() ? QStringLiteral("the new worksheet") : QFileInfo(file_path_).fileName();
        const auto answer = QMessageBox::question(
            this, "Unsaved changes", QStringLiteral("Save the changes to %1 before closing?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
            event->ignore();
            return;
        }
    }
    autosave_timer.stop();
    autosave_.release();
    event->accept();
}

}  // namespace dmm
