#pragma once

// The html record's appendix: the uncertainty budget of every point that has one, one small table per
// point under the point's number, instrument, function, range and reference. Its rows are the
// components (value, distribution, divisor, sensitivity, u_i, ν_i and the share of u_c²), then u_c,
// ν_eff with the ν that k was taken at, k and U as the points table reports it. Every value carries the
// row's unit. Nothing when no point has a budget.

#include <string>

#include "records/html_record.h"

namespace dmm {

void append_budget_appendix(std::string& page, const CalibrationRecord& record);

}  // namespace dmm
