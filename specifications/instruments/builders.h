#pragma once

// What the datasheet files build their tables with: a datasheet row per range, the function map of
// the nine functions, and the texts several datasheets print alike. Every builder returns a fresh
// value, so a table derived from another is a deep copy of it.

#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "specifications/instruments/instrument_tables.h"
#include "specifications/instruments/shared_tables.h"

namespace dmm::datasheet {

using TextField = std::optional<std::string> RangeSpecification::*;
inline constexpr TextField kNoText = nullptr;

// One datasheet line: a range with its four coefficients and the information text of its kind.
struct Row {
    const char* label;
    double range_value;
    double reading_accuracy;
    double range_accuracy;
    double temp_reading;
    double temp_range;
    const char* text = nullptr;  // null: the range has no text of this kind
};

// The ranges of one fixed-range function, in the unit given, each with its text in `text_field`.
RangeTable range_table(const char* unit, TextField text_field, std::initializer_list<Row> rows);

// Replaces the reading and range coefficients of each listed range; everything else stays.
void override_accuracies(RangeTable& table,
                         std::initializer_list<std::tuple<const char*, double, double>> accuracies);

// DC current ranges state a voltage drop and, where the datasheet gives one, the shunt; the "10 A"
// range carries the high-current warning.
RangeTable dc_current_table(std::initializer_list<Row> rows,
                            std::initializer_list<std::pair<const char*, const char*>> shunts);

// The nine functions of every instrument, in the order the user sees them.
FunctionMap function_map(RangeTable dc_voltage, RangeTable resistance, RangeTable dc_current,
                         RangeTable continuity, RangeTable diode_test, RangeTable ac_voltage,
                         RangeTable ac_current, RangeTable frequency_counter, RangeTable capacitance);

inline constexpr const char* kSelectableImpedance = "10 MΩ / >10 GΩ selectable";

// Temperature by platinum sensor, as the datasheets describe it.
inline constexpr const char* kPlatinumMethod = "Resistance measurement with platinum sensor";
std::vector<std::string> platinum_sensors();

}  // namespace dmm::datasheet
