#include "conformity/guard_band.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

#include "conformity/normal.h"
#include "conformity/uncertainty.h"

namespace dmm {
namespace {

using normal::upper_quantile;
using normal::upper_tail;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With a TUR of 1 or less the acceptance limit a·√(1 − 1/TUR²) does not exist.
GuardBand rss_guard_band(double tolerance, double standard_uncertainty, double coverage_factor) {
    const double expanded = coverage_factor * standard_uncertainty;
    const double tur = test_uncertainty_ratio(tolerance, standard_uncertainty, coverage_factor);
    if (!(tur > 1.0)) return {tolerance, false};
    // a·(1 − s) written as a·(1 − s²)/(1 + s), which keeps its digits when s is close to 1.
    const double s = std::sqrt(1.0 - 1.0 / (tur * tur));
    return {expanded / (tur * (1.0 + s)), true};
}

double dobbert_guard_band(double tolerance, double standard_uncertainty, double coverage_factor) {
    const double tur = test_uncertainty_ratio(tolerance, standard_uncertainty, coverage_factor);
    const double factor = 1.04 - std::exp(0.38 * std::log(tur) - 0.54);
    return factor > 0.0 ? factor * coverage_factor * standard_uncertainty : 0.0;
}

// The acceptance limit L = a − z·u at which the specific false-accept risk Q(z) + Q(g − z), g = 2a/u,
// equals P. The risk falls as z grows, from 0.5 + Q(g) at z = 0 (L = a) to 2·Q(g/2) at z = g/2 (L = 0).
// z0 = Q⁻¹(P) ignores the far tail Q(g − z) and lies below the root; z1 = Q⁻¹(P − Q(g − z0)) lies
// between z0 and the root, much closer, and is the root itself wherever that tail is negligible next to
// P. Otherwise a bracketed search from z1 finishes the job to full precision.
GuardBand risk_guard_band(double percent, double tolerance, double standard_uncertainty) {
    if (standard_uncertainty == 0.0) return {0.0, true};
    if (std::isnan(tolerance) || std::isnan(standard_uncertainty)) return {kNaN, true};
    const double allowed = percent / 100.0;
    const double g = 2.0 * (tolerance / standard_uncertainty);
    const double half = g / 2.0;  // z at L = 0
    const auto risk_excess = [&](double z) { return upper_tail(z) + upper_tail(g - z) - allowed; };

    const double z0 = upper_quantile(allowed);
    // Even the far tail alone would not bring the risk at L = 0 within P.
    if (!(z0 < half)) return {tolerance, false};
    double z = z0;
    if (const double far = upper_tail(g - z0); far > allowed * 0x1p-54) {
        const double z1 = std::min(upper_quantile(allowed - far), half);
        double above = std::min(half, z1 + 2.0 * (z1 - z0));
        double at_above = risk_excess(above);
        if (at_above > 0.0 && above < half) {
            above = half;
            at_above = risk_excess(half);
        }
        if (at_above > 0.0) return {tolerance, false};
        const double at_z1 = risk_excess(z1);
        z = z1;
        if (at_z1 > 0.0) {
            std::uintmax_t iterations = 100;
            // The upper end of the final bracket is the side whose risk is within P.
            z = boost::math::tools::toms748_solve(risk_excess, z1, above, at_z1, at_above,
                                                  boost::math::tools::eps_tolerance<double>(), iterations,
                                                  normal::Policy())
                    .second;
        }
    }
    // From P = 50 % up the whole tolerance may be within the risk: a guard band is never negative.
    if (!(z > 0.0)) return {0.0, true};
    return {z * standard_uncertainty, true};
}

}  // namespace

GuardBand guard_band(const DecisionRule& rule, double tolerance, double standard_uncertainty,
                     double coverage_factor) {
    double width = 0.0;
    switch (rule.kind) {
        case DecisionRuleKind::simple:
            return {0.0, true};
        case DecisionRuleKind::rss:
            return rss_guard_band(tolerance, standard_uncertainty, coverage_factor);
        case DecisionRuleKind::risk:
            return risk_guard_band(rule.parameter, tolerance, standard_uncertainty);
        case DecisionRuleKind::guard:
            width = rule.parameter * coverage_factor * standard_uncertainty;
            break;
        case DecisionRuleKind::dobbert:
            width = dobbert_guard_band(tolerance, standard_uncertainty, coverage_factor);
            break;
    }
    return {width, !(width > tolerance)};
}

}  // namespace dmm
