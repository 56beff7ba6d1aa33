// Undo and redo of every kind of worksheet edit, a pasted column, the run's status and what the window
// remembers: on the model, where no widget is needed, and through the window's keys and clipboard.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/worksheet/remembered_settings.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "window_test_support.h"
#include "worksheet/run_status.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// Makes edits to a worksheet, undoes and redoes them, and compares the whole worksheet by value
// with copies taken before and after. The model tests build a WorksheetModel on the stack and work
// its undo stack directly. The window tests create a WorksheetWindow with new, send it keys, and
// end in discard(), which must clear the modified mark before it closes the window. Rows are
// computed some time after the model is built, so tests of the status wait for the counts before
// comparing them. initTestCase() sets up the paths that init() then empties before each test.
QAction* action_named(const QWidget& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    // qFatal ends the whole test program, so callers use the returned pointer without checking it.
    if (action == nullptr) qFatal("no action %s", name);
    return action;
}

// Closes a window whose changes are not wanted, without the question.
void discard(WorksheetWindow* window) {
    // Must come before close(): a window that is still modified opens a modal box, and with
    // nothing there to answer it the test would hang.
    model_of(*window)->set_modified(false);
    window->close();
}

// Waits until every row of the model is counted.
bool counted(const WorksheetModel& model) {
    // qWaitFor processes events between its looks at the count. After 10 seconds without success
    // it returns false, and the caller's QVERIFY reports it.
    return QTest::qWaitFor([&] { return model.status().pending == 0; }, 10'000);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per table row.
class WorksheetUndoTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once, ahead of the first init(). Test mode and the application name decide which
    // folders QStandardPaths answers with, so both are set before anything is looked up or
    // deleted.
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-worksheet-undo-test");
    }
    // Runs before each test and before each row of a test's data, so autosaves taken in one do not
    // reach the next.
    void init() {
        const QDir directory(autosave_directory());
        for (const QString& name : directory.entryList(QDir::Files)) QFile::remove(directory.filePath(name));
    }

    void each_edit_undone_and_redone_exactly_data();
    void each_edit_undone_and_redone_exactly();
    void modified_follows_the_saved_step();
    void header_typed_across_an_autosave_is_one_step();
    void refused_paste_changes_nothing();
    void status_counts_follow_the_edits();
    void keys_undo_and_redo_in_the_window();
    void undo_shows_the_header_field_again();
    void paste_from_the_clipboard();
    void status_text_after_readings();
    void size_and_folder_remembered();
};

using Edit = std::function<void(WorksheetModel&)>;

// Pairs an edit with the text its undo step must carry. The edits are stored as functions here and
// run later, on the model that the test itself builds.
void WorksheetUndoTest::each_edit_undone_and_redone_exactly_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("step");
    // The inner lambda captures by value because it runs after this function has returned. Of the
    // text it copies just the pointer, which is enough for string literals.
    const auto cell = [](int row, int column, const char* text) {
        return Edit(
            [=](WorksheetModel& model) { model.setData(model.index(row, column), QString::fromUtf8(text)); });
    };
    // Model rows count from 0 and step texts from 1, so row index 2 is "Reading of row 3".
    QTest::addRow("reading") << cell(2, WorksheetModel::reading_column, "1.50012") << "Reading of row 3";
    // The digit filled in for the range follows it to 40 V, and comes back with the undo.
    QTest::addRow("range") << cell(0, WorksheetModel::range_column, "40 V") << "Range of row 1";
    QTest::addRow("crest") << Edit([](WorksheetModel& model) {
        model.setData(model.index(1, WorksheetModel::crest_factor_column), Qt::Checked, Qt::CheckStateRole);
    }) << "Crest of row 2";
    QTest::addRow("header field") << Edit([](WorksheetModel& model) {
        WorksheetHeader header = model.header();
        header.serial_number = "SN 0815";
        model.set_header(header);
    }) << "Serial number";
    // Two fields changed by one set_header() make one step with the general name "Header fields";
    // a single changed field gives the step its own name, as in the case above.
    QTest::addRow("decision fields, every row recomputed") << Edit([](WorksheetModel& model) {
        WorksheetHeader header = model.header();
        header.decision_rule = "simple";
        header.statement = "binary";
        model.set_header(header);
    }) << "Header fields";
    QTest::addRow("paste") << Edit([](WorksheetModel& model) {
        // paste() returns the problem, or nothing when it accepted the text, hence the negation.
        // The line break at the end does not start a third line: two values go into rows 1 and 2.
        // A QVERIFY that fails in here leaves the lambda and not the test, which still counts as
        // failed.
        QVERIFY(!model.paste(0, WorksheetModel::reading_column, "1,50011\r\n1.50021\r\n"));
    }) << "Paste into rows 1–2";
    QTest::addRow("row inserted") << Edit([](WorksheetModel& model) { QVERIFY(model.insertRows(1, 1)); })
                                  << "Add row 2";
    // The rows are neither adjacent nor given in ascending order; the undo has to put both back
    // where they were.
    QTest::addRow("rows deleted, apart") << Edit([](WorksheetModel& model) {
        QVERIFY(model.remove_row_set({2, 0}));
    }) << "Delete 2 rows";
    // The sample has three rows, so the three appended become rows 4 to 6.
    QTest::addRow("plan added") << Edit([](WorksheetModel& model) {
        QVERIFY(model.append_rows({dc_row(""), dc_row(""), dc_row("")}));
    }) << "Add rows 4–6";
}

// Takes a copy after the edit as well as before it, so that undo is held to the first copy and
// redo to the second.
void WorksheetUndoTest::each_edit_undone_and_redone_exactly() {
    QFETCH(Edit, edit);
    QFETCH(QString, step);
    Worksheet original = sample_worksheet();
    // Gives the first row its display digit beforehand, so that the range edit has a filled-in
    // value to change and the undo one to bring back.
    original.rows[0].resolution = row_display_digit(original.header, original.rows[0]);
    WorksheetModel model(original);
    edit(model);
    const Worksheet edited = model.worksheet();
    // An edit that did nothing would pass the undo comparison below without testing anything.
    QVERIFY(edited != original);
    QCOMPARE(model.undo_stack()->count(), 1);
    QCOMPARE(model.undo_stack()->undoText(), step);

    model.undo_stack()->undo();
    QVERIFY(model.worksheet() == original);
    // A new model starts unmodified, so taking back its single step must clear the mark as well.
    QVERIFY(!model.is_modified());
    // The results are those of the worksheet restored, not of the edit.
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.result(row).error,
                 evaluate_worksheet_row(original.header, original.rows[static_cast<size_t>(row)]).error);
        QCOMPARE(model.index(row, WorksheetModel::decision_column).data().toString(),
                 WorksheetModel(original).index(row, WorksheetModel::decision_column).data().toString());
    }
    model.undo_stack()->redo();
    QVERIFY(model.worksheet() == edited);
    QVERIFY(model.is_modified());
}

// The model counts as unmodified at the step where set_modified(false) was last called, and as
// modified on either side of it, whether steps were added or undone.
void WorksheetUndoTest::modified_follows_the_saved_step() {
    WorksheetModel model(sample_worksheet());
    QSignalSpy changes(&model, &WorksheetModel::modified_changed);
    model.setData(model.index(0, WorksheetModel::reading_column), "1.5002");
    model.set_modified(false);  // saved here
    model.setData(model.index(1, WorksheetModel::reading_column), "1.5003");
    QVERIFY(model.is_modified());
    model.undo_stack()->undo();
    QVERIFY(!model.is_modified());  // back at what was saved
    model.undo_stack()->undo();
    QVERIFY(model.is_modified());  // before what was saved
    model.undo_stack()->redo();
    QVERIFY(!model.is_modified());
    // Edit, save, edit, undo, undo, redo: each of the six turns the mark over, and the signal
    // comes once for each turn.
    QCOMPARE(changes.count(), 6);

    // A recovered worksheet was never saved: no undo makes it unmodified.
    WorksheetModel recovered(sample_worksheet());
    recovered.set_modified(true);
    recovered.setData(recovered.index(0, WorksheetModel::reading_column), "1.5002");
    recovered.undo_stack()->undo();
    QVERIFY(recovered.is_modified());

    // Opening another worksheet leaves nothing to undo into it.
    model.reset(sample_worksheet());
    QCOMPARE(model.undo_stack()->count(), 0);
    QVERIFY(!model.is_modified());
}

// The second argument of set_header() says that the field is still being typed in. The next call
// that changes the same field then extends the step instead of adding one, so the three calls
// below make two steps.
void WorksheetUndoTest::header_typed_across_an_autosave_is_one_step() {
    WorksheetModel model(sample_worksheet());
    const Worksheet original = model.worksheet();
    WorksheetHeader header = model.header();
    header.technician = "B";
    model.set_header(header, true);  // an autosave while the field is typed in
    header.technician = "B. Lind";
    model.set_header(header);  // the field left
    header.calibrator = "Cal 9";
    model.set_header(header);  // another field: a step of its own
    QCOMPARE(model.undo_stack()->count(), 2);
    model.undo_stack()->undo();
    QCOMPARE(model.header().technician, std::string("B. Lind"));
    // Goes from "B. Lind" straight to the original technician; the half-typed "B" is no stop on
    // the way.
    model.undo_stack()->undo();
    QVERIFY(model.worksheet() == original);
}

// A paste is checked as a whole before a cell is written. In the first case the bad text is on the
// middle line, so a paste that wrote line by line would already have changed row 1.
void WorksheetUndoTest::refused_paste_changes_nothing() {
    WorksheetModel model(sample_worksheet());
    const Worksheet original = model.worksheet();
    // The messages count rows from 1. In the second case row index 1 is row 2 of three, which
    // leaves two rows for three lines; the paste is refused rather than adding a row.
    const struct {
        int row;
        int column;
        const char* text;
        const char* problem;
    } cases[] = {
        {0, WorksheetModel::reading_column, "1.5001\n1.5x\n1.5003", "row 2, Reading: '1.5x' is not a number"},
        {1, WorksheetModel::reading_column, "1.5001\n1.5002\n1.5003",
         "the copied text has 3 lines, and from row 2 the worksheet has 2 rows to paste into"},
        {0, WorksheetModel::decision_column, "PASS", "select a cell of a typed column to paste into"},
    };
    for (const auto& [row, column, text, problem] : cases) {
        const std::optional<QString> refused = model.paste(row, column, QString::fromUtf8(text));
        QVERIFY(refused);
        QCOMPARE(*refused, QString::fromUtf8(problem));
        QVERIFY(model.worksheet() == original);
        // A refusal must leave no empty step behind, which would show as an undo that does
        // nothing.
        QCOMPARE(model.undo_stack()->count(), 0);
        QVERIFY(!model.is_modified());
    }
}

void WorksheetUndoTest::status_counts_follow_the_edits() {
    // Kept as rows are computed, changed, added and deleted, the counts are those of every row computed
    // afresh.
    Worksheet worksheet = sample_worksheet();
    // Of the 300 added rows 100 have a reading, those where i divides by 3, and 200 are empty.
    // With the sample that makes 303.
    for (int i = 0; i < 300; ++i) worksheet.rows.push_back(dc_row(i % 3 == 0 ? "1.5001" : ""));
    WorksheetModel model(worksheet);
    QVERIFY(model.status().pending > 0);  // nothing is computed at once
    QVERIFY(counted(model));
    QCOMPARE(model.status(), run_status_of(model.worksheet(), model.standard()));

    model.setData(model.index(1, WorksheetModel::reading_column), "1.5004");
    // The bad line stands between two good ones; had either been written, the counts would be off
    // at the end.
    QVERIFY(model.paste(3, WorksheetModel::reading_column, "1.5001\nabc-no\n1,50028"));  // refused
    // Accepted, although the middle line is blank: an empty reading is allowed where a text that
    // is not a number is refused.
    QVERIFY(!model.paste(3, WorksheetModel::reading_column, "1.5001\n\n1,50028"));
    QVERIFY(model.remove_row_set({0, 7, 8}));
    QVERIFY(model.append_rows({dc_row("1.5004"), dc_row("")}));
    // Takes back the append alone, so the deletion still holds: 303 - 3 = 300 rows remain.
    model.undo_stack()->undo();
    WorksheetHeader header = model.header();
    header.decision_rule = "simple";
    model.set_header(header);
    QVERIFY(counted(model));
    QCOMPARE(model.status(), run_status_of(model.worksheet(), model.standard()));
    // The two undos take back the header change and then the deletion, which brings the three rows
    // back, 303 in all. The edited reading and the accepted paste stay.
    model.undo_stack()->undo();
    model.undo_stack()->undo();
    QVERIFY(counted(model));
    QCOMPARE(model.status(), run_status_of(model.worksheet(), model.standard()));
}

void WorksheetUndoTest::keys_undo_and_redo_in_the_window() {
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    // Key shortcuts and focusWidget() work on the active window, so being visible is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(window));
    const Worksheet original = window->worksheet();
    WorksheetTableView* table = table_of(*window);
    WorksheetModel* model = model_of(*window);
    table->setFocus();
    table->setCurrentIndex(model->index(2, WorksheetModel::reading_column));
    QTest::keyClick(table, Qt::Key_F2);
    // F2 opened an editor in the cell and gave it the focus. Its old text is selected first, so
    // that the typed text replaces it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "1.50015");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(window->worksheet().rows[2].reading, std::string("1.50015"));  // the last row: no next one
    const Worksheet edited = window->worksheet();
    QVERIFY(window->isWindowModified());
    QCOMPARE(action_named(*window, "UndoAction")->text(), QStringLiteral("&Undo Reading of row 3"));

    // Both key sequences must redo. Each pass starts and ends at the edited worksheet, so the
    // second finds the same state as the first.
    for (const QKeySequence& redo :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        table->setFocus();
        QTest::keySequence(table, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(window->worksheet() == original);
        QVERIFY(!window->isWindowModified());
        QCOMPARE(action_named(*window, "RedoAction")->text(), QStringLiteral("&Redo Reading of row 3"));
        QTest::keySequence(table, redo);
        QVERIFY(window->worksheet() == edited);
    }
    // Delete of two rows, one step.
    table->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(model->rowCount(), 1);
    QTest::keySequence(table, QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Compared with the edited worksheet, not the original: one undo brings back both rows and
    // leaves the reading typed earlier in place.
    QVERIFY(window->worksheet() == edited);
    QVERIFY(WorksheetWindow::keyboard_shortcuts_text().contains("Redo what was undone"));
    QVERIFY(WorksheetWindow::keyboard_shortcuts_text().contains("Ctrl+Y"));
    discard(window);
}

void WorksheetUndoTest::undo_shows_the_header_field_again() {
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* serial = widget_called<QLineEdit>(*window, "Serial number");
    serial->setFocus();
    serial->selectAll();
    QTest::keyClicks(serial, "SN 1");
    window->autosave_now();  // taken while typed in
    QTest::keyClicks(serial, "234");
    // Moving the focus ends the typing and hands the field's text to the model. The autosave had
    // already handed over "SN 1"; both belong to one step, so a single undo returns to "SN 4711".
    table_of(*window)->setFocus();  // the field left
    QCOMPARE(window->worksheet().header.serial_number, std::string("SN 1234"));
    QCOMPARE(model_of(*window)->undo_stack()->count(), 1);
    QTest::keySequence(table_of(*window), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(window->worksheet().header.serial_number, std::string("SN 4711"));
    QCOMPARE(serial->text(), QStringLiteral("SN 4711"));
    // Leaving the field again changes nothing: the form holds the header undone to.
    serial->setFocus();
    table_of(*window)->setFocus();
    // count() includes the undone step, which can still be redone. A new step would take its place
    // and leave the count at 1 too, so the modified mark checked next is what tells the two apart.
    QCOMPARE(model_of(*window)->undo_stack()->count(), 1);
    QVERIFY(!window->isWindowModified());
    discard(window);
}

void WorksheetUndoTest::paste_from_the_clipboard() {
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const Worksheet original = window->worksheet();
    WorksheetTableView* table = table_of(*window);
    WorksheetModel* model = model_of(*window);
    table->setFocus();
    table->setCurrentIndex(model->index(0, WorksheetModel::reading_column));
    QGuiApplication::clipboard()->setText("1,50011\r\n1.50021\r\n1.50031\r\n");
    QTest::keySequence(table, QKeySequence::Paste);
    // The reading keeps the decimal comma as it was copied; the comma is understood when the row
    // is evaluated.
    QCOMPARE(window->worksheet().rows[0].reading, std::string("1,50011"));
    QCOMPARE(window->worksheet().rows[2].reading, std::string("1.50031"));
    // The error is 110 µV, under a - w = 305 - 40 = 265 µV.
    QCOMPARE(model->index(0, WorksheetModel::decision_column).data().toString(), QStringLiteral("PASS"));
    QTest::keySequence(table, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(window->worksheet() == original);

    // Refused: the box names the row and the text, as plain text, and nothing changes.
    QGuiApplication::clipboard()->setText("1.5001\n<b>x</b>\n");
    // The refusal opens a modal box, and keySequence() does not return until it is closed. The
    // timer in answer_boxes() goes on firing in the box's own event loop and presses the button.
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { QTest::keySequence(table, QKeySequence::Paste); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Nothing was pasted: row 2, Reading: '<b>x</b>' is not a number. "
                                           "The worksheet is unchanged."));
    QVERIFY(window->worksheet() == original);
    discard(window);
}

void WorksheetUndoTest::status_text_after_readings() {
    Worksheet worksheet = sample_worksheet();
    worksheet.rows.push_back(dc_row(""));
    auto* window = new WorksheetWindow(worksheet);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* status = widget_named<QLabel>(*window, "RunStatus");
    // Waits, since the rows are counted after the window is built. The row without a reading is
    // the one missing from "3 of 4".
    QTRY_COMPARE(status->text(),
                 QStringLiteral("3 of 4 points measured: 1 PASS, 1 CONDITIONAL PASS, 1 FAIL"));
    // The error of 330 µV is beyond a = 305 µV but within a + w = 345 µV, hence CONDITIONAL FAIL.
    // The text is compared at once: an edited row is counted within setData().
    model_of(*window)->setData(model_of(*window)->index(3, WorksheetModel::reading_column), "1.50033");
    QCOMPARE(
        status->text(),
        QStringLiteral("4 of 4 points measured: 1 PASS, 1 CONDITIONAL PASS, 1 CONDITIONAL FAIL, 1 FAIL"));
    // A reading that is refused still counts as measured, so the total stays at 4 while the PASS
    // gives way to "1 refused".
    model_of(*window)->setData(model_of(*window)->index(0, WorksheetModel::reading_column), "1.5 V");
    QCOMPARE(
        status->text(),
        QStringLiteral("4 of 4 points measured: 1 CONDITIONAL PASS, 1 CONDITIONAL FAIL, 1 FAIL, 1 refused"));
    discard(window);
}

void WorksheetUndoTest::size_and_folder_remembered() {
    auto* first = new WorksheetWindow(sample_worksheet());
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->resize(900, 640);
    discard(first);
    // Compared without being shown: the window takes the size left by the closed one as it is
    // built.
    auto* second = new WorksheetWindow(sample_worksheet());
    QCOMPARE(second->size(), QSize(900, 640));
    discard(second);

    QTemporaryDir folder;
    // Takes a file's path and keeps its folder; the file itself need not exist, and run.csv does
    // not.
    remember_folder_of(QDir(folder.path()).filePath("run.csv"));
    QCOMPARE(in_last_folder("KV7140-record.pdf"), QDir(folder.path()).filePath("KV7140-record.pdf"));
    folder.remove();  // a folder gone is not proposed
    QCOMPARE(in_last_folder("KV7140-record.pdf"), QStringLiteral("KV7140-record.pdf"));
}

// Supplies main() with a QApplication. As the class is declared in a .cpp file, its moc output has
// to be included at the end.
QTEST_MAIN(WorksheetUndoTest)
#include "worksheet_undo_test.moc"
