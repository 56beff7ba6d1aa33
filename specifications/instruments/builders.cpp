/*
 * Provides the shared steps for building an instrument's data: datasheet rows become range tables,
 * nine such tables are grouped under their function names, and a set of instrument tables is
 * turned into a profile. Values an instrument leaves out are replaced by shared defaults or a null
 * pointer in that last step.
 */
#include "specifications/instruments/builders.h"

namespace dmm {
namespace datasheet {
namespace {

constexpr const char* kHighCurrentWarning =
    "For currents above 5 A: maximum measurement time is 30 seconds, followed by a pause longer than "
    "30 seconds.";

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

}  // namespace

RangeTable range_table(const char* unit, TextField text_field, std::initializer_list<Row> rows) {
    RangeTable result;
    for (const Row& row : rows) {
        RangeSpecification range = fixed_range(row, unit);
        // Skipped when the table has no text field or the row no text; either null would be
        // undefined behaviour if used.
        if (text_field != nullptr && row.text != nullptr) range.*text_field = row.text;
        result.insert_or_assign(row.label, std::move(range));
    }
    return result;
}

void override_accuracies(RangeTable& table,
                         std::initializer_list<std::tuple<const char*, double, double>> accuracies) {
    for (const auto& [label, reading_accuracy, range_accuracy] : accuracies) {
        // Labels must already be in the table: this changes existing ranges and is not meant to
        // add any.
        RangeSpecification& range = table.at(label);
        range.reading_accuracy = reading_accuracy;
        range.range_accuracy = range_accuracy;
    }
}

RangeTable dc_current_table(std::initializer_list<Row> rows,
                            std::initializer_list<std::pair<const char*, const char*>> shunts) {
    RangeTable result = range_table("A", &RangeSpecification::voltage_drop, rows);
    for (const auto& [label, shunt] : shunts) result.at(label).shunt_resistance = shunt;
    // Makes a "10 A" row mandatory in each list passed in, whatever other ranges it has.
    result.at("10 A").warning = kHighCurrentWarning;
    return result;
}

// All nine parameters have the same type, so swapped arguments compile and put a table under the
// wrong function name. They are taken by value and moved on.
FunctionMap function_map(RangeTable dc_voltage, RangeTable resistance, RangeTable dc_current,
                         RangeTable continuity, RangeTable diode_test, RangeTable ac_voltage,
                         RangeTable ac_current, RangeTable frequency_counter, RangeTable capacitance) {
    return {
        {"DC Voltage", std::move(dc_voltage)},   {"Resistance (2/4-wire)", std::move(resistance)},
        {"DC Current", std::move(dc_current)},   {"Continuity", std::move(continuity)},
        {"Diode Test", std::move(diode_test)},   {"AC Voltage", std::move(ac_voltage)},
        {"AC Current", std::move(ac_current)},   {"Frequency Counter", std::move(frequency_counter)},
        {"Capacitance", std::move(capacitance)},
    };
}

// Returns a new vector on each call, so a caller may change its list without affecting others.
std::vector<std::string> platinum_sensors() { return {"PT100", "PT500", "PT1000"}; }

}  // namespace datasheet

// The profile may point into the argument's reading rates, so the tables must outlive it; don't
// pass a temporary and keep the result.
InstrumentProfile profile_of(const InstrumentTables& tables) {
    // Filled by position, in the order of the profile's fields. Without its own counter resolution
    // an instrument gets the shared table; without reading rates the pointer is null, which users
    // must check.
    return InstrumentProfile{
        tables.general,
        tables.all_specifications,
        detail::function_information_table(),
        detail::unit_options_table(),
        tables.frequency_counter_resolution ? *tables.frequency_counter_resolution
                                            : detail::frequency_counter_resolution_table(),
        tables.temperature,
        tables.power,
        tables.reading_rates ? &*tables.reading_rates : nullptr,
    };
}

}  // namespace dmm
