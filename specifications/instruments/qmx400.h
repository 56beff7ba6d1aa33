#pragma once

// The QMX400's named tables. The tables themselves live in qmx400.cpp; each name refers into them,
// and the data is built on first use, so a static initialiser that includes this header may read it.

#include "specifications/instruments/instrument_tables.h"

namespace dmm {

namespace detail {
const InstrumentTables& qmx400_tables();
}  // namespace detail

inline const GeneralSpecification& QMX400_GENERAL_SPECIFICATIONS = detail::qmx400_tables().general;
inline const FunctionMap& QMX400_ALL_SPECIFICATIONS = detail::qmx400_tables().all_specifications;
inline const RangeTable& QMX400_DC_VOLTAGE_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("DC Voltage");
inline const RangeTable& QMX400_RESISTANCE_SPECIFICATIONS =
    QMX400_ALL_SPECIFICATIONS.at("Resistance (2/4-wire)");
inline const RangeTable& QMX400_DC_CURRENT_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("DC Current");
inline const RangeTable& QMX400_CONTINUITY_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("Continuity");
inline const RangeTable& QMX400_DIODE_TEST_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("Diode Test");
inline const RangeTable& QMX400_AC_VOLTAGE_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("AC Voltage");
inline const RangeTable& QMX400_AC_CURRENT_SPECIFICATIONS = QMX400_ALL_SPECIFICATIONS.at("AC Current");
inline const TemperatureSpecification& QMX400_TEMPERATURE_SPECIFICATIONS =
    detail::qmx400_tables().temperature;
inline const PowerSpecification& QMX400_POWER_SPECIFICATIONS = detail::qmx400_tables().power;
inline const ReadingRateTable& QMX400_READING_RATES = *detail::qmx400_tables().reading_rates;

}  // namespace dmm
