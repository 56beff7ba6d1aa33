/*
 * Turns literal datasheet rows into range tables for DC voltage, resistance, DC current,
 * continuity, diode test, capacitance and the frequency counter. Rows pass through a common
 * builder that copies the numbers and stores the row's text in a field chosen by the caller; the
 * counter table is assembled separately. Some functions then look a range up again by label to add
 * what a row can't carry. QMX300 variants start from a QMX400 table passed by value and overwrite
 * selected fields, so the labels in both places must agree exactly.
 */
#include <tuple>

#include "specifications/tables.h"

namespace dmm {
namespace {

using TextField = std::optional<std::string> RangeSpecification::*;
// A null member pointer, for tables whose rows carry no text at all, such as capacitance.
constexpr TextField kNoText = nullptr;

// One datasheet line: a range with its four coefficients and the information text of its kind.
struct Row {
    // Becomes the key in the finished table, so later lookups such as "10 A" have to spell it
    // identically.
    const char* label;
    // In the unit passed to the table builder, not the one in the label: "400 mV" is stored as 0.4
    // with unit "V".
    double range_value;
    double reading_accuracy;
    double range_accuracy;
    double temp_reading;
    double temp_range;
    // The default lets a row stop after six values, as the capacitance rows do.
    const char* text = nullptr;  // null: the range has no text of this kind
};

// Copies the numeric part of a row. The label and text are left to the caller, because one becomes
// the key and the other goes to a field that differs per table.
RangeSpecification fixed_range(const Row& row, const char* unit) {
    RangeSpecification range;
    range.range_value = row.range_value;
    range.unit = unit;
    range.reading_accuracy = row.reading_accuracy;
    range.range_accuracy = row.range_accuracy;
    range.temp_reading = row.temp_reading;
    range.temp_range = row.temp_range;
    return range;
}

// The member pointer decides what the last column means: input impedance for voltage, test current
// for resistance, voltage drop for current.
RangeTable table(const char* unit, TextField text_field, std::initializer_list<Row> rows) {
    RangeTable result;
    for (const Row& row : rows) {
        RangeSpecification range = fixed_range(row, unit);
        // Both checks are needed: writing through a null member pointer and making a string from a
        // null pointer are each undefined behaviour.
        if (text_field != nullptr && row.text != nullptr) range.*text_field = row.text;
        result.insert_or_assign(row.label, std::move(range));
    }
    return result;
}

// Replaces the reading and range coefficients of each listed range; everything else stays.
void override_accuracies(RangeTable& table,
                         std::initializer_list<std::tuple<const char*, double, double>> accuracies) {
    for (const auto& [label, reading_accuracy, range_accuracy] : accuracies) {
        // Has to be a reference; with a copy the two assignments below would never reach the
        // table.
        RangeSpecification& range = table.at(label);
        range.reading_accuracy = reading_accuracy;
        range.range_accuracy = range_accuracy;
    }
}

// Shared by the two lowest voltage ranges of the KV7140 and the QMX400; the higher ranges state a
// fixed 10 MΩ.
constexpr const char* kSelectableImpedance = "10 MΩ / >10 GΩ selectable";
constexpr const char* kHighCurrentWarning =
    "For currents above 5 A: maximum measurement time is 30 seconds, followed by a pause longer than "
    "30 seconds.";

// DC current ranges state a voltage drop and, where the datasheet gives one, the shunt.
RangeTable dc_current_table(std::initializer_list<Row> rows,
                            std::initializer_list<std::pair<const char*, const char*>> shunts) {
    // The text column of these rows is the voltage drop; shunts come in a separate list because
    // not every range has one.
    RangeTable result = table("A", &RangeSpecification::voltage_drop, rows);
    // Each label here must also occur in the rows. Ranges missing from the shunt list keep the
    // field's default.
    for (const auto& [label, shunt] : shunts) result.at(label).shunt_resistance = shunt;
    // The warning is attached by label, so any row list passed in must contain a range called
    // exactly "10 A".
    result.at("10 A").warning = kHighCurrentWarning;
    return result;
}

}  // namespace

RangeTable make_kv7140_dc_voltage_specifications() {
    // The first row, for example, ends up under "400 mV" with range value 0.4, coefficients 0.015
    // and 0.002, and the selectable impedance text.
    return table("V", &RangeSpecification::input_impedance,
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

RangeTable make_qmx400_dc_voltage_specifications() {
    // These labels are also the keys that the QMX300 derivation below overrides, so renaming a
    // range means changing both lists.
    return table("V", &RangeSpecification::input_impedance,
                 {
                     // clang-format off
                     {"200 mV", 0.2,    0.009,  0.0065, 0.001,  0.0005, kSelectableImpedance},
                     {"2 V",    2.0,    0.008,  0.001,  0.0008, 0.0003, kSelectableImpedance},
                     {"20 V",   20.0,   0.0075, 0.0005, 0.001,  0.0005, "10 MΩ"},
                     {"200 V",  200.0,  0.0085, 0.0006, 0.0015, 0.0005, "10 MΩ"},
                     {"1000 V", 1000.0, 0.0085, 0.001,  0.0015, 0.0005, "10 MΩ"},
                     // clang-format on
                 });
}

RangeTable derive_qmx300_dc_voltage_specifications(RangeTable qmx400) {
    // For "200 mV" the pair 0.009 / 0.0065 becomes 0.015 / 0.008, while the temperature
    // coefficients 0.001 and 0.0005 and the impedance text carry over from the QMX400.
    override_accuracies(qmx400, {
                                    // clang-format off
                                    // range   reading  range
                                    {"200 mV", 0.015,   0.008},
                                    {"2 V",    0.015,   0.002},
                                    {"20 V",   0.02,    0.002},
                                    {"200 V",  0.02,    0.002},
                                    {"1000 V", 0.025,   0.002},
                                    // clang-format on
                                });
    return qmx400;
}

RangeTable make_kv7140_resistance_specifications() {
    // Range values are written out in ohms, so "4 kΩ" is 4000.0 and "250 MΩ" is 250000000.0. The
    // last column goes to the test current field.
    return table("Ω", &RangeSpecification::test_current,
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

RangeTable make_qmx400_resistance_specifications() {
    // Ranges step by ten from 200 Ω to 20 MΩ; the top range is 250 MΩ and its text also names the
    // 10 MΩ parallel resistance.
    return table("Ω", &RangeSpecification::test_current,
                 {
                     // clang-format off
                     {"200 Ω",  200.0,       0.05,  0.005, 0.002, 0.0005, "1 mA"},
                     {"2 kΩ",   2000.0,      0.015, 0.002, 0.002, 0.0002, "1 mA"},
                     {"20 kΩ",  20000.0,     0.015, 0.002, 0.002, 0.0002, "100 µA"},
                     {"200 kΩ", 200000.0,    0.03,  0.003, 0.002, 0.0002, "10 µA"},
                     {"2 MΩ",   2000000.0,   0.06,  0.005, 0.002, 0.0002, "1 µA"},
                     {"20 MΩ",  20000000.0,  0.25,  0.003, 0.008, 0.0005, "100 nA"},
                     {"250 MΩ", 250000000.0, 2.0,   0.01,  0.2,   0.0005, "100 nA || 10 MΩ parallel"},
                     // clang-format on
                 });
}

RangeTable make_kv7140_dc_current_specifications() {
    // All four ranges have a shunt here, so the second list repeats every label of the first.
    return dc_current_table(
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

RangeTable make_qmx400_dc_current_specifications() {
    // Only the two lowest ranges are given a shunt; "2 A" and "10 A" stay without one, and the
    // QMX300 table inherits that.
    return dc_current_table(
        {
            // clang-format off
            {"20 mA",  0.02, 0.05, 0.005, 0.008, 0.001,  "<0.30 V"},
            {"200 mA", 0.2,  0.05, 0.005, 0.008, 0.001,  "<0.27 V"},
            {"2 A",    2.0,  0.1,  0.01,  0.012, 0.0015, "<0.2 V"},
            {"10 A",   10.0, 0.2,  0.02,  0.01,  0.001,  "<0.60 V"},
            // clang-format on
        },
        {{"20 mA", "11.01 Ω"}, {"200 mA", "1.01 Ω"}});
}

RangeTable derive_qmx300_dc_current_specifications(RangeTable qmx400) {
    // An override always sets both coefficients, so the unchanged 0.05 reading value of "20 mA"
    // must be repeated although only its range value moves, from 0.005 to 0.01. Voltage drops,
    // shunts and the 10 A warning are kept.
    override_accuracies(qmx400, {
                                    // clang-format off
                                    {"20 mA",  0.05, 0.01},
                                    {"200 mA", 0.05, 0.01},
                                    {"2 A",    0.25, 0.07},
                                    {"10 A",   0.25, 0.07},
                                    // clang-format on
                                });
    return qmx400;
}

RangeTable make_kv7140_continuity_specifications() {
    RangeTable result = table("Ω", &RangeSpecification::test_current,
                              {{"4000 Ω", 4000.0, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // A row holds one text, already used for the test current, so the threshold step and response
    // rate are added through this reference into the table.
    RangeSpecification& range = result.at("4000 Ω");
    range.threshold_step = "1 Ω";
    range.response_rate = "200 measurements/s";
    return result;
}

RangeTable make_qmx400_continuity_specifications() {
    RangeTable result = table("Ω", &RangeSpecification::test_current,
                              {{"2 kΩ", 2000.0, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // Sets the response rate only; no threshold step is recorded, unlike for the KV7140.
    result.at("2 kΩ").response_rate = "200 measurements/s";
    return result;
}

RangeTable make_kv7140_diode_test_specifications() {
    RangeTable result = table("V", &RangeSpecification::test_current,
                              {{"5 V", 5.0, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // The key must match the single row above. The reference is used before the table is returned
    // and must not be kept beyond that.
    RangeSpecification& range = result.at("5 V");
    range.threshold_step = "10 mV";
    range.response_rate = "10 measurements/s";
    return result;
}

RangeTable make_qmx400_diode_test_specifications() {
    RangeTable result = table("V", &RangeSpecification::test_current,
                              {{"2.4 V", 2.4, 0.05, 0.01, 0.005, 0.0005, "1 mA constant current"}});
    // The lookup uses the label "2.4 V", not the number 2.4, so the two have to be edited
    // together.
    result.at("2.4 V").response_rate = "10 measurements/s";
    return result;
}

RangeTable make_capacitance_specifications() {
    // Values are in farads: "5 nF" is 5e-09 and "500 µF" is 0.0005. The rows end after the
    // temperature coefficients and leave their text null.
    return table("F", kNoText,
                 {
                     // clang-format off
                     // range   value   reading  range  temp/read  temp/range
                     {"5 nF",   5e-09,  2.0,     2.5,   0.02,      0.002},
                     {"50 nF",  5e-08,  1.0,     2.0,   0.02,      0.002},
                     {"500 nF", 5e-07,  1.0,     0.5,   0.02,      0.002},
                     {"5 µF",   5e-06,  1.0,     0.5,   0.02,      0.002},
                     {"50 µF",  5e-05,  1.0,     0.5,   0.02,      0.002},
                     {"500 µF", 0.0005, 2.0,     1.0,   0.02,      0.002},
                     // clang-format on
                 });
}

// The counter has no range value: its readings are bounded by the frequency limits instead.
RangeTable make_frequency_counter_specifications() {
    // Bypasses the row helper, which would always set a range value. The three entries differ only
    // in their upper frequency limit, hence the single parameter.
    const auto counter = [](double frequency_max_hz) {
        RangeSpecification range;
        range.unit = "Hz";
        range.reading_accuracy = 0.01;
        // Zero here and in the matching temperature coefficient, so the error comes from the
        // reading part alone: 0.01% of 1000 Hz is 0.1 Hz.
        range.range_accuracy = 0.0;
        range.temp_reading = 0.005;
        range.temp_range = 0.0;
        range.frequency_min_hz = 5.0;
        range.frequency_max_hz = frequency_max_hz;
        return range;
    };
    RangeTable result = {
        // clang-format off
        {"AC Voltage - all ranges",     counter(700000.0)},
        {"AC Current - 20 mA / 200 mA", counter(10000.0)},
        {"AC Current - 2 A / 10 A",     counter(5000.0)},
        // clang-format on
    };
    // Sensitivity is stated for the voltage entry alone in this base table; the two current
    // entries leave the field at its default.
    result.at("AC Voltage - all ranges").input_sensitivity =
        ">7.5% of full scale from 5 Hz to 400 kHz; >20% of full scale from 400 kHz to 700 kHz";
    return result;
}

RangeTable derive_qmx300_frequency_counter_specifications(RangeTable base) {
    for (auto& [label, range] : base) {
        range.input_sensitivity =
            ">10% of full scale from 5 Hz to 400 kHz; >25% of full scale from 400 kHz to 700 kHz";
    }
    return base;
}

}  // namespace dmm
