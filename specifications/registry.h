#pragma once

#include <string>
#include <string_view>

#include "specifications/model.h"

namespace dmm {

namespace detail {

// Every table, built once, in the order of the members, on first use. The QMX300 tables are deep
// copies of the finished QMX400 (or base) tables with their overrides applied.
struct SpecificationData {
    SpecificationData();

    // Shared by every instrument.
    FunctionInformationTable function_information;
    UnitOptions unit_options;
    FrequencyBands ac_voltage_frequency_bands;
    FrequencyBands ac_current_frequency_bands;
    RangeTable frequency_counter_specifications;
    GateTimeTable frequency_counter_resolution;
    RangeTable capacitance_specifications;

    // The function maps own their range tables; the named tables below refer into them.
    GeneralSpecification kv7140_general;
    FunctionMap kv7140_all;
    TemperatureSpecification kv7140_temperature;
    PowerSpecification kv7140_power;

    GeneralSpecification qmx400_general;
    FunctionMap qmx400_all;
    TemperatureSpecification qmx400_temperature;
    PowerSpecification qmx400_power;
    ReadingRateTable qmx400_reading_rates;

    GeneralSpecification qmx300_general;
    FunctionMap qmx300_all;
    TemperatureSpecification qmx300_temperature;
    PowerSpecification qmx300_power;
    GateTimeTable qmx300_frequency_counter_resolution;
    ReadingRateTable qmx300_reading_rates;

    InstrumentProfiles instrument_profiles;
    OrderedMap<std::string> instrument_display_names;
};

// Built on first call, so any static initialiser that includes this header may read the registry.
const SpecificationData& specification_data();

}  // namespace detail

// The registry, in the order the user sees the instruments.
inline const InstrumentProfiles& INSTRUMENT_PROFILES = detail::specification_data().instrument_profiles;
inline const OrderedMap<std::string>& INSTRUMENT_DISPLAY_NAMES =
    detail::specification_data().instrument_display_names;

// The profile registered under exactly this key; InvalidValueError for any other text.
const InstrumentProfile& get_instrument_profile(std::string_view instrument_name);

// Shared tables.
inline const FunctionInformationTable& FUNCTION_INFORMATION =
    detail::specification_data().function_information;
inline const UnitOptions& UNIT_OPTIONS = detail::specification_data().unit_options;
inline const FrequencyBands& AC_VOLTAGE_FREQUENCY_BANDS =
    detail::specification_data().ac_voltage_frequency_bands;
inline const FrequencyBands& AC_CURRENT_FREQUENCY_BANDS =
    detail::specification_data().ac_current_frequency_bands;
// Base tables: every instrument holds its own copy of these.
inline const RangeTable& FREQUENCY_COUNTER_SPECIFICATIONS =
    detail::specification_data().frequency_counter_specifications;
inline const RangeTable& CAPACITANCE_SPECIFICATIONS = detail::specification_data().capacitance_specifications;
inline const GateTimeTable& FREQUENCY_COUNTER_RESOLUTION =
    detail::specification_data().frequency_counter_resolution;

// KV7140.
inline const GeneralSpecification& KV7140_GENERAL_SPECIFICATIONS =
    detail::specification_data().kv7140_general;
inline const FunctionMap& KV7140_ALL_SPECIFICATIONS = detail::specification_data().kv7140_all;
inline const RangeTable& KV7140_DC_VOLTAGE_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("DC Voltage");
inline const RangeTable& KV7140_RESISTANCE_SPECIFICATIONS =
    KV7140_ALL_SPECIFICATIONS.at("Resistance (2/4-wire)");
inline const RangeTable& KV7140_DC_CURRENT_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("DC Current");
inline const RangeTable& KV7140_CONTINUITY_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("Continuity");
inline const RangeTable& KV7140_DIODE_TEST_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("Diode Test");
inline const RangeTable& KV7140_AC_VOLTAGE_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("AC Voltage");
inline const RangeTable& KV7140_AC_CURRENT_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("AC Current");
inline const TemperatureSpecification& KV7140_TEMPERATURE_SPECIFICATIONS =
    detail::specification_data().kv7140_temperature;
inline const PowerSpecification& KV7140_POWER_SPECIFICATIONS = detail::specification_data().kv7140_power;

// QMX300.
inline const GeneralSpecification& QMX300_GENERAL_SPECIFICATIONS =
    detail::specification_data().qmx300_general;
inline const FunctionMap& QMX300_ALL_SPECIFICATIONS = detail::specification_data().qmx300_all;
inline const RangeTable& QMX300_DC_VOLTAGE_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("DC Voltage");
inline const RangeTable& QMX300_RESISTANCE_SPECIFICATIONS =
    QMX300_ALL_SPECIFICATIONS.at("Resistance (2/4-wire)");
inline const RangeTable& QMX300_DC_CURRENT_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("DC Current");
inline const RangeTable& QMX300_CONTINUITY_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("Continuity");
inline const RangeTable& QMX300_DIODE_TEST_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("Diode Test");
inline const RangeTable& QMX300_AC_VOLTAGE_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("AC Voltage");
inline const RangeTable& QMX300_AC_CURRENT_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("AC Current");
inline const RangeTable& QMX300_FREQUENCY_COUNTER_SPECIFICATIONS =
    QMX300_ALL_SPECIFICATIONS.at("Frequency Counter");
inline const RangeTable& QMX300_CAPACITANCE_SPECIFICATIONS = QMX300_ALL_SPECIFICATIONS.at("Capacitance");
inline const TemperatureSpecification& QMX300_TEMPERATURE_SPECIFICATIONS =
    detail::specification_data().qmx300_temperature;
inline const PowerSpecification& QMX300_POWER_SPECIFICATIONS = detail::specification_data().qmx300_power;
inline const GateTimeTable& QMX300_FREQUENCY_COUNTER_RESOLUTION =
    detail::specification_data().qmx300_frequency_counter_resolution;
inline const ReadingRateTable& QMX300_READING_RATES = detail::specification_data().qmx300_reading_rates;

// QMX400.
inline const GeneralSpecification& QMX400_GENERAL_SPECIFICATIONS =
    detail::specification_data().qmx400_general;
inline const FunctionMap& QMX400_ALL_SPECIFICATIONS = detail::specification_data().qmx400_all;
inline const RangeTable& QMX400_DC_VOLTAGE_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("DC Voltage");
inline const RangeTable& QMX400_RESISTANCE_SPECIFICATIONS =
    QMX400_ALL_SPECIFICATIONS.at("Resistance (2/4-wire)");
inline const RangeTable& QMX400_DC_CURRENT_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("DC Current");
inline const RangeTable& QMX400_CONTINUITY_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("Continuity");
inline const RangeTable& QMX400_DIODE_TEST_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("Diode Test");
inline const RangeTable& QMX400_AC_VOLTAGE_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("AC Voltage");
inline const RangeTable& QMX400_AC_CURRENT_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("AC Current");
inline const TemperatureSpecification& QMX400_TEMPERATURE_SPECIFICATIONS =
    detail::specification_data().qmx400_temperature;
inline const PowerSpecification& QMX400_POWER_SPECIFICATIONS = detail::specification_data().qmx400_power;
inline const ReadingRateTable& QMX400_READING_RATES = detail::specification_data().qmx400_reading_rates;

// Names from the time the KV7140 was the only instrument: the KV7140 tables themselves.
inline const GeneralSpecification& GENERAL_SPECIFICATIONS = KV7140_GENERAL_SPECIFICATIONS;
inline const RangeTable& DC_VOLTAGE_SPECIFICATIONS = KV7140_DC_VOLTAGE_SPECIFICATIONS;
inline const RangeTable& RESISTANCE_SPECIFICATIONS = KV7140_RESISTANCE_SPECIFICATIONS;
inline const RangeTable& DC_CURRENT_SPECIFICATIONS = KV7140_DC_CURRENT_SPECIFICATIONS;
inline const RangeTable& CONTINUITY_SPECIFICATIONS = KV7140_CONTINUITY_SPECIFICATIONS;
inline const RangeTable& DIODE_TEST_SPECIFICATIONS = KV7140_DIODE_TEST_SPECIFICATIONS;
inline const RangeTable& AC_VOLTAGE_SPECIFICATIONS = KV7140_AC_VOLTAGE_SPECIFICATIONS;
inline const RangeTable& AC_CURRENT_SPECIFICATIONS = KV7140_AC_CURRENT_SPECIFICATIONS;
inline const TemperatureSpecification& TEMPERATURE_SPECIFICATIONS = KV7140_TEMPERATURE_SPECIFICATIONS;
inline const PowerSpecification& POWER_SPECIFICATIONS = KV7140_POWER_SPECIFICATIONS;
inline const FunctionMap& ALL_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS;

}  // namespace dmm
