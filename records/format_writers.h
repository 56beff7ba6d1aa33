#pragma once

// The writer of each output format, as make_row_writer registers them, and the little they share. A
// format is one writer file and its line here and in the registration.

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "batch/row_writer.h"
#include "tabular/output_buffer.h"

namespace dmm {

std::unique_ptr<RowWriter> make_table_writer(OutputBuffer& out, const RecordSettings& settings);
std::unique_ptr<RowWriter> make_csv_writer(OutputBuffer& out, const RecordSettings& settings);
std::unique_ptr<RowWriter> make_jsonl_writer(OutputBuffer& out, const RecordSettings& settings);
std::unique_ptr<RowWriter> make_html_writer(OutputBuffer& out, const RecordSettings& settings);

// The header fields a record shows for its first input: those its comment lines give, as the settings
// read them, with the settings' meta after them (one of the same label replaces the input's in place).
RecordFields record_fields_of_input(const RecordSettings& settings, const std::vector<std::string>& comments);

// A count as its decimal digits.
inline void append_count(OutputBuffer& out, std::size_t count) {
    char* const buffer = out.reserve(24);
    out.commit(std::to_chars(buffer, buffer + 24, count).ptr);
}

// The point's own warnings (its decision's, its reading limits'), which every format lists after the
// engine's.
inline const std::vector<std::string>& point_warnings(const RowOutcome& row) {
    static const std::vector<std::string> kNone;
    return row.evaluation ? row.evaluation->warnings : kNone;
}

}  // namespace dmm
