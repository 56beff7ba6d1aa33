#pragma once

// The AC step of the effective specification, inline so that calculate_accuracy takes it into its own
// body: called out of line, it wrote the band's coefficients into the caller's record only for the
// caller to read them back at once, and that round trip through memory was a fifth of an AC call.
// The engine's own; everyone else uses build_effective_specification or find_frequency_band.

#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>

#include "calculator/calculator.h"

namespace dmm::detail {

// The refusals of the band search, out of line: building a sentence is rare, and keeping it out of the
// search lets the search be inlined.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_band_search(const char* sentence);
// Why no band was found: the frequency lies outside every band, or every band that holds it excludes
// the range.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_frequency(const FrequencyBands& bands,
                                                             std::string_view selected_range,
                                                             double frequency_hz);

inline constexpr std::string_view kDefaultLowLevelNote = "The low-level AC range contribution was applied.";

// The whole search, exclusions included, for a frequency that a band with a list of excluded ranges
// holds. Out of line: few bands have such a list, and its text comparisons cost the common search
// a frame of saved registers.
[[gnu::noinline]] const FrequencyBand& select_band_with_exclusions(const FrequencyBands& bands,
                                                                   std::string_view selected_range,
                                                                   double frequency_hz);

// Of two bands that share a boundary frequency the one with the larger coefficients wins.
inline auto band_key(const FrequencyBand& band) {
    return std::make_tuple(band.reading_accuracy + band.range_accuracy, band.reading_accuracy,
                           band.range_accuracy);
}

inline const FrequencyBand& select_band(const RangeSpecification& specification,
                                        std::string_view selected_range, double frequency_hz) {
    if (!specification.frequency_bands || specification.frequency_bands->empty()) {
        refuse_band_search("No frequency specifications are available for the selected measurement.");
    }
    const FrequencyBands& bands = *specification.frequency_bands;
    const FrequencyBand* selected = nullptr;
    for (const FrequencyBand& band : bands) {
        if (!(band.frequency_min_hz <= frequency_hz && frequency_hz <= band.frequency_max_hz)) continue;
        if (band.excluded_ranges) return select_band_with_exclusions(bands, selected_range, frequency_hz);
        if (selected == nullptr || band_key(band) > band_key(*selected)) selected = &band;
    }
    if (selected == nullptr) refuse_frequency(bands, selected_range, frequency_hz);
    return *selected;
}

// Selects the band, takes its coefficients into `effective` (built from an AC record) and applies the
// low-level rule; returns the band's label, which refers into the record.
inline std::string_view apply_band(EffectiveSpecification& effective, std::string_view selected_range,
                                   const std::optional<double>& frequency_hz,
                                   const std::optional<double>& measured_value) {
    const RangeSpecification& specification = *effective.record;
    if (!frequency_hz) refuse_band_search("Frequency is required for AC measurements.");
    if (*frequency_hz <= 0) refuse_band_search("Frequency must be greater than zero.");

    const FrequencyBand& band = select_band(specification, selected_range, *frequency_hz);
    effective.reading_accuracy = band.reading_accuracy;
    effective.range_accuracy = band.range_accuracy;
    effective.temp_reading = band.temp_reading;
    effective.temp_range = band.temp_range;
    effective.low_level_rule_applied = false;

    // Small readings on a large range: the datasheet replaces the range coefficient.
    if (band.low_level_threshold_fraction_of_range && band.low_level_range_accuracy &&
        specification.range_value && measured_value &&
        std::abs(*measured_value) <=
            *specification.range_value * *band.low_level_threshold_fraction_of_range) {
        effective.range_accuracy = *band.low_level_range_accuracy;
        effective.low_level_rule_applied = true;
        effective.low_level_note =
            band.low_level_note ? std::string_view(*band.low_level_note) : kDefaultLowLevelNote;
    }
    return band.label;
}

}  // namespace dmm::detail
