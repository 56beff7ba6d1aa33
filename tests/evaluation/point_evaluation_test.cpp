#include "evaluation/point_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/test_support.h"

namespace dmm {
namespace {

TestPointInput four_volts(std::string reference, std::string reading) {
    TestPointInput input;
    input.selection = {"KV7140", "DC Voltage", "4 V", "V"};
    input.values.reference = std::move(reference);
    input.values.reading = std::move(reading);
    return input;
}

// Without an uncertainty or a rule a point is the window's verification plus the limits of the
// readings that pass; the limits agree with the verdict at both ends.
TEST(TestPoint, WithoutUncertaintyItIsTheVerificationWithItsReadingLimits) {
    const TestPointEvaluation point = evaluate_test_point(four_volts("1,5002", "1.5"));
    EXPECT_EQ(point.result, verify_measurement({"KV7140", "DC Voltage", "4 V", "V"},
                                               {.reference = "1,5002", .reading = "1.5"}));
    EXPECT_FALSE(point.conformity);
    EXPECT_FALSE(point.decision());
    EXPECT_FALSE(point.failed());
    EXPECT_EQ(point.reference, 1.5002);
    ASSERT_TRUE(point.reading_limits);
    const auto passes = [](double reading) {
        return *calculate_accuracy(1.5002, reading, 23.0, KV7140_DC_VOLTAGE_SPECIFICATIONS.at("4 V"), "4 V",
                                   std::nullopt, false, "KV7140")
                    .passed;
    };
    EXPECT_TRUE(passes(point.reading_limits->minimum));
    EXPECT_TRUE(passes(point.reading_limits->maximum));
    EXPECT_FALSE(passes(std::nextafter(point.reading_limits->minimum, 0.0)));
    EXPECT_FALSE(passes(std::nextafter(point.reading_limits->maximum, 4.0)));
    EXPECT_NEAR(*point.percent_of_tolerance(), 100 * 0.0002 / 0.000305, 1e-9);

    const TestPointEvaluation accuracy_only = evaluate_test_point(four_volts("", "1.5"));
    EXPECT_FALSE(accuracy_only.reading_limits);
    EXPECT_FALSE(accuracy_only.percent_of_tolerance());
    EXPECT_TRUE(evaluate_test_point(four_volts("1.6", "1.5")).failed());
}

// Uncertainties are typed in the point's unit and reach the conformity record in the base unit; the
// point's own rule and statement override the run's.
TEST(TestPoint, UncertaintyAndRuleMakeAConformityDecision) {
    TestPointInput input = four_volts("1.50028", "1.5");
    input.selection.unit = "V";
    input.reference_uncertainty = "0.00004";  // 40 µV at k = 2: u = 20 µV
    TestPointEvaluation point = evaluate_test_point(input);
    ASSERT_TRUE(point.conformity);
    EXPECT_DOUBLE_EQ(point.conformity->standard_uncertainty, 20e-6);
    EXPECT_EQ(point.decision(), Decision::pass);  // simple: the engine's verdict
    EXPECT_FALSE(point.failed());

    const DecisionDefaults guarded = {.rule = parse_decision_rule("guard")};
    point = evaluate_test_point(input, guarded);
    EXPECT_EQ(point.decision(), Decision::fail);
    EXPECT_TRUE(point.failed());
    EXPECT_EQ(point.verdict(), Verdict::pass);  // the engine alone still passes it
    // The reading limits follow the guarded acceptance: 1.5 V lies outside them.
    ASSERT_TRUE(point.reading_limits);
    EXPECT_GT(point.reading_limits->minimum, 1.5);

    input.statement = "non-binary";
    point = evaluate_test_point(input, guarded);
    EXPECT_EQ(point.decision(), Decision::conditional_pass);
    EXPECT_FALSE(point.failed());

    // The point's own rule and statement win over the run's.
    input.decision_rule = "simple";
    input.reference_uncertainty.clear();
    point = evaluate_test_point(input, guarded);
    ASSERT_TRUE(point.conformity);  // a non-binary statement is answered even without a guard band
    EXPECT_EQ(point.conformity->guard_band, 0.0);
    EXPECT_EQ(point.decision(), Decision::pass);
    input.statement = "binary";
    point = evaluate_test_point(input, guarded);
    EXPECT_FALSE(point.conformity);
}

TEST(TestPoint, TextsAreReadInOrderAndRefusedWithTheirMessage) {
    struct Case {
        std::string reading, uncertainty, coverage, rule, statement, message;
    };
    const Case cases[] = {
        {"x", "y", "", "", "", "The KV7140 reading is not a valid number."},
        {"1.5", "y", "", "", "", "The reference uncertainty is not a valid number."},
        {"1.5", "0.0001", "two", "", "", "The coverage factor is not a valid number."},
        {"1.5", "0.0001", "0", "", "", "The coverage factor must be greater than 0."},
        {"1.5", "-1", "", "", "", message_of([] {
             UncertaintyInput negative;
             negative.reference_uncertainty = -1;
             validate_uncertainty(negative);
         })},
        {"1.5", "", "", "strict", "", message_of([] { parse_decision_rule("strict"); })},
        {"1.5", "", "", "", "maybe", message_of([] { parse_statement("maybe"); })},
    };
    for (const Case& c : cases) {
        TestPointInput input = four_volts("1.5", c.reading);
        input.reference_uncertainty = c.uncertainty;
        input.coverage_factor = c.coverage;
        input.decision_rule = c.rule;
        input.statement = c.statement;
        EXPECT_EQ(message_of([&] { evaluate_test_point(input); }), c.message) << c.message;
    }
}

}  // namespace
}  // namespace dmm
