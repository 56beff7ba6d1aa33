#pragma once

// `dmm-verify plan`: a test plan written as the CSV that dmm-verify reads back once its readings are
// filled in.

#include <cstdio>

#include "cli/options.h"
#include "tabular/output_buffer.h"

namespace dmm {

// Writes the plan's rows to out and its notes (points left out, readings that pass beyond a gap) to
// errors. Returns the exit status: 0, or 2 when the request is refused or gives no points (message on
// errors, nothing on out). A plan may have as many points as a worksheet has rows.
int run_plan(const PlanOptions& options, OutputBuffer& out, std::FILE* errors);

}  // namespace dmm
