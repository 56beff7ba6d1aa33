#pragma once

// The guard band w of each decision rule. The meter is accepted when its measured error e satisfies
// |e| ≤ a − w, for the tolerance a (the engine's total error) and the standard uncertainty u of e, with
// U = k·u (k = 2 unless a budget states its own) and TUR = a / U:
//   simple    w = 0
//   guard:R   w = R·U
//   rss       w = a − a·√(1 − 1/TUR²); no acceptance zone at a TUR of 1 or less
//   dobbert   w = M·U with M = 1.04 − exp(0.38·ln TUR − 0.54), M never below 0
//   risk:P    the smallest w whose specific false-accept risk at |e| = a − w is at most P %, found by
//             bracketed root finding to full double precision; none when even e = 0 carries more risk
// Every rule gives w = 0 when u = 0.

#include "conformity/decision_rule.h"
#include "conformity/uncertainty.h"

namespace dmm {

struct GuardBand {
    double width;              // w, never negative
    bool has_acceptance_zone;  // false when w exceeds a, or the rule leaves no limit: nothing can pass
};

GuardBand guard_band(const DecisionRule& rule, double tolerance, double standard_uncertainty,
                     double coverage_factor = kNormalCoverageFactor);

}  // namespace dmm
