#pragma once

// Typed text to numbers: every caller that reads a typed value reads it here, so all accept exactly the
// same things.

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

}  // namespace dmm
