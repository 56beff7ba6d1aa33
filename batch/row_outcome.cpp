#include "batch/row_outcome.h"

#include <numeric>

namespace dmm {

void Tally::count(const TestPointEvaluation* evaluation) {
    ++outcomes[static_cast<std::size_t>(outcome_of(evaluation))];
    if (evaluation && evaluation->decision()) {
        ++decided;
        if (evaluation->failed()) ++rejected;
    }
}

std::size_t Tally::rows() const { return std::accumulate(outcomes.begin(), outcomes.end(), std::size_t{0}); }

int Tally::exit_status() const {
    if (of(Outcome::error) > 0 || unread_inputs > 0) return 2;
    return of(Outcome::fail) > 0 || of(Outcome::conditional_fail) > 0 ? 1 : 0;
}

std::string outcome_counts_text(const Tally& tally) {
    std::string text;
    for (std::size_t i = 0; i < kOutcomeCount; ++i) {
        const Outcome outcome = static_cast<Outcome>(i);
        const bool conditional = outcome == Outcome::conditional_pass || outcome == Outcome::conditional_fail;
        if (conditional && tally.of(outcome) == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(tally.of(outcome));
        text += ' ';
        text += outcome_name(outcome);
    }
    return text;
}

RunResult run_result(const Tally& tally, bool every_point_verifies) {
    if (tally.of(Outcome::fail) > 0 || tally.of(Outcome::conditional_fail) > 0) return RunResult::fail;
    if (tally.of(Outcome::error) > 0 || tally.unread_inputs > 0) return RunResult::incomplete;
    if (every_point_verifies && tally.of(Outcome::calculated) > 0) return RunResult::incomplete;
    if (tally.of(Outcome::pass) > 0 || tally.of(Outcome::conditional_pass) > 0) return RunResult::pass;
    return RunResult::calculated;
}

std::string_view run_result_name(RunResult result) {
    constexpr std::string_view kNames[] = {"PASS", "FAIL", "INCOMPLETE", "CALCULATED"};
    return kNames[static_cast<int>(result)];
}

}  // namespace dmm
