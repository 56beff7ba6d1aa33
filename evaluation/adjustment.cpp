#include "evaluation/adjustment.h"

#include <cmath>

namespace dmm {

bool needs_adjustment(Phase phase, const TestPointEvaluation& evaluation, double share) {
    if (phase != Phase::as_found || !evaluation.result.difference) return false;
    return std::abs(*evaluation.result.difference) > share * evaluation.result.total_error;
}

}  // namespace dmm
