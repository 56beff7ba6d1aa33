#pragma once

// Where a batch run hands its rows: the writer of one output format, and the settings every format
// reads. The formats themselves live in records/.

#include <functional>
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

// A record's header fields as label and value, in the order they are shown.
using RecordFields = std::vector<std::pair<std::string, std::string>>;

// How the records are written, as the command line sets it.
struct RecordSettings {
    OutputFormat format = OutputFormat::table;
    char delimiter = ',';          // csv
    bool decimal_comma = false;    // csv: every number with a decimal comma
    bool byte_order_mark = false;  // csv: a UTF-8 byte-order mark first
    RecordFields meta = {};        // html, csv: header fields, in order
    // html, csv: the header fields that an input's comment lines give (dmm-verify reads a worksheet's
    // "# key: value" lines); none: comment lines give none. The record shows the first input's, with
    // meta after them, a meta field replacing the input's of the same label. InputError refuses the
    // input.
    std::function<RecordFields(const std::vector<std::string>& comments)> fields_of_comments = nullptr;
    DecisionDefaults decisions = {};    // the run's rule, statement and in-tolerance probability
    bool every_point_verifies = false;  // html: a point without a reference leaves the run incomplete
    std::shared_ptr<const LabProfile> lab = nullptr;  // html: the laboratory issuing the certificate
};

class RowWriter {
  public:
    virtual ~RowWriter() = default;
    // Called before the rows of each input whose header row was accepted; several is true when the run
    // reads more than one, comments are the input's comment lines before its header row, without their
    // '#'. Nothing is written before the first call.
    virtual void begin_input(std::string_view name, bool several, const ColumnLayout& layout,
                             const std::vector<std::string>& comments) = 0;
    virtual void write_row(const RowOutcome& row) = 0;
    // Called at the end of a run that read at least one input.
    virtual void finish(const Tally& tally) = 0;
};

}  // namespace dmm
