#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluation/point_evaluation.h"
#include "evaluation/reading_list.h"
#include "evaluation/reported_uncertainty.h"
#include "planning/guarded_acceptance.h"
#include "specifications/errors.h"
#include "tests/test_support.h"

namespace dmm {
namespace {

TestPointInput four_volts(std::string reference, std::string reading, std::string reference_uncertainty) {
    TestPointInput input;
    input.selection = {"KV7140", "DC Voltage", "4 V", "V"};
    input.values.reference = std::move(reference);
    input.values.reading = std::move(reading);
    input.reference_uncertainty = std::move(reference_uncertainty);
    return input;
}

// A point with only a typed U_ref and k is decided exactly as before the budget: its record is the one
// the uncertainty-input path gives (U = 2·U_ref/k), every figure to the bit, under every rule,
// statement and prior, and its reading limits are the same doubles.
TEST(PointBudget, OnlyATypedReferenceUncertaintyKeepsTheRecordToTheBit) {
    struct Case {
        std::string reference, reading, uncertainty, coverage_factor, rule;
        Statement statement;
        bool prior;
    };
    const Case kCases[] = {
        {"1.50028", "1.5", "0.00004", "", "simple", Statement::binary, false},
        {"1.50028", "1.5", "0.00004", "", "guard", Statement::non_binary, true},
        {"1.50028", "1.5", "0.000123", "2.3", "rss", Statement::binary, true},
        {"1.50031", "1.5", "0.00007", "1.96", "dobbert", Statement::non_binary, false},
        {"1.49979", "1.5", "0.00011", "3", "risk:2", Statement::binary, true},
        {"1.5", "1.5", "0.000333", "", "guard:0.5", Statement::binary, false},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.uncertainty + " k " + test.coverage_factor + " " + test.rule);
        TestPointInput input = four_volts(test.reference, test.reading, test.uncertainty);
        input.coverage_factor = test.coverage_factor;
        DecisionDefaults defaults{.rule = parse_decision_rule(test.rule), .statement = test.statement};
        if (test.prior) defaults.prior = in_tolerance_prior(0.95);
        const TestPointEvaluation point = evaluate_test_point(input, defaults);

        const double reference = std::stod(test.reference);
        const double reading = std::stod(test.reading);
        const UncertaintyInput typed{
            .reference_uncertainty = std::stod(test.uncertainty),
            .coverage_factor = test.coverage_factor.empty() ? 2.0 : std::stod(test.coverage_factor),
            .resolution = std::nullopt};
        const ConformityRecord before = assess_conformity(point.result, reading, reference, typed,
                                                          defaults.rule, test.statement, defaults.prior);
        ASSERT_TRUE(point.conformity);
        EXPECT_EQ(*point.conformity, before);
        ASSERT_TRUE(point.budget);
        EXPECT_EQ(point.budget->coverage_factor, 2.0);
        EXPECT_EQ(point.budget->expanded_uncertainty, before.expanded_uncertainty);
        EXPECT_TRUE(std::isinf(point.budget->effective_degrees_of_freedom));

        const std::optional<ReadingLimits> limits = calculate_reading_limits(
            reference, 23.0, KV7140_DC_VOLTAGE_SPECIFICATIONS.at("4 V"), "4 V", std::nullopt, false, "KV7140",
            decision_rule_acceptance(defaults.rule, standard_uncertainty(typed)));
        ASSERT_EQ(point.reading_limits.has_value(), limits.has_value());
        if (limits) {
            EXPECT_EQ(point.reading_limits->minimum, limits->minimum);
            EXPECT_EQ(point.reading_limits->maximum, limits->maximum);
        }
    }
}

// Three readings of one point: their mean is the reading checked, their spread a Type A line with
// ν = 2, and the Student's t factor at the truncated ν_eff expands U for the decision. By hand:
// s = 100 µV, u_A = 57.735 µV, u_ref = 20 µV, u_c = 61.101 µV, ν_eff = 2.51 → 2, k = 4.53 (the
// published 95.45 % factor at ν = 2), U = 276.8 µV.
TEST(PointBudget, RepeatedReadingsAddTypeAAndTheirMeanIsTheReading) {
    TestPointInput input = four_volts("1.50028", "1.50010 | 1.50030|1.50020", "40 µV");
    input.decision_rule = "guard";
    const TestPointEvaluation point = evaluate_test_point(input);
    const TestPointEvaluation single = evaluate_test_point(four_volts("1.50028", "1.5002", "0.00004"));
    EXPECT_NEAR(point.reading, 1.5002, 1e-15);
    EXPECT_NEAR(point.result.total_error, single.result.total_error, 1e-15);

    ASSERT_TRUE(point.repeated_readings);
    EXPECT_EQ(point.repeated_readings->count, 3u);
    EXPECT_NEAR(point.repeated_readings->standard_deviation, 100e-6, 1e-12);
    ASSERT_TRUE(point.budget);
    const UncertaintyBudget& budget = *point.budget;
    ASSERT_EQ(budget.lines.size(), 2u);
    EXPECT_EQ(budget.lines[0].component.source, ComponentSource::reference);
    EXPECT_NEAR(budget.lines[0].standard_uncertainty, 20e-6, 1e-15);
    EXPECT_EQ(budget.lines[1].component.source, ComponentSource::repeatability);
    EXPECT_NEAR(budget.lines[1].standard_uncertainty, 57.735e-6, 1e-9);
    EXPECT_EQ(budget.lines[1].degrees_of_freedom, 2.0);
    EXPECT_NEAR(budget.combined_standard_uncertainty, 61.101e-6, 1e-9);
    EXPECT_NEAR(budget.effective_degrees_of_freedom, 2.5088, 1e-4);
    EXPECT_EQ(budget.degrees_of_freedom_used, 2.0);
    EXPECT_EQ(budget.basis, CoverageBasis::student_t);
    EXPECT_NEAR(budget.coverage_factor, 4.53, 0.005);
    EXPECT_NEAR(budget.expanded_uncertainty, 276.8e-6, 0.3e-6);

    // Conformity decides with the budget's U: its TUR, and guard's band w = U.
    ASSERT_TRUE(point.conformity);
    EXPECT_EQ(point.conformity->expanded_uncertainty, budget.expanded_uncertainty);
    EXPECT_EQ(point.conformity->standard_uncertainty, budget.combined_standard_uncertainty);
    EXPECT_DOUBLE_EQ(point.conformity->tur, point.result.total_error / budget.expanded_uncertainty);
    EXPECT_DOUBLE_EQ(point.conformity->guard_band, budget.expanded_uncertainty);
    // With k = 2 it would pass: U = 122 µV leaves ± 183 µV for |e| = 80 µV; with k = 4.53 only ± 28 µV.
    EXPECT_EQ(point.decision(), Decision::fail);

    // Repeated readings alone are an uncertainty too.
    const TestPointEvaluation type_a_only = evaluate_test_point(four_volts("1.50028", "1.5001|1.5003", ""));
    ASSERT_TRUE(type_a_only.budget);
    EXPECT_TRUE(type_a_only.has_uncertainty);
    EXPECT_EQ(type_a_only.budget->lines.size(), 1u);
    EXPECT_EQ(type_a_only.budget->degrees_of_freedom_used, 1.0);
}

// Zero uncertainties are a budget of nothing: U = 0 and an infinite TUR, not a failure. Readings that
// agree exactly have s = 0. A resolution alone is a rectangle that dominates: k = p·√3.
TEST(PointBudget, ZeroAndResolutionOnlyBudgets) {
    struct Case {
        std::string reading, reference_uncertainty, resolution;
        double expanded_uncertainty;
        CoverageBasis basis;
    };
    const Case kCases[] = {
        {"1.5", "0", "", 0.0, CoverageBasis::normal},
        {"1.5", "", "0", 0.0, CoverageBasis::normal},
        {"1.5 | 1.5 | 1.5", "", "", 0.0, CoverageBasis::normal},
        // u = 10 µV/√12 = 2.8868 µV, k = 0.9545·√3 = 1.6532, U = 4.7724 µV.
        {"1.5", "", "0.00001", 4.7724e-6, CoverageBasis::rectangular_dominant},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.reading + " U " + test.reference_uncertainty + " r " + test.resolution);
        TestPointInput input = four_volts("1.5002", test.reading, test.reference_uncertainty);
        input.resolution = test.resolution;
        const TestPointEvaluation point = evaluate_test_point(input);
        ASSERT_TRUE(point.budget);
        EXPECT_EQ(point.budget->basis, test.basis);
        EXPECT_NEAR(point.budget->expanded_uncertainty, test.expanded_uncertainty, 1e-10);
        ASSERT_TRUE(point.conformity);
        EXPECT_EQ(point.conformity->expanded_uncertainty, point.budget->expanded_uncertainty);
        if (test.expanded_uncertainty == 0.0) {
            EXPECT_TRUE(std::isinf(point.conformity->tur));
        }
    }
}

// The coverage probability of the run sets k; a budget of normal lines with ν infinite takes the
// normal quantile (2.576 at 99 %).
TEST(PointBudget, TheRunsCoverageProbabilitySetsK) {
    const TestPointEvaluation point =
        evaluate_test_point(four_volts("1.50028", "1.5", "0.00004"), {.coverage_probability = 0.99});
    ASSERT_TRUE(point.budget);
    EXPECT_NEAR(point.budget->coverage_factor, 2.5758, 1e-4);
    ASSERT_TRUE(point.conformity);
    EXPECT_NEAR(point.conformity->expanded_uncertainty, 2.5758 * 20e-6, 1e-9);
}

// A typed U_ref with its unit, or in ppm of the reference (of the reading for accuracy only), is the
// same uncertainty as the plain number in the row's unit.
TEST(PointBudget, ATypedReferenceUncertaintyMayCarryItsUnitOrBeInPpm) {
    struct Case {
        std::string reference, unit, uncertainty;
        double expected;  // V
    };
    const Case kCases[] = {
        {"1.50028", "V", "40 µV", 40e-6}, {"1.50028", "V", "0.04 mV", 40e-6},
        {"1500.28", "mV", "0.04", 40e-6}, {"1500.28", "mV", "40uV", 40e-6},
        {"1.5", "V", "10 ppm", 15e-6},    {"", "V", "10 ppm", 15e-6},  // of the reading 1.5 V
        {"1500", "mV", "8 ppm", 12e-6},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.uncertainty + " on " + test.unit);
        TestPointInput input =
            four_volts(test.reference, test.unit == "V" ? "1.5" : "1500", test.uncertainty);
        input.selection.unit = test.unit;
        const TestPointEvaluation point = evaluate_test_point(input);
        ASSERT_TRUE(point.budget);
        EXPECT_NEAR(point.budget->lines.at(0).component.value, test.expected, 1e-18);
    }
    // A unit of another quantity is named; text without a digit keeps the plain refusal.
    for (const auto& [typed, message] : std::vector<std::pair<std::string, std::string>>{
             {"30 µA",
              "The reference uncertainty unit 'µA' is not a unit of V: type it in V with µ, m, k "
              "or M, or in ppm."},
             {"y", "The reference uncertainty is not a valid number."},
             {"-0.00004", "The reference uncertainty is negative."}}) {
        SCOPED_TRACE(typed);
        try {
            evaluate_test_point(four_volts("1.5", "1.5", typed));
            ADD_FAILURE() << "accepted";
        } catch (const InvalidValueError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// A typed resolution with a unit of the row's quantity is the same digit as the plain number in the
// row's unit; a unit of another quantity, or ppm, is refused with a sentence.
TEST(PointBudget, ATypedResolutionMayCarryItsUnit) {
    struct Case {
        std::string unit, resolution;
        double digit;  // V; 0: refused
        std::string message;
    };
    const Case kCases[] = {
        {"V", "0.00001", 10e-6, ""},
        {"V", "10 µV", 10e-6, ""},
        {"V", "10µV", 10e-6, ""},
        {"V", "10 uV", 10e-6, ""},
        {"V", "0,01 mV", 10e-6, ""},
        {"mV", "0.01", 10e-6, ""},
        {"mV", "10 \u03BCV", 10e-6, ""},  // Greek mu
        {"mV", "0.00001 V", 10e-6, ""},
        {"V", "10 µA", 0, "The resolution unit 'µA' is not a unit of V: type it in V with µ, m, k or M."},
        {"V", "10 Ω", 0, "The resolution unit 'Ω' is not a unit of V: type it in V with µ, m, k or M."},
        {"V", "5 ppm", 0, "The resolution unit 'ppm' is not a unit of V: type it in V with µ, m, k or M."},
        {"V", "-10 µV", 0, "The resolution must not be negative."},
        {"V", "1e999 µV", 0, "The resolution is not a finite number."},
        {"V", "µV", 0, "The resolution is not a valid number."},  // no digit: no number at all
        {"V", "ten", 0, "The resolution is not a valid number."},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.resolution + " on " + test.unit);
        TestPointInput input =
            four_volts(test.unit == "V" ? "1.5" : "1500", test.unit == "V" ? "1.5" : "1500", "");
        input.selection.unit = test.unit;
        input.resolution = test.resolution;
        if (!test.message.empty()) {
            EXPECT_EQ(message_of([&] { evaluate_test_point(input); }), test.message);
            continue;
        }
        const TestPointEvaluation point = evaluate_test_point(input);
        ASSERT_TRUE(point.budget);
        ASSERT_EQ(point.budget->lines.size(), 1u);
        EXPECT_EQ(point.budget->lines.at(0).component.source, ComponentSource::resolution);
        EXPECT_NEAR(point.budget->lines.at(0).component.value, 0.5 * test.digit, 1e-18);  // half-width
    }
}

// A list of readings is read piece by piece; a space inside a number still groups its digits, so
// that a cell that held one reading before holds the same one now. An empty or unreadable piece is
// refused by its place.
TEST(ReadingList, IsSplitOnlyAtTheBarAndRefusesAnEmptyOrBadPiece) {
    std::vector<double> readings;
    parse_reading_list("1 000,5 | 999.5|1_000", "reading", readings);
    EXPECT_EQ(readings, (std::vector<double>{1000.5, 999.5, 1000.0}));
    EXPECT_FALSE(lists_readings("1 000,5"));

    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"1.5 | | 1.6", "The KV7140 reading 2 field is empty."},
             {"1.5 |", "The KV7140 reading 2 field is empty."},
             {"| 1.5", "The KV7140 reading 1 field is empty."},
             {"1.5 | x", "The KV7140 reading 2 is not a valid number."},
             {"1.5 | nan", "The KV7140 reading 2 is not a valid number."},
             {"1.5 | inf", "Reading 2 is not a finite number."}}) {
        SCOPED_TRACE(text);
        try {
            evaluate_test_point(four_volts("1.5", text, ""));
            ADD_FAILURE() << "accepted";
        } catch (const InvalidValueError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// U to two significant digits, on the exact decimal of the value in the row's unit, and the
// difference rounded half away from zero to U's last digit.
TEST(ReportedUncertainty, RoundsUToTwoDigitsAndTheDifferenceToItsPlace) {
    struct Case {
        double uncertainty, difference, unit_factor;
        std::string_view expected_uncertainty, expected_difference;
    };
    const Case kCases[] = {
        {42.7e-6, -280.4e-6, 1.0, "0.000043", "-0.000280"},
        {45e-6, 0.5e-6, 1.0, "0.000045", "0.000001"},      // 45 stays 45; half rounds away from zero
        {99.6e-6, 1.23456e-3, 1.0, "0.00010", "0.00123"},  // the carry moves the place
        {276.8e-6, -0.4e-6, 1e-3, "0.28", "0.00"},         // in mV; no negative zero
        {1234.0, 5678.9, 1.0, "1200", "5700"},
        {0.05e-3, 0.03e-3, 1e-3, "0.050", "0.030"},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.expected_uncertainty);
        TestPointEvaluation point;
        point.unit_factor = test.unit_factor;
        point.result.difference = test.difference;
        UncertaintyBudget budget;
        budget.expanded_uncertainty = test.uncertainty;
        budget.coverage_factor = 3.3068;
        budget.degrees_of_freedom_used = 3.0;
        point.budget = budget;
        const std::optional<ReportedUncertainty> reported = reported_uncertainty(point);
        ASSERT_TRUE(reported);
        EXPECT_EQ(reported->expanded_uncertainty, test.expected_uncertainty);
        EXPECT_EQ(reported->difference, test.expected_difference);
        EXPECT_EQ(reported->coverage_factor, "3.31");
        EXPECT_EQ(reported->degrees_of_freedom, "3");
    }
    TestPointEvaluation none;
    EXPECT_FALSE(reported_uncertainty(none));
}

}  // namespace
}  // namespace dmm
