#pragma once

// Decimal numbers held exactly, for the texts a test plan prints: a reference of 10 % of the 4 V range
// reads "0.4", never the 17 digits of the nearest double.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dmm {

// digits × 10^exponent, with the sign apart.
struct Decimal {
    bool negative = false;
    std::string digits = "0";  // decimal digits without leading zeros; "0" for zero
    int exponent = 0;

    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// The shortest decimal that reads back as value (value must be finite): 0.4 gives 4 × 10^-1.
Decimal shortest_decimal(double value);

// A base-unit value read in a unit, exactly when the unit factor is a power of ten: the range value
// 0.4 V in mV is 400. Other factors divide as doubles do.
Decimal decimal_in_unit(double base_value, double unit_factor);

// The value with at most `digits` significant digits (one or more), the next digit rounding half up,
// trailing zeros dropped: 1.4997349999999998 to 10 digits is 1.499735.
Decimal round_to_significant(Decimal value, std::size_t digits);

// Exact product.
Decimal multiply(const Decimal& left, const Decimal& right);

// The value × 10^power, exactly.
Decimal shift(Decimal value, int power);

// Digits before the decimal point of |value|, the leading one counted from the first non-zero digit:
// 400 has 3, 4 has 1, 0.4 has 0 and 0.04 has -1. Zero has 1.
int integer_digit_count(const Decimal& value);

// Fixed-point text with no exponent and no trailing zeros after the point: "0.4", "400", "-12.5".
std::string plain_text(const Decimal& value);

// plain_text while the number stays of a sensible length (no digit further than 30 places from the
// point); beyond that the exponent form with every digit, "4e-322" or "-1.25e+40", as the records
// write such numbers. parse_number reads both back to the same value.
std::string compact_text(const Decimal& value);

// A base-unit value as a plain number in a unit whose factor to the base unit is unit_factor, as the
// csv record writes its numbers: with a unit that is a power of ten of the base unit, the shortest
// decimal of the value with its point moved ("1499.695" mV, never "1499.6949999999999"), otherwise
// that of the quotient; far-out magnitudes (a digit more than 30 places from the point) as the
// shortest text of the quotient with its exponent, and "nan", "inf" or "-inf" for a value that is not
// finite (parse_number reads those too).
std::string shortest_text_in_unit(double base_value, double unit_factor);

// count × 10^-decimals as fixed-point text with exactly that many decimals: (79604, 5) gives
// "0.79604", (-1, 3) gives "-0.001". decimals is zero or more.
std::string fixed_text(std::int64_t count, int decimals);

}  // namespace dmm
