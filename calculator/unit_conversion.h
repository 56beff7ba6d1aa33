#pragma once

// From a value typed in an input unit ("mV", "kΩ", "nF") to the base unit of its function, the same
// way for every caller: a single verification, a batch of rows and a plan.

#include <optional>

#include "specifications/model.h"

namespace dmm {

// typed × unit_factor, with full scale made exact: a value equal to the range's full scale written in
// the typed unit ("0.00005" mF on the "50 nF" range) converts to the range value itself, one below it
// never converts to more than the range value, and one above it always converts to more. A product
// of two rounded doubles can otherwise land one unit in the last place on the wrong side of the range
// value. Records without a range value, and factors that are not powers of ten, simply multiply.
double to_base_unit(double typed, double unit_factor, const RangeSpecification& range);

// The exponent k when the factor is the double nearest to 10^k, for k from -24 to 24; none otherwise.
std::optional<int> decimal_exponent(double unit_factor);

}  // namespace dmm
