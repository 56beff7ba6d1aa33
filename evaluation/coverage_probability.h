#pragma once

// A coverage probability as a user types it, for a whole run or for one point.

#include <string_view>

namespace dmm {

// A percentage ("95.45", "95.45 %", "99%") or a fraction ("0.9545"): a value above 1 or one written
// with a percent sign is a percentage. 1 itself, as either, is refused: it covers everything or almost
// nothing, and neither is a probability a budget is stated at. InvalidValueError for text that is no
// finite number or no probability between 0 and 100 %, naming the text.
double parse_coverage_probability(std::string_view text);

}  // namespace dmm
