#include "uncertainty/coverage_factor.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numbers>

#include "specifications/errors.h"

namespace dmm {
namespace {

void check_probability(double coverage_probability) {
    if (!(coverage_probability > 0.0 && coverage_probability < 1.0)) {
        throw InvalidValueError("The coverage probability must lie between 0 % and 100 %, both excluded.");
    }
}

// The upper-tail probability (1 − p)/2 that both quantiles are taken at, formed without losing the
// digits of a p close to 1.
double upper_tail(double coverage_probability) { return 0.5 * (1.0 - coverage_probability); }

}  // namespace

double normal_coverage_factor(double coverage_probability) {
    check_probability(coverage_probability);
    // The quantile of 0.9545 lands within an ulp of 2 but not always on it; the default must give the
    // 2 that every record without degrees of freedom has always used.
    if (std::abs(coverage_probability - kDefaultCoverageProbability) <= 5e-7) return 2.0;
    return boost::math::quantile(boost::math::complement(boost::math::normal_distribution<double>(),
                                                         upper_tail(coverage_probability)));
}

double student_t_coverage_factor(double degrees_of_freedom, double coverage_probability) {
    check_probability(coverage_probability);
    if (!(degrees_of_freedom >= 1.0)) {
        throw InvalidValueError("The degrees of freedom must be at least 1.");
    }
    if (std::isinf(degrees_of_freedom)) return normal_coverage_factor(coverage_probability);
    return boost::math::quantile(boost::math::complement(
        boost::math::students_t_distribution<double>(degrees_of_freedom), upper_tail(coverage_probability)));
}

double rectangular_coverage_factor(double coverage_probability) {
    check_probability(coverage_probability);
    return coverage_probability * std::numbers::sqrt3;
}

}  // namespace dmm
