#include "uncertainty/repeated_readings.h"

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
    double mean = 0.0;
    double squares = 0.0;  // Σ (x − x̄)²
    std::size_t count = 0;
    for (const double reading : readings) {
        ++count;
        if (!std::isfinite(reading)) {
            throw InvalidValueError("Reading " + std::to_string(count) + " is not a finite number.");
        }
        const double before = mean;
        // x̄ + (x − x̄)/n overflows for two readings near the largest double of opposite sign; halving
        // both terms keeps it finite.
        mean = before + (0.5 * reading - 0.5 * before) / static_cast<double>(count) * 2.0;
        squares += (reading - before) * (reading - mean);
    }
    const double n = static_cast<double>(count);
    const double deviation = std::sqrt(squares / (n - 1.0));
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
    return normal_component("Repeatability", readings.standard_uncertainty, 1.0, readings.degrees_of_freedom);
}

}  // namespace dmm
