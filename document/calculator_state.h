#pragma once

// The calculator's state as texts and switches: for the instrument, function, range and unit chosen,
// which choices are offered, which controls apply and what the header, the hints and the result banner
// read. A face only gathers the choices and shows what these return.

#include <optional>
#include <string>
#include <string_view>

#include "calculator/verdict.h"
#include "calculator/verification.h"
#include "specifications/model.h"
#include "worksheet/worksheet.h"

namespace dmm::calculator_texts {

// The texts of the state without an instrument, shown first and restored when none is current.
inline constexpr std::string_view kNeutralWindowTitle = "Norvik DMM Measurement Verification";
inline constexpr std::string_view kNeutralHeaderTitle = "Norvik DMM ACCURACY CALCULATOR";
inline constexpr std::string_view kNeutralHeaderSubtitle =
    "Select an instrument to begin measurement verification";
inline constexpr std::string_view kNeutralReadingLabel = "Instrument reading:";
inline constexpr std::string_view kNeutralUnitInformation =
    "Select KV7140, QMX300 or QMX400 to load its specifications.";
inline constexpr std::string_view kNoInstrumentStatus = "SELECT AN INSTRUMENT";
inline constexpr std::string_view kWaitingStatus = "WAITING FOR CALCULATION";
// A value, the range information or the notes while there is nothing to show.
inline constexpr std::string_view kEmptyValue = "—";

}  // namespace dmm::calculator_texts

namespace dmm {

// The titles that name the current instrument, or the neutral ones while there is none.
struct InstrumentTexts {
    std::string window_title;
    std::string header_title;
    std::string header_subtitle;
    std::string reading_label;  // the caption in front of the reading field
};
// profile null: no instrument is current, and the key is not read.
InstrumentTexts instrument_texts(const InstrumentProfile* profile, std::string_view instrument_key);

// The rows a function adds to the form: the frequency field and the crest-factor box.
struct FunctionControls {
    bool requires_frequency = false;
    bool crest_factor_available = false;
};
// Neither for a function the instrument does not describe.
FunctionControls function_controls(const InstrumentProfile& profile, std::string_view function);

// The hints of the entry fields and the information line below the form, for the typed unit.
struct InputHints {
    std::string reference_placeholder;
    std::string reading_placeholder;
    std::string unit_information;
};
InputHints input_hints(const InstrumentProfile& profile, std::string_view instrument_key,
                       std::string_view function, std::string_view unit);

// "Selected range: 4 V | Input impedance: …": the range and what its record states about the input;
// none for a function or range the instrument does not have.
std::optional<std::string> range_information(const InstrumentProfile& profile, std::string_view function,
                                             std::string_view range);

// The button's text in either mode.
std::string_view calculate_button_text(bool accuracy_only);

// The object name under which the status banner shows a verdict; the style sheet selects its look on it.
std::string_view status_style_name(Verdict verdict);

// A verification whose result is on show: what was chosen, what was typed and what came back.
struct ShownVerification {
    Selection selection;
    TypedValues values;
    AccuracyResult result;
};

// The shown result as a spreadsheet's header line and one row, tab-separated, each line ending in a
// line feed. Values are numbers in the typed unit, exactly as the csv record writes them.
std::string result_copy_text(const ShownVerification& shown);

// The point being verified as a worksheet row, from the selection and the typed texts as the user left them
// (trimmed): the reference unless only the accuracy is asked for, the frequency and the crest factor
// only where shown_rows says the function reads them, and the temperature for the worksheet's header.
struct WorksheetPoint {
    WorksheetRow row;
    std::string temperature;
};
WorksheetPoint worksheet_point(const Selection& selection, const TypedValues& values,
                               const FunctionControls& shown_rows);
// Why the point cannot go into a worksheet: a cell or the temperature longer than a worksheet file
// keeps. None when it can.
std::optional<std::string> worksheet_point_problem(const WorksheetPoint& point);

}  // namespace dmm
