/*
 * Builds the complete table set of the KV7140 and its profile. One function per measurement
 * returns a finished range table, filled through the shared builders so that the rows here hold
 * only datasheet figures. kv7140_tables joins them with the shared counter and capacitance tables
 * on its first call and keeps the result for the rest of the program. The profile and the named
 * references in the header point into that single object, so it must be neither rebuilt nor
 * returned by value.
 */
#include "specifications/instruments/kv7140.h"

#include "specifications/instruments/builders.h"

// The KV7140 datasheet.

namespace dmm {
namespace {

using datasheet::kSelectableImpedance;
using datasheet::range_table;

// Designated initialisers must stay in the order in which the struct declares its members, or the
// code does not compile. The valid temperatures lie 5 °C either side of the nominal 23 °C.
GeneralSpecification general_specifications() {
    return {
        .instrument = "KV7140",
        .display_name = "Norvik KV7140",
        .manufacturer = "Calvendra / OSTRAL",
        .valid_temperature_min_c = 18.0,
        .valid_temperature_max_c = 28.0,
        .nominal_temperature_c = 23.0,
        .warm_up_minutes = 90,
        .display_digits = "5¾",
        .maximum_measurements_per_second = 200,
        .operating_temperature_min_c = 0.0,
        .operating_temperature_max_c = 55.0,
        .storage_temperature_min_c = -40.0,
        .storage_temperature_max_c = 70.0,
        .measurement_category = "CAT II 600 V; CAT I 1000 VDC / 750 VAC RMS",
        .reference_document = "Norvik KV7140 datasheet",
    };
}

// The member pointer tells range_table which field receives the last column, here the input
// impedance. Range values are in volts whatever the label says, so "400 mV" is 0.4.
RangeTable dc_voltage_specifications() {
    return range_table("V", &RangeSpecification::input_impedance,
                       {
                           // clang-format off
                           // range   value   reading  range  temp/read  temp/range  input impedance
                           {"400 mV", 0.4,    0.015,   0.002, 0.001,     0.0005,     kSelectableImpedance},
                           {"4 V",    4.0,    0.015,   0.002, 0.0008,    0.0003,     kSelectableImpedance},
                           {"40 V",   40.0,   0.02,    0.002, 0.001,     0.0005,     "10 MΩ"},
                           {"400 V",  400.0,  0.02,    0.002, 0.0015,    0.0005,     "10 MΩ"},
                           {"1000 V", 1000.0, 0.025,   0.002, 0.0015,    0.0005,     "10 MΩ"},
                           // clang-format on
                       });
}

// The last column lands in test_current. From 4 kΩ to 40 MΩ the current drops tenfold as the range
// grows tenfold, so the full-scale voltage stays at 4 V: 4000 Ω × 1 mA, or 40 MΩ × 100 nA. That is
// a quick check when a row is edited.
RangeTable resistance_specifications() {
    return range_table("Ω", &RangeSpecification::test_current,
                       {
                           // clang-format off
                           // range   value        reading  range  temp/read  temp/range  test current
                           {"400 Ω",  400.0,       0.05,    0.005, 0.002,     0.0005,     "1 mA"},
                           {"4 kΩ",   4000.0,      0.015,   0.002, 0.002,     0.0002,     "1 mA"},
                           {"40 kΩ",  40000.0,     0.015,   0.002, 0.002,     0.0002,     "100 µA"},
                           {"400 kΩ", 400000.0,    0.03,    0.003, 0.002,     0.0002,     "10 µA"},
                           {"4 MΩ",   4000000.0,   0.06,    0.005, 0.002,     0.0002,     "1 µA"},
                           {"40 MΩ",  40000000.0,  0.25,    0.003, 0.008,     0.0005,     "100 nA"},
                           {"250 MΩ", 250000000.0, 2.0,     0.01,  0.2,       0.0005,     "460 nA || 10 MΩ parallel"},
                           // clang-format on
                       });
}

// Shunts come in a second list matched by range label, because a row has room for one text and the
// voltage drop takes it. The two columns can be checked against each other: 0.02 A × 13.75 Ω =
// 0.275 V, within the stated 0.30 V.
RangeTable dc_current_specifications() {
    return datasheet::dc_current_table(
        {
            // clang-format off
            // range   value  reading  range  temp/read  temp/range  voltage drop
            {"20 mA",  0.02,  0.05,    0.01,  0.008,     0.001,      "<0.30 V"},
            {"200 mA", 0.2,   0.05,    0.01,  0.008,     0.001,      "<0.27 V"},
            {"2 A",    2.0,   0.25,    0.07,  0.012,     0.0015,     "<0.2 V"},
            {"10 A",   10.0,  0.25,    0.07,  0.01,      0.001,      "<0.60 V"},
            // clang-format on
        },
        {{"20 mA", "13.75 Ω"}, {"200 mA", "1.25 Ω"}, {"2 A", "25 mΩ"}, {"10 A", "25 mΩ"}});
}

RangeTable continuity_specifications() {
    // The label is written out in Ω, and the lookup below must use exactly the same string.
    RangeTable result = range_table("Ω", &RangeSpecification::test_current,
                                    {{"4000 Ω", 4000.0, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // A row carries a single text, already used for the test current, so the remaining texts are
    // set on the finished range. The reference points into result and is used only before the
    // return.
    RangeSpecification& range = result.at("4000 Ω");
    range.threshold_step = "1 Ω";
    range.response_rate = "200 measurements/s";
    return result;
}

RangeTable diode_test_specifications() {
    // Built like the continuity table: one range, then the texts that do not fit in its row.
    RangeTable result = range_table("V", &RangeSpecification::test_current,
                                    {{"5 V", 5.0, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    RangeSpecification& range = result.at("5 V");
    range.threshold_step = "10 mV";
    range.response_rate = "10 measurements/s";
    return result;
}

// Only labels and full-scale values in volts are given here; the accuracies come from the shared
// AC helper, so changing them there is not limited to this instrument.
RangeTable ac_voltage_specifications() {
    return _make_ac_voltage_specifications({
        {"400 mV", 0.4},
        {"4 V", 4.0},
        {"40 V", 40.0},
        {"400 V", 400.0},
        {"750 V", 750.0},
    });
}

// The third value is the shunt, the same for each label as in dc_current_specifications; a
// correction to one belongs in the other too.
RangeTable ac_current_specifications() {
    return _make_ac_current_specifications({
        {"20 mA", 0.02, "13.75 Ω"},
        {"200 mA", 0.2, "1.25 Ω"},
        {"2 A", 2.0, "25 mΩ"},
        {"10 A", 10.0, "25 mΩ"},
    });
}

// Accuracy calculation is switched off here and also for "Temperature" in the shared function
// information; the two flags should agree.
TemperatureSpecification temperature_specifications() {
    return {
        .supported = true,
        .accuracy_calculation_available = false,
        .unit = "°C",
        .measurement_method = datasheet::kPlatinumMethod,
        .sensor_types = datasheet::platinum_sensors(),
        .connections = std::vector<std::string>{"2-wire", "4-wire"},
        .resolution_c = 0.1,
        .overload_protection = "1000 V",
        .note = "The KV7140 datasheet does not provide a separate temperature accuracy specification.",
    };
}

// Filled by position, so the order of the values must follow the struct's declaration.
PowerSpecification power_specifications() {
    return {true, false, "W", "DC power derived from voltage and current",
            "No independent power accuracy table is provided."};
}

}  // namespace

const InstrumentTables& detail::kv7140_tables() {
    // The nine tables passed to function_map share one type, so two swapped arguments would
    // compile and file ranges under the wrong function. The shared counter and capacitance tables
    // arrive as references and are copied into the by-value parameters. The two empty optionals
    // select the shared gate times and state that there is no reading-rate table.
    static const InstrumentTables tables{
        .general = general_specifications(),
        .all_specifications = datasheet::function_map(
            dc_voltage_specifications(), resistance_specifications(), dc_current_specifications(),
            continuity_specifications(), diode_test_specifications(), ac_voltage_specifications(),
            ac_current_specifications(), detail::frequency_counter_table(), detail::capacitance_table()),
        .temperature = temperature_specifications(),
        .power = power_specifications(),
        .frequency_counter_resolution = std::nullopt,
        .reading_rates = std::nullopt,
    };
    // The reference stays valid until static destruction, which the named references in the header
    // depend on.
    return tables;
}

// Registered in instrument_list.inc.
namespace instruments {
InstrumentProfile kv7140_profile() { return profile_of(detail::kv7140_tables()); }
}  // namespace instruments

}  // namespace dmm
