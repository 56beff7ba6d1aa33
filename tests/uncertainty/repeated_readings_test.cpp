// Type A from repeated readings: mean, s, s/√n and ν = n − 1, computed without cancellation, and the
// component they make in a budget.

#include "uncertainty/repeated_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace dmm {
namespace {

// Three readings with s = 20 µV beside u_ref = 5 µV and a 10 µV digit: ν_eff = 3.1, k = 3.31,
// U = 42.7 µV.
TEST(RepeatedReadings, ThreeReadingsGiveThePublishedBudget) {
    const std::vector<double> readings = {1.00002, 1.0, 0.99998};
    const RepeatedReadings summary = summarise_readings(readings);
    EXPECT_EQ(summary.count, 3u);
    EXPECT_NEAR(summary.mean, 1.0, 1e-15);
    EXPECT_NEAR(summary.standard_deviation, 20e-6, 1e-12);
    EXPECT_NEAR(summary.standard_uncertainty, 20e-6 / std::sqrt(3.0), 1e-12);
    EXPECT_EQ(summary.degrees_of_freedom, 2.0);

    const UncertaintyBudget budget = evaluate_budget(
        {reference_component(10e-6, 2.0), resolution_component(10e-6), repeatability_component(summary)});
    EXPECT_NEAR(budget.effective_degrees_of_freedom, 3.1, 0.05);
    EXPECT_EQ(budget.degrees_of_freedom_used, 3.0);
    EXPECT_NEAR(budget.coverage_factor, 3.31, 0.005);
    EXPECT_NEAR(budget.expanded_uncertainty, 42.7e-6, 0.05e-6);
}

// Readings that share their leading digits: Σx² − n·x̄² would lose every digit they differ in.
TEST(RepeatedReadings, KeepsTheDigitsReadingsDifferInFarFromZero) {
    const struct {
        const char* name;
        std::vector<double> readings;
        double mean;
        double deviation;
    } cases[] = {
        {"1e9 + 1, 2, 3", {1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1.0},
        {"1000 V ± 1 mV", {1000.001, 999.999, 1000.001, 999.999}, 1000.0, 0.001 * std::sqrt(4.0 / 3.0)},
        {"all equal", {230.0, 230.0, 230.0}, 230.0, 0.0},
        {"two readings", {-1.5, -1.4}, -1.45, 0.1 / std::sqrt(2.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RepeatedReadings summary = summarise_readings(c.readings);
        EXPECT_NEAR(summary.mean, c.mean, std::abs(c.mean) * 1e-15);
        EXPECT_NEAR(summary.standard_deviation, c.deviation, 1e-6 * c.deviation + 1e-300);
        EXPECT_EQ(summary.degrees_of_freedom, static_cast<double>(c.readings.size() - 1));
        EXPECT_NEAR(summary.standard_uncertainty, summary.standard_deviation / std::sqrt(c.readings.size()),
                    1e-18);
    }
}

TEST(RepeatedReadings, RefusesTooFewAndNonFiniteReadings) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        std::vector<double> readings;
        const char* message;
    } cases[] = {
        {{}, "Repeatability needs at least two readings; 0 were given."},
        {{1.0}, "Repeatability needs at least two readings; 1 was given."},
        {{1.0, 1.1, std::numeric_limits<double>::quiet_NaN()}, "Reading 3 is not a finite number."},
        {{-kInfinity, 1.0}, "Reading 1 is not a finite number."},
        {{1e308, -1e308},
         "The readings are too far apart for their standard deviation to be a finite number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(message_of([&] { summarise_readings(c.readings); }), c.message);
    }
}

}  // namespace
}  // namespace dmm
