#pragma once

// The shape of the texts format_value writes, for checks that run on values nobody chose: the fuzz
// targets and the monkey test of the window. The decimals of each shown unit are the formatter's own
// (FormatValue tests pin them to the worked examples); this checks that every text keeps to them.
// Header-only so both builds (clang for the fuzzers, the product's compiler for the tests) take it.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/value_text.h"

namespace dmm {

// Empty when text reads like "-12.500000000 V", "+0.000000 mV", "nan V" or "inf MHz": an optional
// sign, the digits with the unit's number of decimals (or nan without a sign, or inf), one blank and
// a unit without blanks. Otherwise what is wrong, for the failure message.
inline std::string value_text_defect(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return "no blank between number and unit";
    const std::string_view number = text.substr(0, blank);
    const std::string_view unit = text.substr(blank + 1);
    if (unit.empty()) return "no unit";
    if (unit.find(' ') != std::string_view::npos) return "more than one blank";

    std::string_view body = number;
    const bool signed_number = !body.empty() && (body.front() == '+' || body.front() == '-');
    if (signed_number) body.remove_prefix(1);
    if (body == "nan") return signed_number ? "nan with a sign" : "";
    if (body == "inf") return "";

    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t integer_digits = 0;
    while (integer_digits < body.size() && is_digit(body[integer_digits])) ++integer_digits;
    if (integer_digits == 0) return "no digits before the point";
    if (integer_digits > 1 && body.front() == '0') return "a leading zero";
    if (integer_digits == body.size() || body[integer_digits] != '.') return "no decimal point";
    const std::string_view fraction = body.substr(integer_digits + 1);
    for (const char c : fraction) {
        if (!is_digit(c)) return "a character other than a digit after the point";
    }
    if (fraction.size() != static_cast<std::size_t>(shown_unit_decimals(unit))) {
        return std::to_string(fraction.size()) + " decimals with the unit " + std::string(unit);
    }
    return "";
}

}  // namespace dmm
