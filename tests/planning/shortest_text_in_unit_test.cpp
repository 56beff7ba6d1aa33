#include <gtest/gtest.h>

#include <limits>

#include "planning/decimal_text.h"

namespace dmm {
namespace {

// A base-unit value in the unit it was typed in, as the csv record writes it.
TEST(ShortestTextInUnit, ExactDecimalsInTheUnit) {
    struct Case {
        double base_value;
        double unit_factor;
        std::string_view text;
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // The point moved, not the division's "1499.6949999999999".
        {1.499695, 1e-3, "1499.695"},
        {0.000305, 1e-6, "305"},
        {-2.5, 1.0, "-2.5"},
        {0.0, 1e3, "0"},
        // Magnitudes far from the point keep the exponent form of the quotient, with its own digits.
        {1e300, 1.0, "1e+300"},
        {4e-40, 1e-3, "3.9999999999999994e-37"},
        {kInfinity, 1e-3, "inf"},
        {-kInfinity, 1.0, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortest_text_in_unit(c.base_value, c.unit_factor), c.text) << c.text;
}

}  // namespace
}  // namespace dmm
