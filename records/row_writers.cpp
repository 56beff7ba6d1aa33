#include "records/row_writers.h"

#include "records/format_writers.h"

namespace dmm {

std::unique_ptr<RowWriter> make_row_writer(const RecordSettings& settings, OutputBuffer& out) {
    switch (settings.format) {
        case OutputFormat::csv:
            return make_csv_writer(out, settings);
        case OutputFormat::jsonl:
            return make_jsonl_writer(out, settings);
        case OutputFormat::html:
            return make_html_writer(out, settings);
        case OutputFormat::table:
            break;
    }
    return make_table_writer(out, settings);
}

}  // namespace dmm
