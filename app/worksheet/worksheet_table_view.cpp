#include "app/worksheet/worksheet_table_view.h"

#include <QHeaderView>

#include "app/worksheet/worksheet_model.h"

namespace dmm {

namespace {

// Row numbers. The base class measures the first and last hundred sections whenever its size hint is
// asked for, which the table does on every change of rows; the widest number is the last one, so
// measuring it and the first gives the same width at a small part of the cost.
class RowNumberHeader : public QHeaderView {
  public:
    // Clicked to select a row, as the table's own vertical header is.
    explicit RowNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override {
        if (count() == 0) return QHeaderView::sizeHint();
        return sectionSizeFromContents(0).expandedTo(sectionSizeFromContents(count() - 1));
    }
};

}  // namespace

WorksheetTableView::WorksheetTableView(QWidget* parent) : QTableView(parent) {
    setVerticalHeader(new RowNumberHeader(this));
    setObjectName("WorksheetTable");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessibleName("Test points");
}

void WorksheetTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex current = currentIndex();
    // Return or Enter in an editor ends with SubmitModelCache; Tab and Escape have hints of their own.
    const bool next_reading = hint == QAbstractItemDelegate::SubmitModelCache && current.isValid() &&
                              current.column() == WorksheetModel::reading_column &&
                              current.row() + 1 < model()->rowCount();
    QTableView::closeEditor(editor, next_reading ? QAbstractItemDelegate::NoHint : hint);
    if (!next_reading) return;
    const QModelIndex next = model()->index(current.row() + 1, WorksheetModel::reading_column);
    setCurrentIndex(next);
    scrollTo(next);
    edit(next);
}

}  // namespace dmm
