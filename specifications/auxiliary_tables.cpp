/*
 * Builds the tables that stand beside the per-range accuracy data: temperature, power, counter
 * gate times and reading rates. The make functions assemble a fresh value from literals. The
 * derive functions take a finished QMX400 table by value, change what differs on the QMX300 and
 * return it, so the QMX400 table has to be built first and the caller's own copy stays as it was.
 */
#include <cmath>

#include "specifications/errors.h"
#include "specifications/tables.h"

namespace dmm {
namespace {

// Filled during static initialisation, which must have run before either temperature builder below
// copies it.
const std::vector<std::string> kPlatinumSensors = {"PT100", "PT500", "PT1000"};
constexpr const char* kPlatinumMethod = "Resistance measurement with platinum sensor";

}  // namespace

TemperatureSpecification make_kv7140_temperature_specifications() {
    return {
        .supported = true,
        .accuracy_calculation_available = false,
        .unit = "°C",
        .measurement_method = kPlatinumMethod,
        .sensor_types = kPlatinumSensors,
        .connections = std::vector<std::string>{"2-wire", "4-wire"},
        .resolution_c = 0.1,
        .overload_protection = "1000 V",
        .note = "The KV7140 datasheet does not provide a separate temperature accuracy specification.",
    };
}

TemperatureSpecification make_qmx400_temperature_specifications() {
    return {
        .supported = true,
        .accuracy_calculation_available = false,
        .unit = "°C",
        .measurement_method = kPlatinumMethod,
        .sensor_types = kPlatinumSensors,
        .connections = std::nullopt,
        .resolution_c = 0.1,
        .overload_protection = std::nullopt,
        .note =
            "The QMX400 datasheet does not provide a separate temperature accuracy table in the supplied "
            "specifications.",
    };
}

TemperatureSpecification derive_qmx300_temperature_specifications(TemperatureSpecification qmx400) {
    qmx400.note =
        "The QMX300 datasheet does not provide a separate temperature accuracy table in the supplied "
        "specifications.";
    return qmx400;
}

PowerSpecification make_kv7140_power_specifications() {
    // The braces fill the fields by position, so swapping the two leading booleans would still
    // compile.
    return {true, false, "W", "DC power derived from voltage and current",
            "No independent power accuracy table is provided."};
}

PowerSpecification make_qmx400_power_specifications() {
    return {true, false, "W", "Power derived from voltage and current",
            "No independent power accuracy table is provided."};
}

GateTimeTable make_frequency_counter_resolution() {
    // Resolution is the reciprocal of the gate time: 0.1 s gives 1 / 0.1 = 10 Hz. The display
    // limit is the largest six-digit value that is a multiple of it, here 999990.
    return {
        // setting   time (s)  display range (Hz)  resolution (Hz)
        {"Slow", {1.0, 999999.0, 1.0}},
        {"Medium", {0.1, 999990.0, 10.0}},
        {"Fast", {0.01, 999900.0, 100.0}},
    };
}

ReadingRateTable make_qmx400_reading_rates() {
    // Slow, Medium and Fast of the functions that have the three settings.
    const auto three_speeds = [](int fast_readings_per_second) {
        // Slow and Medium keep 5 and 10 readings per second; the argument sets Fast alone, which
        // drops to 50 for 2-wire and 25 for 4-wire resistance.
        return OrderedMap<ReadingRate>{
            {"Slow", {"6½", 2000000, 5}},
            {"Medium", {"5½", 200000, 10}},
            {"Fast", {"5½", 200000, fast_readings_per_second}},
        };
    };
    return {
        {"AC Voltage", three_speeds(200)},
        {"DC Voltage", three_speeds(200)},
        {"AC Current", three_speeds(200)},
        {"DC Current", three_speeds(200)},
        {"Resistance (2-wire)", three_speeds(50)},
        {"Resistance (4-wire)", three_speeds(25)},
        {"Frequency",
         {
             {"Slow", {"7", 9999999, 1}},
             {"Medium", {"6", 999999, 10}},
             {"Fast", {"5", 99999, 100}},
         }},
        {"Diode", {{"Default", {"5½", 200000, 10}}}},
        {"Continuity", {{"Default", {"5½", 200000, 200}}}},
        {"Temperature", {{"Default", {"5", 99999, 10}}}},
    };
}

// The QMX300 resolves one digit less at the same reading rates.
ReadingRateTable derive_qmx300_reading_rates(ReadingRateTable qmx400) {
    // Needs a key for each digit text used in the QMX400 table. "4½" and "4" are results but not
    // keys, so running an already derived table through again throws.
    const OrderedMap<std::string> one_digit_less = {
        {"6½", "5½"}, {"5½", "4½"}, {"7", "6"}, {"6", "5"}, {"5", "4"},
    };
    for (auto& [rate_key, settings] : qmx400) {
        for (auto& [setting, rate] : settings) {
            // Looked up once per rate, so "6½" becomes "5½" and is not carried on to "4½".
            const std::string* digits = one_digit_less.find(rate.resolution_digits);
            if (digits == nullptr) {
                throw DataDefectError("no QMX300 resolution for \"" + rate.resolution_digits + "\"");
            }
            // Counts shrink with the digits: 2000000 becomes 200000, and 9999999 / 10 = 999999.9
            // is floored to 999999.
            rate.resolution_digits = *digits;
            // The datasheet gives the temperature display as 999.9, not a count.
            rate.display_counts = rate_key == "Temperature" ? 999.9 : std::floor(rate.display_counts / 10.0);
        }
    }
    return qmx400;
}

}  // namespace dmm
