/*
 * Checks a combo box whose pop-up list is meant to show all its entries without scrolling, and the
 * delegate that draws its rows. The delegate is tested without a window: a small model is built,
 * one row is painted into a white image, and the pixels of the separator colour are counted or
 * probed. The pop-up is tested on a shown host window, where the view's height is compared with
 * one computed from its own row height and frame. Data-driven tests take their cases from the slot
 * of the same name ending in _data.
 */
#include "app/shell/full_list_combo_box.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

using dmm::BlueSeparatorDelegate;
using dmm::FullListComboBox;

namespace {

// Both colours are fully opaque ARGB values, so they can be compared directly with what
// QImage::pixel returns.
constexpr QRgb kBlank = 0xffffffff;
constexpr QRgb kSeparator = 0xff0877bd;

// A model of `rows` rows, optionally with an explicit size hint for each item.
QStandardItemModel* make_model(int rows, QObject* parent, std::optional<QSize> size_hint = std::nullopt) {
    // The parent owns the model and the model owns its items, so callers delete neither.
    auto* model = new QStandardItemModel(parent);
    for (int row = 0; row < rows; ++row) {
        auto* item = new QStandardItem(QStringLiteral("Item %1").arg(row));
        if (size_hint) item->setData(*size_hint, Qt::SizeHintRole);
        model->appendRow(item);
    }
    return model;
}

// Row `row` of a `rows`-row model painted by the delegate into a white image of the row's size.
QImage paint_row(int rows, int row, QSize row_size, QStyle::State extra_state = {}) {
    // Declared before the delegate, which is a stack object with this parent. The delegate is
    // destroyed first and leaves the owner's children; in the other order the owner would delete a
    // stack object. The model goes with the owner.
    QObject owner;
    QStandardItemModel* model = make_model(rows, &owner);
    BlueSeparatorDelegate delegate(&owner);
    QStyleOptionViewItem option;
    // The rectangle starts at the origin, so row coordinates are also image coordinates.
    option.rect = QRect(QPoint(0, 0), row_size);
    option.state = QStyle::State_Enabled | extra_state;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);

    QImage image(row_size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, which could otherwise be counted as separator.
    image.fill(kBlank);
    QPainter painter(&image);
    delegate.paint(&painter, option, model->index(row, 0));
    // Painting has to finish before the image is handed back.
    painter.end();
    return image;
}

int count_separator_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Only exact matches count, so a blended or antialiased shade of the colour would be
        // missed.
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kSeparator ? 1 : 0;
    }
    return count;
}

QStringList items(int count) {
    QStringList result;
    for (int i = 0; i < count; ++i) result << QStringLiteral("Choice %1").arg(i);
    return result;
}

}  // namespace

class FullListComboBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // A fixed style keeps row heights, frames and painting independent of the desktop the test
    // runs on.
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void construction_installs_the_popup_view();
    void row_height_has_a_floor_data();
    void row_height_has_a_floor();
    void separator_runs_along_the_bottom_pixel_row_data();
    void separator_runs_along_the_bottom_pixel_row();
    void no_separator_under_the_last_row_data();
    void no_separator_under_the_last_row();
    void popup_fits_the_current_list();
    void empty_combo_box_does_not_open();
};

void FullListComboBoxTest::construction_installs_the_popup_view() {
    FullListComboBox combo;
    auto* view = qobject_cast<QListView*>(combo.view());
    QVERIFY(view != nullptr);
    QCOMPARE(view->objectName(), QStringLiteral("ComboPopupView"));
    // Owned by the combo box, through the pop-up container that Qt puts between them.
    QVERIFY(combo.findChildren<QListView*>().contains(view));
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->spacing(), 0);
    QVERIFY(view->uniformItemSizes());
    auto* delegate = qobject_cast<BlueSeparatorDelegate*>(view->itemDelegate());
    QVERIFY(delegate != nullptr);
    // A view does not take ownership of its delegate, so this parent is what ties the delegate's
    // lifetime to the view.
    QCOMPARE(delegate->parent(), view);
    // The value before any opening; popup_fits_the_current_list sees it replaced by the item
    // count.
    QCOMPARE(combo.maxVisibleItems(), 100);
}

void FullListComboBoxTest::row_height_has_a_floor_data() {
    QTest::addColumn<std::optional<QSize>>("item_size");
    QTest::addColumn<int>("expected_height");

    QTest::newRow("plain text row") << std::optional<QSize>() << 34;
    // A hint of 20 is raised to 34, while the next two cases lie on the floor and above it.
    QTest::newRow("short row") << std::optional<QSize>(QSize(80, 20)) << 34;
    QTest::newRow("exactly the floor") << std::optional<QSize>(QSize(80, 34)) << 34;
    QTest::newRow("taller row keeps its height") << std::optional<QSize>(QSize(80, 60)) << 60;
}

void FullListComboBoxTest::row_height_has_a_floor() {
    QFETCH(std::optional<QSize>, item_size);
    QFETCH(int, expected_height);

    QObject owner;
    QStandardItemModel* model = make_model(1, &owner, item_size);
    BlueSeparatorDelegate delegate(&owner);
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    const QSize size = delegate.sizeHint(option, model->index(0, 0));

    QCOMPARE(size.height(), expected_height);
    // The floor concerns height only, so an explicit width of 80 must come back unchanged. Without
    // a hint the width depends on the font and is not checked.
    if (item_size) QCOMPARE(size.width(), item_size->width());
}

void FullListComboBoxTest::separator_runs_along_the_bottom_pixel_row_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("selected");

    QTest::newRow("first of three") << 3 << 0 << false;
    QTest::newRow("middle of three") << 3 << 1 << false;
    // The selection background must not cover the line.
    QTest::newRow("highlighted row") << 3 << 1 << true;
    QTest::newRow("first of two") << 2 << 0 << false;
}

void FullListComboBoxTest::separator_runs_along_the_bottom_pixel_row() {
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(bool, selected);

    const QSize row_size(200, 34);
    const QImage image = paint_row(rows, row, row_size, selected ? QStyle::State_Selected : QStyle::State{});
    // For a 200 x 34 row the bottom is y = 33 and the last column 199, so the line covers x = 7 to
    // 192, which is 199 - 14 + 1 = 186 pixels.
    const int bottom = row_size.height() - 1;
    const int last_column = row_size.width() - 1;

    // From 7 pixels right of the left edge to 7 pixels left of the last column, inclusive.
    for (int x = 7; x <= last_column - 7; ++x) {
        QVERIFY2(image.pixel(x, bottom) == kSeparator, qPrintable(QStringLiteral("x = %1").arg(x)));
    }
    QVERIFY(image.pixel(6, bottom) != kSeparator);
    QVERIFY(image.pixel(last_column - 6, bottom) != kSeparator);
    // One pixel thick: nothing blue above the bottom row.
    QCOMPARE(count_separator_pixels(image), last_column - 14 + 1);
}

void FullListComboBoxTest::no_separator_under_the_last_row_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");

    QTest::newRow("last of three") << 3 << 2;
    // A single row is also the last one, so it gets no line either.
    QTest::newRow("only row") << 1 << 0;
}

void FullListComboBoxTest::no_separator_under_the_last_row() {
    QFETCH(int, rows);
    QFETCH(int, row);

    const QImage image = paint_row(rows, row, QSize(200, 34));
    QCOMPARE(count_separator_pixels(image), 0);
    // The standard painting did happen: the item text left dark pixels.
    bool has_text = false;
    // Without this search a delegate that painted nothing would pass the zero count above. It
    // stops at the first pixel darker than mid-grey.
    for (int y = 0; y < image.height() && !has_text; ++y) {
        for (int x = 0; x < image.width() && !has_text; ++x) has_text = qGray(image.pixel(x, y)) < 128;
    }
    QVERIFY(has_text);
}

void FullListComboBoxTest::popup_fits_the_current_list() {
    QWidget host;
    auto* combo = new FullListComboBox(&host);
    host.resize(300, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QAbstractItemView* view = combo->view();

    // Grown from 3 to 9 items and shrunk back to 3: each opening fits the list it has then.
    for (const int count : {3, 9, 3, 1}) {
        // The same combo box and view are reused, so a height left from the longer list would show
        // up when the list shrinks.
        combo->clear();
        combo->addItems(items(count));
        combo->showPopup();
        // The view may become visible only after events are processed, so this polls instead of
        // checking once.
        QTRY_VERIFY(view->isVisible());

        const int row_height = view->sizeHintForRow(0);
        QVERIFY(row_height >= 34);
        // With a row height of 34 and a frame width of 1, three items give 102 + 2 + 8 = 112 and
        // nine give 306 + 2 + 8 = 316.
        const int expected = count * row_height + 2 * view->frameWidth() + 8;
        // Equal minimum and maximum pin the height, so a layout cannot stretch or squeeze the
        // list.
        QCOMPARE(view->minimumHeight(), expected);
        QCOMPARE(view->maximumHeight(), expected);
        QCOMPARE(view->height(), expected);
        QCOMPARE(combo->maxVisibleItems(), count);
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QVERIFY(!view->horizontalScrollBar()->isVisible());

        combo->hidePopup();
        QTRY_VERIFY(!view->isVisible());
        // The fitted height stays until the next opening.
        QCOMPARE(view->maximumHeight(), expected);
    }
}

void FullListComboBoxTest::empty_combo_box_does_not_open() {
    QWidget host;
    auto* combo = new FullListComboBox(&host);
    host.resize(300, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QAbstractItemView* view = combo->view();
    // Taken before the attempt to open, to show that an empty list leaves the height limits alone.
    const int minimum_before = view->minimumHeight();
    const int maximum_before = view->maximumHeight();

    combo->showPopup();
    // There is no event to wait for when nothing should happen, so a pop-up that opens late gets
    // 50 ms to appear.
    QTest::qWait(50);

    QVERIFY(!view->isVisible());
    QCOMPARE(view->minimumHeight(), minimum_before);
    QCOMPARE(view->maximumHeight(), maximum_before);
    // Still the initial value, not the item count of 0.
    QCOMPARE(combo->maxVisibleItems(), 100);
}

QTEST_MAIN(FullListComboBoxTest)
#include "full_list_combo_box_test.moc"
