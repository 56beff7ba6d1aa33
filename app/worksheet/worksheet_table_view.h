#pragma once

// The worksheet's table, made for typing a plan's readings without the mouse: Return in a reading
// commits it and opens the next row's reading.

#include <QTableView>

namespace dmm {

class WorksheetTableView : public QTableView {
    Q_OBJECT

  public:
    explicit WorksheetTableView(QWidget* parent = nullptr);
    bool is_editing() const { return state() == QAbstractItemView::EditingState; }

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

}  // namespace dmm
