#pragma once

// The output formats of the batch tool. table, csv and jsonl write a row as soon as they are handed
// one; the table keeps its columns aligned with fixed widths instead of measuring the whole file first.
// html keeps the rows and writes one page at the end.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "batch/row_writer.h"
#include "tabular/output_buffer.h"

namespace dmm {

// table: a header line, one aligned line per row and a summary line with the counts; TUR, decision and
//   risk columns when the run decides conformity (a rule, statement or prior other than the defaults,
//   or a first file with uncertainty or rule columns); a phase column when the first file has one.
// csv: a header row and one row per input row, quoted as RFC 4180 asks with the chosen delimiter; the
//   texts, then the typed values as the numbers read and the results as plain numbers, the decision
//   with its risks and rule, and the uncertainty inputs. Every number has the chosen decimal mark, and
//   a text that a spreadsheet would evaluate as a formula gets an apostrophe first. Every format gives an
//   evaluated point's phase (as found or as left).
// jsonl: one JSON object per row, with every field of the result and its texts, the reading
//   limits and the conformity decision.
// html: a printable calibration record (records/html_record.h).
std::unique_ptr<RowWriter> make_row_writer(const RecordSettings& settings, OutputBuffer& out);

// The format a name ("table", "csv", "jsonl", "html") stands for, exactly as written; none otherwise.
std::optional<OutputFormat> output_format_named(std::string_view name);
// "table, csv, jsonl or html", with " (default)" after the default one when asked.
std::string output_format_choices_text(bool mark_default = false);

}  // namespace dmm
