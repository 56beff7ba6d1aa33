#include "uncertainty/repeated_readings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "specifications/errors.h"

namespace dmm {

RepeatedReadings summarise_readings(std::span<const double> readings) {
    if (readings.size() < 2) {
        throw InvalidValueError("Repeatability needs at least two readings; " +
                                std::to_string(readings.size()) + (readings.size() == 1 ? " was" : " were") +
                                " given.");
    }
    // Two passes: the mean first, then the squares of the deviations from it, so that readings sharing
    // their leading digits keep the digits they differ in; the sum of the deviations, zero but for
    // rounding, corrects what rounding of the mean left. Halved terms keep the sum of two readings near
    // the largest double finite.
    double half_sum = 0.0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (!std::isfinite(readings[i])) {
            throw InvalidValueError("Reading " + std::to_string(i + 1) + " is not a finite number.");
        }
        half_sum += 0.5 * readings[i];
    }
    const std::size_t count = readings.size();
    const double mean = half_sum / static_cast<double>(count) * 2.0;
    double squares = 0.0;     // Σ (x − x̄)²
    double deviations = 0.0;  // Σ (x − x̄)
    for (const double reading : readings) {
        const double deviation = reading - mean;
        squares += deviation * deviation;
        deviations += deviation;
    }
    squares -= deviations * deviations / static_cast<double>(count);
    const double n = static_cast<double>(count);
    const double deviation = std::sqrt(std::max(0.0, squares) / (n - 1.0));
    if (!std::isfinite(deviation) || !std::isfinite(mean)) {
        throw InvalidValueError(
            "The readings are too far apart for their standard deviation to be a finite number.");
    }
    return {.count = count,
            .mean = mean,
            .standard_deviation = deviation,
            .standard_uncertainty = deviation / std::sqrt(n),
            .degrees_of_freedom = n - 1.0};
}

UncertaintyComponent repeatability_component(const RepeatedReadings& readings) {
    return {.source = ComponentSource::repeatability,
            .value = readings.standard_uncertainty,
            .distribution = Distribution::normal,
            .degrees_of_freedom = readings.degrees_of_freedom};
}

}  // namespace dmm
