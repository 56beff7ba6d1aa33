#pragma once

// Conversions between typed text and numbers, shared by the window and the command-line tool so both
// accept and print exactly the same things.

#include <string>
#include <string_view>

namespace dmm {

// Reads a typed decimal number (UTF-8). Blanks at both ends and ASCII spaces anywhere are dropped, a
// comma counts as the decimal point, one underscore may separate digits, digits of other scripts count
// as their ASCII values, and inf, infinity and nan are accepted in any case. The result is the nearest
// double. InvalidValueError: "The {field_name} field is empty." or "The {field_name} is not a valid
// number."
double parse_number(std::string_view text, std::string_view field_name);

// True when the text holds nothing but the white space that parse_number trims.
bool is_blank(std::string_view text);

// The value in the scaled unit of its family ("V", "A", "Ω", "F", "Hz"), fixed-point, one blank and the
// unit, e.g. "230.000000 µV"; with show_sign a value of zero or more gets a "+".
std::string format_value(double value, std::string_view unit, bool show_sign = false);
// The same, appended to text (so a caller can reuse the storage of its strings).
void append_value(std::string& text, double value, std::string_view unit, bool show_sign = false);

}  // namespace dmm
