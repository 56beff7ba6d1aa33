#include "specifications/instruments/qmx300.h"

#include <cmath>

#include "specifications/errors.h"
#include "specifications/instruments/builders.h"
#include "specifications/instruments/qmx400.h"

// The QMX300: the QMX400 of the same series datasheet with other DC voltage and DC current
// accuracies, counter sensitivity and resolution. Every table is a deep copy of the finished QMX400
// (or shared) table with its differences applied; the table copied from keeps its values.

namespace dmm {
namespace {

GeneralSpecification general_specifications(GeneralSpecification qmx400) {
    qmx400.instrument = "QMX300";
    qmx400.display_name = "Norvik QMX300";
    qmx400.display_digits = "5½";
    return qmx400;
}

RangeTable dc_voltage_specifications(RangeTable qmx400) {
    datasheet::override_accuracies(qmx400, {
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

RangeTable dc_current_specifications(RangeTable qmx400) {
    datasheet::override_accuracies(qmx400, {
                                               // clang-format off
                                               // range   reading  range
                                               {"20 mA",  0.05,    0.01},
                                               {"200 mA", 0.05,    0.01},
                                               {"2 A",    0.25,    0.07},
                                               {"10 A",   0.25,    0.07},
                                               // clang-format on
                                           });
    return qmx400;
}

RangeTable frequency_counter_specifications(RangeTable base) {
    for (auto& [label, range] : base) {
        range.input_sensitivity =
            ">10% of full scale from 5 Hz to 400 kHz; >25% of full scale from 400 kHz to 700 kHz";
    }
    return base;
}

FunctionMap function_map(const FunctionMap& qmx400) {
    return datasheet::function_map(
        dc_voltage_specifications(qmx400.at("DC Voltage")), qmx400.at("Resistance (2/4-wire)"),
        dc_current_specifications(qmx400.at("DC Current")), qmx400.at("Continuity"), qmx400.at("Diode Test"),
        qmx400.at("AC Voltage"), qmx400.at("AC Current"),
        frequency_counter_specifications(detail::frequency_counter_table()), detail::capacitance_table());
}

TemperatureSpecification temperature_specifications(TemperatureSpecification qmx400) {
    qmx400.note =
        "The QMX300 datasheet does not provide a separate temperature accuracy table in the supplied "
        "specifications.";
    return qmx400;
}

// The QMX300 resolves one digit less at the same reading rates.
ReadingRateTable reading_rates(ReadingRateTable qmx400) {
    const OrderedMap<std::string> one_digit_less = {
        {"6½", "5½"}, {"5½", "4½"}, {"7", "6"}, {"6", "5"}, {"5", "4"},
    };
    for (auto& [rate_key, settings] : qmx400) {
        for (auto& [setting, rate] : settings) {
            const std::string* digits = one_digit_less.find(rate.resolution_digits);
            if (digits == nullptr) {
                throw DataDefectError("no QMX300 resolution for \"" + rate.resolution_digits + "\"");
            }
            rate.resolution_digits = *digits;
            // The datasheet gives the temperature display as 999.9, not a count.
            rate.display_counts = rate_key == "Temperature" ? 999.9 : std::floor(rate.display_counts / 10.0);
        }
    }
    return qmx400;
}

}  // namespace

const InstrumentTables& detail::qmx300_tables() {
    // Through the accessors, not the named tables: this may run before the names are bound.
    const InstrumentTables& qmx400 = detail::qmx400_tables();
    static const InstrumentTables tables{
        .general = general_specifications(qmx400.general),
        .all_specifications = function_map(qmx400.all_specifications),
        .temperature = temperature_specifications(qmx400.temperature),
        .power = qmx400.power,
        .frequency_counter_resolution = detail::frequency_counter_resolution_table(),
        .reading_rates = reading_rates(*qmx400.reading_rates),
    };
    return tables;
}

// Registered in instrument_list.inc.
namespace instruments {
InstrumentProfile qmx300_profile() { return profile_of(detail::qmx300_tables()); }
}  // namespace instruments

}  // namespace dmm
