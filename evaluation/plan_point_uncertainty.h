#pragma once

// Before measuring: what a plan point's uncertainty will be with the run's standard. The point is
// evaluated as a row would be once its reading equals the reference, so the figures are the ones the
// run will state, not a second formula.

#include <optional>
#include <string>

#include "evaluation/point_evaluation.h"
#include "planning/plan.h"

namespace dmm {

struct PlanPointUncertainty {
    // The profile's sentence when the calibrator cannot source the point; the rest is then empty.
    std::optional<std::string> refusal;
    std::string calibrator_range;  // the calibrator's range used
    // ± a of the profile at the point (at its confidence level), two significant digits in the point's unit
    std::string calibrator_uncertainty;
    std::string expanded_uncertainty;  // the point's U as records report it, in the point's unit
    double tur = 0.0;                  // the tolerance over U
};

// The point with the plan's temperature, its frequency and one digit of the display as the meter's
// resolution, under defaults (which hold the standard; the coverage probability is theirs).
// A point refused is one the calibrator cannot source: the plan built it from what the engine accepts.
PlanPointUncertainty plan_point_uncertainty(const TestPlan& plan, const PlanPoint& point,
                                            const DecisionDefaults& defaults);

}  // namespace dmm
