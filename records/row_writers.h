#pragma once

// The output formats of the batch tool. table, csv and jsonl write a row as soon as they are handed
// one; the table keeps its columns aligned with fixed widths instead of measuring the whole file first.
// html keeps the rows and writes one page at the end.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/columns.h"
#include "records/row_outcome.h"
#include "tabular/output_buffer.h"

namespace dmm {

enum class OutputFormat { table, csv, jsonl, html };

// How the records are written, as the command line sets it.
struct RecordSettings {
    OutputFormat format = OutputFormat::table;
    char delimiter = ',';                                        // csv
    bool decimal_comma = false;                                  // csv: every number with a decimal comma
    bool byte_order_mark = false;                                // csv: a UTF-8 byte-order mark first
    std::vector<std::pair<std::string, std::string>> meta = {};  // html: header fields, in order
    DecisionDefaults decisions = {};    // the run's rule, statement and in-tolerance probability
    bool every_point_verifies = false;  // html: a point without a reference leaves the run incomplete
};

class RowWriter {
  public:
    virtual ~RowWriter() = default;
    // Called before the rows of each input whose header row was accepted; several is true when the run
    // reads more than one. Nothing is written before the first call.
    virtual void begin_input(std::string_view name, bool several, const ColumnLayout& layout) = 0;
    virtual void write_row(const RowOutcome& row) = 0;
    // Called at the end of a run that read at least one input.
    virtual void finish(const Tally& tally) = 0;
};

// table: a header line, one aligned line per row and a summary line with the counts; TUR, decision and
//   risk columns when the run decides conformity (a rule, statement or prior other than the defaults,
//   or a first file with uncertainty or rule columns).
// csv: a header row and one row per input row, quoted as RFC 4180 asks with the chosen delimiter; the
//   texts, then the typed values as the numbers read and the results as plain numbers, the decision
//   with its risks and rule, and the uncertainty inputs. Every number has the chosen decimal mark, and
//   a text that a spreadsheet would evaluate as a formula gets an apostrophe first.
// jsonl: one JSON object per row, with every field of the result and the window's texts, the reading
//   limits and the conformity decision.
// html: a printable calibration record (records/html_record.h).
std::unique_ptr<RowWriter> make_row_writer(const RecordSettings& settings, OutputBuffer& out);

}  // namespace dmm
