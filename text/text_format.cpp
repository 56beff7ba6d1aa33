#include "text/text_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dmm {

// to_chars writes as printf does in the C locale, whatever locale the process runs in: a message shows
// "3.5 K" beside values such as "99.966500 mV", never "3,5 K".
std::string format_general(double value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, written.ptr);
}

std::string format_fixed(double value, int decimals) {
    std::string text;
    append_fixed(text, value, decimals);
    return text;
}

namespace {

// GCC's and Clang's 128-bit integer, which ISO C++ does not have.
__extension__ typedef unsigned __int128 uint128;

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
    return powers;
}();

// The digits of value·10^decimals rounded to the nearest integer, ties to even, when that integer fits
// in 64 bits and decimals is at most 19; false otherwise. A double is m·2^e with m below 2^53, so
// value·10^decimals is m·5^decimals·2^(e+decimals): one product of at most 98 bits and one shift, all
// in integers, hence exact. This covers every text the program shows at a small part of the cost of
// the general conversion.
bool scaled_integer(double value, int decimals, std::uint64_t& result) {
    if (decimals < 0 || decimals > 19) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased_exponent == 0x7FF) return false;  // infinity or NaN
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // subnormal
    if (biased_exponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased_exponent - 1075;
    }
    const uint128 product =
        uint128{mantissa} * kPowersOfFive[static_cast<std::size_t>(decimals)];  // below 2^53 · 5^19 < 2^98
    const int shift = exponent + decimals;
    uint128 scaled;
    if (shift >= 0) {
        if (shift >= 64 || (product >> (64 - shift)) != 0) return false;
        scaled = product << shift;
    } else if (-shift >= 100) {
        scaled = 0;  // below a quarter: rounds to zero
    } else {
        const int right = -shift;
        scaled = product >> right;
        const uint128 remainder = product - (scaled << right);
        const uint128 half = uint128{1} << (right - 1);
        if (remainder > half || (remainder == half && (scaled & 1) != 0)) ++scaled;
    }
    if ((scaled >> 64) != 0) return false;
    result = static_cast<std::uint64_t>(scaled);
    return true;
}

}  // namespace

void append_fixed(std::string& text, double value, int decimals) {
    std::uint64_t scaled;
    if (scaled_integer(value, decimals, scaled)) {
        // As printf writes it: a minus sign whenever the sign bit is set (so "-0.00" too), at least one
        // digit before the point, and the point only when there are decimals.
        char digits[48];  // the integer, with zeros in front up to one digit before the point
        char* const digits_end = std::to_chars(digits + 20, digits + sizeof digits, scaled).ptr;
        char* first = digits + 20;
        while (digits_end - first < decimals + 1) *--first = '0';
        char* const point = digits_end - decimals;
        char buffer[48];
        char* p = buffer;
        if (std::signbit(value)) *p++ = '-';
        p = std::copy(first, point, p);
        if (decimals > 0) {
            *p++ = '.';
            p = std::copy(point, digits_end, p);
        }
        text.append(buffer, p);
        return;
    }
    // to_chars with a precision is exact like printf's %.*f, without its format parsing and locale.
    char buffer[400];  // the largest double has 309 integer digits
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) {
        text.append(buffer, end);
        return;
    }
    // More decimals than the buffer holds: the text's own storage, sized for the worst case.
    const std::size_t start = text.size();
    text.resize(start + 320 + static_cast<std::size_t>(decimals));
    end = std::to_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::fixed,
                        decimals)
              .ptr;
    text.resize(static_cast<std::size_t>(end - text.data()));
}

std::string quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string result = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\'':
                result += "\\'";
                break;
            case '\\':
                result += "\\\\";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            case '\t':
                result += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    result += "\\x";
                    result += kHex[byte >> 4];
                    result += kHex[byte & 0xf];
                } else {
                    result += c;
                }
        }
    }
    result += '\'';
    return result;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += separator;
        result += parts[i];
    }
    return result;
}

}  // namespace dmm
