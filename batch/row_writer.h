#pragma once

// Where a batch run hands its rows: the writer of one output format, and the settings every format
// reads. The formats themselves live in records/.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/columns.h"
#include "batch/row_outcome.h"

namespace dmm {

struct LabProfile;  // laboratory/lab_profile.h, which only the html record reads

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
    std::shared_ptr<const LabProfile> lab = nullptr;  // html: the laboratory issuing the certificate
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

}  // namespace dmm
