/*
 * Builds two constant tables keyed by function name: one describes each function and the unit to
 * suggest for it, the other lists the accepted units with their factors. Small lambdas assemble
 * each description in layers, and an accessor per table builds it on first use and then returns
 * the same object. The names are the link to the instruments' function maps, so a renamed function
 * has to change in those places together.
 */
#include "specifications/instruments/shared_tables.h"

// What each function measures and the units a value may be typed in: the same for every instrument.

namespace dmm {
namespace {

// Each entry is built from the inside out: info makes the plain record, ac marks it where a crest
// factor applies, and units adds the unit hints. Temperature and Power skip units, so their hint
// members keep their defaults.
FunctionInformationTable make_function_information() {
    const auto info = [](const char* base_unit, bool requires_frequency, bool accuracy_available,
                         const char* description, std::optional<std::string> note = std::nullopt) {
        // The values go in by position, and the two flags are both bool, so swapping them would
        // still compile.
        return FunctionInformation{base_unit, requires_frequency, accuracy_available, description,
                                   std::move(note)};
    };
    // Takes the record by value, so it alters and returns its own copy and can be nested inside
    // units.
    const auto ac = [](FunctionInformation information) {
        information.crest_factor_available = true;
        return information;
    };
    // The unit named in the range label, else the function's own unit.
    const auto units = [](FunctionInformation information, std::vector<UnitRecommendation> by_label,
                          std::optional<std::string> otherwise) {
        // With the millivolts list, a range labelled "400 mV" carries the text "mV" and gets that
        // unit, while "4 V" has no listed text and falls to "V".
        information.unit_by_range_label = std::move(by_label);
        information.recommended_unit = std::move(otherwise);
        return information;
    };
    const std::vector<UnitRecommendation> millivolts = {{"mV", "mV"}};
    const std::vector<UnitRecommendation> milliamperes = {{"mA", "mA"}};
    const std::vector<UnitRecommendation> ohms = {{"MΩ", "MΩ"}, {"kΩ", "kΩ"}};
    // Capacitance passes no fallback because its labels, from "5 nF" to "500 µF", all contain nF
    // or µF.
    return {
        {"DC Voltage", units(info("V", false, true, "DC voltage measurement"), millivolts, "V")},
        {"Resistance (2/4-wire)",
         units(info("Ω", false, true, "2-wire or 4-wire resistance measurement",
                    "Accuracy applies to 4-wire measurements. Use NULL for 2-wire measurements."),
               ohms, "Ω")},
        {"DC Current",
         units(info("A", false, true, "DC current measurement", "Maximum terminal voltage: 250 V."),
               milliamperes, "A")},
        {"Continuity", units(info("Ω", false, true, "Continuity resistance measurement"), ohms, "Ω")},
        {"Diode Test", units(info("V", false, true, "Diode forward-voltage measurement"), {}, "V")},
        {"AC Voltage", units(ac(info("V", true, true, "True RMS AC voltage measurement",
                                     "Specifications apply to sinusoidal signals.")),
                             millivolts, "V")},
        {"AC Current",
         units(ac(info("A", true, true, "True RMS AC current measurement")), milliamperes, "A")},
        {"Frequency Counter",
         units(info("Hz", false, true, "Frequency measurement as secondary AC function"), {}, "Hz")},
        {"Capacitance", units(info("F", false, true, "Capacitance measurement"), {{"nF", "nF"}, {"µF", "µF"}},
                              std::nullopt)},
        {"Temperature", info("°C", false, false, "PT100, PT500 or PT1000 measurement")},
        {"Power", info("W", false, false, "Derived DC power measurement")},
    };
}

// Each factor converts a typed value to the function's base unit by multiplication: 20 mV is 20 ×
// 0.001 = 0.02 V. The unit with factor 1.0 is the base unit given in make_function_information.
// Temperature and Power have no entry, so a lookup by function name has to allow for that.
UnitOptions make_unit_options() {
    // Shared by DC and AC; each map entry receives its own copy.
    const UnitTable voltage = {{"µV", 1e-06}, {"mV", 0.001}, {"V", 1.0}};
    const UnitTable current = {{"nA", 1e-09}, {"µA", 1e-06}, {"mA", 0.001}, {"A", 1.0}};
    return {
        {"DC Voltage", voltage},
        {"AC Voltage", voltage},
        {"Diode Test", {{"mV", 0.001}, {"V", 1.0}}},
        {"DC Current", current},
        {"AC Current", current},
        {"Resistance (2/4-wire)", {{"Ω", 1.0}, {"kΩ", 1000.0}, {"MΩ", 1000000.0}}},
        {"Continuity", {{"Ω", 1.0}, {"kΩ", 1000.0}}},
        {"Capacitance", {{"pF", 1e-12}, {"nF", 1e-09}, {"µF", 1e-06}, {"mF", 0.001}, {"F", 1.0}}},
        {"Frequency Counter", {{"Hz", 1.0}, {"kHz", 1000.0}, {"MHz", 1000000.0}}},
    };
}

}  // namespace

namespace detail {

const FunctionInformationTable& function_information_table() {
    static const FunctionInformationTable table = make_function_information();
    return table;
}

const UnitOptions& unit_options_table() {
    static const UnitOptions table = make_unit_options();
    return table;
}

}  // namespace detail
}  // namespace dmm
