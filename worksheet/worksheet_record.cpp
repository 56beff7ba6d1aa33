#include "worksheet/worksheet_record.h"

#include <algorithm>

#include "batch/batch_input.h"
#include "evaluation/run_standard.h"
#include "specifications/errors.h"
#include "tabular/byte_source.h"
#include "tabular/output_buffer.h"
#include "worksheet/header_fields.h"
#include "worksheet/worksheet_file.h"

namespace dmm {

namespace {

// The record's order of the header's fields, as a certificate reads: its identity, the customer, the
// item, how and where it was calibrated, and what against. The file keeps the table's order.
constexpr std::string WorksheetHeader::*kRecordOrder[] = {
    &WorksheetHeader::certificate_number,
    &WorksheetHeader::issue_date,
    &WorksheetHeader::approved_by,
    &WorksheetHeader::revision,
    &WorksheetHeader::replaces,
    &WorksheetHeader::amendment_reason,
    &WorksheetHeader::customer,
    &WorksheetHeader::customer_address,
    &WorksheetHeader::item_description,
    &WorksheetHeader::serial_number,
    &WorksheetHeader::item_condition,
    &WorksheetHeader::procedure,
    &WorksheetHeader::receipt_date,
    &WorksheetHeader::date,
    &WorksheetHeader::location,
    &WorksheetHeader::ambient_temperature,
    &WorksheetHeader::relative_humidity,
    &WorksheetHeader::technician,
    &WorksheetHeader::calibrator,
    &WorksheetHeader::standard,
    &WorksheetHeader::uncertainty_source,
    &WorksheetHeader::in_tolerance_probability,
    &WorksheetHeader::coverage_probability,
    &WorksheetHeader::approval_digest,
};

}  // namespace

RecordFields worksheet_record_fields(const WorksheetHeader& header) {
    RecordFields filled;
    for (std::string WorksheetHeader::*const text : kRecordOrder) {
        const HeaderField& field = kWorksheetHeaderFields[header_field_index(text)];
        const std::string& value = header.*text;
        if (!field.record_label.empty() && !value.empty()) filled.emplace_back(field.record_label, value);
    }
    return filled;
}

RecordFields worksheet_record_fields_of_comments(const std::vector<std::string>& comments) {
    return worksheet_record_fields(read_worksheet_header_lines(comments));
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
