// The worksheet's uncertainty columns and the budget of the selected point: the resolution cell feeds
// the budget, several readings give a repeatability line with Student's t, and the budget beside the
// table shows each component, its share and the U the table and the records report.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "app/worksheet/budget_view.h"
#include "app/worksheet/point_picture.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "document/lab_standards.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// Three readings 20 µV apart (s = 20 µV), U_ref = 10 µV at k = 2 (u = 5 µV) and a 10 µV digit: u_c =
// 12.9 µV, ν_eff = 3.125, truncated to 3, k = 3.31 and U = 42.7 µV.
WorksheetRow three_readings_row() {
    WorksheetRow row = dc_row("1.49998 | 1.5 | 1.50002");
    row.reference_uncertainty = "0.00001";
    row.coverage_factor = "2";
    row.resolution = "0.00001";
    return row;
}

QStringList column_texts(const QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, column)->text();
    return texts;
}

}  // namespace

class WorksheetBudgetTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void resolution_cell_feeds_the_budget_and_the_u_column();
    void uncertainty_and_resolution_cells_take_a_unit_or_ppm();
    void filled_in_digit_follows_the_range();
    void standard_from_the_labs_folder_serves_rows_without_uref();
    void selected_point_shows_its_budget();
    void point_without_budget_says_why();
};

void WorksheetBudgetTest::resolution_cell_feeds_the_budget_and_the_u_column() {
    Worksheet worksheet = sample_worksheet();
    worksheet.rows = {dc_row("1.5001")};
    WorksheetModel model(worksheet);
    const QModelIndex u_cell = model.index(0, WorksheetModel::expanded_uncertainty_column);
    // U_ref 40 µV at k = 2 alone: U = 40 µV, k = 2.
    QCOMPARE(u_cell.data().toString(), QStringLiteral("0.000040 (2.00)"));
    QCOMPARE(model.result(0).evaluation->budget->lines.size(), size_t(1));

    const QModelIndex resolution = model.index(0, WorksheetModel::resolution_column);
    QVERIFY(model.flags(resolution) & Qt::ItemIsEditable);
    QVERIFY(model.setData(resolution, QStringLiteral("0.0001")));
    QCOMPARE(model.row(0).resolution, std::string("0.0001"));
    // A 100 µV digit: u = 28.9 µV beside 20 µV, so U = 2·35.1 µV = 70 µV.
    QCOMPARE(model.result(0).evaluation->budget->lines.size(), size_t(2));
    QCOMPARE(u_cell.data().toString(), QStringLiteral("0.000070 (2.00)"));
}

// Typed into the cells as a technician types them: U_ref with its unit or in ppm of the reference, the
// digit with its unit. Each cell keeps the text as typed and the budget takes the value it states; a
// unit of another quantity is the row's error, with the sentence.
void WorksheetBudgetTest::uncertainty_and_resolution_cells_take_a_unit_or_ppm() {
    Worksheet worksheet = sample_worksheet();
    worksheet.rows = {dc_row("1.5001")};
    WorksheetWindow window(worksheet);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WorksheetModel& model = *model_of(window);
    WorksheetTableView* table = table_of(window);
    const auto type_into = [&](int column, const QString& text) {
        table->setCurrentIndex(model.index(0, column));
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        editor->selectAll();
        editor->insert(text);  // as a keyboard with µ and Ω types it; keyClicks sends ASCII only
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!table->is_editing());
    };
    const QModelIndex u_cell = model.index(0, WorksheetModel::expanded_uncertainty_column);
    const struct {
        int column;
        QString typed;
        QString u;  // the U column; empty: the row's error
        QString error;
    } steps[] = {
        {WorksheetModel::uncertainty_column, QStringLiteral("40 µV"), QStringLiteral("0.000040 (2.00)"), {}},
        {WorksheetModel::uncertainty_column,
         QStringLiteral("0,04 mV"),
         QStringLiteral("0.000040 (2.00)"),
         {}},
        {WorksheetModel::uncertainty_column, QStringLiteral("20 ppm"), QStringLiteral("0.000030 (2.00)"), {}},
        // 20 ppm of 1.5 V is 30 µV; a 100 µV digit beside it: U = 2·√(15² + 28.87²) µV = 65 µV.
        {WorksheetModel::resolution_column, QStringLiteral("100 µV"), QStringLiteral("0.000065 (2.00)"), {}},
        {WorksheetModel::resolution_column, QStringLiteral("0.0001"), QStringLiteral("0.000065 (2.00)"), {}},
        {WorksheetModel::resolution_column,
         QStringLiteral("10 µA"),
         {},
         QStringLiteral("The resolution unit 'µA' is not a unit of V: type it in V with µ, m, k or M.")},
        {WorksheetModel::uncertainty_column,
         QStringLiteral("3 kΩ"),
         {},
         QStringLiteral("The reference uncertainty unit 'kΩ' is not a unit of V: type it in V with µ, m, k "
                        "or M, or in ppm.")},
    };
    for (const auto& step : steps) {
        type_into(step.column, step.typed);
        QCOMPARE(model.index(0, step.column).data().toString(), step.typed);  // kept as typed
        if (step.error.isEmpty()) {
            QCOMPARE(QString::fromStdString(model.result(0).error), QString());
            QCOMPARE(u_cell.data().toString(), step.u);
        } else {
            QCOMPARE(QString::fromStdString(model.result(0).error), step.error);
            QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Row 1: ") + step.error);
        }
    }
    model.set_modified(false);
}

void WorksheetBudgetTest::filled_in_digit_follows_the_range() {
    Worksheet worksheet = sample_worksheet();
    WorksheetRow filled = dc_row("1.5001");
    filled.resolution = "0.00001";  // the 4 V range's digit, as a plan fills it in
    WorksheetRow typed = filled;
    typed.resolution = "0.00005";  // the technician's own
    worksheet.rows = {filled, typed};
    WorksheetModel model(worksheet);
    struct Case {
        int column;
        QString text;
        std::string filled_digit;
    };
    for (const Case& test :
         {Case{WorksheetModel::range_column, "40 V", "0.0001"},
          Case{WorksheetModel::unit_column, "mV", "0.1"}, Case{WorksheetModel::range_column, "400 V", "1"}}) {
        QVERIFY(model.setData(model.index(0, test.column), test.text));
        QVERIFY(model.setData(model.index(1, test.column), test.text));
        QCOMPARE(model.row(0).resolution, test.filled_digit);
        QCOMPARE(model.row(1).resolution, std::string("0.00005"));
    }
    // Another cell leaves the digit as it is.
    QVERIFY(model.setData(model.index(0, WorksheetModel::reference_column), QStringLiteral("200")));
    QCOMPARE(model.row(0).resolution, std::string("1"));  // 1 mV on the 400 V range, read in mV
}

void WorksheetBudgetTest::selected_point_shows_its_budget() {
    Worksheet worksheet = sample_worksheet();
    worksheet.rows = {dc_row("1.5001"), three_readings_row()};
    for (const int width : {1180, 900, 700}) {
        WorksheetWindow window(worksheet);
        window.resize(width, 780);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        table_of(window)->setCurrentIndex(model_of(window)->index(1, WorksheetModel::reading_column));
        QCoreApplication::processEvents();

        const auto* budget = widget_named<BudgetView>(window, "BudgetView");
        QVERIFY(budget->table->isVisibleTo(&window));
        QCOMPARE(column_texts(budget->table, BudgetView::component_column),
                 (QStringList{"Reference", "Resolution", "Repeatability"}));
        QCOMPARE(column_texts(budget->table, BudgetView::uncertainty_column),
                 (QStringList{"5.0 µV", "2.9 µV", "12 µV"}));
        QCOMPARE(column_texts(budget->table, BudgetView::degrees_of_freedom_column),
                 (QStringList{"∞", "∞", "2"}));
        // Shares of u_c² = 25 + 8.3 + 133.3 (µV)²: 15.0 %, 5.0 % and 80.0 %.
        QCOMPARE(column_texts(budget->table, BudgetView::share_column),
                 (QStringList{"15.0 %", "5.0 %", "80.0 %"}));
        double total = 0;
        for (const BudgetShareBar::Segment& segment : budget->share_bar->segments()) total += segment.share;
        QCOMPARE(budget->share_bar->segments().size(), size_t(3));
        QVERIFY(std::abs(total - 1.0) < 1e-12);

        const QString summary = budget->summary_label->text();
        for (const QString& part : {QStringLiteral("ν<sub>eff</sub> = 3.1"), QStringLiteral("k = 3.31"),
                                    QStringLiteral("Student's t at ν = 3"), QStringLiteral("U = 0.000043 V"),
                                    QStringLiteral("95.45 %")})
            QVERIFY2(summary.contains(part), qPrintable(summary + " lacks " + part));
        // The table's U column says the same.
        QCOMPARE(model_of(window)->index(1, WorksheetModel::expanded_uncertainty_column).data().toString(),
                 QStringLiteral("0.000043 (3.31)"));

        // Moving to the first row shows its own budget: the reference alone.
        table_of(window)->setCurrentIndex(model_of(window)->index(0, WorksheetModel::reading_column));
        QCoreApplication::processEvents();
        QCOMPARE(column_texts(budget->table, BudgetView::component_column), (QStringList{"Reference"}));
        QCOMPARE(column_texts(budget->table, BudgetView::share_column), (QStringList{"100.0 %"}));
        model_of(window)->set_modified(false);
    }
}

void WorksheetBudgetTest::point_without_budget_says_why() {
    Worksheet worksheet = sample_worksheet();
    WorksheetRow plain = dc_row("1.5001");
    plain.reference_uncertainty.clear();
    plain.coverage_factor.clear();
    WorksheetRow refused = dc_row("4.2");  // beyond the range
    worksheet.rows = {plain, refused};
    WorksheetWindow window(worksheet);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto* budget = widget_named<BudgetView>(window, "BudgetView");
    struct Case {
        int row;
        QString summary;
    };
    for (const Case& test :
         {Case{0, "None: the row has no reference uncertainty, resolution or several readings."},
          Case{1, "None: the row is not evaluated."}}) {
        table_of(window)->setCurrentIndex(model_of(window)->index(test.row, WorksheetModel::reading_column));
        QCoreApplication::processEvents();
        QCOMPARE(budget->summary_label->text(), test.summary);
        QVERIFY(!budget->table->isVisibleTo(&window));
        QVERIFY(budget->share_bar->segments().empty());
        QVERIFY(model_of(window)
                    ->index(test.row, WorksheetModel::expanded_uncertainty_column)
                    .data()
                    .toString()
                    .isEmpty());
    }
    model_of(window)->set_modified(false);
}

void WorksheetBudgetTest::standard_from_the_labs_folder_serves_rows_without_uref() {
    const QString folder = standards_directories().front();
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"example-calibrator.json", "example-standard.json"}) {
        QFile::remove(QDir(folder).filePath(name));
        QVERIFY(QFile::copy(QDir(DMM_CALIBRATOR_EXAMPLES).filePath(name), QDir(folder).filePath(name)));
    }
    Worksheet worksheet = sample_worksheet();
    worksheet.header.date = "2026-12-16";
    WorksheetRow millivolts{
        .function = "DC Voltage", .range = "400 mV", .unit = "mV", .reference = "329", .reading = "329.002"};
    worksheet.rows = {millivolts};
    WorksheetWindow window(worksheet);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WorksheetModel* model = model_of(window);
    QVERIFY(!model->result(0).evaluation->budget);

    // The form offers the folder's record, and the profile beside it is no standard.
    auto* combo = widget_called<QComboBox>(window, "Standard");
    QVERIFY(combo->findText("example-standard.json") > 0);
    QCOMPARE(combo->findText("example-calibrator.json"), -1);
    combo->setCurrentIndex(combo->findText("example-standard.json"));
    emit combo->activated(combo->currentIndex());
    QCOMPARE(model->header().standard, std::string("example-standard.json"));
    QVERIFY(!combo->property("invalid").toBool());
    const WorksheetRowResult& served = model->result(0);
    QVERIFY(served.evaluation && served.evaluation->budget);
    QCOMPARE(served.evaluation->reference_range, std::optional<std::string>("329.9999 mV"));
    QVERIFY(!model->index(0, WorksheetModel::expanded_uncertainty_column).data().toString().isEmpty());
    table_of(window)->setCurrentIndex(model->index(0, WorksheetModel::reading_column));
    QCoreApplication::processEvents();
    const QString summary = widget_named<BudgetView>(window, "BudgetView")->summary_label->text();
    QVERIFY2(summary.contains("Reference: the standard's 329.9999 mV range, 90 days"), qPrintable(summary));

    // A name no record has: the field is marked, and the row that needs it says why.
    combo->setEditText("missing.json");
    emit combo->lineEdit()->editingFinished();
    QVERIFY(combo->property("invalid").toBool());
    QVERIFY2(QString::fromStdString(model->result(0).error).startsWith("No standard's record 'missing.json'"),
             model->result(0).error.c_str());
    model->set_modified(false);
    for (const char* name : {"example-calibrator.json", "example-standard.json"})
        QFile::remove(QDir(folder).filePath(name));
}

QTEST_MAIN(WorksheetBudgetTest)
#include "worksheet_budget_test.moc"
