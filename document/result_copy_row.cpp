// The shown result as a row to paste into a spreadsheet.

#include <string>

#include "calculator/verdict.h"
#include "document/calculator_state.h"
#include "planning/decimal_text.h"
#include "specifications/registry.h"

namespace dmm {
namespace {

// A cell of a tab-separated line: tabs and line breaks would start another cell or row.
std::string cell(std::string_view text) {
    // Replacement is one for one, so "a\r\nb" becomes "a", two spaces, "b".
    std::string result(text);
    for (char& c : result) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return result;
}

// The factor from the typed unit to the base unit; 1 where the registry has none.
double unit_factor_of(const Selection& selection) {
    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(selection.instrument_key);
    if (profile == nullptr) return 1.0;
    const UnitTable* units = profile->unit_options.find(selection.function);
    const double* factor = units != nullptr ? units->find(selection.unit) : nullptr;
    // A stored factor of zero counts as missing, so the result is never 0.
    return factor != nullptr && *factor != 0.0 ? *factor : 1.0;
}

// The tab goes before each cell but the first, so an empty cell still keeps its column: "a", "",
// "c" gives a, two tabs, c. Text is added as it stands; callers pass free text through cell()
// first.
void append_cells(std::string& line, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (const std::string_view text : cells) {
        if (!first) line += '\t';
        first = false;
        line += text;
    }
    line += '\n';
}

}  // namespace

// Gives two lines, headings and values. Both lists must keep the same order and length, since a
// value is tied to its heading by position alone.
std::string result_copy_text(const ShownVerification& shown) {
    const Selection& selection = shown.selection;
    const TypedValues& values = shown.values;
    const AccuracyResult& result = shown.result;
    // Applied to the limits, the total error and the difference, so that they stand in the unit
    // shown in the Unit column. Reference and reading are copied as typed.
    const double factor = unit_factor_of(selection);

    std::string warnings;
    for (const std::string& warning : result.warnings) {
        if (!warnings.empty()) warnings += "; ";
        // Each warning is cleaned before joining, so the joined text goes into the row without
        // another cell() call.
        warnings += cell(warning);
    }
    std::string text;
    append_cells(text, {"Instrument", "Function", "Range", "Unit", "Reference", "Reading", "Temperature (°C)",
                        "Frequency (Hz)", "Crest factor", "Verdict", "Minimum", "Maximum", "Total error",
                        "Difference", "Warnings"});
    // Values that do not apply become empty cells rather than being left out, which would shift
    // the later columns. The temporary strings live until this call ends, long enough for the
    // views to them.
    append_cells(text,
                 {
                     cell(selection.instrument_key),
                     cell(selection.function),
                     cell(selection.range),
                     cell(selection.unit),
                     values.accuracy_only ? std::string() : cell(values.reference),
                     cell(values.reading),
                     cell(values.temperature),
                     result.frequency_band ? cell(values.frequency) : std::string(),
                     values.crest_factor ? "yes" : "no",
                     verdict_name(verdict_of(result)),
                     shortest_text_in_unit(result.minimum_value, factor),
                     shortest_text_in_unit(result.maximum_value, factor),
                     shortest_text_in_unit(result.total_error, factor),
                     result.difference ? shortest_text_in_unit(*result.difference, factor) : std::string(),
                     warnings,
                 });
    return text;
}

}  // namespace dmm
