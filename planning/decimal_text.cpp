#include "planning/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "calculator/unit_conversion.h"
#include "specifications/errors.h"

namespace dmm {
namespace {

Decimal normalised(Decimal value) {
    const std::size_t first = value.digits.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{};
    value.digits.erase(0, first);
    const std::size_t last = value.digits.find_last_not_of('0');
    value.exponent += static_cast<int>(value.digits.size() - 1 - last);
    value.digits.resize(last + 1);
    return value;
}

}  // namespace

Decimal shortest_decimal(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (error != std::errc{}) throw DataDefectError("no decimal form for a number");
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const std::size_t mark = written.find('e');
    if (mark == std::string_view::npos)
        throw DataDefectError("no decimal form for a number that is not finite");
    Decimal result;
    std::string_view mantissa = written.substr(0, mark);
    if (mantissa.front() == '-') {
        result.negative = true;
        mantissa.remove_prefix(1);
    }
    result.digits.clear();
    int fraction_digits = 0;
    bool after_point = false;
    for (const char c : mantissa) {
        if (c == '.') {
            after_point = true;
            continue;
        }
        result.digits += c;
        if (after_point) ++fraction_digits;
    }
    std::string_view exponent = written.substr(mark + 1);
    if (exponent.front() == '+') exponent.remove_prefix(1);
    int power = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
    result.exponent = power - fraction_digits;
    const bool negative = result.negative;
    result = normalised(result);
    result.negative = negative && result.digits != "0";
    return result;
}

Decimal decimal_in_unit(double base_value, double unit_factor) {
    if (const std::optional<int> exponent = decimal_exponent(unit_factor))
        return shift(shortest_decimal(base_value), -*exponent);
    return shortest_decimal(base_value / unit_factor);
}

Decimal round_to_significant(Decimal value, std::size_t digits) {
    if (value.digits.size() <= digits) return value;
    const bool round_up = value.digits[digits] >= '5';
    value.exponent += static_cast<int>(value.digits.size() - digits);
    value.digits.resize(digits);
    if (round_up) {
        std::size_t i = digits;
        while (i > 0 && value.digits[i - 1] == '9') value.digits[--i] = '0';
        if (i == 0) {
            value.digits.insert(value.digits.begin(), '1');
        } else {
            ++value.digits[i - 1];
        }
    }
    while (value.digits.size() > 1 && value.digits.back() == '0') {
        value.digits.pop_back();
        ++value.exponent;
    }
    return value;
}

Decimal multiply(const Decimal& left, const Decimal& right) {
    // Schoolbook multiplication on the digit strings, least significant digit last.
    std::string product(left.digits.size() + right.digits.size(), '0');
    for (std::size_t i = left.digits.size(); i-- > 0;) {
        int carry = 0;
        for (std::size_t j = right.digits.size(); j-- > 0;) {
            const int sum =
                (product[i + j + 1] - '0') + (left.digits[i] - '0') * (right.digits[j] - '0') + carry;
            product[i + j + 1] = static_cast<char>('0' + sum % 10);
            carry = sum / 10;
        }
        product[i] = static_cast<char>('0' + carry);  // no earlier row reached this digit
    }
    Decimal result = normalised(Decimal{false, product, left.exponent + right.exponent});
    result.negative = left.negative != right.negative && result.digits != "0";
    return result;
}

Decimal shift(Decimal value, int power) {
    if (value.digits != "0") value.exponent += power;
    return value;
}

int integer_digit_count(const Decimal& value) {
    if (value.digits == "0") return 1;
    return static_cast<int>(value.digits.size()) + value.exponent;
}

std::string plain_text(const Decimal& value) {
    std::string text = value.negative ? "-" : "";
    const int size = static_cast<int>(value.digits.size());
    if (value.exponent >= 0) {
        text += value.digits;
        text.append(static_cast<std::size_t>(value.exponent), '0');
    } else if (-value.exponent < size) {
        const std::size_t point = value.digits.size() - static_cast<std::size_t>(-value.exponent);
        text += value.digits.substr(0, point);
        text += '.';
        text += value.digits.substr(point);
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-value.exponent - size), '0');
        text += value.digits;
    }
    return text;
}

std::string compact_text(const Decimal& value) {
    constexpr int kMostPlaces = 30;
    const int size = static_cast<int>(value.digits.size());
    if (value.exponent >= -kMostPlaces && size + value.exponent <= kMostPlaces) return plain_text(value);
    std::string text = value.negative ? "-" : "";
    text += value.digits.front();
    if (size > 1) {
        text += '.';
        text.append(value.digits, 1);
    }
    const int power = value.exponent + size - 1;
    text += power < 0 ? "e-" : "e+";
    text += std::to_string(power < 0 ? -power : power);
    return text;
}

std::string shortest_text_in_unit(double base_value, double unit_factor) {
    const auto shortest = [](double value) {
        if (std::isnan(value)) return std::string("nan");
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    };
    if (!std::isfinite(base_value)) return shortest(base_value);
    const Decimal decimal = decimal_in_unit(base_value, unit_factor);
    const int leading = static_cast<int>(decimal.digits.size()) + decimal.exponent;
    if (decimal.exponent < -30 || leading > 30) return shortest(base_value / unit_factor);
    return plain_text(decimal);
}

std::string fixed_text(std::int64_t count, int decimals) {
    const bool negative = count < 0;
    // The magnitude as digits, with enough leading zeros for one digit before the point.
    std::string digits = std::to_string(count);
    if (negative) digits.erase(0, 1);
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
    std::string text = negative ? "-" : "";
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    text += digits.substr(0, point);
    if (decimals > 0) {
        text += '.';
        text += digits.substr(point);
    }
    return text;
}

}  // namespace dmm
