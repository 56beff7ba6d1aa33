#include "specifications/instruments/shared_tables.h"

// The frequency counter, the secondary function of the AC ranges: its limits and its gate times, the
// same on every instrument.

namespace dmm {
namespace {

// The counter has no range value: its readings are bounded by the frequency limits instead.
RangeTable make_frequency_counter_specifications() {
    const auto counter = [](double frequency_max_hz) {
        RangeSpecification range;
        range.unit = "Hz";
        range.reading_accuracy = 0.01;
        range.range_accuracy = 0.0;
        range.temp_reading = 0.005;
        range.temp_range = 0.0;
        range.frequency_min_hz = 5.0;
        range.frequency_max_hz = frequency_max_hz;
        return range;
    };
    RangeTable result = {
        // clang-format off
        {"AC Voltage - all ranges",     counter(700000.0)},
        {"AC Current - 20 mA / 200 mA", counter(10000.0)},
        {"AC Current - 2 A / 10 A",     counter(5000.0)},
        // clang-format on
    };
    result.at("AC Voltage - all ranges").input_sensitivity =
        ">7.5% of full scale from 5 Hz to 400 kHz; >20% of full scale from 400 kHz to 700 kHz";
    return result;
}

GateTimeTable make_frequency_counter_resolution() {
    return {
        // setting   time (s)  display range (Hz)  resolution (Hz)
        {"Slow", {1.0, 999999.0, 1.0}},
        {"Medium", {0.1, 999990.0, 10.0}},
        {"Fast", {0.01, 999900.0, 100.0}},
    };
}

}  // namespace

namespace detail {

const RangeTable& frequency_counter_table() {
    static const RangeTable table = make_frequency_counter_specifications();
    return table;
}

const GateTimeTable& frequency_counter_resolution_table() {
    static const GateTimeTable table = make_frequency_counter_resolution();
    return table;
}

}  // namespace detail
}  // namespace dmm
