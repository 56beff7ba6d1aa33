#pragma once

// Which as-found points the technician should adjust before measuring them as left.

#include "evaluation/point_evaluation.h"

namespace dmm {

// The share of its tolerance that an as-found point's error may use before the laboratory adjusts the
// meter, whatever the point's decision: a point close to its limit is likely to drift out of it before
// the next calibration.
inline constexpr double kDefaultAdjustmentShare = 0.70;

// Whether an as-found point's measured error uses more than share of its tolerance:
// |reading − reference| > share · tolerance. False for an as-left point and for one without a
// reference to compare the reading with.
bool needs_adjustment(Phase phase, const TestPointEvaluation& evaluation,
                      double share = kDefaultAdjustmentShare);

}  // namespace dmm
