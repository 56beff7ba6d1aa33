#pragma once

// The QMX300's named tables. The tables themselves live in qmx300.cpp; each name refers into them,
// and the data is built on first use, so a static initialiser that includes this header may read it.

#include "specifications/instruments/instrument_tables.h"

namespace dmm {

namespace detail {
const InstrumentTables& qmx300_tables();
}  // namespace detail

inline const GeneralSpecification& QMX300_GENERAL_SPECIFICATIONS = detail::qmx300_tables().general;
inline const FunctionMap& QMX300_ALL_SPECIFICATIONS = detail::qmx300_tables().all_specifications;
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
    detail::qmx300_tables().temperature;
inline const PowerSpecification& QMX300_POWER_SPECIFICATIONS = detail::qmx300_tables().power;
inline const GateTimeTable& QMX300_FREQUENCY_COUNTER_RESOLUTION =
    *detail::qmx300_tables().frequency_counter_resolution;
inline const ReadingRateTable& QMX300_READING_RATES = *detail::qmx300_tables().reading_rates;

}  // namespace dmm
