#include "calculator/number_text.h"

#include <QChar>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "specifications/errors.h"
#include "text/ascii.h"
#include "text/text_format.h"
#include "text/utf8.h"

namespace dmm {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::u32string decode(std::string_view text) {
    std::u32string code_points;
    code_points.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) code_points += next_code_point(text, position);
    return code_points;
}

std::u32string_view trim(std::u32string_view text) {
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
    return text;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Copies a run of digits in which single underscores may separate digits; false when the run breaks
// that rule. Stops at the first character that is neither.
bool copy_digit_run(std::string_view text, std::size_t& position, std::string& digits, int& count) {
    count = 0;
    while (position < text.size()) {
        const char c = text[position];
        if (is_ascii_digit(c)) {
            digits += c;
            ++count;
        } else if (c == '_') {
            const bool between_digits =
                count > 0 && position + 1 < text.size() && is_ascii_digit(text[position + 1]);
            if (!between_digits) return false;
        } else {
            break;
        }
        ++position;
    }
    return true;
}

// Reads the cleaned ASCII text by the number grammar; nullopt when it does not match.
std::optional<double> read_number(std::string_view text) {
    std::size_t position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    const double sign = negative ? -1.0 : 1.0;
    const std::string_view body = text.substr(position);
    if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_ascii_case(body, "nan"))
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);

    std::string number;  // the numeral without sign and underscores, as from_chars reads it
    int integer_digits = 0;
    int fraction_digits = 0;
    if (!copy_digit_run(text, position, number, integer_digits)) return std::nullopt;
    if (position < text.size() && text[position] == '.') {
        number += '.';
        ++position;
        if (!copy_digit_run(text, position, number, fraction_digits)) return std::nullopt;
    }
    if (integer_digits + fraction_digits == 0) return std::nullopt;
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        number += 'e';
        ++position;
        if (position < text.size() && (text[position] == '+' || text[position] == '-'))
            number += text[position++];
        int exponent_digits = 0;
        if (!copy_digit_run(text, position, number, exponent_digits) || exponent_digits == 0)
            return std::nullopt;
    }
    if (position != text.size()) return std::nullopt;

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (end != number.data() + number.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the nearest double is infinity or zero. Which one it is
        // follows from the decimal exponent of the first significant digit; out-of-range values lie far
        // from 1 on either side, so its sign decides.
        const std::size_t exponent_mark = number.find('e');
        const std::string_view mantissa = std::string_view(number).substr(0, exponent_mark);
        const std::size_t first_significant = mantissa.find_first_of("123456789");
        long long exponent = 0;
        if (exponent_mark != std::string::npos) {
            const std::string_view written = std::string_view(number).substr(exponent_mark + 1);
            const bool negative_exponent = !written.empty() && written.front() == '-';
            for (const char c : written) {
                if (is_ascii_digit(c) && exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
            }
            if (negative_exponent) exponent = -exponent;
        }
        const auto integer_count = static_cast<long long>(integer_digits);
        const auto leading_digit = static_cast<long long>(first_significant);
        // Roughly the power of ten of the leading digit; exactness does not matter this far from 1.
        const long long leading_position = integer_count - leading_digit;
        value = leading_position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return sign * value;
}

// The usual text, digits with at most one point and perhaps a sign and an exponent, read as it stands;
// nothing for any other text (blanks, a decimal comma, underscores, other scripts' digits, inf, nan,
// a value beyond the doubles), which read_number reads after cleaning. For the texts taken here the
// two agree: from_chars reads the same grammar that read_number checks.
std::optional<double> read_plain_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(is_ascii_digit(text.front()) || text.front() == '.')) return std::nullopt;
    for (const char c : text) {
        if (!is_ascii_digit(c) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

bool is_blank(std::string_view text) {
    // Most texts are empty or start with a digit or a sign; only the others need decoding.
    if (text.empty()) return true;
    const auto first = static_cast<unsigned char>(text.front());
    if (first > ' ' && first < 0x7F) return false;
    return trim(decode(text)).empty();
}

double parse_number(std::string_view text, std::string_view field_name) {
    if (const std::optional<double> plain = read_plain_number(text)) return *plain;
    std::string cleaned;
    bool has_foreign_character = false;
    const auto append = [&](char32_t c) {
        if (c == U' ') return;
        if (c == U',') {
            cleaned += '.';
        } else if (c < 0x80) {
            cleaned += static_cast<char>(c);
        } else if (QChar::isDigit(c)) {
            cleaned += static_cast<char>('0' + QChar::digitValue(c));
        } else {
            has_foreign_character = true;
            cleaned += '?';
        }
    };
    // Typed numbers are nearly always ASCII; only other text needs decoding.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        while (!text.empty() && is_white_space(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        while (!text.empty() && is_white_space(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        for (const char c : text) append(static_cast<unsigned char>(c));
    } else {
        const std::u32string decoded = decode(text);
        for (const char32_t c : trim(decoded)) append(c);
    }
    if (cleaned.empty()) throw InvalidValueError("The " + std::string(field_name) + " field is empty.");
    const std::optional<double> value = has_foreign_character ? std::nullopt : read_number(cleaned);
    if (!value) throw InvalidValueError("The " + std::string(field_name) + " is not a valid number.");
    return *value;
}

}  // namespace dmm
