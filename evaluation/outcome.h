#pragma once

// What a point came to, in one word and one tone: the decision where a rule decides, else the engine's
// verdict. Every record and table names and colours an outcome from this one table, so that a point
// reads the same wherever it is shown.

#include <cstddef>
#include <string_view>

#include "evaluation/point_evaluation.h"

namespace dmm {

// Texts and counts for an outcome are arrays indexed in this order.
enum class Outcome { pass, conditional_pass, conditional_fail, fail, calculated, error };
inline constexpr std::size_t kOutcomeCount = 6;

// The family of colours an outcome is drawn in; each face maps a tone to its own colours once, in an
// array indexed in this order.
// calculated: a tolerance without a verdict; error: a point that could not be evaluated.
enum class Tone { pass, conditional, fail, calculated, error };

// None: a point that could not be evaluated.
Outcome outcome_of(const TestPointEvaluation* evaluation);
// "PASS", "CONDITIONAL PASS", "CONDITIONAL FAIL", "FAIL", "CALCULATED" or "ERROR".
std::string_view outcome_name(Outcome outcome);
// Both conditional outcomes share the conditional tone.
Tone tone_of(Outcome outcome);

}  // namespace dmm
