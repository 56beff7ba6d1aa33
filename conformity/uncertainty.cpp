#include "conformity/uncertainty.h"

#include <cmath>
#include <limits>

#include "specifications/errors.h"

namespace dmm {

void validate_uncertainty(const UncertaintyInput& input) {
    if (!std::isfinite(input.reference_uncertainty))
        throw InvalidValueError("The reference uncertainty is not a finite number.");
    if (input.reference_uncertainty < 0.0) throw InvalidValueError("The reference uncertainty is negative.");
    if (!std::isfinite(input.coverage_factor))
        throw InvalidValueError("The coverage factor is not a finite number.");
    if (input.coverage_factor <= 0.0) throw InvalidValueError("The coverage factor must be greater than 0.");
    // Below the smallest normal double the quotient U/k overflows or keeps only some of its digits.
    if (input.coverage_factor < std::numeric_limits<double>::min())
        throw InvalidValueError(
            "The coverage factor is too close to 0 to divide the reference uncertainty by.");
    if (input.resolution) {
        if (!std::isfinite(*input.resolution))
            throw InvalidValueError("The resolution is not a finite number.");
        if (*input.resolution < 0.0) throw InvalidValueError("The resolution is negative.");
    }
    // Every rule works with U = 2u: beyond the doubles a guard band of R·U, the TUR and the risks lose
    // their meaning (guard:0 would take 0 × ∞ as its band).
    if (!std::isfinite(2.0 * standard_uncertainty(input))) {
        throw InvalidValueError(
            "The reference uncertainty divided by the coverage factor is too large a number to compute "
            "with.");
    }
}

double standard_uncertainty(const UncertaintyInput& input) {
    const double reference = input.reference_uncertainty / input.coverage_factor;
    if (!input.resolution || *input.resolution == 0.0) return reference;
    // A digit is a rectangle of full width `resolution`: its standard deviation is resolution/√12.
    return std::hypot(reference, *input.resolution / std::sqrt(12.0));
}

double test_uncertainty_ratio(double tolerance, double standard_uncertainty, double coverage_factor) {
    if (standard_uncertainty == 0.0) return std::numeric_limits<double>::infinity();
    return tolerance / (coverage_factor * standard_uncertainty);
}

}  // namespace dmm
