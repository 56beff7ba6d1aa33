/*
 * Produces AC range tables whose accuracy sits in frequency bands instead of on the range itself.
 * Small helpers assemble the bands, function-local statics hold one finished list per function,
 * and the two range builders assign that list to each range they are given. Each builder ends by
 * attaching a warning to one range that must be present, and throws DataDefectError if the
 * caller's list lacks it.
 */
#include "specifications/errors.h"
#include "specifications/instruments/shared_tables.h"

// The frequency bands of the AC functions, the same on every instrument, and the builders of the AC
// range tables that carry them.

namespace dmm {
namespace {

// Six doubles in a row are easy to swap without a compile error, so keep the argument order in
// line with the column headings in the lists below. Low-level and exclusion fields keep their
// defaults.
FrequencyBand band(const char* label, double frequency_min_hz, double frequency_max_hz,
                   double reading_accuracy, double range_accuracy, double temp_reading, double temp_range) {
    FrequencyBand band;
    band.label = label;
    band.frequency_min_hz = frequency_min_hz;
    band.frequency_max_hz = frequency_max_hz;
    band.reading_accuracy = reading_accuracy;
    band.range_accuracy = range_accuracy;
    band.temp_reading = temp_reading;
    band.temp_range = temp_range;
    return band;
}

// At readings at or below threshold_fraction of the range value the range coefficient becomes range_accuracy.
FrequencyBand with_low_level_rule(FrequencyBand band, double threshold_fraction, double range_accuracy,
                                  const char* note) {
    // With a range value of 750 and a fraction of 0.2 the rule covers readings up to 150; there
    // 0.4% of range, 3.0, replaces 0.05%, 0.375.
    band.low_level_threshold_fraction_of_range = threshold_fraction;
    band.low_level_range_accuracy = range_accuracy;
    band.low_level_note = note;
    return band;
}

// The names are range labels, so they must match the keys of the range table for the exclusion to
// find its range.
FrequencyBand excluding(FrequencyBand band, std::vector<std::string> ranges) {
    band.excluded_ranges = std::move(ranges);
    return band;
}

// Returns a reference into the table, to be used while the table lives. The builder name serves
// only to make the error text traceable.
RangeSpecification& warning_range(RangeTable& table, const char* label, const char* builder) {
    RangeSpecification* range = table.find(label);
    if (range == nullptr) {
        throw DataDefectError(std::string(builder) + ": the range list has no \"" + label + "\" range");
    }
    return *range;
}

// Repeats the numbers 0.2, 0.4 and 0.05 of its band in words; change the text and the band
// together.
constexpr const char* kLowLevelNote040 =
    "At readings at or below 20% of the selected range, use 0.40% of range instead of 0.05% of range.";
constexpr const char* kLowLevelNote085 =
    "At readings at or below 20% of the selected range, use 0.85% of range instead of 0.05% of range.";

FrequencyBands make_ac_voltage_frequency_bands() {
    // clang-format off
    return {
        //   label               min Hz    max Hz     reading  range  temp/read  temp/range
        band("10 Hz - 20 Hz",    10.0,     20.0,      3.0,     0.05,  0.01,      0.01),
        band("20 Hz - 45 Hz",    20.0,     45.0,      1.5,     0.05,  0.01,      0.01),
        band("45 Hz - 20 kHz",   45.0,     20000.0,   0.3,     0.05,  0.01,      0.01),
        with_low_level_rule(
        band("20 kHz - 50 kHz",  20000.0,  50000.0,   1.0,     0.05,  0.02,      0.01), 0.2, 0.4,  kLowLevelNote040),
        with_low_level_rule(
        band("50 kHz - 100 kHz", 50000.0,  100000.0,  3.0,     0.05,  0.05,      0.01), 0.2, 0.85, kLowLevelNote085),
    };
    // clang-format on
}

FrequencyBands make_ac_current_frequency_bands() {
    // clang-format off
    return {
        //   label               min Hz    max Hz     reading  range  temp/read  temp/range
        band("20 Hz - 40 Hz",    20.0,     40.0,      1.5,     0.05,  0.01,      0.01),
        band("40 Hz - 1 kHz",    40.0,     1000.0,    0.5,     0.05,  0.01,      0.01),
        band("1 kHz - 5 kHz",    1000.0,   5000.0,    1.5,     0.05,  0.01,      0.01),
        excluding(
        band("5 kHz - 10 kHz",   5000.0,   10000.0,   2.5,     0.05,  0.01,      0.01), {"10 A"}),
    };
    // clang-format on
}

}  // namespace

namespace detail {

const FrequencyBands& ac_voltage_frequency_bands() {
    // Built on the first call, with thread-safe initialisation, and kept until the program ends,
    // so the returned reference can be held.
    static const FrequencyBands bands = make_ac_voltage_frequency_bands();
    return bands;
}

const FrequencyBands& ac_current_frequency_bands() {
    static const FrequencyBands bands = make_ac_current_frequency_bands();
    return bands;
}

}  // namespace detail

RangeTable _make_ac_voltage_specifications(const std::vector<AcVoltageRange>& ranges) {
    RangeTable result;
    for (const AcVoltageRange& entry : ranges) {
        // The range-level accuracy fields are left untouched, because the bands supply those
        // coefficients.
        RangeSpecification range;
        range.range_value = entry.range_value;
        range.unit = "V";
        range.input_impedance = "1 MΩ parallel <100 pF";
        range.frequency_bands = detail::ac_voltage_frequency_bands();
        result.insert_or_assign(entry.label, std::move(range));
    }
    // Must follow the loop, since the range has to exist first. An empty list throws here too.
    warning_range(result, "750 V", "_make_ac_voltage_specifications").warning =
        "For frequencies above 50 kHz, an appropriate measurement range must be selected manually.";
    return result;
}

RangeTable _make_ac_current_specifications(const std::vector<AcCurrentRange>& ranges) {
    RangeTable result;
    for (const AcCurrentRange& entry : ranges) {
        RangeSpecification range;
        range.range_value = entry.range_value;
        range.unit = "A";
        range.frequency_bands = detail::ac_current_frequency_bands();
        // A missing and an empty shunt text are treated alike: the field keeps its default, so no
        // blank text gets into the table.
        if (entry.shunt_resistance && !entry.shunt_resistance->empty()) {
            range.shunt_resistance = entry.shunt_resistance;
        }
        result.insert_or_assign(entry.label, std::move(range));
    }
    // The text restates the "10 A" exclusion of the 5 kHz - 10 kHz band and has to stay in step
    // with it.
    warning_range(result, "10 A", "_make_ac_current_specifications").warning =
        "The 5 kHz - 10 kHz specification does not apply to the 10 A range. Above 5 A, measure for a "
        "maximum of 30 seconds, followed by a pause longer than 30 seconds.";
    return result;
}

}  // namespace dmm
