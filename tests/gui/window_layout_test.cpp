#include <QFrame>
#include <QGridLayout>

#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

using Cell = QPair<int, int>;  // row, column

Cell cell_of(QGridLayout* grid, QWidget* widget) {
    int row = -1, column = -1, row_span = 0, column_span = 0;
    const int index = grid->indexOf(widget);
    if (index >= 0) grid->getItemPosition(index, &row, &column, &row_span, &column_span);
    return {row, column};
}

QList<int> detail_column_stretches(const AccuracyCalculatorWindow& window) {
    QList<int> stretches;
    for (int column = 0; column < 6; ++column) stretches << details_grid(window)->columnStretch(column);
    return stretches;
}

// The name-label cells of the six detail pairs for n section columns, as the datasheet-like table
// of the arrangement lists them; each value label sits one column to the right.
QList<Cell> expected_name_cells(int section_columns) {
    switch (section_columns) {
        case 3:
            return {{0, 0}, {0, 2}, {0, 4}, {1, 0}, {1, 2}, {1, 4}};
        case 2:
            return {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}};
        default:
            return {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    }
}

// Counts the layout requests that re-placing widgets in a grid posts to the panel holding it.
class LayoutRequestCounter : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++count;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void opening_size_is_wide_with_three_columns();
    void arrangement_by_viewport_width_data();
    void arrangement_by_viewport_width();
    void fewer_columns_leave_no_empty_strip_data();
    void fewer_columns_leave_no_empty_strip();
    void resizes_within_one_band_move_nothing();
};

void WindowLayoutTest::opening_size_is_wide_with_three_columns() {
    // Built but not yet shown: the panels stand in the wide arrangement without it being recorded.
    AccuracyCalculatorWindow unshown;
    QCOMPARE(unshown.wide_layout_active(), std::optional<bool>());
    QCOMPARE(unshown.detail_column_count(), std::optional<int>(3));

    auto window = open_window();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1180, 780));
    QVERIFY(scroll_area(*window)->viewport()->width() >=
            AccuracyCalculatorWindow::THREE_DETAIL_COLUMNS_THRESHOLD);
    QCOMPARE(window->wide_layout_active(), std::optional<bool>(true));
    QCOMPARE(window->detail_column_count(), std::optional<int>(3));
    QCOMPARE(cell_of(upper_layout(*window), result_panel(*window)), Cell(0, 1));
}

void WindowLayoutTest::arrangement_by_viewport_width_data() {
    QTest::addColumn<int>("viewport_width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("section_columns");

    QTest::newRow("719: stacked, one column") << 719 << false << 1;
    QTest::newRow("720: stacked, two columns") << 720 << false << 2;
    QTest::newRow("1039: stacked, two columns") << 1039 << false << 2;
    QTest::newRow("1040: wide, two columns") << 1040 << true << 2;
    QTest::newRow("1079: wide, two columns") << 1079 << true << 2;
    QTest::newRow("1080: wide, three columns") << 1080 << true << 3;
}

void WindowLayoutTest::arrangement_by_viewport_width() {
    QFETCH(int, viewport_width);
    QFETCH(bool, wide);
    QFETCH(int, section_columns);

    auto window = open_window();
    QVERIFY(window);
    // Low enough that the vertical scroll bar shows in every arrangement.
    window->resize(window->width(), 480);
    QVERIFY(set_viewport_width(*window, viewport_width));

    QCOMPARE(window->wide_layout_active(), std::optional<bool>(wide));
    QCOMPARE(window->detail_column_count(), std::optional<int>(section_columns));

    QGridLayout* upper = upper_layout(*window);
    QCOMPARE(cell_of(upper, input_panel(*window)), Cell(0, 0));
    QCOMPARE(cell_of(upper, result_panel(*window)), wide ? Cell(0, 1) : Cell(1, 0));
    QCOMPARE(upper->columnStretch(0), 1);
    QCOMPARE(upper->columnStretch(1), wide ? 1 : 0);

    const QList<Cell> name_cells = expected_name_cells(section_columns);
    const std::vector<DetailPair> pairs = detail_widgets(*window);
    for (int i = 0; i < 6; ++i) {
        const DetailPair& pair = pairs[static_cast<std::size_t>(i)];
        QCOMPARE(cell_of(details_grid(*window), pair.name_label), name_cells[i]);
        QCOMPARE(cell_of(details_grid(*window), pair.value_label),
                 Cell(name_cells[i].first, name_cells[i].second + 1));
    }

    if (wide) {
        // Side by side, each panel half of the width.
        QCOMPARE(input_panel(*window)->y(), result_panel(*window)->y());
        QVERIFY(result_panel(*window)->x() > input_panel(*window)->x());
    } else {
        // Stacked, each panel the whole width; the details panel below both.
        QCOMPARE(input_panel(*window)->x(), result_panel(*window)->x());
        QCOMPARE(input_panel(*window)->width(), upper_container(*window)->width());
        QCOMPARE(result_panel(*window)->width(), upper_container(*window)->width());
        QVERIFY(result_panel(*window)->y() > input_panel(*window)->y());
    }
    QVERIFY(details_panel(*window)->mapTo(window.get(), QPoint(0, 0)).y() >
            result_panel(*window)->mapTo(window.get(), QPoint(0, 0)).y());
}

void WindowLayoutTest::fewer_columns_leave_no_empty_strip_data() {
    QTest::addColumn<QList<int>>("viewport_widths");
    QTest::addColumn<QList<int>>("expected_stretches");

    QTest::newRow("3 to 2") << QList<int>{1180, 900} << QList<int>{2, 1, 2, 1, 0, 0};
    QTest::newRow("3 to 1") << QList<int>{1180, 700} << QList<int>{2, 1, 0, 0, 0, 0};
    QTest::newRow("3 to 1 to 3") << QList<int>{1180, 700, 1180} << QList<int>{2, 1, 2, 1, 2, 1};
    QTest::newRow("1 to 2") << QList<int>{700, 900} << QList<int>{2, 1, 2, 1, 0, 0};
}

void WindowLayoutTest::fewer_columns_leave_no_empty_strip() {
    QFETCH(QList<int>, viewport_widths);
    QFETCH(QList<int>, expected_stretches);

    auto window = open_window();
    QVERIFY(window);
    window->resize(window->width(), 480);
    for (const int width : viewport_widths) QVERIFY(set_viewport_width(*window, width));
    QCoreApplication::processEvents();

    QCOMPARE(detail_column_stretches(*window), expected_stretches);

    // The rightmost value labels reach the right edge of the grid: no column is left empty there.
    int rightmost = 0;
    for (const auto& pair : detail_widgets(*window))
        rightmost = std::max(rightmost, pair.value_label->geometry().right());
    QCOMPARE(rightmost, details_grid(*window)->geometry().right());
}

void WindowLayoutTest::resizes_within_one_band_move_nothing() {
    auto window = open_window();
    QVERIFY(window);
    window->resize(window->width(), 480);
    QVERIFY(set_viewport_width(*window, 1100));
    QCoreApplication::processEvents();

    LayoutRequestCounter counter;
    details_panel(*window)->installEventFilter(&counter);
    upper_container(*window)->installEventFilter(&counter);

    // A drag of the window's edge within the band of wide panels and three columns.
    for (const int width : {1090, 1150, 1300, 1085, 1200}) {
        QVERIFY(set_viewport_width(*window, width));
        QCoreApplication::processEvents();
    }
    QCOMPARE(counter.count, 0);
    QCOMPARE(cell_of(upper_layout(*window), result_panel(*window)), Cell(0, 1));

    // The probe does see a move: crossing into the next band re-places the detail pairs.
    QVERIFY(set_viewport_width(*window, 1060));
    QCoreApplication::processEvents();
    QVERIFY(counter.count > 0);
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
