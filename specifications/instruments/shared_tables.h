#pragma once

// The tables every instrument shares, and the AC range builders the datasheet files call. Each table
// is built on first use, so a static initialiser that includes this header may read it.

#include <optional>
#include <string>
#include <vector>

#include "specifications/model.h"

namespace dmm {

namespace detail {
const FunctionInformationTable& function_information_table();
const UnitOptions& unit_options_table();
const FrequencyBands& ac_voltage_frequency_bands();
const FrequencyBands& ac_current_frequency_bands();
const RangeTable& frequency_counter_table();
const GateTimeTable& frequency_counter_resolution_table();
const RangeTable& capacitance_table();
}  // namespace detail

// Shared by every instrument.
inline const FunctionInformationTable& FUNCTION_INFORMATION = detail::function_information_table();
inline const UnitOptions& UNIT_OPTIONS = detail::unit_options_table();
inline const FrequencyBands& AC_VOLTAGE_FREQUENCY_BANDS = detail::ac_voltage_frequency_bands();
inline const FrequencyBands& AC_CURRENT_FREQUENCY_BANDS = detail::ac_current_frequency_bands();
// Base tables: every instrument holds its own copy of these.
inline const RangeTable& FREQUENCY_COUNTER_SPECIFICATIONS = detail::frequency_counter_table();
inline const RangeTable& CAPACITANCE_SPECIFICATIONS = detail::capacitance_table();
inline const GateTimeTable& FREQUENCY_COUNTER_RESOLUTION = detail::frequency_counter_resolution_table();

// AC range tables: every range carries its own copy of its function's band list.
struct AcVoltageRange {
    std::string label;
    double range_value;
};
struct AcCurrentRange {
    std::string label;
    double range_value;
    std::optional<std::string> shunt_resistance;
};
// The lists must hold the range that carries the warning ("750 V", "10 A"); a list without it is a
// defect of the data (DataDefectError).
RangeTable _make_ac_voltage_specifications(const std::vector<AcVoltageRange>& ranges);
RangeTable _make_ac_current_specifications(const std::vector<AcCurrentRange>& ranges);

}  // namespace dmm
