#include "worksheet/worksheet_record.h"

#include "batch/batch_input.h"
#include "evaluation/run_standard.h"
#include "specifications/errors.h"
#include "tabular/byte_source.h"
#include "tabular/output_buffer.h"
#include "worksheet/header_fields.h"
#include "worksheet/worksheet_file.h"

namespace dmm {

std::vector<std::pair<std::string, std::string>> worksheet_record_fields(const WorksheetHeader& header) {
    std::vector<std::pair<std::string, std::string>> filled;
    for (const HeaderField& field : kWorksheetHeaderFields) {
        const std::string& value = header.*field.text;
        if (!field.record_label.empty() && !value.empty()) filled.emplace_back(field.record_label, value);
    }
    return filled;
}

std::string worksheet_record(const Worksheet& worksheet, OutputFormat format, std::string_view file_name,
                             const WorksheetStandard& standard) {
    return worksheet_record(worksheet, RecordSettings{.format = format}, file_name, standard);
}

std::string worksheet_record(const Worksheet& worksheet, RecordSettings settings, std::string_view file_name,
                             const WorksheetStandard& standard) {
    // Without its standard, rows that type no U_ref would be recorded with an uncertainty the window
    // never showed.
    if (!standard.problem.empty()) throw InvalidValueError(standard.problem);
    settings.meta = worksheet_record_fields(worksheet.header);
    if (standard.standard) {
        const Standard& held = standard.standard->standard;
        std::string named = held.serial_number + ", certificate " + held.certificate + ", due " +
                            iso_date_text(held.due) + " (" + worksheet.header.standard + ")";
        if (standard.standard->due.past_due) named += " — " + standard.standard->due.message;
        for (auto& [label, value] : settings.meta) {
            if (label == "Standard") value = named;
        }
    }
    // Each row of a worksheet is a point to verify, never a request for the interval alone.
    settings.every_point_verifies = true;
    // The rows carry the rule and the statement; the in-tolerance probability is the run's.
    settings.decisions = worksheet_decisions(worksheet.header);
    settings.decisions.standard = standard.standard;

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
