#include "calculator/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "calculator/calculator.h"
#include "specifications/errors.h"
#include "tests/german_locale.h"
#include "tests/test_support.h"
#include "text/text_format.h"
#include "text/value_text.h"

namespace dmm {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string parse_failure(const std::string& text) {
    try {
        parse_number(text, "temperature");
    } catch (const InvalidValueError& error) {
        return error.what();
    }
    return "<accepted>";
}

TEST(ParseNumber, AcceptedTexts) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1,5", 1.5},
        {" 1 000,5 ", 1000.5},
        {"- 0,25", -0.25},
        {"1e-3", 0.001},
        {"2.5E+08", 250000000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"+7", 7.0},
        {"1_000", 1000.0},
        {"1_000.000_5e1_0", 1000.0005e10},
        {"23,0", 23.0},
        {"2 3", 23.0},
        {"\t\n 42\u00a0\u3000", 42.0},  // white space of other kinds at the ends only
        {"\u2028-1\u2029", -1.0},
        {"\uff11\uff12,5", 12.5},       // full-width digits
        {"\u0661\u0662\u0663", 123.0},  // Arabic-Indic digits
        {"0.1", 0.1},
        {"-.5", -0.5},
        {"00.10", 0.1},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e400", kInfinity},
        {"-1e400", -kInfinity},
        {"1e-400", 0.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"inf", kInfinity},
        {"-Infinity", -kInfinity},
        {"INF", kInfinity},
        {"i n f", kInfinity},  // ASCII spaces go before the grammar looks at the text
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_number(text, "x"), expected) << text;
    EXPECT_TRUE(std::isnan(parse_number("nan", "x")));
    EXPECT_TRUE(std::isnan(parse_number("-NaN", "x")));
    EXPECT_TRUE(std::signbit(parse_number("-0", "x")));
    // Correct rounding: the halfway case between two doubles goes to even.
    EXPECT_EQ(parse_number("9007199254740993", "x"), 9007199254740992.0);
}

TEST(ParseNumber, RefusedTexts) {
    const std::string invalid = "The temperature is not a valid number.";
    const std::string empty = "The temperature field is empty.";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.000,5", invalid},  {"1,000.5", invalid},
        {",", invalid},        {"12 V", invalid},
        {"0x10", invalid},     {"   ", empty},
        {"", empty},           {"\u00a0\t", empty},
        {"+", invalid},        {"-", invalid},
        {".", invalid},        {"1e", invalid},
        {"1e+", invalid},      {"e5", invalid},
        {"1..5", invalid},     {"_1", invalid},
        {"1_", invalid},       {"1__0", invalid},
        {"1_.5", invalid},     {"1._5", invalid},
        {"1e_5", invalid},     {"1_e5", invalid},
        {"+_1", invalid},      {"1\t0", invalid},  // white space inside that is not an ASCII space
        {"1\u00a00", invalid}, {"nan(1)", invalid},
        {"infinit", invalid},  {"\uff11\uff0e5", invalid},  // a full-width full stop is not the decimal point
        {"1\xff", invalid},                                 // not UTF-8
        {"5 µV", invalid},     {"--1", invalid},
        {"+-1", invalid},      {"-+1", invalid},
        {"1.5.2", invalid},    {"1e5e5", invalid},
        {"1e+-5", invalid},    {"1-2", invalid},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_failure(text), expected) << text;
}

TEST(ParseNumber, FieldNameIsPartOfTheMessage) {
    try {
        parse_number("", "KV7140 reading");
        FAIL();
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(), "The KV7140 reading field is empty.");
    }
}

TEST(FormatValue, FamiliesAndThresholds) {
    struct Case {
        double value;
        std::string unit;
        bool show_sign;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0.00023, "V", false, "230.000000 µV"},
        {0, "V", false, "0.000000 mV"},
        {0, "V", true, "+0.000000 mV"},
        {-0.0, "V", true, "+0.000000 mV"},
        {-0.0, "Ω", true, "+0.000000000 Ω"},
        {0.001, "V", false, "1.000000 mV"},
        {0.0009999999999, "V", false, "1000.000000 µV"},
        {1, "V", false, "1.000000000 V"},
        {-12.5, "V", true, "-12.500000000 V"},
        {-0.0005, "A", false, "-500.000000 µA"},
        {0.0005, "A", true, "+500.000000 µA"},
        {0.5, "A", false, "500.000000 mA"},
        {250000000, "Ω", false, "250.000000000 MΩ"},
        {4700, "Ω", false, "4.700000000 kΩ"},
        {999.5, "Ω", false, "999.500000000 Ω"},
        {-4700, "Ω", false, "-4.700000000 kΩ"},
        {4.7e-10, "F", false, "470.000000000 pF"},
        {0, "F", false, "0.000000000 pF"},
        {1e-06, "F", false, "1.000000000 µF"},
        {5e-08, "F", false, "50.000000000 nF"},
        {0.0047, "F", false, "0.004700000000 F"},
        {1000, "Hz", false, "1.000000000 kHz"},
        {2500000, "Hz", false, "2.500000000 MHz"},
        {999.8, "Hz", false, "999.800000000 Hz"},
        {2, "W", true, "+2.000000000 W"},
        {0.125, "°C", false, "0.125000000 °C"},
        {std::numeric_limits<double>::quiet_NaN(), "V", true, "nan V"},
        {-std::numeric_limits<double>::quiet_NaN(), "V", false, "nan V"},
        {std::numeric_limits<double>::quiet_NaN(), "F", false, "nan F"},
        {std::numeric_limits<double>::quiet_NaN(), "Ω", false, "nan Ω"},
        {std::numeric_limits<double>::quiet_NaN(), "Hz", true, "nan Hz"},
        {kInfinity, "V", true, "+inf V"},
        {-kInfinity, "A", false, "-inf A"},
        {0.00030500000000000004, "V", false, "305.000000 µV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_value(c.value, c.unit, c.show_sign), c.text) << c.value << " " << c.unit;
    }
}

// The window's values are fixed-point at any size; a sentence that names a value typed far beyond any
// range (a guard band from an uncertainty of 1e300 V) takes the exponent form from 1e30 on instead.
TEST(FormatValue, FixedPointInTheWindowExponentInASentence) {
    const std::string huge = format_value(4.007777777777778e40, "V");
    EXPECT_EQ(huge.find('e'), std::string::npos) << huge;
    EXPECT_TRUE(huge.ends_with(".000000000 V")) << huge;
    EXPECT_EQ(format_value_in_sentence(4.007777777777778e40, "V"), "4.007777777777778e+40 V");
    EXPECT_EQ(format_value_in_sentence(1.0400000000000001e300, "V"), "1.0400000000000001e+300 V");
    // From 1e30 in the scaled unit: 2e40 Ω is 2e34 MΩ (the quotient's own shortest text).
    const std::string ohms = format_value_in_sentence(-2e40, "Ω");
    EXPECT_TRUE(ohms.starts_with("-2") && ohms.ends_with("e+34 MΩ")) << ohms;
    // Below 1e30 in the scaled unit, and for the values the instruments show, it is format_value's text.
    for (const double value : {0.00023, 9.99e29, -4700.0, 2500000.0})
        EXPECT_EQ(format_value_in_sentence(value, "V"), format_value(value, "V")) << value;
    EXPECT_EQ(format_value_in_sentence(kInfinity, "V"), "inf V");
}

// The reference: the library's exact conversion, which format_fixed only passes to for values its
// integer arithmetic does not cover.
std::string library_fixed(double value, int decimals) {
    char buffer[1200];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, written.ptr);
}

TEST(FormatValue, SignificantDigitsInTheScaledUnit) {
    struct Case {
        double value;
        const char* unit;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {4.27e-05, "V", 2, "43 µV"},  {5.9e-06, "V", 2, "5.9 µV"},   {0.01234, "V", 2, "12 mV"},
        {9.96e-06, "V", 2, "10 µV"},  {9.96e-06, "V", 3, "9.96 µV"}, {0.00099996, "V", 2, "1000 µV"},
        {1234.5, "Ω", 3, "1.23 kΩ"},  {0.0, "V", 2, "0 mV"},         {-2.5e-07, "A", 2, "-0.25 µA"},
        {0.015, "V", 2, "15 mV"},     {150.0, "V", 2, "150 V"},      {3.3e-12, "F", 2, "3.3 pF"},
        {kInfinity, "V", 2, "inf V"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_significant_value(c.value, c.unit, c.digits), c.text) << c.value << " " << c.digits;
}

TEST(FixedTexts, AgreeWithTheLibraryOnTiesSignsAndEdges) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 2, "0.12"},  // a tie rounds to even
        {0.375, 2, "0.38"},  // and up to even
        {2.5, 0, "2"},       // no point without decimals
        {3.5, 0, "4"},
        {-0.0, 2, "-0.00"},  // the sign bit is written, as printf does
        {-0.001, 2, "-0.00"},
        {0.1, 20, "0.10000000000000000555"},  // past the integer path
        {1e-300, 3, "0.000"},
        {5e-324, 0, "0"},
        {0.00030500000000000004, 9, "0.000305000"},
        {1.5e19, 0, "15000000000000000000"},
        {1.9e19, 0, "19000000000000000000"},  // beyond 64 bits
        {123456.789, 9, "123456.789000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
        EXPECT_EQ(format_fixed(c.value, c.decimals), library_fixed(c.value, c.decimals));
    }
    EXPECT_EQ(format_fixed(kInfinity, 3), library_fixed(kInfinity, 3));
    EXPECT_EQ(format_fixed(-std::numeric_limits<double>::quiet_NaN(), 3),
              library_fixed(-std::numeric_limits<double>::quiet_NaN(), 3));
}

// Over many doubles of every magnitude the program meets and beyond, decimal-looking ones, exact
// halves and raw bit patterns, and every number of decimals up to 22: the same text as the library.
TEST(FixedTexts, AgreeWithTheLibraryOverManyValues) {
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> decimals_of(0, 22);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto check = [](double value, int decimals) {
        ASSERT_EQ(format_fixed(value, decimals), library_fixed(value, decimals))
            << std::hexfloat << value << " with " << decimals << " decimals";
    };
    for (int i = 0; i < 200000; ++i) {
        const int decimals = decimals_of(random);
        // A typed-looking value: k / 10^j.
        const double typed = static_cast<double>(random() % 100000000) / std::pow(10.0, random() % 12);
        check(typed, decimals);
        check(-typed, decimals);
        // An exact half in the last place that is kept: ties.
        const double half = (static_cast<double>(random() % 1000000) + 0.5) / std::pow(10.0, decimals % 6);
        check(half, decimals % 6);
        // Any magnitude from 1e-30 to 1e25.
        check(std::pow(10.0, -30.0 + 55.0 * unit(random)) * (unit(random) < 0.5 ? -1 : 1), decimals);
        // Any bit pattern, subnormals included.
        const std::uint64_t bits = random();
        double raw;
        std::memcpy(&raw, &bits, sizeof raw);
        if (std::isfinite(raw)) check(raw, decimals);
    }
}

}  // namespace
}  // namespace dmm

namespace dmm {
namespace {

// Every number the program writes has a decimal point whatever the locale: a German user sees
// "3.5 K" beside "99.966500 mV", as dmm-verify prints it, and still types either "1,5" or "1.5".
TEST(NumberTexts, UseTheDecimalPointUnderAGermanLocale) {
    const testing::GermanLocaleScope german;
    ASSERT_EQ(german.failure, "");
    EXPECT_EQ(format_general(3.5), "3.5");
    EXPECT_EQ(format_general(2.5e8), "2.5e+08");
    EXPECT_EQ(format_fixed(0.25, 3), "0.250");
    EXPECT_EQ(format_value(0.0999665, "V"), "99.966500 mV");
    const AccuracyResult warm =
        calculate_accuracy(std::nullopt, 1.5, 31.5, KV7140_DC_VOLTAGE_SPECIFICATIONS.at("4 V"), "4 V",
                           std::nullopt, false, "KV7140");
    EXPECT_EQ(warm.warnings.at(0),
              "Temperature coefficient applied for 3.5 K outside the 18-28 °C interval of Norvik KV7140.");
    EXPECT_EQ(message_of([] {
                  calculate_accuracy(std::nullopt, 0.5, 23, KV7140_DC_VOLTAGE_SPECIFICATIONS.at("400 mV"),
                                     "400 mV", std::nullopt, false, "KV7140");
              }),
              "The Norvik KV7140 reading exceeds the selected range of 0.4 V.");
    EXPECT_EQ(parse_number("1.5", "x"), 1.5);
    EXPECT_EQ(parse_number("1,5", "x"), 1.5);
}

// %g as C writes it in the C locale, for values across the exponent thresholds.
TEST(NumberTexts, GeneralFormatIsPrintfG) {
    for (const double value : {0.0, -0.0, 1.0, 3.5, 0.3000000000000007, 1e-4, 9.99999e-5, 123456.0, 999999.5,
                               1e6, 2.5e8, 5e-9, -17.25, 1e300, 4.9e-324}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", value);
        EXPECT_EQ(format_general(value), expected) << value;
    }
}

}  // namespace
}  // namespace dmm
