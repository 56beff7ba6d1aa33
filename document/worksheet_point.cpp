// The calculator's current point as a row for a worksheet.

#include "document/calculator_state.h"
#include "planning/display_resolution.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
WorksheetPoint worksheet_point(const Selection& selection, const TypedValues& values,
                               const FunctionControls& shown_rows) {
    WorksheetPoint point;
    WorksheetRow& row = point.row;
    row.function = selection.function;
    row.range = selection.range;
    row.unit = selection.unit;
    // In accuracy-only mode a reference still held in the typed values is not carried into the
    // row.
    if (!values.accuracy_only) row.reference = values.reference;
    row.resolution = display_digit_of(selection);
    if (shown_rows.requires_frequency) row.frequency = values.frequency;
    // A ticked crest factor counts only where the function offers one.
    row.crest_factor = shown_rows.crest_factor_available && values.crest_factor;
    row.reading = values.reading;
    point.temperature = values.temperature;
    return point;
}

// The row is checked first, as a list of one, and its problem hides the temperature's. The
// temperature sits outside the row, so it needs its own check.
std::optional<std::string> worksheet_point_problem(const WorksheetPoint& point) {
    if (std::optional<std::string> problem = worksheet_rows_problem({point.row})) return problem;
    return worksheet_text_problem(point.temperature, "the temperature");
}

}  // namespace dmm
