#include "records/format_writers.h"
#include "records/html_record.h"

namespace dmm {
namespace {

// The rows are kept until the end, where the page is written whole: its tables are grouped by range,
// which the rows reach in any order.
class HtmlWriter : public RowWriter {
  public:
    HtmlWriter(OutputBuffer& out, const RecordSettings& settings) : out_(out), settings_(settings) {
        record_.every_point_verifies = settings.every_point_verifies;
        if (settings.lab) record_.lab = *settings.lab;
        if (settings.decisions.prior)
            record_.in_tolerance_probability = settings.decisions.prior->probability;
    }

    void begin_input(std::string_view, bool, const ColumnLayout&,
                     const std::vector<std::string>& comments) override {
        if (fields_taken_) return;
        record_.fields = record_fields_of_input(settings_, comments);  // InputError: nothing taken
        fields_taken_ = true;
    }

    void write_row(const RowOutcome& row) override {
        RecordPoint& point = record_.points.emplace_back();
        point.source = row.input;
        point.line = row.line;
        point.number = row.number;
        point.input = *row.point;
        if (row.evaluation) {
            point.evaluation = *row.evaluation;
        } else {
            point.error = row.error;
        }
    }

    void finish(const Tally& tally) override {
        record_.unread_sources = tally.unread_inputs;
        out_ += html_record(record_, tally);
        out_.row_done();
    }

  private:
    OutputBuffer& out_;
    const RecordSettings settings_;  // a copy: writers may outlive the settings they were made from
    CalibrationRecord record_;
    bool fields_taken_ = false;  // from the first input that was read
};

}  // namespace

std::unique_ptr<RowWriter> make_html_writer(OutputBuffer& out, const RecordSettings& settings) {
    return std::make_unique<HtmlWriter>(out, settings);
}

}  // namespace dmm
