#pragma once

// The fields of a worksheet's header, declared once: the key of the file's "# key: value" line, how a
// form and the html record label the field, how a typed value is taken and which check it must pass.
// The file's reader and writer, the record's fields and the window's header form all walk this table,
// so that a new field is its WorksheetHeader member, its entry here and, in a form, its widget.
// Every value is held to the same length limit as any text of the file (kMaxWorksheetTextBytes).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "records/certificate_labels.h"
#include "worksheet/worksheet.h"

namespace dmm {

// What a value must be, beyond a text the file can hold; a blank value always passes.
enum class HeaderFieldCheck {
    none,
    number,     // a number, parse_number's way
    decisions,  // one of the decision options worksheet_decisions reads
};

struct HeaderField {
    std::string_view key = {};  // the file's key, also the WorksheetHeader member's name
    std::string WorksheetHeader::*text = nullptr;
    std::string_view form_label = {};       // "Serial number:"
    std::string_view accessible_name = {};  // how assistive tools name the form's field
    std::string_view placeholder = {};      // the form's hint in a blank field
    std::string_view record_label = {};     // the html record's label; empty: not among its fields
    bool trimmed = false;                   // a typed value is kept without the blanks around it
    HeaderFieldCheck check = HeaderFieldCheck::none;
    std::string_view value_name = {};  // how a refused number is named in the sentence
    int form_column = 0;               // 0: the form's left column, 1: its right one
    // Among the certificate's details: a group of the form of its own, folded away while a run is
    // measured, and in the file only once given, so that a run without them keeps the file it had.
    bool certificate = false;
    bool multi_line = false;  // the value may hold line feeds (an address)
    bool assigned = false;    // set by approval: shown, never typed
};

inline constexpr std::array<HeaderField, 27> kWorksheetHeaderFields = {{
    {.key = "instrument",
     .text = &WorksheetHeader::instrument,
     .form_label = "Instrument:",
     .accessible_name = "Instrument"},
    {.key = "serial_number",
     .text = &WorksheetHeader::serial_number,
     .form_label = "Serial number:",
     .accessible_name = "Serial number",
     .record_label = "Serial number"},
    {.key = "calibrator",
     .text = &WorksheetHeader::calibrator,
     .form_label = "Calibrator:",
     .accessible_name = "Calibrator",
     .placeholder = "e.g. the calibrator's model and serial number",
     .record_label = "Calibrator"},
    {.key = "standard",
     .text = &WorksheetHeader::standard,
     .form_label = "Standard:",
     .accessible_name = "Standard",
     .placeholder = "none",
     .record_label = "Standard",
     .trimmed = true},
    {.key = "uncertainty_source",
     .text = &WorksheetHeader::uncertainty_source,
     .form_label = "Uncertainty source:",
     .accessible_name = "Reference uncertainty source",
     .placeholder = "e.g. its calibration certificate",
     .record_label = "Reference uncertainty from"},
    {.key = "technician",
     .text = &WorksheetHeader::technician,
     .form_label = "Technician:",
     .accessible_name = "Technician",
     .record_label = "Technician"},
    {.key = "date",
     .text = &WorksheetHeader::date,
     .form_label = "Date:",
     .accessible_name = "Date",
     .placeholder = "YYYY-MM-DD",
     .record_label = "Date of calibration",
     .form_column = 1},
    {.key = "ambient_temperature",
     .text = &WorksheetHeader::ambient_temperature,
     .form_label = "Ambient (°C):",
     .accessible_name = "Ambient temperature in degrees Celsius",
     .placeholder = "the instrument's nominal temperature",
     .record_label = "Ambient temperature (°C)",
     .trimmed = true,
     .check = HeaderFieldCheck::number,
     .value_name = "Ambient temperature",
     .form_column = 1},
    {.key = "decision_rule",
     .text = &WorksheetHeader::decision_rule,
     .form_label = "Decision rule:",
     .accessible_name = "Decision rule",
     .placeholder = "simple",
     .trimmed = true,
     .check = HeaderFieldCheck::decisions,
     .form_column = 1},
    {.key = "statement",
     .text = &WorksheetHeader::statement,
     .form_label = "Statement:",
     .accessible_name = "Statement",
     .check = HeaderFieldCheck::decisions,
     .form_column = 1},
    {.key = "in_tolerance_probability",
     .text = &WorksheetHeader::in_tolerance_probability,
     .form_label = "In-tolerance probability:",
     .accessible_name = "In-tolerance probability",
     .placeholder = "optional, e.g. 0.95",
     .record_label = "In-tolerance probability",
     .trimmed = true,
     .check = HeaderFieldCheck::decisions,
     .form_column = 1},
    {.key = "coverage_probability",
     .text = &WorksheetHeader::coverage_probability,
     .form_label = "Coverage probability (%):",
     .accessible_name = "Coverage probability in percent",
     .placeholder = "95.45",
     .record_label = "Coverage probability (%)",
     .trimmed = true,
     .check = HeaderFieldCheck::decisions,
     .form_column = 1},
    {.key = "certificate_number",
     .text = &WorksheetHeader::certificate_number,
     .form_label = "Certificate number:",
     .accessible_name = "Certificate number",
     .placeholder = "assigned at approval",
     .record_label = kCertificateNumberLabel,
     .trimmed = true,
     .certificate = true,
     .assigned = true},
    {.key = "customer",
     .text = &WorksheetHeader::customer,
     .form_label = "Customer:",
     .accessible_name = "Customer",
     .record_label = "Customer",
     .certificate = true},
    {.key = "customer_address",
     .text = &WorksheetHeader::customer_address,
     .form_label = "Customer's address:",
     .accessible_name = "Customer's address",
     .record_label = "Customer's address",
     .certificate = true,
     .multi_line = true},
    {.key = "item_description",
     .text = &WorksheetHeader::item_description,
     .form_label = "Item:",
     .accessible_name = "Item description",
     .placeholder = "e.g. bench digital multimeter with test leads",
     .record_label = "Item",
     .certificate = true},
    {.key = "item_condition",
     .text = &WorksheetHeader::item_condition,
     .form_label = "Condition as received:",
     .accessible_name = "Item condition as received",
     .record_label = "Condition as received",
     .certificate = true},
    {.key = "procedure",
     .text = &WorksheetHeader::procedure,
     .form_label = "Procedure:",
     .accessible_name = "Procedure",
     .placeholder = "the laboratory's procedure identifier",
     .record_label = "Procedure",
     .trimmed = true,
     .form_column = 1,
     .certificate = true},
    {.key = "receipt_date",
     .text = &WorksheetHeader::receipt_date,
     .form_label = "Date of receipt:",
     .accessible_name = "Date of receipt",
     .placeholder = "YYYY-MM-DD",
     .record_label = "Date of receipt",
     .trimmed = true,
     .form_column = 1,
     .certificate = true},
    {.key = "issue_date",
     .text = &WorksheetHeader::issue_date,
     .form_label = "Date of issue:",
     .accessible_name = "Date of issue",
     .placeholder = "set at approval",
     .record_label = kIssueDateLabel,
     .trimmed = true,
     .form_column = 1,
     .certificate = true,
     .assigned = true},
    {.key = "relative_humidity",
     .text = &WorksheetHeader::relative_humidity,
     .form_label = "Humidity (%rh):",
     .accessible_name = "Relative humidity in percent",
     .record_label = "Relative humidity (%)",
     .trimmed = true,
     .check = HeaderFieldCheck::number,
     .value_name = "Relative humidity",
     .form_column = 1,
     .certificate = true},
    {.key = "location",
     .text = &WorksheetHeader::location,
     .form_label = "Location:",
     .accessible_name = "Location of calibration",
     .placeholder = "blank: the laboratory",
     .record_label = "Location of calibration",
     .form_column = 1,
     .certificate = true},
    {.key = "approved_by",
     .text = &WorksheetHeader::approved_by,
     .form_label = "Approved by:",
     .accessible_name = "Approved by",
     .placeholder = "set at approval",
     .record_label = kApprovedByLabel,
     .certificate = true,
     .assigned = true},
    {.key = "revision",
     .text = &WorksheetHeader::revision,
     .form_label = "Revision:",
     .accessible_name = "Revision",
     .placeholder = "the first issue",
     .record_label = "Revision",
     .form_column = 1,
     .certificate = true,
     .assigned = true},
    {.key = "replaces",
     .text = &WorksheetHeader::replaces,
     .form_label = "Replaces:",
     .accessible_name = "Replaces certificate",
     .record_label = "Replaces certificate",
     .certificate = true,
     .assigned = true},
    {.key = "amendment_reason",
     .text = &WorksheetHeader::amendment_reason,
     .form_label = "Reason for amendment:",
     .accessible_name = "Reason for amendment",
     .record_label = "Reason for amendment",
     .form_column = 1,
     .certificate = true,
     .assigned = true},
    {.key = "approval_digest",
     .text = &WorksheetHeader::approval_digest,
     .form_label = "Approval digest:",
     .accessible_name = "SHA-256 digest of the approved worksheet",
     .record_label = "SHA-256 of the approved worksheet file",
     .certificate = true,
     .assigned = true},
}};

// Where the table declares the WorksheetHeader member; kWorksheetHeaderFields.size() for none.
constexpr std::size_t header_field_index(std::string WorksheetHeader::*text) {
    for (std::size_t index = 0; index < kWorksheetHeaderFields.size(); ++index) {
        if (kWorksheetHeaderFields[index].text == text) return index;
    }
    return kWorksheetHeaderFields.size();
}

// The sentence refusing the header's value of the field, or none. Each field is checked on its own, so
// that the refused one can be named and marked.
std::optional<std::string> header_field_problem(const WorksheetHeader& header, const HeaderField& field);

}  // namespace dmm
