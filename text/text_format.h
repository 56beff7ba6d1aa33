#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dmm {

// C's %g in the C locale: six significant digits, trailing zeros dropped, exponent form below 1e-4 and
// from 1e6, always a decimal point.
std::string format_general(double value);

// C's %.Nf in the C locale: the decimal nearest to the exact double, ties to even.
std::string format_fixed(double value, int decimals);
void append_fixed(std::string& text, double value, int decimals);

// The text in single quotes; quotes, backslashes and control characters are escaped so the quoted
// text stays on one line and cannot be mistaken for its surroundings.
std::string quoted(std::string_view text);

std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace dmm
