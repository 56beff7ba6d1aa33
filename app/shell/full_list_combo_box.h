#pragma once

// The combo box of every selector of the window: its pop-up lists all items at once, without scroll
// bars, in rows of one height of at least ROW_HEIGHT, with a blue line between neighbouring rows.

#include <QComboBox>
#include <QStyledItemDelegate>

namespace dmm {

// Sizes and paints the rows of a FullListComboBox pop-up. Holds no state.
class BlueSeparatorDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int ROW_HEIGHT = 34;
    static constexpr int SEPARATOR_INSET = 7;
    static constexpr int SEPARATOR_PEN_WIDTH = 1;
    static constexpr QRgb SEPARATOR_COLOR = 0xff0877bd;

    explicit BlueSeparatorDelegate(QObject* parent);

    // The standard size with its height raised to ROW_HEIGHT.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The standard row, then a separator on its bottom pixel row unless it is the last row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class FullListComboBox : public QComboBox {
    Q_OBJECT

  public:
    static constexpr int POPUP_HEIGHT_ALLOWANCE = 8;
    static constexpr int INITIAL_MAX_VISIBLE_ITEMS = 100;

    explicit FullListComboBox(QWidget* parent = nullptr);

    // Fits the pop-up to the current list before opening it, so a list that grew or shrank since the
    // last opening still shows every item and no scroll bar.
    void showPopup() override;
};

}  // namespace dmm
