#pragma once

// Reading limits under a decision rule: the readings whose guarded acceptance interval holds the
// reference, so that the limits agree with assess_conformity's binary decision.

#include "conformity/decision_rule.h"
#include "conformity/uncertainty.h"
#include "planning/reading_limits.h"

namespace dmm {

// h(a) = a − w, with w the rule's guard band for the tolerance a and the standard uncertainty u of the
// measured error (u comes from the point's budget, so it is the same for every reading), and U = k·u.
// Where the rule leaves no acceptance zone nothing is accepted. InvalidValueError for a rule with its
// parameter out of its interval.
AcceptanceHalfWidth decision_rule_acceptance(const DecisionRule& rule, double standard_uncertainty,
                                             double coverage_factor = kNormalCoverageFactor);

}  // namespace dmm
