#pragma once

// Builders of the compiled-in tables. Each returns a fresh value, so a table derived from another is
// a deep copy of it; the registry calls them once, in the order of its members.

#include <optional>
#include <string>
#include <vector>

#include "specifications/model.h"

namespace dmm {

// Shared by every instrument.
FunctionInformationTable make_function_information();
UnitOptions make_unit_options();

// DC and fixed-range tables.
RangeTable make_kv7140_dc_voltage_specifications();
RangeTable make_qmx400_dc_voltage_specifications();
RangeTable make_kv7140_resistance_specifications();
RangeTable make_qmx400_resistance_specifications();
RangeTable make_kv7140_dc_current_specifications();
RangeTable make_qmx400_dc_current_specifications();
RangeTable make_kv7140_continuity_specifications();
RangeTable make_qmx400_continuity_specifications();
RangeTable make_kv7140_diode_test_specifications();
RangeTable make_qmx400_diode_test_specifications();
RangeTable make_capacitance_specifications();
RangeTable make_frequency_counter_specifications();
RangeTable derive_qmx300_dc_voltage_specifications(RangeTable qmx400);
RangeTable derive_qmx300_dc_current_specifications(RangeTable qmx400);
RangeTable derive_qmx300_frequency_counter_specifications(RangeTable base);

// AC tables: every range carries its own copy of its function's band list.
FrequencyBands make_ac_voltage_frequency_bands();
FrequencyBands make_ac_current_frequency_bands();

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

// General specifications.
GeneralSpecification make_kv7140_general_specifications();
GeneralSpecification make_qmx400_general_specifications();
GeneralSpecification derive_qmx300_general_specifications(GeneralSpecification qmx400);

// Records no calculation reads.
TemperatureSpecification make_kv7140_temperature_specifications();
TemperatureSpecification make_qmx400_temperature_specifications();
TemperatureSpecification derive_qmx300_temperature_specifications(TemperatureSpecification qmx400);
PowerSpecification make_kv7140_power_specifications();
PowerSpecification make_qmx400_power_specifications();
GateTimeTable make_frequency_counter_resolution();
ReadingRateTable make_qmx400_reading_rates();
ReadingRateTable derive_qmx300_reading_rates(ReadingRateTable qmx400);

}  // namespace dmm
