#pragma once

// Type A from repeated readings of one point: n ≥ 2 readings give their mean (the reading the meter's
// specification is checked against), the sample standard deviation s, the standard uncertainty of the
// mean s/√n with ν = n − 1 degrees of freedom, and the budget component made of them.

#include <cstddef>
#include <span>

#include "uncertainty/budget.h"

namespace dmm {

struct RepeatedReadings {
    std::size_t count = 0;              // n
    double mean = 0.0;                  // x̄
    double standard_deviation = 0.0;    // s, with n − 1 in the denominator
    double standard_uncertainty = 0.0;  // s/√n
    double degrees_of_freedom = 0.0;    // n − 1

    friend bool operator==(const RepeatedReadings&, const RepeatedReadings&) = default;
};

// The mean, then the squared deviations from it (two passes), so that readings sharing many leading
// digits (1000.000012, 1000.000015, …) keep the digits they differ in. InvalidValueError for fewer than two
// readings, a reading that is not finite ("Reading 3 is not a finite number."), or readings so far
// apart that s is not finite.
RepeatedReadings summarise_readings(std::span<const double> readings);

// "Repeatability": normal, u = s/√n (k = 1), ν = n − 1.
UncertaintyComponent repeatability_component(const RepeatedReadings& readings);

}  // namespace dmm
