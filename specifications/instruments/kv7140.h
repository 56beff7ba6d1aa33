#pragma once

// The KV7140's named tables. The tables themselves live in kv7140.cpp; each name refers into them,
// and the data is built on first use, so a static initialiser that includes this header may read it.

#include "specifications/instruments/instrument_tables.h"

namespace dmm {

namespace detail {
const InstrumentTables& kv7140_tables();
}  // namespace detail

inline const GeneralSpecification& KV7140_GENERAL_SPECIFICATIONS = detail::kv7140_tables().general;
inline const FunctionMap& KV7140_ALL_SPECIFICATIONS = detail::kv7140_tables().all_specifications;
inline const RangeTable& KV7140_DC_VOLTAGE_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("DC Voltage");
inline const RangeTable& KV7140_RESISTANCE_SPECIFICATIONS =
    KV7140_ALL_SPECIFICATIONS.at("Resistance (2/4-wire)");
inline const RangeTable& KV7140_DC_CURRENT_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("DC Current");
inline const RangeTable& KV7140_CONTINUITY_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("Continuity");
inline const RangeTable& KV7140_DIODE_TEST_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("Diode Test");
inline const RangeTable& KV7140_AC_VOLTAGE_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("AC Voltage");
inline const RangeTable& KV7140_AC_CURRENT_SPECIFICATIONS = KV7140_ALL_SPECIFICATIONS.at("AC Current");
inline const TemperatureSpecification& KV7140_TEMPERATURE_SPECIFICATIONS =
    detail::kv7140_tables().temperature;
inline const PowerSpecification& KV7140_POWER_SPECIFICATIONS = detail::kv7140_tables().power;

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
