#include "evaluation/adjustment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dmm {
namespace {

TestPointEvaluation with_error(double difference, double tolerance) {
    TestPointEvaluation evaluation;
    evaluation.result.difference = difference;
    evaluation.result.total_error = tolerance;
    return evaluation;
}

// Exactly the share is still within it; the least step beyond, on either side of the reference, is not.
TEST(NeedsAdjustment, IsAnErrorBeyondTheShareOfTheTolerance) {
    const double at = kDefaultAdjustmentShare;
    const double beyond = std::nextafter(at, 1.0);
    const double within = std::nextafter(at, 0.0);
    for (const double sign : {1.0, -1.0}) {
        EXPECT_FALSE(needs_adjustment(Phase::as_found, with_error(sign * within, 1.0))) << sign;
        EXPECT_FALSE(needs_adjustment(Phase::as_found, with_error(sign * at, 1.0))) << sign;
        EXPECT_TRUE(needs_adjustment(Phase::as_found, with_error(sign * beyond, 1.0))) << sign;
        // A failed point needs it all the more; an as-left point is what the adjustment left.
        EXPECT_TRUE(needs_adjustment(Phase::as_found, with_error(sign * 1.5, 1.0))) << sign;
        EXPECT_FALSE(needs_adjustment(Phase::as_left, with_error(sign * 1.5, 1.0))) << sign;
    }
    // The laboratory's own share.
    EXPECT_FALSE(needs_adjustment(Phase::as_found, with_error(7.5, 10.0), 0.75));
    EXPECT_TRUE(needs_adjustment(Phase::as_found, with_error(7.6, 10.0), 0.75));
}

// On real points: the 4 V range at 1.5 V allows ± 305 µV, of which 70 % is 213.5 µV.
TEST(NeedsAdjustment, ComparesTheMeasuredErrorOfARealPoint) {
    const auto evaluated = [](std::string_view reference, std::string_view reading) {
        TestPointInput input;
        input.selection = {"KV7140", "DC Voltage", "4 V", "V"};
        input.values.reference = reference;
        input.values.reading = reading;
        input.values.temperature = "23";
        return evaluate_test_point(input);
    };
    EXPECT_FALSE(needs_adjustment(Phase::as_found, evaluated("1.5", "1.5002")));  // 65.6 %
    EXPECT_TRUE(needs_adjustment(Phase::as_found, evaluated("1.5", "1.50022")));  // 72.1 %
    EXPECT_TRUE(needs_adjustment(Phase::as_found, evaluated("1.5", "1.49978")));  // below the reference
    EXPECT_TRUE(needs_adjustment(Phase::as_found, evaluated("1.5", "1.5004")));   // failed
    EXPECT_FALSE(needs_adjustment(Phase::as_left, evaluated("1.5", "1.50022")));
    EXPECT_TRUE(needs_adjustment(Phase::as_found, evaluated("1.5", "1.5002"), 0.6));
    // Without a reference there is no error to weigh.
    EXPECT_FALSE(needs_adjustment(Phase::as_found, evaluated("", "1.5004")));
}

}  // namespace
}  // namespace dmm
