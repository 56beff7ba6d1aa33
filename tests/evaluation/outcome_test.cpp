#include "evaluation/outcome.h"

#include <gtest/gtest.h>

#include <optional>

namespace dmm {
namespace {

// A point's outcome is its rule's decision where there is one, else the engine's verdict; the word
// and the tone come with it from the one table.
TEST(Outcome, DecisionBeforeVerdictWithItsWordAndTone) {
    struct Case {
        std::optional<bool> passed;
        std::optional<Decision> decision;
        Outcome outcome;
        std::string_view name;
        Tone tone;
    };
    const Case cases[] = {
        {true, std::nullopt, Outcome::pass, "PASS", Tone::pass},
        {false, std::nullopt, Outcome::fail, "FAIL", Tone::fail},
        {std::nullopt, std::nullopt, Outcome::calculated, "CALCULATED", Tone::calculated},
        // The rule overrides the verdict either way.
        {true, Decision::fail, Outcome::fail, "FAIL", Tone::fail},
        {false, Decision::pass, Outcome::pass, "PASS", Tone::pass},
        {true, Decision::conditional_pass, Outcome::conditional_pass, "CONDITIONAL PASS", Tone::conditional},
        {true, Decision::conditional_fail, Outcome::conditional_fail, "CONDITIONAL FAIL", Tone::conditional},
    };
    for (const Case& c : cases) {
        TestPointEvaluation evaluation;
        evaluation.result.passed = c.passed;
        if (c.decision) {
            evaluation.conformity.emplace();
            evaluation.conformity->decision = c.decision;
        }
        const Outcome outcome = outcome_of(&evaluation);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(outcome_name(outcome), c.name);
        EXPECT_EQ(tone_of(outcome), c.tone) << c.name;
    }
}

TEST(Outcome, APointThatCouldNotBeEvaluatedIsAnError) {
    EXPECT_EQ(outcome_of(nullptr), Outcome::error);
    EXPECT_EQ(outcome_name(Outcome::error), "ERROR");
    EXPECT_EQ(tone_of(Outcome::error), Tone::error);
}

}  // namespace
}  // namespace dmm
