// The worksheet window's menus and tool bar, and the row actions they trigger.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "app/shell/qt_text.h"
#include "app/shell/shortcut_table.h"
#include "app/worksheet/add_points_dialog.h"
#include "app/worksheet/lab_profile_dialog.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "laboratory/lab_profile.h"
#include "specifications/errors.h"
#include "worksheet/phases.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// Redo by the platform's key and by both keys other platforms use, so that either habit works.
QList<QKeySequence> redo_keys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!keys.contains(key)) keys << key;
    return keys;
}

QString redo_keys_text() {
    QStringList texts;
    for (const QKeySequence& key : redo_keys()) texts << native_keys(key);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

void WorksheetWindow::create_actions() {
    // Each action has an object name, by which tests and tools find it.
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QMenu* file_menu = menuBar()->addMenu("&File");
    named(file_menu->addAction("&New worksheet", QKeySequence::New, this,
                               [this] { (new WorksheetWindow(new_worksheet(instrument_key())))->show(); }),
          "NewWorksheetAction");
    named(file_menu->addAction("New &from template…", this, &WorksheetWindow::new_from_template),
          "NewFromTemplateAction");
    named(file_menu->addAction("&Open worksheet…", QKeySequence::Open, this, &WorksheetWindow::open),
          "OpenWorksheetAction");
    named(file_menu->addAction("&Save", QKeySequence::Save, this, &WorksheetWindow::save), "SaveAction");
    named(file_menu->addAction("Save &As…", QKeySequence::SaveAs, this, &WorksheetWindow::save_as),
          "SaveAsAction");
    named(file_menu->addAction("Save as &template…", this, &WorksheetWindow::save_as_template),
          "SaveAsTemplateAction");
    file_menu->addSeparator();
    named(file_menu->addAction("&Export CSV record…", this, &WorksheetWindow::export_csv_record),
          "ExportCsvRecordAction");
    named(file_menu->addAction("&Print…", QKeySequence::Print, this, &WorksheetWindow::print_record),
          "PrintAction");
    named(file_menu->addAction("Export P&DF…", this, &WorksheetWindow::export_pdf), "ExportPdfAction");
    file_menu->addSeparator();
    named(file_menu->addAction("&Laboratory profile…", this, &WorksheetWindow::edit_lab_profile),
          "LabProfileAction");
    file_menu->addSeparator();
    named(file_menu->addAction("&Close", QKeySequence::Close, this, &QWidget::close), "CloseAction");

    // Undo and Redo name the step they take back or make again ("Undo Reading of row 3").
    QMenu* edit_menu = menuBar()->addMenu("&Edit");
    QAction* undo_action = named(model_->undo_stack()->createUndoAction(this, "&Undo"), "UndoAction");
    undo_action->setShortcuts(QKeySequence::Undo);
    QAction* redo_action = named(model_->undo_stack()->createRedoAction(this, "&Redo"), "RedoAction");
    redo_action->setShortcuts(redo_keys());
    edit_menu->addAction(undo_action);
    edit_menu->addAction(redo_action);
    edit_menu->addSeparator();
    QAction* paste_action =
        named(edit_menu->addAction("&Paste into the column", this, &WorksheetWindow::paste_from_clipboard),
              "PasteAction");
    paste_action->setShortcuts(QKeySequence::Paste);

    QMenu* rows_menu = menuBar()->addMenu("&Rows");
    QAction* add_points_action =
        named(rows_menu->addAction("Add &points…", this, &WorksheetWindow::add_points), "AddPointsAction");
    QAction* add_row_action =
        named(rows_menu->addAction("Add &row", this, &WorksheetWindow::add_row), "AddRowAction");
    add_row_action->setShortcut(Qt::Key_Insert);
    QAction* delete_rows_action =
        named(rows_menu->addAction("&Delete rows", this, &WorksheetWindow::delete_selected_rows),
              "DeleteRowsAction");
    delete_rows_action->setShortcut(QKeySequence::Delete);
    rows_menu->addSeparator();
    QAction* start_as_left_action = named(
        rows_menu->addAction("Start as &left", this, &WorksheetWindow::start_as_left), "StartAsLeftAction");
    start_as_left_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    start_as_left_action->setToolTip(
        "After adjusting the meter: add each as-found point again as left, reading blank, to measure it "
        "again");
    // Insert, Delete and Paste belong to the table; in a text field they edit the text. (A text field
    // takes the keys of Undo and Redo for its own text too, before the window sees them.)
    for (QAction* action : {add_row_action, delete_rows_action, paste_action}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        table_->addAction(action);
    }

    QMenu* certificate_menu = menuBar()->addMenu("&Certificate");
    QAction* approve_action =
        named(certificate_menu->addAction("&Approve…", this, &WorksheetWindow::approve), "ApproveAction");
    amend_action_ =
        named(certificate_menu->addAction("A&mend…", this, &WorksheetWindow::amend), "AmendAction");
    editing_actions_ = {add_points_action,    add_row_action, delete_rows_action,
                        start_as_left_action, paste_action,   approve_action};

    QMenu* help_menu = menuBar()->addMenu("&Help");
    named(help_menu->addAction("&Keyboard shortcuts", this,
                               [this] {
                                   QMessageBox box(QMessageBox::NoIcon, "Keyboard shortcuts",
                                                   keyboard_shortcuts_text(), QMessageBox::Close, this);
                                   box.exec();
                               }),
          "ShortcutsAction");

    QToolBar* tools = addToolBar("Rows");
    tools->setObjectName("WorksheetTools");
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(add_points_action);
    tools->addAction(add_row_action);
    tools->addAction(delete_rows_action);
    tools->addAction(start_as_left_action);
}

QString WorksheetWindow::keyboard_shortcuts_text() {
    // A standard key the platform binds to nothing (Save as on some) gets no row.
    return shortcut_table(
        {
            {"Typing, F2", "Edit the current cell"},
            {"Return, Enter", "Commit the cell; in a reading, go on to the next row's reading"},
            {"Tab, Shift+Tab", "Commit and move to the next or previous cell"},
            {"Escape", "Leave the cell unchanged"},
            {native_keys(QKeySequence::Undo), "Undo the last change of the worksheet"},
            {redo_keys_text(), "Redo what was undone"},
            {native_keys(QKeySequence::Paste),
             "Paste copied values down the current column from the current row (tab-separated columns "
             "fill the columns to its right)"},
            {native_keys(Qt::Key_Insert), "Add a row below the current one"},
            {native_keys(QKeySequence::Delete), "Delete the selected rows"},
            {native_keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)),
             "Start as left: the as-found points again, to measure after adjustment"},
            {native_keys(QKeySequence::New), "New worksheet"},
            {native_keys(QKeySequence::Open), "Open a worksheet"},
            {native_keys(QKeySequence::Save), "Save"},
            {native_keys(QKeySequence::SaveAs), "Save as"},
            {native_keys(QKeySequence::Print), "Print the record"},
            {native_keys(QKeySequence::Close), "Close the worksheet"},
        },
        true);
}

bool WorksheetWindow::append_rows(const std::vector<WorksheetRow>& rows) {
    if (is_read_only()) {
        QMessageBox::warning(this, "Rows not added",
                             "The worksheet is an approved certificate and is not changed. Amend it to "
                             "start a new revision.");
        return false;
    }
    if (const std::optional<std::string> problem = worksheet_rows_problem(rows, worksheet().rows.size())) {
        QMessageBox::warning(this, "Rows not added",
                             QStringLiteral("The rows were not added, since the worksheet could then not be "
                                            "saved: %1. The worksheet is unchanged.")
                                 .arg(text_of(*problem)));
        return false;
    }
    if (rows.empty()) return true;
    const int first = model_->rowCount();
    model_->append_rows(rows);
    const QModelIndex index = model_->index(first, WorksheetModel::reading_column);
    table_->setCurrentIndex(index);
    table_->scrollTo(index);
    return true;
}

void WorksheetWindow::edit_lab_profile() {
    // The user's own profile starts from the one in use, which may be the installation's.
    LabProfile profile;
    if (const std::optional<QString> found = find_lab_profile()) {
        try {
            profile = read_lab_profile_file(*found);
        } catch (const InvalidValueError& error) {
            QMessageBox::warning(this, "Laboratory profile",
                                 QStringLiteral("%1 The form starts empty; saving it replaces your profile.")
                                     .arg(QString::fromUtf8(error.what())));
        }
    }
    LabProfileDialog dialog(profile, user_lab_profile_path(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    load_lab_profile();
    statusBar()->showMessage("Laboratory profile saved.", 5000);
}

bool WorksheetWindow::paste_from_clipboard() {
    const QModelIndex current = table_->currentIndex();
    const std::optional<QString> problem =
        current.isValid()
            ? model_->paste(current.row(), current.column(), QGuiApplication::clipboard()->text())
            : QStringLiteral("select the cell to paste into first");
    if (problem) {
        // Plain text: the sentence quotes what was copied, which must not read as markup.
        QMessageBox box(QMessageBox::Warning, "Nothing pasted",
                        QStringLiteral("Nothing was pasted: %1. The worksheet is unchanged.").arg(*problem),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
    return true;
}

void WorksheetWindow::add_points() {
    AddPointsDialog dialog(instrument_key(), static_cast<std::size_t>(model_->rowCount()), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
    if (!append_rows(rows_of_plan(*dialog.plan()))) return;
    statusBar()->showMessage(QStringLiteral("%1 points added.").arg(dialog.plan()->points.size()), 5000);
}

void WorksheetWindow::add_row() {
    const int row = table_->currentIndex().isValid() ? table_->currentIndex().row() + 1 : model_->rowCount();
    if (!model_->insertRows(row, 1)) {
        if (const std::optional<std::string> problem =
                worksheet_rows_problem({WorksheetRow{}}, worksheet().rows.size()))
            statusBar()->showMessage(QStringLiteral("No row added: %1.").arg(text_of(*problem)), 10'000);
        return;
    }
    const QModelIndex index =
        model_->index(row, model_->row(row).function.empty() ? WorksheetModel::function_column
                                                             : WorksheetModel::reference_column);
    table_->setCurrentIndex(index);
    table_->scrollTo(index);
    table_->edit(index);
}

void WorksheetWindow::start_as_left() {
    const std::vector<WorksheetRow> rows = as_left_rows(worksheet().rows);
    if (rows.empty()) {
        statusBar()->showMessage("Every as-found point already has its as-left row; none added.", 10'000);
        return;
    }
    if (!append_rows(rows)) return;
    statusBar()->showMessage(
        QStringLiteral("%1 points added as left: type each reading after the adjustment.").arg(rows.size()),
        10'000);
}

void WorksheetWindow::delete_selected_rows() {
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows << index.row();
    if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
    model_->remove_row_set(std::vector<int>(rows.begin(), rows.end()));
}

}  // namespace dmm
