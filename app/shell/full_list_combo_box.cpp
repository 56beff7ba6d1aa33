#include "app/shell/full_list_combo_box.h"

#include <QListView>
#include <QPainter>
#include <QPen>

namespace dmm {

BlueSeparatorDelegate::BlueSeparatorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize BlueSeparatorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (size.height() < ROW_HEIGHT) size.setHeight(ROW_HEIGHT);
    return size;
}

void BlueSeparatorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.isValid() || index.row() >= index.model()->rowCount(index.parent()) - 1) return;

    // Drawn over the standard painting so the line also shows on a highlighted row.
    painter->save();
    painter->setPen(QPen(QColor::fromRgb(SEPARATOR_COLOR), SEPARATOR_PEN_WIDTH, Qt::SolidLine));
    const QRect& row = option.rect;
    painter->drawLine(row.left() + SEPARATOR_INSET, row.bottom(), row.right() - SEPARATOR_INSET,
                      row.bottom());
    painter->restore();
}

FullListComboBox::FullListComboBox(QWidget* parent) : QComboBox(parent) {
    // Without a parent until setView() places it in the pop-up's container: created as the combo
    // box's child, it would be reparented there, which restyles it under a style sheet.
    auto* view = new QListView;
    view->setObjectName("ComboPopupView");
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSpacing(0);
    view->setUniformItemSizes(true);
    view->setItemDelegate(new BlueSeparatorDelegate(view));
    setView(view);
    setMaxVisibleItems(INITIAL_MAX_VISIBLE_ITEMS);
}

void FullListComboBox::showPopup() {
    const int item_count = count();
    if (item_count > 0) {
        QAbstractItemView* list = view();
        int row_height = list->sizeHintForRow(0);
        if (row_height <= 0) row_height = BlueSeparatorDelegate::ROW_HEIGHT;
        list->setFixedHeight(item_count * row_height + 2 * list->frameWidth() + POPUP_HEIGHT_ALLOWANCE);
        setMaxVisibleItems(item_count);
    }
    QComboBox::showPopup();
}

}  // namespace dmm
