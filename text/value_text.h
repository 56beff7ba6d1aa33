#pragma once

// Values as the user reads them: scaled into the unit of their family with a fixed number of decimals.
// Every value the program prints (results, tables, records) is written through here.

#include <string>
#include <string_view>

namespace dmm {

// The value in the scaled unit of its family ("V", "A", "Ω", "F", "Hz"), fixed-point, one blank and the
// unit, e.g. "230.000000 µV"; with show_sign a value of zero or more gets a "+".
std::string format_value(double value, std::string_view unit, bool show_sign = false);
// As format_value, but from 1e30 in the scaled unit on the shortest text with an exponent
// ("1.0400000000000001e+300 V"): for a sentence, where hundreds of digits say nothing more. The
// value texts of results and records stay fixed-point.
std::string format_value_in_sentence(double value, std::string_view unit);
// The same, appended to text (so a caller can reuse the storage of its strings).
void append_value(std::string& text, double value, std::string_view unit, bool show_sign = false);

// The value in the scaled unit of its family with `digits` significant digits (one or more), as an
// uncertainty is stated: 4.27e-05 V to two digits is "43 µV", 5.9e-06 V "5.9 µV", 0.01234 V "12 mV".
// Zero is "0" in the unit format_value shows it in; a value that is not finite prints as format_value
// prints it.
std::string format_significant_value(double value, std::string_view unit, int digits);

// The decimals format_value writes with a unit it shows ("µV": 6, "F": 12); 9 for every other text.
int shown_unit_decimals(std::string_view shown_unit);

}  // namespace dmm
