// The worksheet window's two phases: the as-found points that need adjusting marked, Start as left
// adding each point once, an as-left row showing its as-found reading and decision beside its own,
// and both phases through the saved file and its record as dmm-verify reads them.

#include <QAction>
#include <QBrush>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/worksheet/point_picture.h"
#include "app/worksheet/status_colours.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_window.h"
#include "laboratory/lab_profile.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_record.h"
#include "worksheet_test_support.h"

using namespace dmm;
using namespace dmm::testing;

namespace {

// Three points of the 4 V range: 280 µV of 305 µV off (92 %, to adjust), 10 µV off, and one not
// measured yet.
Worksheet found_worksheet() {
    Worksheet worksheet = sample_worksheet();
    WorksheetRow near = dc_row("1.00001");
    near.reference = "1";
    WorksheetRow pending = dc_row("");
    pending.reference = "2";
    worksheet.rows = {dc_row("1.50028"), near, pending};
    return worksheet;
}

QString cell(const WorksheetModel& model, int row, int column) {
    return model.index(row, column).data().toString();
}

}  // namespace

class WorksheetPhasesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("dmm-worksheet-phases-test");
    }
    void start_as_left_adds_each_point_once_beside_its_as_found_row();
    void the_phase_is_chosen_from_its_two_texts();
    void both_phases_go_through_the_file_and_dmm_verify();
};

void WorksheetPhasesTest::start_as_left_adds_each_point_once_beside_its_as_found_row() {
    WorksheetWindow window(found_worksheet());
    window.show();
    WorksheetModel& model = *model_of(window);
    // The point 92 % into its tolerance is marked for adjusting; the one at 1 % and the pending one not.
    QCOMPARE(cell(model, 0, WorksheetModel::as_found_column), QStringLiteral("adjust"));
    QVERIFY(
        model.index(0, WorksheetModel::as_found_column).data(Qt::ToolTipRole).toString().contains("91.8 %"));
    QCOMPARE(cell(model, 1, WorksheetModel::as_found_column), QString());
    QCOMPARE(cell(model, 2, WorksheetModel::as_found_column), QString());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(cell(model, row, WorksheetModel::phase_column), QStringLiteral("as found"));

    // The laboratory's own share moves the mark: at 95 % the 92 % point is left as it is, and the
    // window without a profile is back at the default.
    window.set_lab_profile(
        std::make_shared<const LabProfile>(LabProfile{.name = "Lab", .adjustment_share_percent = 95}));
    QCOMPARE(cell(model, 0, WorksheetModel::as_found_column), QString());
    window.set_lab_profile(nullptr);
    QCOMPARE(cell(model, 0, WorksheetModel::as_found_column), QStringLiteral("adjust"));

    auto* start = widget_named<QAction>(window, "StartAsLeftAction");
    QVERIFY(!start->shortcut().isEmpty());
    QVERIFY(WorksheetWindow::keyboard_shortcuts_text().contains(
        start->shortcut().toString(QKeySequence::NativeText)));
    start->trigger();
    QCOMPARE(model.rowCount(), 6);
    for (int row = 3; row < 6; ++row) {
        QCOMPARE(cell(model, row, WorksheetModel::phase_column), QStringLiteral("as left"));
        QCOMPARE(cell(model, row, WorksheetModel::reading_column), QString());
        QCOMPARE(model.row(row).reference, model.row(row - 3).reference);
    }
    QCOMPARE(window.statusBar()->currentMessage().left(22), QStringLiteral("3 points added as left"));
    // Each as-left row shows the reading and decision its point was found with; none is to adjust.
    QCOMPARE(cell(model, 3, WorksheetModel::as_found_column), QStringLiteral("1.50028  CONDITIONAL PASS"));
    QCOMPARE(cell(model, 4, WorksheetModel::as_found_column), QStringLiteral("1.00001  PASS"));
    QCOMPARE(cell(model, 5, WorksheetModel::as_found_column), QStringLiteral("not measured"));
    QVERIFY(model.setData(model.index(3, WorksheetModel::reading_column), "1.50001"));
    QCOMPARE(cell(model, 3, WorksheetModel::decision_column), QStringLiteral("PASS"));
    QCOMPARE(cell(model, 3, WorksheetModel::as_found_column), QStringLiteral("1.50028  CONDITIONAL PASS"));
    QVERIFY(!model.needs_adjustment(3));
    QCOMPARE(model.index(3, WorksheetModel::as_found_column).data(Qt::ForegroundRole).value<QBrush>().color(),
             status_text_colour(RowStatus::conditional));

    // Again: nothing to add, and the window says so.
    start->trigger();
    QCOMPARE(model.rowCount(), 6);
    QVERIFY(window.statusBar()->currentMessage().contains("already has its as-left row"));

    // A new as-found reading reaches its as-left row at once.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(0, WorksheetModel::reading_column), "1.5004"));
    bool as_found_cells_changed = false;
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex from = signal.at(0).toModelIndex();
        const QModelIndex to = signal.at(1).toModelIndex();
        as_found_cells_changed |= from.row() <= 3 && to.row() >= 3 &&
                                  from.column() <= WorksheetModel::as_found_column &&
                                  to.column() >= WorksheetModel::as_found_column;
    }
    QVERIFY(as_found_cells_changed);
    QCOMPARE(cell(model, 3, WorksheetModel::as_found_column), QStringLiteral("1.5004  FAIL"));
    QCOMPARE(model.index(3, WorksheetModel::as_found_column).data(Qt::ForegroundRole).value<QBrush>().color(),
             status_text_colour(RowStatus::fail));

    // The selected point shows its other phase beside its own: the as-found reading and decision for an
    // as-left row, the as-left ones for an as-found row, nothing for a point measured once.
    auto* picture = window.findChild<PointPicture*>();
    QVERIFY(picture != nullptr);
    const auto other_phase = [&](int row) -> QString {
        table_of(window)->setCurrentIndex(model.index(row, WorksheetModel::reading_column));
        if (picture->partner_value->isHidden()) return {};
        return picture->partner_value->accessibleName() + ": " + picture->partner_value->text();
    };
    QCOMPARE(other_phase(3), QStringLiteral("As found: 1.5004 V, FAIL"));
    QCOMPARE(other_phase(0), QStringLiteral("As left: 1.50001 V, PASS"));
    QCOMPARE(other_phase(5), QStringLiteral("As found: not measured yet"));
    // Typed into the as-left row while its as-found row is selected, the picture follows.
    table_of(window)->setCurrentIndex(model.index(1, WorksheetModel::reading_column));
    QVERIFY(model.setData(model.index(4, WorksheetModel::reading_column), "0.99999"));
    QCOMPARE(picture->partner_value->text(), QStringLiteral("0.99999 V, PASS"));

    WorksheetWindow single(found_worksheet());
    single.show();
    table_of(single)->setCurrentIndex(model_of(single)->index(0, WorksheetModel::reading_column));
    QVERIFY(single.findChild<PointPicture*>()->partner_value->isHidden());
}

void WorksheetPhasesTest::the_phase_is_chosen_from_its_two_texts() {
    WorksheetWindow window(found_worksheet());
    WorksheetModel& model = *model_of(window);
    const QModelIndex phase = model.index(1, WorksheetModel::phase_column);
    QVERIFY(model.flags(phase) & Qt::ItemIsEditable);
    QVERIFY(model.setData(phase, " AS LEFT "));
    QCOMPARE(model.row(1).phase, Phase::as_left);
    QVERIFY(model.is_modified());
    QVERIFY(!model.setData(phase, "after"));
    QCOMPARE(model.row(1).phase, Phase::as_left);
    // No as-found row of its point now: it says so rather than show another point's reading.
    QCOMPARE(cell(model, 1, WorksheetModel::as_found_column), QString());
    QVERIFY(model.index(1, WorksheetModel::as_found_column)
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith("No row"));
    QVERIFY(model.setData(phase, "as found"));
    QCOMPARE(model.row(1).phase, Phase::as_found);
}

// The saved worksheet through dmm-verify's reading: every row with its phase and the window's decision.
void WorksheetPhasesTest::both_phases_go_through_the_file_and_dmm_verify() {
    QTemporaryDir directory;
    const QString path = directory.filePath("run.csv");
    WorksheetWindow window(found_worksheet());
    WorksheetModel& model = *model_of(window);
    widget_named<QAction>(window, "StartAsLeftAction")->trigger();
    QVERIFY(model.setData(model.index(3, WorksheetModel::reading_column), "1.50001"));
    QVERIFY(model.setData(model.index(4, WorksheetModel::reading_column), "1.00002"));
    QVERIFY(model.setData(model.index(5, WorksheetModel::reading_column), "2.0001"));
    QVERIFY(window.save_to(path));

    const QByteArray saved = contents_of(path);
    const Worksheet read = read_worksheet_file(std::string_view(saved.data(), saved.size()));
    QCOMPARE(read, model.worksheet());

    const std::string record = worksheet_record(read, OutputFormat::csv, "run.csv");
    MemorySource source(record);
    CsvReader reader(source);
    CsvRecord line;
    QVERIFY(reader.next(line));
    const std::vector<std::string> header(line.fields.begin(), line.fields.end());
    const auto column = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    int row = 0;
    while (reader.next(line)) {
        // A point not measured is an error row to dmm-verify, with nothing else of its own.
        if (!line.fields.at(column("error")).empty()) {
            QVERIFY(!model.result(row).measured);
            QVERIFY(line.fields.at(column("phase")).empty());
            ++row;
            continue;
        }
        QCOMPARE(QString::fromStdString(std::string(line.fields.at(column("phase")))),
                 cell(model, row, WorksheetModel::phase_column));
        QCOMPARE(QString::fromStdString(std::string(line.fields.at(column("decision")))),
                 cell(model, row, WorksheetModel::decision_column));
        ++row;
    }
    QCOMPARE(row, 6);

    // The html record names each point's phase.
    const std::string page = worksheet_record(read, OutputFormat::html, "run.csv");
    QVERIFY(page.find("<small class=\"muted\">as left</small>") != std::string::npos);
    QVERIFY(page.find("<small class=\"muted\">as found</small>") != std::string::npos);
}

QTEST_MAIN(WorksheetPhasesTest)
#include "worksheet_phases_test.moc"
