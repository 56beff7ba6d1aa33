// The budget of one point: coverage factors against published tables, Welch–Satterthwaite, the
// truncation of ν_eff, the rectangular-dominant case and the refusals of bad components.

#include "uncertainty/budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformity/uncertainty.h"
#include "tests/test_support.h"
#include "uncertainty/coverage_factor.h"

namespace dmm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Published t-factors for 95.45 % coverage, printed to two decimals.
TEST(CoverageFactor, StudentTAt9545MatchesThePublishedTable) {
    const struct {
        double nu;
        double k;
    } table[] = {{1, 13.97}, {2, 4.53}, {3, 3.31}, {4, 2.87},  {5, 2.65},  {6, 2.52},
                 {7, 2.43},  {8, 2.37}, {9, 2.32}, {10, 2.28}, {20, 2.13}, {50, 2.05}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.nu);
        const double first = student_t_coverage_factor(row.nu, kDefaultCoverageProbability);
        EXPECT_NEAR(first, row.k, 0.005);
        EXPECT_EQ(student_t_coverage_factor(row.nu, kDefaultCoverageProbability), first);  // remembered
    }
    // Between whole ν, and at another probability, straight from the distribution.
    EXPECT_NEAR(student_t_coverage_factor(3.125, kDefaultCoverageProbability), 3.23, 0.005);
    EXPECT_NEAR(student_t_coverage_factor(10.0, 0.95), 2.228, 0.0005);
    EXPECT_NEAR(student_t_coverage_factor(2000.0, kDefaultCoverageProbability), 2.001, 0.0005);
}

TEST(CoverageFactor, InfiniteDegreesOfFreedomGiveExactlyTwoAtTheDefault) {
    EXPECT_EQ(student_t_coverage_factor(kInfinity, kDefaultCoverageProbability), 2.0);
    EXPECT_EQ(normal_coverage_factor(0.9545), 2.0);  // the probability as it is printed
    EXPECT_NEAR(normal_coverage_factor(0.99), 2.576, 0.0005);
    EXPECT_NEAR(normal_coverage_factor(0.95), 1.960, 0.0005);
    // Far out the t-factor approaches the normal one from above.
    const double large = student_t_coverage_factor(1e6, 0.95);
    EXPECT_GT(large, normal_coverage_factor(0.95));
    EXPECT_NEAR(large, normal_coverage_factor(0.95), 1e-5);
}

TEST(CoverageFactor, RefusesProbabilitiesAndDegreesOfFreedomOutOfRange) {
    for (const double p : {0.0, 1.0, -0.5, 1.5, kNaN}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(normal_coverage_factor(p), InvalidValueError);
        EXPECT_THROW(student_t_coverage_factor(5.0, p), InvalidValueError);
        EXPECT_THROW(rectangular_coverage_factor(p), InvalidValueError);
    }
    for (const double nu : {0.0, 0.5, -1.0, kNaN}) {
        SCOPED_TRACE(nu);
        EXPECT_THROW(student_t_coverage_factor(nu, 0.95), InvalidValueError);
    }
}

// Three components of 0.25 % (ν 9), 0.57 % (ν 4) and 0.82 % (ν 14): ν_eff = 19 as printed. The sum is
// 18.9987…, so the ν the t-factor uses is 18: truncation never rounds up.
TEST(UncertaintyBudget, WelchSatterthwaiteOfThreeTypeAComponents) {
    const UncertaintyBudget budget = evaluate_budget({
        normal_component("first", 0.25, 1.0, 9.0),
        normal_component("second", 0.57, 1.0, 4.0),
        normal_component("third", 0.82, 1.0, 14.0),
    });
    EXPECT_NEAR(budget.effective_degrees_of_freedom, 19.0, 0.5);
    EXPECT_LT(budget.effective_degrees_of_freedom, 19.0);
    EXPECT_EQ(budget.degrees_of_freedom_used, 18.0);
    EXPECT_EQ(budget.basis, CoverageBasis::student_t);
    EXPECT_EQ(budget.coverage_factor, student_t_coverage_factor(18.0, kDefaultCoverageProbability));
    EXPECT_NEAR(budget.combined_standard_uncertainty, std::sqrt(0.25 * 0.25 + 0.57 * 0.57 + 0.82 * 0.82),
                1e-12);
}

// Three readings with s = 20 µV (u = s/√3, ν = 2), u_ref = 5 µV, resolution 10 µV: ν_eff = 3.1,
// k = 3.31 and U = 42.7 µV; k = 2 would give 25.8 µV.
TEST(UncertaintyBudget, SmallTypeAWidensKThroughTruncatedDegreesOfFreedom) {
    const std::vector<UncertaintyComponent> components = {
        normal_component("Repeatability", 20e-6 / std::sqrt(3.0), 1.0, 2.0),
        reference_component(10e-6, 2.0),
        resolution_component(10e-6),
    };
    const UncertaintyBudget budget = evaluate_budget(components);
    EXPECT_NEAR(budget.effective_degrees_of_freedom, 3.1, 0.05);
    EXPECT_EQ(budget.degrees_of_freedom_used, 3.0);
    EXPECT_EQ(budget.basis, CoverageBasis::student_t);
    EXPECT_NEAR(budget.coverage_factor, 3.31, 0.005);
    EXPECT_NEAR(budget.expanded_uncertainty, 42.7e-6, 0.05e-6);
    EXPECT_NEAR(2.0 * budget.combined_standard_uncertainty, 25.8e-6, 0.05e-6);
    // Without truncation t(3.125) is 3.23: the budget must not use it.
    EXPECT_GT(budget.coverage_factor - student_t_coverage_factor(3.125, kDefaultCoverageProbability), 0.05);
}

// A hand-held meter at 100 V DC: calibrator U = 0.002 V (k = 2), its specification ±0.011 V
// rectangular, resolution 0.1 V. The resolution dominates: u = 0.030 V, k = 1.65, U = 0.05 V.
TEST(UncertaintyBudget, DominantRectangularResolutionUsesTheRectangularFactor) {
    const UncertaintyBudget budget = evaluate_budget({
        reference_component(0.002, 2.0),
        rectangular_component("Calibrator specification", 0.011),
        resolution_component(0.1),
    });
    EXPECT_EQ(budget.basis, CoverageBasis::rectangular_dominant);
    EXPECT_NEAR(budget.combined_standard_uncertainty, 0.030, 0.0005);
    EXPECT_NEAR(budget.coverage_factor, 1.65, 0.005);
    EXPECT_NEAR(budget.expanded_uncertainty, 0.05, 0.005);
    EXPECT_TRUE(std::isinf(budget.effective_degrees_of_freedom));
}

// The rectangular factor applies only from the stated dominance on, and only to a rectangular line.
TEST(UncertaintyBudget, RectangularDominanceThreshold) {
    const double others = 1e-3;  // one normal component of u = 1 mV
    const double at_threshold = kRectangularDominance * others * std::sqrt(3.0);  // half-width
    const struct {
        const char* name;
        UncertaintyComponent large;
        CoverageBasis basis;
    } cases[] = {
        {"at the threshold", rectangular_component("R", at_threshold * 1.0001),
         CoverageBasis::rectangular_dominant},
        {"just below it", rectangular_component("R", at_threshold * 0.999), CoverageBasis::normal},
        {"triangular, however large",
         {.name = "T", .value = 1.0, .distribution = Distribution::triangular},
         CoverageBasis::normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UncertaintyBudget budget = evaluate_budget({normal_component("N", others, 1.0), c.large});
        EXPECT_EQ(budget.basis, c.basis);
        EXPECT_NEAR(budget.coverage_factor, c.basis == CoverageBasis::normal ? 2.0 : 1.653, 0.0005);
    }
}

// A budget of a typed reference uncertainty alone expands exactly as the conformity record's fixed
// k = 2 does, so records without Type A and without a resolution do not change.
TEST(UncertaintyBudget, ReferenceAloneMatchesTheFixedCoverageFactorToTheBit) {
    for (const double expanded : {40e-6, 1.7e-3, 3e-9, 0.0}) {
        SCOPED_TRACE(expanded);
        const UncertaintyBudget budget = evaluate_budget({reference_component(expanded, 2.0)});
        const UncertaintyInput input{
            .reference_uncertainty = expanded, .coverage_factor = 2.0, .resolution = {}};
        EXPECT_EQ(budget.combined_standard_uncertainty, standard_uncertainty(input));
        EXPECT_EQ(budget.expanded_uncertainty, 2.0 * standard_uncertainty(input));
        EXPECT_EQ(budget.coverage_factor, 2.0);
    }
}

TEST(UncertaintyBudget, DivisorsAndSensitivities) {
    const struct {
        const char* name;
        UncertaintyComponent component;
        double divisor;
        double contribution;
    } cases[] = {
        {"normal, k = 2", normal_component("a", 4.0, 2.0), 2.0, 2.0},
        {"normal at 99 %", normal_component_at_level("b", 2.5758293035489, 0.99), 2.5758293035489, 1.0},
        {"rectangular", rectangular_component("c", std::sqrt(3.0)), std::sqrt(3.0), 1.0},
        {"triangular",
         {.name = "d", .value = std::sqrt(6.0), .distribution = Distribution::triangular},
         std::sqrt(6.0),
         1.0},
        {"U-shaped",
         {.name = "e", .value = std::sqrt(2.0), .distribution = Distribution::u_shaped},
         std::sqrt(2.0),
         1.0},
        {"negative sensitivity",
         {.name = "f", .value = 3.0, .distribution = Distribution::normal, .sensitivity = -2.0},
         1.0,
         6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UncertaintyBudget budget = evaluate_budget({c.component});
        ASSERT_EQ(budget.lines.size(), 1u);
        EXPECT_NEAR(budget.lines[0].divisor, c.divisor, 1e-9);
        EXPECT_NEAR(budget.lines[0].contribution, c.contribution, 1e-9);
        EXPECT_NEAR(budget.combined_standard_uncertainty, c.contribution, 1e-9);
    }
}

// u⁴ of values far from 1 would under- or overflow; the effective degrees of freedom must not care.
TEST(UncertaintyBudget, EffectiveDegreesOfFreedomDoNotDependOnScale) {
    const auto nu_at = [](double scale) {
        return evaluate_budget({normal_component("a", 3.0 * scale, 1.0, 4.0),
                                normal_component("b", 4.0 * scale, 1.0, 9.0)})
            .effective_degrees_of_freedom;
    };
    const double reference = nu_at(1.0);
    EXPECT_NEAR(reference, 625.0 / (81.0 / 4.0 + 256.0 / 9.0), 1e-12);
    for (const double scale : {1e-120, 1e-300, 1e120, 1e150}) {
        SCOPED_TRACE(scale);
        EXPECT_NEAR(nu_at(scale), reference, 1e-9);
    }
    const UncertaintyBudget nothing = evaluate_budget({normal_component("zero", 0.0, 2.0, 3.0)});
    EXPECT_EQ(nothing.expanded_uncertainty, 0.0);
    EXPECT_TRUE(std::isinf(nothing.effective_degrees_of_freedom));
}

TEST(UncertaintyBudget, TruncationCountsRoundingBelowAnIntegerAsThatInteger) {
    EXPECT_EQ(truncated_degrees_of_freedom(3.125), 3.0);
    EXPECT_EQ(truncated_degrees_of_freedom(3.9999), 3.0);
    EXPECT_EQ(truncated_degrees_of_freedom(std::nextafter(4.0, 0.0)), 4.0);
    EXPECT_EQ(truncated_degrees_of_freedom(4.0), 4.0);
    EXPECT_TRUE(std::isinf(truncated_degrees_of_freedom(kInfinity)));
}

TEST(UncertaintyBudget, RefusesBadComponentsNamingThem) {
    const struct {
        const char* problem;
        UncertaintyComponent component;
    } cases[] = {
        {"negative value", normal_component("Thermal EMF", -1.0, 2.0)},
        {"NaN value", rectangular_component("Thermal EMF", kNaN)},
        {"infinite value", rectangular_component("Thermal EMF", kInfinity)},
        {"zero coverage factor", normal_component("Thermal EMF", 1.0, 0.0)},
        {"infinite coverage factor", normal_component("Thermal EMF", 1.0, kInfinity)},
        {"confidence level of 100 %", normal_component_at_level("Thermal EMF", 1.0, 1.0)},
        {"NaN sensitivity",
         {.name = "Thermal EMF", .value = 1.0, .distribution = Distribution::normal, .sensitivity = kNaN}},
        {"half a degree of freedom", normal_component("Thermal EMF", 1.0, 2.0, 0.5)},
        {"standard uncertainty overflows", normal_component("Thermal EMF", 1e300, 1e-300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const std::string message = message_of([&] {
            evaluate_budget({reference_component(1.0, 2.0), c.component});
        });
        EXPECT_EQ(message.rfind("The Thermal EMF component ", 0), 0u) << message;
    }
    // The common components are named by their source.
    EXPECT_EQ(message_of([] { evaluate_budget({reference_component(-1.0, 2.0)}); }),
              "The Reference component needs a value that is a finite number of zero or more.");
    EXPECT_EQ(message_of([] { evaluate_budget({resolution_component(kNaN)}); }),
              "The Resolution component needs a value that is a finite number of zero or more.");
    EXPECT_THROW(evaluate_budget({}, 1.0), InvalidValueError);
}

// The first four lines are held in place and more go to the heap: every line must survive the move to
// the heap, copies and moves of either kind and assignment over a budget of another size. The names are
// longer than a string keeps in place, so that a line copied or moved wrongly shows.
TEST(UncertaintyBudget, KeepsEveryLineThroughCopiesAndMoves) {
    const auto components = [](std::size_t count) {
        std::vector<UncertaintyComponent> list;
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(normal_component("a component with a long name, number " + std::to_string(i),
                                            static_cast<double>(i + 1), 2.0, 3.0 + static_cast<double>(i)));
        return list;
    };
    const auto expect_lines = [](const UncertaintyBudget& budget, std::size_t count) {
        ASSERT_EQ(budget.lines.size(), count);
        std::size_t i = 0;
        for (const BudgetLine& line : budget.lines) {
            EXPECT_EQ(line.component.name, "a component with a long name, number " + std::to_string(i));
            EXPECT_EQ(line.standard_uncertainty, static_cast<double>(i + 1) / 2.0);
            EXPECT_EQ(line.degrees_of_freedom, 3.0 + static_cast<double>(i));
            ++i;
        }
    };
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{9}}) {
        SCOPED_TRACE(count);
        const std::vector<UncertaintyComponent> list = components(count);
        const UncertaintyBudget budget = evaluate_budget(list);
        expect_lines(budget, count);
        EXPECT_THROW(static_cast<void>(budget.lines.at(count)), std::out_of_range);

        UncertaintyBudget copy = budget;
        expect_lines(copy, count);
        EXPECT_EQ(copy, budget);
        UncertaintyBudget moved = std::move(copy);
        expect_lines(moved, count);
        EXPECT_TRUE(copy.lines.empty());  // NOLINT(bugprone-use-after-move): a moved-from budget is empty

        for (const std::size_t other : {std::size_t{2}, std::size_t{7}}) {
            UncertaintyBudget assigned = evaluate_budget(components(other));
            assigned = budget;
            expect_lines(assigned, count);
            UncertaintyBudget move_assigned = evaluate_budget(components(other));
            move_assigned = std::move(assigned);
            expect_lines(move_assigned, count);
            EXPECT_EQ(move_assigned, budget);
        }
        UncertaintyBudget self = budget;
        self = *&self;
        expect_lines(self, count);
        // One more line on a copy leaves the original as it was.
        UncertaintyBudget longer = budget;
        longer.lines.push_back(longer.lines.empty() ? BudgetLine{} : longer.lines.front());
        EXPECT_EQ(longer.lines.size(), count + 1);
        EXPECT_FALSE(longer == budget);
        expect_lines(budget, count);
    }
}

}  // namespace
}  // namespace dmm
