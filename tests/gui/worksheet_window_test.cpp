// The worksheet window: each row recomputed on its own, a refused cell shown where it belongs, files
// saved and opened back, the keyboard path through a plan's readings, and autosaves offered back.

#include "app/worksheet/worksheet_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/worksheet/point_picture.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_record.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// Puts the worksheet window and its model through cell edits, keys, files, exports and closing,
// and checks decisions, message boxes and file contents. Most tests start from the three sample
// rows, whose decisions under the guard rule are PASS, CONDITIONAL PASS and FAIL, so a result that
// is out of date shows as a wrong decision. Whether a row was computed again is told by comparing
// its shared_result() with the one taken earlier. Where message boxes matter, the action runs
// inside answer_boxes(), which also keeps a box from blocking the test. init() empties the
// autosave directory before each test, on which the recovery test depends.
QString decision_of(const WorksheetModel& model, int row) {
    return model.index(row, WorksheetModel::decision_column).data().toString();
}

void clear_autosaves() {
    const QString directory = autosave_directory();
    // QDir of an empty path is the working directory, so without this check the loop below would
    // delete the files there. QVERIFY leaves the function when it fails.
    QVERIFY(!directory.isEmpty());
    for (const QString& name : QDir(directory).entryList(QDir::Files))
        QFile::remove(QDir(directory).filePath(name));
}

}  // namespace

// A window deletes itself once its closing is accepted, so a window that a test closes has to be
// on the heap. Those on the stack are left to go out of scope.
class WorksheetWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Test mode leads QStandardPaths away from the user's own folders, and has to be on before
    // init() deletes files. The fixed style gives the size checks below the same widget metrics
    // whatever the desktop uses.
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-worksheet-test");
    }
    void init() { clear_autosaves(); }

    void rows_show_pass_conditional_and_fail();
    void editing_a_cell_recomputes_that_row_only();
    void header_change_recomputes_every_row();
    void rows_of_a_long_plan_show_their_own_results();
    void row_numbers_fit_their_header_data();
    void row_numbers_fit_their_header();
    void refused_cell_data();
    void refused_cell();
    void point_picture_shows_its_texts_whole_data();
    void point_picture_shows_its_texts_whole();
    void refused_header_field_is_marked_without_a_box_data();
    void refused_header_field_is_marked_without_a_box();
    void return_in_a_reading_moves_to_the_next_reading();
    void saved_worksheet_opens_back_unchanged();
    void file_errors_name_the_file_and_lose_nothing();
    void records_export_as_dmm_verify_writes_them();
    void record_export_errors_name_the_file_and_lose_nothing();
    void closing_asks_about_unsaved_changes();
    void autosave_left_by_a_crash_is_offered_back();
};

// With a = 305 µV and w = 40 µV the bounds are 265, 305 and 345 µV: an error of 100 passes, 280
// lies between the first two and passes conditionally, 400 is past the last and fails. No wait is
// needed, since asking a cell for its data gives its result at once.
void WorksheetWindowTest::rows_show_pass_conditional_and_fail() {
    WorksheetModel model(sample_worksheet());
    QCOMPARE(decision_of(model, 0), QStringLiteral("PASS"));
    QCOMPARE(decision_of(model, 1), QStringLiteral("CONDITIONAL PASS"));
    QCOMPARE(decision_of(model, 2), QStringLiteral("FAIL"));
    // The decision cell carries its status as a number under a role of its own, next to the text.
    QCOMPARE(model.index(1, WorksheetModel::decision_column).data(WorksheetModel::status_role).toInt(),
             int(RowStatus::conditional));
    // The computed columns: limits, TUR 305/40 = 7.6, and a bar where the error sits.
    QCOMPARE(model.index(0, WorksheetModel::tur_column).data().toString(), QStringLiteral("7.6:1"));
    QVERIFY(model.index(0, WorksheetModel::limits_column).data().toString().contains(QStringLiteral(" … ")));
    // The expected text is made from the model's own percentage, so this checks the row it comes
    // from and the one decimal, not the figure itself.
    QCOMPARE(model.index(2, WorksheetModel::tolerance_column).data().toString(),
             QString::number(*model.result(2).evaluation->percent_of_tolerance(), 'f', 1));
    const auto bar =
        model.index(1, WorksheetModel::tolerance_column).data(WorksheetModel::tolerance_bar_role);
    QVERIFY(bar.canConvert<ToleranceBar>());
    // 280 / 305 is about 0.918; the margin of 0.01 allows for rounding in the limits.
    QVERIFY(std::abs(bar.value<ToleranceBar>().error_fraction - 280.0 / 305.0) < 0.01);
    // The guard band is 40 µV of a = 305 µV, about 0.13.
    QVERIFY(bar.value<ToleranceBar>().guard_fraction > 0.1);
    QVERIFY(!model.index(0, WorksheetModel::risk_column).data().toString().isEmpty());
}

// Takes the results of all three rows first, so that after an edit the neighbours can be shown to
// have kept theirs and the edited row to have a new one.
void WorksheetWindowTest::editing_a_cell_recomputes_that_row_only() {
    WorksheetModel model(sample_worksheet());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const auto before = std::vector{model.shared_result(0), model.shared_result(1), model.shared_result(2)};

    QVERIFY(model.setData(model.index(1, WorksheetModel::reading_column), "1.5004"));
    QCOMPARE(changed.count(), 1);
    const QModelIndex from = changed.at(0).at(0).toModelIndex();
    const QModelIndex to = changed.at(0).at(1).toModelIndex();
    QCOMPARE(from.row(), 1);
    QCOMPARE(to.row(), 1);
    // The change is announced up to the last column, since the computed cells of the row change
    // along with the typed one. A narrower range would leave views showing old results.
    QCOMPARE(to.column(), WorksheetModel::column_count - 1);
    QCOMPARE(model.shared_result(0), before[0]);
    QCOMPARE(model.shared_result(2), before[2]);
    QVERIFY(model.shared_result(1) != before[1]);
    QCOMPARE(decision_of(model, 1), QStringLiteral("FAIL"));
    QVERIFY(model.is_modified());

    // The same text again changes nothing, and a tick in the crest-factor column is a cell like any.
    QVERIFY(model.setData(model.index(1, WorksheetModel::reading_column), "1.5004"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(
        model.setData(model.index(0, WorksheetModel::crest_factor_column), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 0);
    // Rows 1 and 2 have been edited by now, so just the third is still held to its first result.
    QCOMPARE(model.shared_result(2), before[2]);
    QVERIFY(!model.result(0).error.empty());  // crest factor on a DC point is refused
}

// Sets the header twice: first in a field that no result depends on, where the results must be
// kept, then in the decision fields, where they must be replaced.
void WorksheetWindowTest::header_change_recomputes_every_row() {
    WorksheetModel model(sample_worksheet());
    const auto first = model.shared_result(0);
    WorksheetHeader header = model.header();
    header.technician = "B. Holm";  // no row depends on it
    model.set_header(header);
    QCOMPARE(model.shared_result(0), first);

    header.decision_rule = "simple";
    header.statement = "binary";
    // Created after the technician was changed, so it counts the signals of the second change
    // alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.set_header(header);
    // One signal covers the whole table down to row index 2, instead of one for each row.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);
    QCOMPARE(decision_of(model, 1), QStringLiteral("PASS"));  // 280 µV within a = 305 µV
    // Without the guard band the limit is a itself, and 400 µV is beyond 305 µV as well.
    QCOMPARE(decision_of(model, 2), QStringLiteral("FAIL"));
}

void WorksheetWindowTest::rows_of_a_long_plan_show_their_own_results() {
    // Rows that arrive together are computed as they come into view: the last of 603, scrolled to,
    // shows what its cells give and keeps that very result, and a header change still reaches it.
    WorksheetWindow window(sample_worksheet());
    // A copy, taken before append_rows() changes the worksheet it comes from.
    const std::vector<WorksheetRow> three = window.worksheet().rows;
    std::vector<WorksheetRow> plan;
    // 200 times the three rows, after the three already there, makes 603. As 600 divides by 3, the
    // rows at 600 to 602 are again the passing, the conditional and the failing one.
    for (int i = 0; i < 200; ++i) plan.insert(plan.end(), three.begin(), three.end());
    window.append_rows(plan);
    window.show();
    table_of(window)->scrollToBottom();
    // Lets the scrolled table lay itself out and paint, which is when it asks for the rows now in
    // view.
    QCoreApplication::processEvents();
    WorksheetModel& model = *model_of(window);
    QCOMPARE(model.rowCount(), 603);
    QCOMPARE(decision_of(model, 600), QStringLiteral("PASS"));
    QCOMPARE(decision_of(model, 601), QStringLiteral("CONDITIONAL PASS"));
    QCOMPARE(decision_of(model, 602), QStringLiteral("FAIL"));
    const auto last = model.shared_result(602);
    // Asked twice, the row gives the same result: it is kept after the first time and not computed
    // anew on each request.
    QCOMPARE(model.shared_result(602), last);

    WorksheetHeader header = model.header();
    header.decision_rule = "simple";
    header.statement = "binary";
    model.set_header(header);
    QCOMPARE(decision_of(model, 601), QStringLiteral("PASS"));
    // The row had a result before the header changed; that one must be dropped, not just those of
    // rows not yet computed.
    QVERIFY(model.shared_result(602) != last);
}

void WorksheetWindowTest::row_numbers_fit_their_header_data() {
    QTest::addColumn<int>("rows");
    // 9 and 10, 99 and 100, 999 and 1000 lie on either side of a further digit, where the width
    // needed changes. With 1 row the first and the last number are the same.
    for (const int rows : {1, 9, 10, 99, 100, 101, 999, 1000, 1234}) QTest::addRow("%d rows", rows) << rows;
}

void WorksheetWindowTest::row_numbers_fit_their_header() {
    // The table's row header measures only its first and last number; it must come out as large as
    // Qt's own header, which measures up to two hundred of them.
    QFETCH(int, rows);
    Worksheet worksheet = sample_worksheet();
    worksheet.rows.assign(static_cast<size_t>(rows), worksheet.rows.front());
    // Declared before the two views, so it is destroyed after them and they do not outlive their
    // model.
    WorksheetModel model(worksheet);
    WorksheetTableView table;
    table.setModel(&model);
    // A plain QHeaderView on the same model supplies the expected size, which therefore follows
    // the font and style in use rather than a fixed number.
    QHeaderView qt_header(Qt::Vertical);
    qt_header.setModel(&model);
    QCOMPARE(table.verticalHeader()->sizeHint(), qt_header.sizeHint());
}

void WorksheetWindowTest::point_picture_shows_its_texts_whole_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("row");
    // Row 1 is the sample's conditional pass; row 3 is the refused row that the test appends to
    // the sample. Both are tried at three widths, as narrow windows are where texts get cut.
    for (const int width : {1180, 900, 700}) {
        QTest::addRow("measured, %d px", width) << width << 1;
        QTest::addRow("refused, %d px", width) << width << 3;
    }
}

void WorksheetWindowTest::point_picture_shows_its_texts_whole() {
    // Each value beside the selected point is shown whole, a refused row's message too (it goes where
    // the diagram would be, and the decision says "not evaluated").
    QFETCH(int, width);
    QFETCH(int, row);
    Worksheet worksheet = sample_worksheet();
    WorksheetRow refused = worksheet.rows.front();
    refused.function = "DC Voltage";
    refused.range = "4 V";
    refused.reading = "4.2";  // beyond the range: refused with a sentence
    worksheet.rows.push_back(refused);
    WorksheetWindow window(worksheet);
    window.resize(width, 780);
    window.show();
    // The picture follows the table's current cell, so selecting a cell in the row is enough to
    // show that point.
    table_of(window)->setCurrentIndex(model_of(window)->index(row, WorksheetModel::reading_column));
    QCoreApplication::processEvents();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const bool is_refused = !model_of(window)->result(row).error.empty();
    // Checks the setup itself: if the appended row were ever accepted, the refused checks in the
    // loop would be skipped without notice.
    QCOMPARE(is_refused, row == 3);
    for (const QLabel* label : widget_named<PointPicture>(window, "PointPicture")->findChildren<QLabel*>()) {
        // Labels that are hidden have not been given a size to measure, and what is visible
        // differs between a measured and a refused point.
        if (!label->isVisible()) continue;
        const QString what = label->text() + QStringLiteral(" (") + label->accessibleName() + ")";
        // A wrapped label fits its width by breaking lines, so it is cut when its height is too
        // small for that width. An unwrapped one is cut when it is too narrow.
        if (label->wordWrap()) {
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
        } else {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(what));
        }
        if (is_refused && label->accessibleName() == QStringLiteral("Decision")) {
            QCOMPARE(label->text(), QStringLiteral("not evaluated"));
            // The label has the short text and the tooltip the full sentence of the refusal.
            QCOMPARE(label->toolTip(), QString::fromStdString(model_of(window)->result(row).error));
        }
    }
}

void WorksheetWindowTest::refused_cell_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // The columns are enumerators and the table declares int. QTest checks the type of each value
    // against its column, so they are converted here.
    QTest::addRow("reading") << int(WorksheetModel::reading_column) << "1.5x";
    QTest::addRow("reference") << int(WorksheetModel::reference_column) << "one";
    // This and the coverage factor of 0 read as numbers and are refused for their value, while
    // "1.5x" and "one" are no numbers at all.
    QTest::addRow("uncertainty") << int(WorksheetModel::uncertainty_column) << "-0.1";
    QTest::addRow("coverage factor") << int(WorksheetModel::coverage_factor_column) << "0";
    QTest::addRow("range") << int(WorksheetModel::range_column) << "7 V";
    QTest::addRow("function") << int(WorksheetModel::function_column) << "Voltage";
}

// A refusal stays within its row: the typed text remains, the message stands where the decision
// would be, and the other rows keep their results.
void WorksheetWindowTest::refused_cell() {
    QFETCH(int, column);
    QFETCH(QString, text);
    WorksheetWindow window(sample_worksheet());
    window.show();
    WorksheetModel& model = *model_of(window);
    const auto others = std::vector{model.shared_result(0), model.shared_result(2)};
    // setData() returns true even here, as the worksheet takes the text as typed and the refusal
    // is part of the row's result. Should a box open after all, it is answered and listed, so the
    // test fails instead of hanging.
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { QVERIFY(model.setData(model.index(1, column), text)); });
    QVERIFY(boxes.isEmpty());
    const QString error = QString::fromStdString(model.result(1).error);
    QVERIFY(!error.isEmpty());
    QCOMPARE(model.index(1, column).data().toString(), text);  // the typed text stays
    QCOMPARE(decision_of(model, 1), error);
    QCOMPARE(model.index(1, WorksheetModel::decision_column).data(Qt::ToolTipRole).toString(), error);
    QCOMPARE(model.index(1, WorksheetModel::decision_column).data(WorksheetModel::status_role).toInt(),
             int(RowStatus::error));
    // The same sentence appears in the decision cell, in its tooltip and in the status bar, where
    // the row number, counted from 1, is put in front.
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Row 2: ") + error);
    QCOMPARE(model.shared_result(0), others[0]);
    QCOMPARE(model.shared_result(2), others[1]);
    QCOMPARE(decision_of(model, 0), QStringLiteral("PASS"));
}

void WorksheetWindowTest::refused_header_field_is_marked_without_a_box_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The three cases are a text that is no number, a decision rule whose parameter is refused,
    // and a probability above 1.
    QTest::addRow("ambient") << "ambient"
                             << "warm";
    QTest::addRow("rule") << "rule"
                          << "guard:-1";
    QTest::addRow("probability") << "probability"
                                 << "1.5";
}

void WorksheetWindowTest::refused_header_field_is_marked_without_a_box() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    WorksheetWindow window(sample_worksheet());
    window.show();
    // The branches find widgets of different classes, and the conditional operator needs one type
    // for all of them, hence the casts to QWidget*.
    QWidget* widget =
        field == "ambient" ? static_cast<QWidget*>(
                                 widget_called<QLineEdit>(window, "Ambient temperature in degrees Celsius"))
        : field == "rule"
            ? static_cast<QWidget*>(widget_called<QComboBox>(window, "Decision rule"))
            : static_cast<QWidget*>(widget_called<QLineEdit>(window, "In-tolerance probability"));
    const QList<BoxSeen> boxes = answer_boxes(QMessageBox::Ok, [&] {
        if (field == "rule") {
            widget_called<QComboBox>(window, "Decision rule")->setEditText(text);
        } else {
            qobject_cast<QLineEdit*>(widget)->setText(text);
        }
        // Text set from code does not count as typing that has ended: QLineEdit sends no
        // editingFinished for it. The fields therefore have to be applied by hand.
        window.apply_header_fields();
    });
    QVERIFY(boxes.isEmpty());
    QVERIFY(window.header_problem());
    QVERIFY(widget->property("invalid").toBool());
    QCOMPARE(window.statusBar()->currentMessage(), *window.header_problem());
    // Just the refused field is marked; one that was applied along with it stays unmarked.
    QVERIFY(!widget_called<QLineEdit>(window, "Date")->property("invalid").toBool());

    // Said once: the autosave, which applies the fields too, does not say it again over what the
    // status bar said since.
    window.statusBar()->showMessage("Row 2: evaluated");
    window.autosave_now();
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Row 2: evaluated"));
    // Although the autosave repeats no message, the mark must outlast it, as the field is still
    // wrong.
    QVERIFY(widget->property("invalid").toBool());

    // Put right, the mark and the message go.
    if (field == "rule") {
        widget_called<QComboBox>(window, "Decision rule")->setEditText("rss");
    } else {
        qobject_cast<QLineEdit*>(widget)->setText(field == "ambient" ? "23" : "0.9");
    }
    window.apply_header_fields();
    QVERIFY(!window.header_problem());
    QVERIFY(!widget->property("invalid").toBool());
    // By now the bar showed "Row 2: evaluated"; applying fields that are all accepted leaves it
    // empty.
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    model_of(window)->set_modified(false);
}

// Fills the readings of a plan from the keyboard: Return commits a reading and opens the editor on
// the reading of the next row.
void WorksheetWindowTest::return_in_a_reading_moves_to_the_next_reading() {
    Worksheet worksheet = sample_worksheet();
    // With the readings empty the editors open empty, so the typed keys make up the whole text.
    for (WorksheetRow& row : worksheet.rows) row.reading.clear();
    WorksheetWindow window(std::move(worksheet));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WorksheetTableView* table = table_of(window);
    table->setFocus();
    table->setCurrentIndex(model_of(window)->index(0, WorksheetModel::reading_column));
    const QStringList readings{"1.5001", "1,50028", "1.5004"};
    for (int row = 0; row < readings.size(); ++row) {
        // Needed for the first row alone; after that the editor has to be there because of the
        // Return before it. Pressing F2 each time would hide a Return that fails to open one.
        if (row == 0) QTest::keyClick(table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor != nullptr, qPrintable(QStringLiteral("no editor on row %1").arg(row)));
        QCOMPARE(table->currentIndex(), model_of(window)->index(row, WorksheetModel::reading_column));
        QTest::keyClicks(editor, readings[row]);
        QTest::keyClick(editor, Qt::Key_Return);
        // The commit, the move and the new editor may come only as events are processed, so each
        // is waited for rather than checked at once.
        QTRY_COMPARE(QString::fromStdString(model_of(window)->row(row).reading), readings[row]);
        if (row + 1 < readings.size()) {
            QTRY_COMPARE(table->currentIndex(),
                         model_of(window)->index(row + 1, WorksheetModel::reading_column));
            // The next pass looks for the editor by the focus, so it must be open before the loop
            // goes on.
            QTRY_VERIFY(table->is_editing());
        }
    }
    // Return on the last row commits and stays.
    QTRY_VERIFY(!table->is_editing());
    QCOMPARE(table->currentIndex().row(), 2);
    // This reading was typed as "1,50028", so the comma was taken as a decimal point: 280 µV, in
    // the guard band.
    QCOMPARE(decision_of(*model_of(window), 1), QStringLiteral("CONDITIONAL PASS"));
    model_of(window)->set_modified(false);
}

// Changes the worksheet through the window, saves it, opens the file in a second window and
// compares the two, first by their cells and then by the decisions computed from them.
void WorksheetWindowTest::saved_worksheet_opens_back_unchanged() {
    QTemporaryDir directory;
    const QString path = directory.filePath("run.csv");
    WorksheetWindow window(sample_worksheet());
    window.show();
    // Typed through the window: a header field, a plan appended, an edited reading.
    widget_called<QLineEdit>(window, "Technician")->setText("C. Berg, Lab 2");
    // setText() alone does not reach the worksheet. The technician's name contains a comma, which
    // the csv file has to carry without splitting the field.
    window.apply_header_fields();
    // The added rows bring what the sample lacks: an empty reading, a frequency, a ticked crest
    // factor and empty uncertainty cells. Each must come back as it was, the empty ones included.
    window.append_rows({dc_row(""), WorksheetRow{.function = "AC Voltage",
                                                 .range = "4 V",
                                                 .unit = "V",
                                                 .reference = "1",
                                                 .reference_uncertainty = "",
                                                 .coverage_factor = "",
                                                 .frequency = "1000",
                                                 .crest_factor = true,
                                                 .reading = "1.0002"}});
    QVERIFY(model_of(window)->setData(model_of(window)->index(0, WorksheetModel::reading_column), "1.49995"));
    QVERIFY(window.is_modified());
    QVERIFY(window.save_to(path));
    // A successful save clears the mark and makes the path the window's own, which the title
    // follows.
    QVERIFY(!window.is_modified());
    QCOMPARE(window.file_path(), path);
    QVERIFY(!window.windowTitle().contains(QStringLiteral("Untitled")));

    WorksheetWindow* opened = nullptr;
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { opened = WorksheetWindow::open_file(path, &window); });
    QVERIFY(boxes.isEmpty());
    QVERIFY(opened != nullptr);
    QCOMPARE(opened->worksheet(), window.worksheet());
    QCOMPARE(opened->worksheet().header.technician, std::string("C. Berg, Lab 2"));
    // Three sample rows and two appended.
    QCOMPARE(model_of(*opened)->rowCount(), 5);
    QVERIFY(!opened->is_modified());
    for (int row = 0; row < 5; ++row)
        QCOMPARE(decision_of(*model_of(*opened), row), decision_of(*model_of(window), row));
    // The opened window is unmodified, so it closes without a question.
    opened->close();
}

void WorksheetWindowTest::file_errors_name_the_file_and_lose_nothing() {
    QTemporaryDir directory;
    WorksheetWindow window(sample_worksheet());
    window.show();
    QVERIFY(model_of(window)->setData(model_of(window)->index(0, WorksheetModel::reading_column), "1.5002"));
    const Worksheet before = window.worksheet();

    // The folder "missing" does not exist, so no file can be created in it.
    const QString unwritable = directory.filePath("missing/run.csv");
    // Starts as true, so that false can only have come from save_to().
    bool saved = true;
    QList<BoxSeen> boxes = answer_boxes(QMessageBox::Ok, [&] { saved = window.save_to(unwritable); });
    QVERIFY(!saved);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(unwritable)), qPrintable(boxes[0].text));
    QCOMPARE(window.worksheet(), before);
    QVERIFY(window.is_modified());
    // A failed save does not take over the path: the worksheet remains one without a file and with
    // unsaved changes.
    QVERIFY(window.file_path().isEmpty());

    const QString not_a_worksheet = directory.filePath("notes.csv");
    QFile file(not_a_worksheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just,some\nwords,here\n");
    file.close();
    // The three ways to fail are a file that is no worksheet, a path where there is no file, and a
    // directory.
    for (const QString& path : {not_a_worksheet, directory.filePath("nowhere.csv"), directory.path()}) {
        // A pointer that is not null and is never followed: finding null afterwards proves that
        // open_file() returned it.
        WorksheetWindow* opened = reinterpret_cast<WorksheetWindow*>(1);
        boxes = answer_boxes(QMessageBox::Ok, [&] { opened = WorksheetWindow::open_file(path, &window); });
        QVERIFY(opened == nullptr);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(boxes[0].text));
    }
    QCOMPARE(window.worksheet(), before);
    model_of(window)->set_modified(false);
}

void WorksheetWindowTest::records_export_as_dmm_verify_writes_them() {
    QTemporaryDir directory;
    const QString worksheet_path = directory.filePath("run.csv");
    WorksheetWindow window(sample_worksheet());
    window.show();
    // Collects the whole File menu in order, with "-" for a separator. Adding, renaming or moving
    // an entry there needs the same change in the list below.
    QStringList file_menu;
    for (QAction* action : window.menuBar()->actions().first()->menu()->actions())
        file_menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(file_menu, (QStringList{"&New worksheet", "New &from template…", "&Open worksheet…", "&Save",
                                     "Save &As…", "Save as &template…", "-", "&Export CSV record…", "&Print…",
                                     "Export P&DF…", "-", "&Laboratory profile…", "-", "&Close"}));
    // Each shortcut of the listed actions has to appear in the help text in bold, so changing a
    // key without the text is caught here.
    const QString shortcuts = WorksheetWindow::keyboard_shortcuts_text();
    for (const QAction* action :
         {widget_named<QAction>(window, "NewWorksheetAction"),
          widget_named<QAction>(window, "OpenWorksheetAction"), widget_named<QAction>(window, "SaveAction"),
          widget_named<QAction>(window, "SaveAsAction"), widget_named<QAction>(window, "PrintAction"),
          widget_named<QAction>(window, "CloseAction"), widget_named<QAction>(window, "AddRowAction"),
          widget_named<QAction>(window, "DeleteRowsAction")}) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        // Some standard keys are bound to nothing on some platforms (offscreen: Quit, Save as).
        QVERIFY2(keys.isEmpty() || shortcuts.contains("<b>" + keys + "</b>"), qPrintable(action->text()));
    }

    // The csv record of the saved worksheet, named after its file, as dmm-verify writes it for that file.
    QVERIFY(window.save_to(worksheet_path));
    const QString csv_path = directory.filePath("record.csv");
    QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Ok, [&] { QVERIFY(window.export_csv_record_to(csv_path)); });
    QVERIFY(boxes.isEmpty());
    const QByteArray saved = contents_of(worksheet_path);
    // The expected record is made from the bytes of the saved file and not from the window's
    // worksheet, so the comparison covers the saving and reading as well. The view points into
    // `saved`, which has to stay alive during the call.
    const std::string expected =
        worksheet_record(read_worksheet_file(std::string_view(saved.data(), saved.size())),
                         window.csv_record_choices(), "run.csv");
    const QByteArray csv = contents_of(csv_path);
    QCOMPARE(csv, QByteArray::fromStdString(expected));
    // Guards against a comparison that holds because both sides lack the same content.
    QVERIFY(csv.contains("run.csv") && csv.contains("CONDITIONAL PASS") && csv.contains("FAIL"));

    // The PDF: one whole file; an existing one is replaced.
    const QString pdf_path = directory.filePath("record.pdf");
    // There is already a file at this path, so a successful export must have replaced it; the
    // checks of its first and last bytes would find any rest of the older text there.
    QVERIFY(write_file(pdf_path, "an older record"));
    boxes = answer_boxes(QMessageBox::Ok, [&] { QVERIFY(window.export_pdf_to(pdf_path)); });
    QVERIFY(boxes.isEmpty());
    const QByteArray pdf = contents_of(pdf_path);
    QVERIFY(pdf.startsWith("%PDF-"));
    // trimmed() drops the line break that may follow the end mark. With the header at the start
    // and this mark at the end, the file was written to its end.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // Exporting a record is not saving: it neither needs nor leaves unsaved changes.
    QVERIFY(!window.is_modified());
}

void WorksheetWindowTest::record_export_errors_name_the_file_and_lose_nothing() {
    QTemporaryDir directory;
    const QString worksheet_path = directory.filePath("run.csv");
    WorksheetWindow window(sample_worksheet());
    window.show();
    QVERIFY(window.save_to(worksheet_path));
    // The bytes as saved, to show later that no failed export has touched the worksheet's own
    // file.
    const QByteArray worksheet_file = contents_of(worksheet_path);
    const QString kept = directory.filePath("kept.pdf");
    QVERIFY(write_file(kept, "an older record"));

    using Export = bool (WorksheetWindow::*)(const QString&);
    for (const Export export_to : {&WorksheetWindow::export_csv_record_to, &WorksheetWindow::export_pdf_to}) {
        // A directory that does not exist, a directory, and the worksheet's own file.
        for (const QString& path : {directory.filePath("missing/record"), directory.path(), worksheet_path}) {
            bool written = true;
            const QList<BoxSeen> boxes =
                answer_boxes(QMessageBox::Ok, [&] { written = (window.*export_to)(path); });
            QVERIFY(!written);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(boxes[0].text));
        }
        QCOMPARE(contents_of(worksheet_path), worksheet_file);
        // The failed export must not create the folder on its way.
        QVERIFY(!QFileInfo::exists(directory.filePath("missing")));

        // A refused decision rule gives no record at all: the file that was there stays.
        widget_called<QComboBox>(window, "Decision rule")->setEditText("guard:zero");
        // The refused rule has been typed but not applied, and the export must fail all the same:
        // it goes by what the form shows, not by the last header that was accepted.
        bool written = true;
        const QList<BoxSeen> boxes =
            answer_boxes(QMessageBox::Ok, [&] { written = (window.*export_to)(kept); });
        QVERIFY(!written);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith("The record cannot be written: "), qPrintable(boxes[0].text));
        QCOMPARE(contents_of(kept), QByteArray("an older record"));
        // Puts the rule back and applies it, so that the next export in the loop starts from a
        // valid form and the comparison at the end finds the worksheet as saved.
        widget_called<QComboBox>(window, "Decision rule")->setEditText("guard");
        window.apply_header_fields();
    }
    QCOMPARE(window.worksheet(),
             read_worksheet_file(std::string_view(worksheet_file.data(), worksheet_file.size())));
    model_of(window)->set_modified(false);
}

void WorksheetWindowTest::closing_asks_about_unsaved_changes() {
    auto* window = new WorksheetWindow(sample_worksheet());
    // Becomes null when the window is destroyed, so it can be tested after the close, when the
    // plain pointer may no longer be used.
    QPointer<WorksheetWindow> alive(window);
    window->show();
    // Makes the window modified; without a change it would close with no question.
    window->append_rows({dc_row("1.5")});
    QList<BoxSeen> boxes = answer_boxes(QMessageBox::Cancel, [&] { window->close(); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Save the changes to the new worksheet before closing?"));
    // Cancel calls off the closing as a whole: the window stays and the added row is still there,
    // 3 + 1 = 4.
    QVERIFY(window->isVisible());
    QCOMPARE(model_of(*window)->rowCount(), 4);

    boxes = answer_boxes(QMessageBox::Discard, [&] { window->close(); });
    QCOMPARE(boxes.size(), 1);
    // The deletion comes from the event loop after close() has returned, so it is waited for.
    QTRY_VERIFY(alive.isNull());  // deleted on close
}

void WorksheetWindowTest::autosave_left_by_a_crash_is_offered_back() {
    // A window of this run autosaves under its own locked name, which is never offered back.
    auto* window = new WorksheetWindow(sample_worksheet());
    window->show();
    window->autosave_now();
    QVERIFY(!window->autosave_slot().is_valid());  // nothing unsaved yet: no name taken, no file
    window->append_rows({dc_row("1.5002")});
    window->autosave_now();
    QVERIFY(window->autosave_slot().is_valid());
    const QString own = window->autosave_slot().path();
    QVERIFY(QFile::exists(own));
    // The file exists, but its window still holds it, so it is not an orphan.
    QVERIFY(orphaned_autosaves().empty());

    // What a crash leaves: a file without a holder.
    Worksheet lost = sample_worksheet();
    lost.header.serial_number = "SN lost";
    // Written straight into the directory under an autosave's name and in the format of a
    // worksheet file, with no window holding it.
    const QString left = QDir(autosave_directory()).filePath("autosave-41.dmmws.csv");
    QFile file(left);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(worksheet_file_text(lost)));
    file.close();
    QCOMPARE(orphaned_autosaves().size(), size_t(1));

    std::vector<WorksheetWindow*> recovered;
    // There is one orphan, so there is one question; the Yes opens it in a window, which is
    // returned.
    const QList<BoxSeen> boxes =
        answer_boxes(QMessageBox::Yes, [&] { recovered = WorksheetWindow::offer_recovery(nullptr); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Recover the unsaved worksheet from ")),
             qPrintable(boxes[0].text));
    QCOMPARE(recovered.size(), size_t(1));
    QCOMPARE(recovered[0]->worksheet(), lost);
    // The recovered worksheet is in no file that the user saved, so it counts as modified and
    // closing it will ask.
    QVERIFY(recovered[0]->is_modified());
    QVERIFY(!QFile::exists(left));
    QVERIFY(orphaned_autosaves().empty());

    // Closed normally, with the changes discarded, a window leaves no autosave behind.
    for (WorksheetWindow* open : {window, recovered[0]}) {
        // Read before the close, since the window deletes itself afterwards and takes its slot
        // with it.
        const QString path = open->autosave_slot().path();
        answer_boxes(QMessageBox::Discard, [&] { open->close(); });
        QVERIFY(!QFile::exists(path));
    }
    // Looks for any autosave left, whatever its number, and so covers the names of both windows
    // and the one written by hand.
    QVERIFY(QDir(autosave_directory()).entryList({"autosave-*"}, QDir::Files).isEmpty());
}

QTEST_MAIN(WorksheetWindowTest)
#include "worksheet_window_test.moc"
