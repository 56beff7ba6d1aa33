#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "calculator/frequency_band_selection.h"
#include "text/text_format.h"

namespace dmm {
namespace detail {

const FrequencyBand& select_band_with_exclusions(const FrequencyBands& bands, std::string_view selected_range,
                                                 double frequency_hz) {
    const auto excludes = [&](const FrequencyBand& band) {
        if (!band.excluded_ranges) return false;
        for (const std::string& excluded : *band.excluded_ranges) {
            if (excluded == selected_range) return true;
        }
        return false;
    };
    const FrequencyBand* selected = nullptr;
    for (const FrequencyBand& band : bands) {
        if (!(band.frequency_min_hz <= frequency_hz && frequency_hz <= band.frequency_max_hz)) continue;
        if (excludes(band)) continue;
        if (selected == nullptr || band_key(band) > band_key(*selected)) selected = &band;
    }
    if (selected == nullptr) refuse_frequency(bands, selected_range, frequency_hz);
    return *selected;
}

void refuse_band_search(const char* sentence) { throw InvalidValueError(sentence); }

void refuse_frequency(const FrequencyBands& bands, std::string_view selected_range, double frequency_hz) {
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

}  // namespace detail

const FrequencyBand& find_frequency_band(const RangeSpecification& specification,
                                         std::string_view selected_range, double frequency_hz) {
    return detail::select_band(specification, selected_range, frequency_hz);
}

std::string_view apply_frequency_band(EffectiveSpecification& effective, std::string_view selected_range,
                                      const std::optional<double>& frequency_hz,
                                      const std::optional<double>& measured_value) {
    return detail::apply_band(effective, selected_range, frequency_hz, measured_value);
}

EffectiveSpecificationAndBand build_effective_specification(const RangeSpecification& specification,
                                                            std::string_view selected_range,
                                                            const std::optional<double>& frequency_hz,
                                                            const std::optional<double>& measured_value) {
    // Built in place and returned as is: copying the finished pair costs more than the rest of the call.
    EffectiveSpecificationAndBand result{effective_specification_without_bands(specification), std::nullopt};
    if (specification.frequency_bands) {
        result.second = detail::apply_band(result.first, selected_range, frequency_hz, measured_value);
    }
    return result;
}

}  // namespace dmm
