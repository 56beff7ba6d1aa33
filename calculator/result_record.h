#pragma once

// How calculate_accuracy builds its result record from the finished numbers, in one place so that the
// engine benchmark's record-only yardstick builds exactly the record the engine builds. The warnings
// are left to the engine: most calls have none.

#include <optional>
#include <string_view>

#include "calculator/calculator.h"

namespace dmm::detail {

inline AccuracyResult result_record(const ErrorContributions& errors, double measured_value,
                                    std::optional<double> reference_value, double temperature_deviation,
                                    const EffectiveSpecification& effective,
                                    const GeneralSpecification& general,
                                    std::optional<std::string_view> band_label) {
    // Declared, then filled member by member: value-initialising the 300-byte record zeroed all of it
    // first, and initialising it with every member named makes the compiler do the same.
    AccuracyResult result;
    result.reading_error = errors.reading;
    result.range_error = errors.range;
    result.temperature_reading_error = errors.temperature_reading;
    result.temperature_range_error = errors.temperature_range;
    result.additional_error = errors.additional;
    result.total_error = errors.total;
    result.minimum_value = measured_value - errors.total;
    result.maximum_value = measured_value + errors.total;
    result.temperature_deviation = temperature_deviation;
    result.unit = effective.unit();
    // The registry keys each profile by its general specification's instrument field and matches the
    // name exactly, so that field is the caller's text; copied from a string, not from a view, it takes
    // the short assignment instead of the general replace.
    result.instrument_key = general.instrument;
    result.instrument_display_name = general.display_name;
    result.reference_temperature_min_c = general.valid_temperature_min_c;
    result.reference_temperature_max_c = general.valid_temperature_max_c;
    result.effective_reading_accuracy = effective.reading_accuracy;
    result.effective_range_accuracy = effective.range_accuracy;
    result.low_level_rule_applied = effective.low_level_rule_applied.value_or(false);
    if (reference_value) {
        result.difference = measured_value - *reference_value;
        result.passed = result.minimum_value <= *reference_value && *reference_value <= result.maximum_value;
    }
    if (band_label) result.frequency_band.emplace(*band_label);
    return result;
}

}  // namespace dmm::detail
