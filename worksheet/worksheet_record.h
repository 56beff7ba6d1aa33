#pragma once

// The records of a worksheet (csv for a spreadsheet, html to print), written by dmm-verify's own
// writers: the worksheet's file text is run through the same batch verification, so a record written
// here and `dmm-verify --format csv|html` over the saved worksheet agree to the byte (apart from the
// file name the csv carries).

#include <string>
#include <string_view>

#include "records/row_writers.h"
#include "worksheet/worksheet.h"

namespace dmm {

// The html record's header fields from the worksheet's header: the fields that are filled, in the
// order of the header, with their labels ("Serial number", ...).
RecordFields worksheet_record_fields(const WorksheetHeader& header);

// The same from a worksheet file's comment lines (read_worksheet_header_lines): how dmm-verify heads the
// record of a saved worksheet as the window does. InputError as that reader.
RecordFields worksheet_record_fields_of_comments(const std::vector<std::string>& comments);

// The whole record in format (csv or html; table and jsonl work too). file_name is what the csv's file
// column and the html's title name. The header's standard, loaded, serves the rows that type no U_ref,
// as in the window; the record names it by its serial number, certificate and due date. InvalidValueError
// when the header's decision fields are refused, or its standard cannot be used.
std::string worksheet_record(const Worksheet& worksheet, OutputFormat format,
                             std::string_view file_name = "worksheet",
                             const WorksheetStandard& standard = {});
// The same with the settings' format and csv choices (delimiter, decimal comma, byte-order mark); its
// header fields and decision defaults are the worksheet's.
std::string worksheet_record(const Worksheet& worksheet, RecordSettings settings,
                             std::string_view file_name = "worksheet",
                             const WorksheetStandard& standard = {});

}  // namespace dmm
