#pragma once

// The two phases of a worksheet's points: the rows measured as found, and after the meter was adjusted
// the same points measured again as left. A point's two rows are paired by what makes them the same
// point: function, range, unit, reference and frequency, compared without the blanks around them.

#include <cstddef>
#include <optional>
#include <vector>

#include "worksheet/worksheet.h"

namespace dmm {

// Whether two rows are the same point, whatever their phases and readings.
bool same_point(const WorksheetRow& a, const WorksheetRow& b);

// For each row, the as-found row that an as-left row is measured again from: the first as-found row of
// the same point. None for an as-found row and for an as-left row without such a row.
std::vector<std::optional<std::size_t>> as_found_counterparts(const std::vector<WorksheetRow>& rows);

// The rows that start the as-left phase: each as-found point with a reference that has no as-left row
// yet, copied once in the worksheet's order with its reading blank. Empty when every as-found point has one,
// so starting the phase again adds nothing.
std::vector<WorksheetRow> as_left_rows(const std::vector<WorksheetRow>& rows);

}  // namespace dmm
