#include "worksheet/worksheet_record.h"

#include "batch/batch_input.h"
#include "tabular/byte_source.h"
#include "tabular/output_buffer.h"
#include "worksheet/worksheet_file.h"

namespace dmm {

std::vector<std::pair<std::string, std::string>> worksheet_record_fields(const WorksheetHeader& header) {
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"Serial number", &header.serial_number},
        {"Calibrator", &header.calibrator},
        {"Reference uncertainty from", &header.uncertainty_source},
        {"Technician", &header.technician},
        {"Date", &header.date},
        {"Ambient temperature (°C)", &header.ambient_temperature},
        {"In-tolerance probability", &header.in_tolerance_probability},
    };
    std::vector<std::pair<std::string, std::string>> filled;
    for (const auto& [label, value] : fields) {
        if (!value->empty()) filled.emplace_back(label, *value);
    }
    return filled;
}

std::string worksheet_record(const Worksheet& worksheet, OutputFormat format, std::string_view file_name) {
    return worksheet_record(worksheet, RecordSettings{.format = format}, file_name);
}

std::string worksheet_record(const Worksheet& worksheet, RecordSettings settings,
                             std::string_view file_name) {
    settings.meta = worksheet_record_fields(worksheet.header);
    // Each row of a worksheet is a point to verify, never a request for the interval alone.
    settings.every_point_verifies = true;
    // The rows carry the rule and the statement; the in-tolerance probability is the run's.
    settings.decisions = worksheet_decisions(worksheet.header);

    const std::string file = worksheet_file_text(worksheet);
    MemorySource source(file);
    OutputBuffer out(-1, 0);  // in memory
    const std::unique_ptr<RowWriter> writer = make_row_writer(settings, out);
    Tally tally;
    verify_input(source, file_name, false, settings.decisions, *writer, tally);
    writer->finish(tally);
    return std::string(out.text());
}

}  // namespace dmm
