#pragma once

// The fields of a worksheet's header, declared once: the key of the file's "# key: value" line, how a
// form and the html record label the field, how a typed value is taken and which check it must pass.
// The file's reader and writer, the record's fields and the window's header form all walk this table,
// so that a new field is its WorksheetHeader member, its entry here and, in a form, its widget.
// Every value is held to the same length limit as any text of the file (kMaxWorksheetTextBytes).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace dmm {

// What a value must be, beyond a text the file can hold; a blank value always passes.
enum class HeaderFieldCheck {
    none,
    number,     // a number, parse_number's way
    decisions,  // one of the decision options worksheet_decisions reads
};

struct HeaderField {
    std::string_view key;  // the file's key, also the WorksheetHeader member's name
    std::string WorksheetHeader::*text;
    std::string_view form_label;       // "Serial number:"
    std::string_view accessible_name;  // how assistive tools name the form's field
    std::string_view placeholder;      // the form's hint in a blank field
    std::string_view record_label;     // the html record's label; empty: not among its fields
    std::string_view value_name;       // how a refused number is named in the sentence
    bool trimmed;                      // a typed value is kept without the blanks around it
    HeaderFieldCheck check;
    int form_column;  // 0: the form's left column, 1: its right one
};

inline constexpr std::array<HeaderField, 10> kWorksheetHeaderFields = {{
    {"instrument", &WorksheetHeader::instrument, "Instrument:", "Instrument", "", "", "", false,
     HeaderFieldCheck::none, 0},
    {"serial_number", &WorksheetHeader::serial_number, "Serial number:", "Serial number", "", "Serial number",
     "", false, HeaderFieldCheck::none, 0},
    {"calibrator", &WorksheetHeader::calibrator, "Calibrator:", "Calibrator",
     "e.g. the calibrator's model and serial number", "Calibrator", "", false, HeaderFieldCheck::none, 0},
    {"uncertainty_source", &WorksheetHeader::uncertainty_source,
     "Uncertainty source:", "Reference uncertainty source", "e.g. its calibration certificate",
     "Reference uncertainty from", "", false, HeaderFieldCheck::none, 0},
    {"technician", &WorksheetHeader::technician, "Technician:", "Technician", "", "Technician", "", false,
     HeaderFieldCheck::none, 0},
    {"date", &WorksheetHeader::date, "Date:", "Date", "YYYY-MM-DD", "Date", "", false, HeaderFieldCheck::none,
     1},
    {"ambient_temperature", &WorksheetHeader::ambient_temperature,
     "Ambient (°C):", "Ambient temperature in degrees Celsius", "the instrument's nominal temperature",
     "Ambient temperature (°C)", "Ambient temperature", true, HeaderFieldCheck::number, 1},
    {"decision_rule", &WorksheetHeader::decision_rule, "Decision rule:", "Decision rule", "simple", "", "",
     true, HeaderFieldCheck::decisions, 1},
    {"statement", &WorksheetHeader::statement, "Statement:", "Statement", "", "", "", false,
     HeaderFieldCheck::decisions, 1},
    {"in_tolerance_probability", &WorksheetHeader::in_tolerance_probability,
     "In-tolerance probability:", "In-tolerance probability", "optional, e.g. 0.95",
     "In-tolerance probability", "", true, HeaderFieldCheck::decisions, 1},
}};

// The entry whose member is text; every WorksheetHeader member has one.
const HeaderField& header_field(std::string WorksheetHeader::*text);

// The sentence refusing the header's value of the field, or none. Each field is checked on its own, so
// that the refused one can be named and marked.
std::optional<std::string> header_field_problem(const WorksheetHeader& header, const HeaderField& field);

}  // namespace dmm
