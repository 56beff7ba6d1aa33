/*
 * Builds the complete table set of the QMX400 and, through it, the base data of the QMX300. Each
 * function returns one finished table, and qmx400_tables joins them on its first call and keeps
 * the result. The QMX300 then copies that result and replaces selected values, so an edit here
 * reaches that instrument too unless it overrides the value. Range labels and reading-rate digit
 * texts are also lookup keys over there, which makes renaming one a change to both instruments.
 */
#include "specifications/instruments/qmx400.h"

#include "specifications/instruments/builders.h"

// The QMX400 datasheet.

namespace dmm {
namespace {

using datasheet::kSelectableImpedance;
using datasheet::range_table;

// The QMX300 replaces only the instrument name, display name and display digits; temperatures,
// warm-up time, manufacturer and reference document carry over from here.
GeneralSpecification general_specifications() {
    return {
        .instrument = "QMX400",
        .display_name = "Norvik QMX400",
        .manufacturer = "Calvendra",
        .valid_temperature_min_c = 20.0,
        .valid_temperature_max_c = 30.0,
        .nominal_temperature_c = 23.0,
        .warm_up_minutes = 30,
        .display_digits = "6½",
        .maximum_measurements_per_second = 200,
        .operating_temperature_min_c = 0.0,
        .operating_temperature_max_c = 55.0,
        .storage_temperature_min_c = -40.0,
        .storage_temperature_max_c = 70.0,
        .measurement_category = std::nullopt,
        .reference_document = "Norvik QMX datasheet 5120.4409.18, version 03.00",
    };
}

// The QMX300 overrides the reading and range columns by label, so the five labels must match its
// list. For "200 mV" it turns 0.009 and 0.0065 into 0.015 and 0.008, while the range value,
// temperature coefficients and input impedance remain those given here.
RangeTable dc_voltage_specifications() {
    return range_table("V", &RangeSpecification::input_impedance,
                       {
                           // clang-format off
                           // range   value   reading  range   temp/read  temp/range  input impedance
                           {"200 mV", 0.2,    0.009,   0.0065, 0.001,     0.0005,     kSelectableImpedance},
                           {"2 V",    2.0,    0.008,   0.001,  0.0008,    0.0003,     kSelectableImpedance},
                           {"20 V",   20.0,   0.0075,  0.0005, 0.001,     0.0005,     "10 MΩ"},
                           {"200 V",  200.0,  0.0085,  0.0006, 0.0015,    0.0005,     "10 MΩ"},
                           {"1000 V", 1000.0, 0.0085,  0.001,  0.0015,    0.0005,     "10 MΩ"},
                           // clang-format on
                       });
}

// The QMX300 takes this table unchanged. From 2 kΩ to 20 MΩ the test current falls tenfold per
// range, which keeps the full-scale voltage at 2 V: 2000 Ω × 1 mA, or 20 MΩ × 100 nA.
RangeTable resistance_specifications() {
    return range_table("Ω", &RangeSpecification::test_current,
                       {
                           // clang-format off
                           // range   value        reading  range  temp/read  temp/range  test current
                           {"200 Ω",  200.0,       0.05,    0.005, 0.002,     0.0005,     "1 mA"},
                           {"2 kΩ",   2000.0,      0.015,   0.002, 0.002,     0.0002,     "1 mA"},
                           {"20 kΩ",  20000.0,     0.015,   0.002, 0.002,     0.0002,     "100 µA"},
                           {"200 kΩ", 200000.0,    0.03,    0.003, 0.002,     0.0002,     "10 µA"},
                           {"2 MΩ",   2000000.0,   0.06,    0.005, 0.002,     0.0002,     "1 µA"},
                           {"20 MΩ",  20000000.0,  0.25,    0.003, 0.008,     0.0005,     "100 nA"},
                           {"250 MΩ", 250000000.0, 2.0,     0.01,  0.2,       0.0005,     "100 nA || 10 MΩ parallel"},
                           // clang-format on
                       });
}

// Only the two lower ranges list a shunt; 2 A and 10 A are left out, just as
// ac_current_specifications passes nullopt for them. For 200 mA the shunt accounts for 0.2 A ×
// 1.01 Ω = 0.202 V of the stated 0.27 V.
RangeTable dc_current_specifications() {
    return datasheet::dc_current_table(
        {
            // clang-format off
            // range   value  reading  range  temp/read  temp/range  voltage drop
            {"20 mA",  0.02,  0.05,    0.005, 0.008,     0.001,      "<0.30 V"},
            {"200 mA", 0.2,   0.05,    0.005, 0.008,     0.001,      "<0.27 V"},
            {"2 A",    2.0,   0.1,     0.01,  0.012,     0.0015,     "<0.2 V"},
            {"10 A",   10.0,  0.2,     0.02,  0.01,      0.001,      "<0.60 V"},
            // clang-format on
        },
        {{"20 mA", "11.01 Ω"}, {"200 mA", "1.01 Ω"}});
}

RangeTable continuity_specifications() {
    RangeTable result = range_table("Ω", &RangeSpecification::test_current,
                                    {{"2 kΩ", 2000.0, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // Set after the build because the row's one text already holds the test current. The label
    // must equal the one in the row above.
    result.at("2 kΩ").response_rate = "200 measurements/s";
    return result;
}

RangeTable diode_test_specifications() {
    RangeTable result = range_table("V", &RangeSpecification::test_current,
                                    {{"2.4 V", 2.4, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // The same second step as for continuity, again found by the exact label.
    result.at("2.4 V").response_rate = "10 measurements/s";
    return result;
}

// The highest AC range is 750 V, against 1000 V for DC. Accuracies are supplied by the shared
// helper, not by these rows.
RangeTable ac_voltage_specifications() {
    return _make_ac_voltage_specifications({
        {"200 mV", 0.2},
        {"2 V", 2.0},
        {"20 V", 20.0},
        {"200 V", 200.0},
        {"750 V", 750.0},
    });
}

// The third value is the shunt, in step with the DC current table; nullopt stands for a range
// without one.
RangeTable ac_current_specifications() {
    return _make_ac_current_specifications({
        {"20 mA", 0.02, "11.01 Ω"},
        {"200 mA", 0.2, "1.01 Ω"},
        {"2 A", 2.0, std::nullopt},
        {"10 A", 10.0, std::nullopt},
    });
}

// The QMX300 copies this and replaces only the note, because the text names the instrument.
// Connections and overload protection are left absent rather than given as empty text.
TemperatureSpecification temperature_specifications() {
    return {
        .supported = true,
        .accuracy_calculation_available = false,
        .unit = "°C",
        .measurement_method = datasheet::kPlatinumMethod,
        .sensor_types = datasheet::platinum_sensors(),
        .connections = std::nullopt,
        .resolution_c = 0.1,
        .overload_protection = std::nullopt,
        .note =
            "The QMX400 datasheet does not provide a separate temperature accuracy table in the supplied "
            "specifications.",
    };
}

PowerSpecification power_specifications() {
    return {true, false, "W", "Power derived from voltage and current",
            "No independent power accuracy table is provided."};
}

// Maps a function to its settings, and each setting to display digits, display counts and readings
// per second. The keys are finer than those of the function map: resistance is split into 2-wire
// and 4-wire. The QMX300 derives its rates from these by looking up each digits text in a fixed
// list and throws DataDefectError for one it does not know, so a new text such as "4½" needs an
// entry there first.
ReadingRateTable reading_rates() {
    // Slow, Medium and Fast of the functions that have the three settings.
    const auto three_speeds = [](int fast_readings_per_second) {
        // Slow and Medium are the same wherever this is used; only the Fast rate varies. For the
        // QMX300, "6½" with 2000000 counts becomes "5½" with 200000.
        return OrderedMap<ReadingRate>{
            {"Slow", {"6½", 2000000, 5}},
            {"Medium", {"5½", 200000, 10}},
            {"Fast", {"5½", 200000, fast_readings_per_second}},
        };
    };
    // Functions without a speed choice have the single setting "Default". The Frequency rates are
    // the inverse of the shared gate times: 1 s, 0.1 s and 0.01 s give 1, 10 and 100 readings per
    // second. The QMX300 divides the counts by ten and rounds down, so 9999999 becomes 999999, but
    // sets Temperature to 999.9 instead.
    return {
        {"AC Voltage", three_speeds(200)},
        {"DC Voltage", three_speeds(200)},
        {"AC Current", three_speeds(200)},
        {"DC Current", three_speeds(200)},
        {"Resistance (2-wire)", three_speeds(50)},
        {"Resistance (4-wire)", three_speeds(25)},
        {"Frequency",
         {
             {"Slow", {"7", 9999999, 1}},
             {"Medium", {"6", 999999, 10}},
             {"Fast", {"5", 99999, 100}},
         }},
        {"Diode", {{"Default", {"5½", 200000, 10}}}},
        {"Continuity", {{"Default", {"5½", 200000, 200}}}},
        {"Temperature", {{"Default", {"5", 99999, 10}}}},
    };
}

}  // namespace

// The QMX300 calls this while building its own tables, so nothing here may call back into that
// instrument's accessor.
const InstrumentTables& detail::qmx400_tables() {
    // Reading rates must be present, since the QMX300 dereferences the optional without testing
    // it. The function_map arguments share one type, so only their order ties each table to its
    // function.
    static const InstrumentTables tables{
        .general = general_specifications(),
        .all_specifications = datasheet::function_map(
            dc_voltage_specifications(), resistance_specifications(), dc_current_specifications(),
            continuity_specifications(), diode_test_specifications(), ac_voltage_specifications(),
            ac_current_specifications(), detail::frequency_counter_table(), detail::capacitance_table()),
        .temperature = temperature_specifications(),
        .power = power_specifications(),
        .frequency_counter_resolution = std::nullopt,
        .reading_rates = reading_rates(),
    };
    return tables;
}

// Registered in instrument_list.inc.
namespace instruments {
// The profile is derived from the stored tables, so asking for it first also triggers their
// construction.
InstrumentProfile qmx400_profile() { return profile_of(detail::qmx400_tables()); }
}  // namespace instruments

}  // namespace dmm
