/*
 * Makes each worksheet change a step on Qt's undo stack. QUndoStack::push runs redo() at once, so
 * pushing a step is what first applies it; undo() passes the earlier values to the same model
 * functions, with insertion and removal as each other's opposite. Consecutive header steps can be
 * joined through id() and mergeWith(), and the two text functions word the names of steps.
 */
#include "app/worksheet/worksheet_edits.h"

#include "app/worksheet/worksheet_model.h"
#include "worksheet/header_fields.h"

namespace dmm {

WorksheetEditCommand::WorksheetEditCommand(WorksheetModel& model, WorksheetEdit edit, const QString& text,
                                           QUndoCommand* parent)
    : QUndoCommand(text, parent), model_(model), edit_(std::move(edit)) {}

void WorksheetEditCommand::redo() {
    if (const auto* rows = std::get_if<RowsReplaced>(&edit_)) {
        model_.replace_rows(rows->indices, rows->after);
    } else if (const auto* header = std::get_if<HeaderReplaced>(&edit_)) {
        model_.replace_header(header->after);
    } else if (const auto* inserted = std::get_if<RowsInserted>(&edit_)) {
        model_.insert_rows_at(inserted->at, inserted->rows);
    } else if (const auto* removed = std::get_if<RowsRemoved>(&edit_)) {
        model_.remove_rows_at(removed->at, static_cast<int>(removed->rows.size()));
    }
}

void WorksheetEditCommand::undo() {
    if (const auto* rows = std::get_if<RowsReplaced>(&edit_)) {
        model_.replace_rows(rows->indices, rows->before);
    } else if (const auto* header = std::get_if<HeaderReplaced>(&edit_)) {
        model_.replace_header(header->before);
    } else if (const auto* inserted = std::get_if<RowsInserted>(&edit_)) {
        model_.remove_rows_at(inserted->at, static_cast<int>(inserted->rows.size()));
    } else if (const auto* removed = std::get_if<RowsRemoved>(&edit_)) {
        model_.insert_rows_at(removed->at, removed->rows);
    }
}

int WorksheetEditCommand::id() const {
    // Header steps may join (mergeWith): the one before must have been taken while a field was typed in.
    return std::holds_alternative<HeaderReplaced>(edit_) ? 1 : -1;
}

// Called on the older step after the newer one's redo() has run, so the model already shows the
// result and only the record changes. The earlier before is kept: steps from A to AB and from AB
// to ABC become one from A to ABC, and a single undo goes back to A.
bool WorksheetEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const WorksheetEditCommand*>(other);
    auto* header = std::get_if<HeaderReplaced>(&edit_);
    const auto* next_header = next ? std::get_if<HeaderReplaced>(&next->edit_) : nullptr;
    if (!header || !next_header || !header->still_typing || next->text() != text()) return false;
    header->after = next_header->after;
    // Taking over the flag closes the step once a change comes from a finished field, so the next
    // edit starts its own.
    header->still_typing = next_header->still_typing;
    // A field typed back to what it held is no step at all.
    setObsolete(header->after == header->before);
    return true;
}

QString header_step_text(const WorksheetHeader& before, const WorksheetHeader& after) {
    const HeaderField* changed = nullptr;
    for (const HeaderField& field : kWorksheetHeaderFields) {
        if (before.*field.text == after.*field.text) continue;
        if (changed) return QStringLiteral("Header fields");
        changed = &field;
    }
    if (!changed) return QStringLiteral("Header fields");
    return QString::fromUtf8(changed->accessible_name.data(),
                             static_cast<qsizetype>(changed->accessible_name.size()));
}

// first counts from 0: 3 with a count of 1 gives row 4, and with a count of 15 rows 4 to 18.
QString rows_step_text(const char* verb, int first, int count) {
    if (count == 1) return QStringLiteral("%1 row %2").arg(QString::fromLatin1(verb)).arg(first + 1);
    return QStringLiteral("%1 rows %2–%3").arg(QString::fromLatin1(verb)).arg(first + 1).arg(first + count);
}

}  // namespace dmm
