#include "planning/guarded_acceptance.h"

#include <limits>

#include "conformity/guard_band.h"

namespace dmm {

AcceptanceHalfWidth decision_rule_acceptance(const DecisionRule& rule, double standard_uncertainty,
                                             double coverage_factor) {
    validate_decision_rule(rule);
    return [rule, standard_uncertainty, coverage_factor](double tolerance) {
        const GuardBand band = guard_band(rule, tolerance, standard_uncertainty, coverage_factor);
        // The same subtraction assess_conformity makes for its acceptance limit.
        return band.has_acceptance_zone ? tolerance - band.width : -std::numeric_limits<double>::infinity();
    };
}

}  // namespace dmm
