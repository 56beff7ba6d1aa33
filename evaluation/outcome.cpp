#include "evaluation/outcome.h"

namespace dmm {
namespace {

struct OutcomeLook {
    std::string_view name;
    Tone tone;
};

constexpr OutcomeLook kLooks[] = {
    {"PASS", Tone::pass}, {"CONDITIONAL PASS", Tone::conditional}, {"CONDITIONAL FAIL", Tone::conditional},
    {"FAIL", Tone::fail}, {"CALCULATED", Tone::calculated},        {"ERROR", Tone::error},
};
static_assert(std::size(kLooks) == kOutcomeCount);

}  // namespace

Outcome outcome_of(const TestPointEvaluation* evaluation) {
    if (!evaluation) return Outcome::error;
    if (const std::optional<Decision> decision = evaluation->decision()) {
        switch (*decision) {
            case Decision::pass:
                return Outcome::pass;
            case Decision::conditional_pass:
                return Outcome::conditional_pass;
            case Decision::conditional_fail:
                return Outcome::conditional_fail;
            case Decision::fail:
                return Outcome::fail;
        }
    }
    constexpr Outcome kOfVerdict[] = {Outcome::pass, Outcome::fail, Outcome::calculated, Outcome::error};
    return kOfVerdict[static_cast<int>(evaluation->verdict())];
}

std::string_view outcome_name(Outcome outcome) { return kLooks[static_cast<std::size_t>(outcome)].name; }

Tone tone_of(Outcome outcome) { return kLooks[static_cast<std::size_t>(outcome)].tone; }

}  // namespace dmm
