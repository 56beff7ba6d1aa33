#pragma once

// The batch verification of one delimited-text input: every row through the same verification path as
// a single point (as a test point), each outcome handed to a writer as soon as it is known. dmm-verify runs
// its files through it, and the worksheet its records, so both give the same verdicts.

#include <cstddef>
#include <string_view>

#include "batch/row_outcome.h"
#include "batch/row_writer.h"
#include "evaluation/point_evaluation.h"
#include "tabular/byte_source.h"

namespace dmm {

// Verifies the rows of one input and returns how many data rows it had. A row that fails becomes an
// error row and the run goes on. InputError when the input cannot be read or its header row is refused;
// the rows before stay written. The writer hears of the input, with its leading comment lines, once
// its header row is accepted; its InputError refuses the input.
std::size_t verify_input(ByteSource& source, std::string_view name, bool several,
                         const DecisionDefaults& decisions, RowWriter& writer, Tally& tally);

}  // namespace dmm
