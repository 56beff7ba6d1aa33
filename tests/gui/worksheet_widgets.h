#pragma once

// The worksheet window's table and model as tests reach them: the table by its object name, the model
// as the table shows it.

#include <QWidget>

#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "widget_lookup.h"

namespace dmm::testing {

inline WorksheetTableView* table_of(const QWidget& window) {
    return widget_named<WorksheetTableView>(window, "WorksheetTable");
}

inline WorksheetModel* model_of(const QWidget& window) {
    auto* model = qobject_cast<WorksheetModel*>(table_of(window)->model());
    if (model == nullptr) qFatal("the worksheet table shows no worksheet model");
    return model;
}

}  // namespace dmm::testing
