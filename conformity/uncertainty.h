#pragma once

// The uncertainty of a measured error e = reading − reference, from the calibrator's stated uncertainty
// and the meter's display resolution. All values are in the base unit of the row.

#include <optional>

namespace dmm {

struct UncertaintyInput {
    double reference_uncertainty = 0.0;  // U_ref, the expanded uncertainty of the reference
    double coverage_factor = 2.0;        // k_ref of U_ref
    std::optional<double> resolution;    // one digit of the display, rectangular over the digit
};

// InvalidValueError for a negative or non-finite uncertainty or resolution, a coverage factor that is
// not a finite number of at least the smallest normal double, or a standard uncertainty whose expanded
// uncertainty 2u is not finite. The one check of these inputs: every caller refuses through here.
void validate_uncertainty(const UncertaintyInput& input);

// u = sqrt((U_ref / k_ref)² + resolution² / 12).
double standard_uncertainty(const UncertaintyInput& input);

// The coverage factor of U = k·u when nothing else states it.
inline constexpr double kNormalCoverageFactor = 2.0;

// TUR = a / U with U = k·u: the span of the tolerance over the span of the expanded uncertainty.
// Infinite when u = 0.
double test_uncertainty_ratio(double tolerance, double standard_uncertainty,
                              double coverage_factor = kNormalCoverageFactor);

}  // namespace dmm
