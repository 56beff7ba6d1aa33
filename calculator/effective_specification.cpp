#include <string>
#include <tuple>

#include "calculator/calculator.h"
#include "text/text_format.h"

namespace dmm {
namespace {

constexpr std::string_view kDefaultLowLevelNote = "The low-level AC range contribution was applied.";

// Of two bands that share a boundary frequency the one with the larger coefficients wins.
auto band_key(const FrequencyBand& band) {
    return std::make_tuple(band.reading_accuracy + band.range_accuracy, band.reading_accuracy,
                           band.range_accuracy);
}

bool excludes(const FrequencyBand& band, std::string_view selected_range) {
    if (!band.excluded_ranges) return false;
    for (const std::string& excluded : *band.excluded_ranges) {
        if (excluded == selected_range) return true;
    }
    return false;
}

// Why no band was found: the frequency lies outside every band, or every band that holds it excludes
// the range. Out of line, so that the search itself stays small enough to be inlined.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_frequency(const FrequencyBands& bands,
                                                             std::string_view selected_range,
                                                             double frequency_hz) {
    bool any_match = false;
    for (const FrequencyBand& band : bands) {
        if (band.frequency_min_hz <= frequency_hz && frequency_hz <= band.frequency_max_hz) any_match = true;
    }
    if (!any_match) {
        double minimum_supported = bands.front().frequency_min_hz;
        double maximum_supported = bands.front().frequency_max_hz;
        for (const FrequencyBand& band : bands) {
            if (band.frequency_min_hz < minimum_supported) minimum_supported = band.frequency_min_hz;
            if (band.frequency_max_hz > maximum_supported) maximum_supported = band.frequency_max_hz;
        }
        throw InvalidValueError("The entered frequency is outside the supported interval of " +
                                format_general(minimum_supported) + " Hz to " +
                                format_general(maximum_supported) + " Hz.");
    }
    std::vector<std::string> labels;
    for (const FrequencyBand& band : bands) {
        if (band.frequency_min_hz <= frequency_hz && frequency_hz <= band.frequency_max_hz) {
            labels.push_back(band.label);
        }
    }
    throw InvalidValueError("The frequency band " + join(labels, ", ") + " is not valid for the " +
                            std::string(selected_range) + " range.");
}

[[noreturn, gnu::cold, gnu::noinline]] void refuse(const char* sentence) {
    throw InvalidValueError(sentence);
}

inline const FrequencyBand& select_band(const RangeSpecification& specification,
                                        std::string_view selected_range, double frequency_hz) {
    if (!specification.frequency_bands || specification.frequency_bands->empty()) {
        refuse("No frequency specifications are available for the selected measurement.");
    }
    const FrequencyBands& bands = *specification.frequency_bands;
    const FrequencyBand* selected = nullptr;
    for (const FrequencyBand& band : bands) {
        if (!(band.frequency_min_hz <= frequency_hz && frequency_hz <= band.frequency_max_hz)) continue;
        if (excludes(band, selected_range)) continue;
        if (selected == nullptr || band_key(band) > band_key(*selected)) selected = &band;
    }
    if (selected == nullptr) refuse_frequency(bands, selected_range, frequency_hz);
    return *selected;
}

}  // namespace

const FrequencyBand& find_frequency_band(const RangeSpecification& specification,
                                         std::string_view selected_range, double frequency_hz) {
    return select_band(specification, selected_range, frequency_hz);
}

std::string_view apply_frequency_band(EffectiveSpecification& effective, std::string_view selected_range,
                                      const std::optional<double>& frequency_hz,
                                      const std::optional<double>& measured_value) {
    const RangeSpecification& specification = *effective.record;
    if (!frequency_hz) refuse("Frequency is required for AC measurements.");
    if (*frequency_hz <= 0) refuse("Frequency must be greater than zero.");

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

EffectiveSpecificationAndBand build_effective_specification(const RangeSpecification& specification,
                                                            std::string_view selected_range,
                                                            const std::optional<double>& frequency_hz,
                                                            const std::optional<double>& measured_value) {
    // Built in place and returned as is: copying the finished pair costs more than the rest of the call.
    EffectiveSpecificationAndBand result{effective_specification_without_bands(specification), std::nullopt};
    if (specification.frequency_bands) {
        result.second = apply_frequency_band(result.first, selected_range, frequency_hz, measured_value);
    }
    return result;
}

}  // namespace dmm
