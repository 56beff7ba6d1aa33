#include "uncertainty/coverage_factor.h"

#include <array>
#include <atomic>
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

double boost_t_quantile(double degrees_of_freedom, double coverage_probability) {
    return boost::math::quantile(boost::math::complement(
        boost::math::students_t_distribution<double>(degrees_of_freedom), upper_tail(coverage_probability)));
}

// A budget takes t at a whole ν, almost always at the default probability, and a batch asks for the
// same few ν row after row; the inverse incomplete beta behind the quantile costs microseconds. Each
// whole ν up to kRemembered is computed by Boost.Math on first use and remembered (a race only
// computes the same value twice).
constexpr std::size_t kRemembered = 1024;
std::array<std::atomic<double>, kRemembered + 1> remembered_default_t{};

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
    const auto index = degrees_of_freedom <= kRemembered ? static_cast<std::size_t>(degrees_of_freedom) : 0;
    if (index == 0 || static_cast<double>(index) != degrees_of_freedom ||
        coverage_probability != kDefaultCoverageProbability) {
        return boost_t_quantile(degrees_of_freedom, coverage_probability);
    }
    std::atomic<double>& slot = remembered_default_t[index];
    double k = slot.load(std::memory_order_relaxed);
    if (k == 0.0) {
        k = boost_t_quantile(degrees_of_freedom, coverage_probability);
        slot.store(k, std::memory_order_relaxed);
    }
    return k;
}

double rectangular_coverage_factor(double coverage_probability) {
    check_probability(coverage_probability);
    return coverage_probability * std::numbers::sqrt3;
}

}  // namespace dmm
