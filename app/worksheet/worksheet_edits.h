#pragma once

// The worksheet's undo steps. Each holds what a change replaced and what it brought, of the part of the
// worksheet it touches only (some rows, the header), and makes or takes back the change through the
// model's own functions, so that an undone step leaves the worksheet exactly as it was.

#include <QString>
#include <QUndoCommand>
#include <variant>
#include <vector>

#include "worksheet/worksheet.h"

namespace dmm {

class WorksheetModel;

// Rows whose cells were replaced: a typed cell, a paste.
struct RowsReplaced {
    std::vector<int> indices;
    std::vector<WorksheetRow> before;
    std::vector<WorksheetRow> after;
};
struct HeaderReplaced {
    WorksheetHeader before;
    WorksheetHeader after;
    // Taken while a field may still be typed in: the next change of the same field joins the step.
    bool still_typing = false;
};
// Rows put in at an index: a row added, a plan's points.
struct RowsInserted {
    int at = 0;
    std::vector<WorksheetRow> rows;
};
// Adjacent rows taken out from an index, as they were.
struct RowsRemoved {
    int at = 0;
    std::vector<WorksheetRow> rows;
};
using WorksheetEdit = std::variant<RowsReplaced, HeaderReplaced, RowsInserted, RowsRemoved>;

class WorksheetEditCommand : public QUndoCommand {
  public:
    // text names the step after "Undo" and "Redo" ("Reading of row 3").
    WorksheetEditCommand(WorksheetModel& model, WorksheetEdit edit, const QString& text,
                         QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

  private:
    WorksheetModel& model_;
    WorksheetEdit edit_;
};

// "Serial number" for a change of that header field, "Header fields" for a change of several.
QString header_step_text(const WorksheetHeader& before, const WorksheetHeader& after);
// "Add row 4", "Add rows 4–18": verb and the rows by their numbers in the table.
QString rows_step_text(const char* verb, int first, int count);

}  // namespace dmm
