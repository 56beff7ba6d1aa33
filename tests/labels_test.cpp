/*
 * Checks how labels typed on a plain keyboard are turned into the exact labels of the instrument
 * tables, and which spellings are refused. Fixed examples come first, then a sweep over the whole
 * registry, then the refusal messages, and last a handmade profile with clashing labels.
 * resolve_selection handles a whole selection, while the resolve functions for a single part look
 * up one label, by profile except for the instrument key. Refusals are also compared with
 * verify_measurement, so the two must keep the same wording.
 */
#include "calculator/labels.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/registered_instruments.h"
#include "tests/test_support.h"

namespace dmm {
namespace {

// The expected side holds the table labels byte for byte, so a missing blank or a plain u in place
// of µ there fails the test.
struct Typed {
    Selection typed;
    Selection resolved;
};

TEST(Labels, TypedSelectionsResolveToTheRegistrysLabels) {
    // The cases mix the forgiven differences: letter case in instrument and function, a dropped
    // blank before the unit, u for µ and Ohm for Ω. For example, "400Ohm" with unit "ohm" becomes
    // "400 Ω" with "Ω".
    const std::vector<Typed> cases = {
        {{"KV7140", "DC Voltage", "4 V", "V"}, {"KV7140", "DC Voltage", "4 V", "V"}},
        {{"kv7140", "dc voltage", "4V", "V"}, {"KV7140", "DC Voltage", "4 V", "V"}},
        {{"Qmx400", "DC VOLTAGE", "200mV", "uV"}, {"QMX400", "DC Voltage", "200 mV", "µV"}},
        {{"KV7140", "Resistance (2/4-WIRE)", "4 kOhm", "kOhm"},
         {"KV7140", "Resistance (2/4-wire)", "4 kΩ", "kΩ"}},
        {{"KV7140", "resistance (2/4-wire)", "400Ohm", "ohm"},
         {"KV7140", "Resistance (2/4-wire)", "400 Ω", "Ω"}},
        {{"qmx400", "Resistance (2/4-wire)", "250MOhm", "MOhm"},
         {"QMX400", "Resistance (2/4-wire)", "250 MΩ", "MΩ"}},
        {{"KV7140", "continuity", "4000 ohm", "Ohm"}, {"KV7140", "Continuity", "4000 Ω", "Ω"}},
        {{"QMX300", "capacitance", "5uF", "uF"}, {"QMX300", "Capacitance", "5 µF", "µF"}},
        {{"QMX300", "Capacitance", "500 nF", "nF"}, {"QMX300", "Capacitance", "500 nF", "nF"}},
        {{"KV7140", "ac current", "10A", "mA"}, {"KV7140", "AC Current", "10 A", "mA"}},
        {{"KV7140", "AC Current", "200 mA", "uA"}, {"KV7140", "AC Current", "200 mA", "µA"}},
        {{"KV7140", "frequency counter", "AC Current - 20mA / 200mA", "kHz"},
         {"KV7140", "Frequency Counter", "AC Current - 20 mA / 200 mA", "kHz"}},
        // An empty unit is left for the caller's default.
        {{"kv7140", "diode test", "5V", ""}, {"KV7140", "Diode Test", "5 V", ""}},
    };
    for (const Typed& c : cases) {
        const Selection resolved = resolve_selection(c.typed);
        // The four parts are compared one by one, each printing what was typed, so a failure shows
        // which part of which case went wrong.
        EXPECT_EQ(resolved.instrument_key, c.resolved.instrument_key) << c.typed.instrument_key;
        EXPECT_EQ(resolved.function, c.resolved.function) << c.typed.function;
        EXPECT_EQ(resolved.range, c.resolved.range) << c.typed.range;
        EXPECT_EQ(resolved.unit, c.resolved.unit) << c.typed.unit;
    }
    // No instrument: left for verify_measurement's own message.
    EXPECT_EQ(resolve_selection({"", "x", "y", "z"}).function, "x");
}

// Every label of every table, written the plain-keyboard way, comes back as itself: no two labels of
// one table share a spelling.
TEST(Labels, EveryRegistryLabelHasItsPlainSpelling) {
    // Works on strings rather than single chars because µ and Ω take more than one byte in UTF-8.
    // "4 kΩ" becomes "4 kOhm" and then "4kOhm".
    const auto plain = [](std::string text) {
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"µ", "u"}, {"Ω", "Ohm"}, {" ", ""}}) {
            // The search goes on behind the replacement. For a removed blank that is the same
            // position, which now holds the next character, so two blanks in a row would both go.
            for (std::size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
        return text;
    };
    const auto lower = [](std::string text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which the bytes of µ or Ω can be where char is signed.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Walks the registry itself, so an instrument added there is covered without a change here. If
    // two labels of a table shared one spelling, the lookup could not give both back and the sweep
    // would fail.
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        EXPECT_EQ(resolve_instrument_key(lower(key)), key);
        for (const auto& [function, ranges] : profile.all_specifications) {
            // Function names are only put in lower case. Their blanks stay, since dropping them is
            // not among the differences tested as forgiven.
            EXPECT_EQ(resolve_function(profile, lower(function)), function);
            for (const auto& [range, record] : ranges) {
                // Range labels of the counter name functions; only the blank before a unit may go.
                if (record.range_value) {
                    // Ranges and units are not put in lower case, because case carries meaning
                    // there: mV and MV differ by a factor of a billion.
                    EXPECT_EQ(resolve_range(profile, function, plain(range)), range);
                }
            }
            // at() throws when a function has no entry in unit_options, so a function with
            // specifications but no units fails the test here.
            for (const auto& [unit, factor] : profile.unit_options.at(function))
                EXPECT_EQ(resolve_unit(profile, function, plain(unit)), unit);
        }
    }
}

// Unknown labels, and spellings that differ in more than the forgiven ways, are refused with the very
// message verify_measurement gives.
TEST(Labels, UnknownLabelsKeepVerifyMeasurementsMessages) {
    struct Case {
        Selection typed;
        std::string message;
    };
    // The instrument list is taken from registered_instruments(), but the function, range and unit
    // lists are written out in table order. A change to the KV7140 tables therefore needs the same
    // change here.
    const std::vector<Case> cases = {
        {{"XYZ", "DC Voltage", "4 V", "V"},
         "Unknown instrument 'XYZ'. Available instruments: " + registered_instruments() + "."},
        {{"KV 7140", "DC Voltage", "4 V", "V"},
         "Unknown instrument 'KV 7140'. Available instruments: " + registered_instruments() + "."},
        {{"KV7140", "Ohms", "4 V", "V"},
         "Unknown function 'Ohms' for Norvik KV7140. Available functions: DC Voltage, Resistance (2/4-wire), "
         "DC Current, Continuity, Diode Test, AC Voltage, AC Current, Frequency Counter, Capacitance."},
        {{"KV7140", "DC Voltage", "2 V", "V"},
         "Unknown range '2 V' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V."},
        // Letter case of a unit is kept: v is no unit, and M is mega.
        {{"KV7140", "DC Voltage", "4 v", "V"},
         "Unknown range '4 v' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V."},
        {{"KV7140", "DC Voltage", "400 MV", "V"},
         "Unknown range '400 MV' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V."},
        {{"KV7140", "DC Voltage", "4 V", "kV"},
         "Unknown unit 'kV' for DC Voltage. Available units: µV, mV, V."},
        {{"KV7140", "DC Voltage", "4 V", "UV"},
         "Unknown unit 'UV' for DC Voltage. Available units: µV, mV, V."},
        {{"KV7140", "Resistance (2/4-wire)", "4 KOhm", "kΩ"},
         "Unknown range '4 KOhm' for Resistance (2/4-wire). Available ranges: 400 Ω, 4 kΩ, 40 kΩ, 400 kΩ, 4 "
         "MΩ, "
         "40 MΩ, 250 MΩ."},
        // Range labels other than the unit keep their letter case.
        {{"KV7140", "Frequency Counter", "ac voltage - all ranges", "Hz"},
         "Unknown range 'ac voltage - all ranges' for Frequency Counter. Available ranges: AC Voltage - all "
         "ranges, AC Current - 20 mA / 200 mA, AC Current - 2 A / 10 A."},
        {{"KV7140", "Continuity", "4000 Ω", "OHM"},
         "Unknown unit 'OHM' for Continuity. Available units: Ω, kΩ."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_of([&] { resolve_selection(c.typed); }), c.message);
        // The selection goes in as typed, not resolved first, so verify_measurement has to refuse
        // the label itself.
        EXPECT_EQ(message_of([&] { verify_measurement(c.typed, {.reading = "1"}); }), c.message);
    }
}

// Two labels that one spelling could mean: neither is guessed, and the exact label still wins.
TEST(Labels, AmbiguousSpellingsAreRefused) {
    // The profile is built by hand because the registry sweep above demands tables without such
    // clashes.
    GeneralSpecification general;
    general.instrument = "T1";
    general.display_name = "Test meter";
    // One record serves under every range label, as the checks below compare labels and not
    // values.
    RangeSpecification volts;
    volts.range_value = 4e-06;
    volts.unit = "V";
    const FunctionMap functions = {
        {"DC Voltage", RangeTable{{"4 µV", volts}, {"4 uV", volts}}},
        {"Dc Voltage", RangeTable{{"4 V", volts}}},
    };
    const UnitOptions units = {{"DC Voltage", UnitTable{{"µV", 1e-06}, {"uV", 1e-06}}}};
    const FunctionInformationTable information;
    const GateTimeTable gate_times;
    const TemperatureSpecification temperature;
    const PowerSpecification power;
    // The parts are passed by position, so their order here has to follow InstrumentProfile.
    const InstrumentProfile profile{general,    functions,   information, units,
                                    gate_times, temperature, power,       nullptr};

    EXPECT_EQ(resolve_function(profile, "DC Voltage"), "DC Voltage");
    // In lower case, "DC Voltage" and "Dc Voltage" are the same, so "dc voltage" fits both and is
    // refused with both listed.
    EXPECT_EQ(message_of([&] { resolve_function(profile, "dc voltage"); }),
              "Unknown function 'dc voltage' for Test meter. Available functions: DC Voltage, Dc Voltage.");
    // "4 uV" is also the plain spelling of "4 µV", yet it returns itself because an exact label
    // comes first. Without its blank, "4uV" is no exact label and fits both.
    EXPECT_EQ(resolve_range(profile, "DC Voltage", "4 uV"), "4 uV");
    EXPECT_EQ(message_of([&] { resolve_range(profile, "DC Voltage", "4uV"); }),
              "Unknown range '4uV' for DC Voltage. Available ranges: 4 µV, 4 uV.");
    EXPECT_EQ(resolve_unit(profile, "DC Voltage", "µV"), "µV");
}

}  // namespace
}  // namespace dmm
