#pragma once

// The resolution a meter's display has on a range, derived from the digits the datasheet states
// ("5¾", "6½", "5½"): the display shows that many digit positions, the partial leading one included,
// and on a range the positions left of the point are those of full scale. A 5¾-digit display shows
// the 4 V range as x.xxxxx V and the 400 mV range as xxx.xxx mV.

#include <string>
#include <string_view>

#include "calculator/verification.h"
#include "specifications/model.h"

namespace dmm {

// Digit positions of a display: the whole digits, and one more for a partial leading digit ("½" or
// "¾"). "5¾" and "5½" give 6, "6½" gives 7. DataDefectError for any other text.
int display_digit_positions(std::string_view display_digits);

// Decimals the display shows on a range when its values are read in a unit with this factor. Never
// fewer than zero.
int display_decimals(std::string_view display_digits, double range_value, double unit_factor);

// One digit of the display on the range read in that unit, as text: "0.00001" for a 5¾-digit display's
// 4 V range in V. Empty for a range without a range value, which the resolution is taken from.
std::string display_digit_text(std::string_view display_digits, const RangeSpecification& range,
                               double unit_factor);

// The same for a selection of the registry's exact labels; empty when they name no range of an
// instrument, or a unit it does not offer for the function.
std::string display_digit_of(const Selection& selection);

}  // namespace dmm
