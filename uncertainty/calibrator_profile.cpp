#include "uncertainty/calibrator_profile.h"

#include <algorithm>
#include <cmath>

#include "specifications/errors.h"
#include "specifications/registry.h"
#include "text/text_format.h"
#include "text/value_text.h"

namespace dmm {
namespace {

const CalibratorFunction& function_of(const CalibratorProfile& profile, std::string_view function) {
    for (const CalibratorFunction& entry : profile.functions) {
        if (entry.function == function) return entry;
    }
    throw InvalidValueError("The calibrator profile " + dmm::quoted(profile.model) + " has no " +
                            std::string(function) + " function.");
}

bool holds(const OutputBand& band, double frequency_hz) {
    return frequency_hz >= band.minimum_hz && frequency_hz <= band.maximum_hz;
}

// The band of the range holding the frequency; the lower band where two share a boundary.
const OutputBand* band_for(const OutputRange& range, double frequency_hz) {
    for (const OutputBand& band : range.bands) {
        if (holds(band, frequency_hz)) return &band;
    }
    return nullptr;
}

std::string frequency_text(double frequency_hz) { return format_general(frequency_hz) + " Hz"; }

}  // namespace

const OutputRange& choose_output_range(const CalibratorProfile& profile, std::string_view function,
                                       double output, std::optional<double> frequency_hz) {
    const CalibratorFunction& entry = function_of(profile, function);
    const FunctionInformation* information = FUNCTION_INFORMATION.find(function);
    const bool ac = information != nullptr && information->requires_frequency;
    if (ac && !(frequency_hz && std::isfinite(*frequency_hz))) {
        throw InvalidValueError("The reference of a " + std::string(function) +
                                " point needs its frequency.");
    }
    const double magnitude = std::abs(output);
    const OutputRange* lowest = nullptr;
    for (const OutputRange& range : entry.ranges) {
        if (!(magnitude >= range.minimum && magnitude <= range.maximum)) continue;
        if (ac && band_for(range, *frequency_hz) == nullptr) continue;
        if (lowest == nullptr || range.maximum < lowest->maximum) lowest = &range;
    }
    if (lowest == nullptr) {
        throw InvalidValueError(
            "No " + std::string(function) + " range of the calibrator profile " + dmm::quoted(profile.model) +
            " holds " +
            format_value_in_sentence(output, information != nullptr ? information->base_unit : "") +
            (ac ? " at " + frequency_text(*frequency_hz) : std::string()) + ".");
    }
    return *lowest;
}

ReferenceContribution reference_contribution(const CalibratorProfile& profile, const ReferencePoint& point) {
    if (!std::isfinite(point.output)) throw InvalidValueError("The reference is not a finite number.");
    const OutputRange& range = choose_output_range(profile, point.function, point.output, point.frequency_hz);
    const OutputBand* band =
        range.bands.empty() ? nullptr : band_for(range, point.frequency_hz.value_or(-1.0));
    if (!range.bands.empty() && band == nullptr) {
        throw InvalidValueError("The " + range.label + " range has no band for the point's frequency.");
    }
    const std::vector<PeriodSpecification>& table =
        band == nullptr ? range.specifications : band->specifications;
    const auto stated = std::find_if(table.begin(), table.end(), [&](const PeriodSpecification& entry) {
        return entry.period == point.period;
    });
    if (stated == table.end()) {
        throw InvalidValueError("The " + range.label + " range of the calibrator profile " +
                                dmm::quoted(profile.model) + " states no specification for the period " +
                                dmm::quoted(point.period) + ".");
    }
    const double magnitude = std::abs(point.output);
    double half_width = stated->specification.ppm / 1e6 * magnitude + stated->specification.floor;

    if (point.temperature_c) {
        const double outside =
            std::abs(*point.temperature_c - profile.calibration_temperature_c) - profile.temperature_band_c;
        if (!std::isfinite(outside)) throw InvalidValueError("The temperature is not a finite number.");
        if (outside > 0.0) {
            if (!range.temperature_coefficient) {
                throw InvalidValueError("The calibrator profile " + dmm::quoted(profile.model) +
                                        " states no temperature coefficient for the " + range.label +
                                        " range, and its specification holds only within " +
                                        format_general(profile.calibration_temperature_c) + " ± " +
                                        format_general(profile.temperature_band_c) + " °C.");
            }
            const OutputSpecification& coefficient = *range.temperature_coefficient;
            half_width += outside * (coefficient.ppm / 1e6 * magnitude + coefficient.floor);
        }
    }

    ReferenceContribution contribution{range.label, point.period, half_width, {}};
    contribution.component = {.source = ComponentSource::reference, .value = half_width};
    if (profile.distribution == Distribution::rectangular) {
        contribution.component.distribution = Distribution::rectangular;
    } else {
        contribution.component.confidence_level = profile.confidence_level;
    }
    return contribution;
}

}  // namespace dmm
