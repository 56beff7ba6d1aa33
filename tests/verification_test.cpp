/*
 * Checks verify_measurement and the texts format_result makes of its result against hand-worked
 * numbers, the registered instrument tables and the exact refusal messages. A Selection names
 * instrument, function, range and unit, TypedValues carries the other fields as typed text, and
 * the result is compared as shown text where wording matters and as raw doubles where rounding
 * matters. The full-scale test derives its input from the range labels through the helpers in
 * front of it, so a wrong unit factor in the tables cannot confirm itself. No test changes
 * anything another one reads, so their order is free.
 */
#include "calculator/verification.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "evaluation/result_texts.h"
#include "tests/registered_instruments.h"
#include "tests/test_support.h"

namespace dmm {
namespace {

// The order is instrument, function, range label, unit. All four are text, so two swapped entries
// still compile and only show up as an unknown name at run time.
const Selection kFourVolts = {"KV7140", "DC Voltage", "4 V", "V"};

TEST(Verification, WorkedExampleAsTheWindowShowsIt) {
    // The reference is typed with a decimal comma and the reading with a point; both spellings
    // have to parse within one call.
    const AccuracyResult result = verify_measurement(kFourVolts, {.reference = "1,5002", .reading = "1.5"});
    const ResultTexts texts = format_result(result);
    EXPECT_EQ(texts.status, "PASS — MEASUREMENT WITHIN LIMITS");
    EXPECT_EQ(verdict_of(result), Verdict::pass);
    // The limits lie around the reading, not the reference: 1.5 V minus and plus 305 µV. The
    // reference 1.5002 V falls between them, hence the pass.
    EXPECT_EQ(texts.minimum, "1.499695000 V");
    EXPECT_EQ(texts.maximum, "1.500305000 V");
    // The total is the plain sum of the reading error and the range error checked below, 225 + 80
    // µV, not a root of squares.
    EXPECT_EQ(texts.total_error, "± 305.000000 µV");
    // Reading minus reference, 1.5 - 1.5002 V, so a reading that is too low shows a minus.
    EXPECT_EQ(texts.difference, "-200.000000 µV");
    EXPECT_EQ(texts.frequency_band, "Not applicable");
    EXPECT_EQ(texts.reading_error, "225.000000 µV");
    EXPECT_EQ(texts.range_error, "80.000000 µV");
    // No temperature was typed, so the default applies. It lies inside the 18-28 °C interval,
    // which keeps both temperature parts at zero.
    EXPECT_EQ(texts.temperature_reading_error, "0.000000 mV");
    EXPECT_EQ(texts.temperature_range_error, "0.000000 mV");
    EXPECT_EQ(texts.additional_error, "0.000000 mV");
    EXPECT_EQ(texts.temperature_deviation, "0.000 K");
    EXPECT_EQ(texts.warnings, "No additional warnings.");

    // 31.5 °C is 3.5 K above the upper end of 28 °C, and both added parts grow with that distance:
    // 42 µV is 1.5 V × 3.5 K × 8 ppm/K for the reading and 4 V × 3.5 K × 3 ppm/K for the range.
    // The total becomes 305 + 42 + 42 = 389 µV.
    const ResultTexts warm = format_result(
        verify_measurement(kFourVolts, {.reference = "1,5002", .reading = "1.5", .temperature = "31,5"}));
    EXPECT_EQ(warm.status, "PASS — MEASUREMENT WITHIN LIMITS");
    EXPECT_EQ(warm.temperature_deviation, "3.500 K");
    EXPECT_EQ(warm.temperature_reading_error, "42.000000 µV");
    EXPECT_EQ(warm.temperature_range_error, "42.000000 µV");
    EXPECT_EQ(warm.total_error, "± 389.000000 µV");
    EXPECT_EQ(warm.warnings,
              "• Temperature coefficient applied for 3.5 K outside the 18-28 °C interval of Norvik KV7140.");

    for (const std::string blank : {"", "   ", "\u00a0"}) {
        // A reference of blanks alone, a no-break space included, counts as not given: the
        // accuracy is still worked out, but there is no verdict and no difference.
        const ResultTexts only =
            format_result(verify_measurement(kFourVolts, {.reference = blank, .reading = "1.5"}));
        EXPECT_EQ(only.status, "ACCURACY CALCULATED");
        EXPECT_EQ(only.difference, "Not applicable (no reference)");
    }
}

TEST(Verification, FailAndMultipleWarnings) {
    const ResultTexts fail =
        format_result(verify_measurement(kFourVolts, {.reference = "1.6", .reading = "1.5"}));
    EXPECT_EQ(fail.status, "FAIL — MEASUREMENT OUTSIDE LIMITS");

    // One call sets off four rules: 60 kHz is above 50 kHz, 100 V is below 20% of 750 V (150 V),
    // 35 °C is 7 K above 28 °C, and the crest factor is on. The warnings are compared as one text,
    // so their order and line breaks count too.
    const ResultTexts ac = format_result(verify_measurement(
        {"KV7140", "AC Voltage", "750 V", "V"},
        {.reading = "100", .temperature = "35", .frequency = "60000", .crest_factor = true}));
    EXPECT_EQ(ac.frequency_band, "50 kHz - 100 kHz");
    EXPECT_EQ(
        ac.warnings,
        "• For frequencies above 50 kHz, an appropriate measurement range must be selected manually.\n"
        "• At readings at or below 20% of the selected range, use 0.85% of range instead of 0.05% of range.\n"
        "• Temperature coefficient applied for 7 K outside the 18-28 °C interval of Norvik KV7140.\n"
        "• An additional 0.5% crest-factor uncertainty was included.");
}

TEST(Verification, ConvertsWithTheUnitFactor) {
    const Selection millivolts = {"KV7140", "DC Voltage", "400 mV", "mV"};
    const Selection volts = {"KV7140", "DC Voltage", "400 mV", "V"};
    // Both sides must be the same double, not merely close: 400 × 0.001 has to round to what the
    // text 0,4 parses to.
    EXPECT_EQ(verify_measurement(millivolts, {.reading = "400"}).maximum_value,
              verify_measurement(volts, {.reading = "0,4"}).maximum_value);
    // The result is stated in the base unit whatever unit was selected, so a reading typed in kΩ
    // comes back in Ω.
    EXPECT_EQ(verify_measurement({"QMX400", "Resistance (2/4-wire)", "20 kΩ", "kΩ"}, {.reading = "4,7"}).unit,
              "Ω");
    // A reading of 80 mV on the 400 mV range: 80 × 0.001 is exactly the double 0.08, under the low-level
    // limit.
    EXPECT_TRUE(
        verify_measurement({"KV7140", "AC Voltage", "400 mV", "mV"}, {.reading = "80", .frequency = "30000"})
            .low_level_rule_applied);
}

// Full scale written in a unit, derived from the range label alone ("50 nF" in "mF" is 50e-6), in the
// exponent form and in the plain decimal form a user types ("0.00005").
struct FullScaleTexts {
    std::string exponent_form;
    std::string decimal_form;
};

// Cuts the base unit off by length without comparing it, so the caller must pass a unit that ends
// with it: "kΩ" with "Ω" leaves "k" and gives 3. Prefixes are compared as strings because "µ"
// takes more than one byte in UTF-8.
int prefix_exponent(std::string_view unit, std::string_view base_unit) {
    const std::string_view prefix = unit.substr(0, unit.size() - base_unit.size());
    if (prefix.empty()) return 0;
    if (prefix == "p") return -12;
    if (prefix == "n") return -9;
    if (prefix == "µ") return -6;
    if (prefix == "m") return -3;
    if (prefix == "k") return 3;
    if (prefix == "M") return 6;
    // A non-fatal failure, since gtest's fatal assertions cannot be used in a function that
    // returns a value. The 0 after it only lets the test run on.
    ADD_FAILURE() << "unknown prefix of " << unit;
    return 0;
}

// Returns nothing when the label has no blank or its unit does not end with the base unit; the
// caller turns that into a test failure. The work is done on the digits as text, so no
// floating-point rounding enters the expected input.
std::optional<FullScaleTexts> full_scale_texts(std::string_view range_label, std::string_view unit,
                                               std::string_view base_unit) {
    const std::size_t blank = range_label.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view label_unit = range_label.substr(blank + 1);
    if (!label_unit.ends_with(base_unit)) return std::nullopt;
    const std::string number(range_label.substr(0, blank));
    // For "50 nF" in "mF" this is -9 - (-3) = -6; for "2.4 V" in "mV" it is 0 - (-3) = 3.
    const int shift = prefix_exponent(label_unit, base_unit) - prefix_exponent(unit, base_unit);

    // Move the decimal point of the label's number by shift places.
    std::string digits = number;
    std::size_t point = digits.find('.');
    if (point == std::string::npos)
        point = digits.size();
    else
        digits.erase(point, 1);
    // The number of digits that stand before the point after the shift. "2.4" shifted by 3 gives 1
    // + 3 = 4, so "24" is padded to "2400". The value can be negative, which is why it is a signed
    // type.
    long position = static_cast<long>(point) + shift;
    while (position > static_cast<long>(digits.size())) digits += '0';
    // Each zero put in front moves the point one place along, until one digit stands before it.
    // "50" shifted by -6 starts at -4, takes five zeros and becomes "0000050" with the point after
    // the first digit, that is "0.000050".
    while (position <= 0) {
        digits.insert(0, 1, '0');
        ++position;
    }
    std::string decimal = digits.substr(0, static_cast<std::size_t>(position));
    const std::string fraction = digits.substr(static_cast<std::size_t>(position));
    // A fraction of zeros alone is dropped together with its point: "4000" shifted by -3 becomes
    // "4", not "4.000".
    if (fraction.find_first_not_of('0') != std::string::npos) decimal += "." + fraction;
    return FullScaleTexts{number + "e" + std::to_string(shift), decimal};
}

// Without a precision, std::to_chars writes the shortest text that parses back to the same double.
// The neighbours of full scale need this, as fewer digits would turn them back into full scale
// itself. It adds no terminating zero, so the string ends at ptr; 40 characters are ample for a
// double.
std::string shortest(double value) {
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Any value equal to full scale, in any unit the function offers, is accepted as reading and as
// reference; the next double below it is accepted and the next above it refused, whatever the
// rounding of the unit factor does.
TEST(Verification, FullScaleInEveryUnitIsAcceptedAndNothingAboveIt) {
    // Counts the combinations that ran to the end of the loop body, for comparison with a separate
    // count below.
    int checked = 0;
    for (const auto& [instrument, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            const std::string& base_unit = profile.function_information.at(function).base_unit;
            for (const auto& [range_label, range] : ranges) {
                // A range without a range value has no full scale to type, so it is left out here
                // and in the count below.
                if (!range.range_value) continue;
                for (const auto& [unit, factor] : profile.unit_options.at(function)) {
                    const std::optional<FullScaleTexts> texts =
                        full_scale_texts(range_label, unit, base_unit);
                    ASSERT_TRUE(texts) << range_label;
                    const Selection selection = {instrument, function, range_label, unit};
                    // The neighbouring doubles are taken in the typed unit, before the factor is
                    // applied, because that is the number a user enters.
                    const double typed = std::stod(texts->decimal_form);
                    for (const std::string sign : {"", "-"}) {
                        SCOPED_TRACE(instrument + " " + range_label + " in " + unit + ": " + sign +
                                     texts->decimal_form);
                        // The reference comes first and the reading second; both are strings, so a
                        // swap would compile. The frequency is there for the AC functions, which
                        // need one in their interval, and DC functions ignore it.
                        const auto verify = [&](const std::string& reference, const std::string& reading) {
                            return verify_measurement(
                                selection, {.reference = reference, .reading = reading, .frequency = "1000"});
                        };
                        for (const std::string& text : {texts->exponent_form, texts->decimal_form}) {
                            const AccuracyResult as_reading = verify("0", sign + text);
                            // With a reference of 0 the difference is the converted reading
                            // itself, so this demands that typed full scale becomes exactly the
                            // range value, with its sign.
                            EXPECT_EQ(as_reading.difference, std::stod(sign + "1") * *range.range_value);
                            const AccuracyResult as_reference = verify(sign + text, "0");
                            // Here the reading is 0 and the reference is subtracted from it, so
                            // the sign turns round.
                            EXPECT_EQ(as_reference.difference, -std::stod(sign + "1") * *range.range_value);
                        }
                        // The step is taken on the positive value and the sign put in front
                        // afterwards, so "below" means nearer to zero for both signs.
                        const std::string below = sign + shortest(std::nextafter(typed, 0.0));
                        EXPECT_NO_THROW(verify(below, below));
                        const std::string above = sign + shortest(std::nextafter(typed, 2 * typed));
                        // The other input stays 0, and the words looked for differ between the two
                        // checks, so each shows that the right field was refused.
                        EXPECT_NE(message_of([&] { verify("0", above); }).find("reading exceeds"),
                                  std::string::npos);
                        EXPECT_NE(message_of([&] { verify(above, "0"); }).find("reference value exceeds"),
                                  std::string::npos);
                        ++checked;
                    }
                }
            }
        }
    }
    // Every range with a range value, in every unit of its function, of every registered instrument.
    int ranged_units = 0;
    for (const auto& [instrument, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            for (const auto& [range_label, range] : ranges) {
                if (range.range_value)
                    ranged_units += static_cast<int>(profile.unit_options.at(function).size());
            }
        }
    }
    // With no ranged unit at all, the comparison below would hold as 0 == 0 and the test would
    // prove nothing.
    EXPECT_GT(ranged_units, 0);
    // The factor 2 stands for the two signs tried with each unit.
    EXPECT_EQ(checked, 2 * ranged_units);
    // The case that was refused before: 0.00005 mF on the 50 nF range, in every spelling.
    for (const std::string text : {"0.00005", "5e-5", "-0.00005", "0,00005"}) {
        EXPECT_NO_THROW(verify_measurement({"QMX400", "Capacitance", "50 nF", "mF"}, {.reading = text}))
            << text;
    }
    // 50.0001 nF is only just too large. The message gives the limit in the base unit, 5e-08 F,
    // although the reading was typed in nF.
    EXPECT_EQ(message_of([&] {
                  verify_measurement({"KV7140", "Capacitance", "50 nF", "nF"}, {.reading = "50.0001"});
              }),
              "The Norvik KV7140 reading exceeds the selected range of 5e-08 F.");
}

// Several cases hold more than one bad field, and the message tells which check comes first:
// reference, then reading, then temperature. The case with 9 V on the 4 V range shows that the
// temperature is parsed before the range check and before the frequency. A temperature of nan
// parses but fails the operating interval, whereas nan as reading or reference is refused as no
// number.
TEST(Verification, MessagesInTheOrderOfTheFields) {
    const Selection qmx400 = {"QMX400", "DC Voltage", "2 V", "V"};
    const Selection ac = {"KV7140", "AC Voltage", "4 V", "V"};
    struct Case {
        Selection selection;
        TypedValues values;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"", "DC Voltage", "4 V", "V"}, {.reading = "1"}, "Select an instrument before verification."},
        {qmx400, {.reading = ""}, "The QMX400 reading field is empty."},
        {qmx400, {.reading = "12 V"}, "The QMX400 reading is not a valid number."},
        // Not-a-number is no measurement; infinity is refused by the range check.
        {qmx400, {.reading = "nan"}, "The QMX400 reading is not a valid number."},
        {qmx400, {.reference = "1", .reading = "-NaN"}, "The QMX400 reading is not a valid number."},
        {qmx400, {.reference = "nan", .reading = "1"}, "The reference value is not a valid number."},
        {qmx400,
         {.reference = "nan", .reading = "", .temperature = "x"},
         "The reference value is not a valid number."},
        {qmx400,
         {.reference = "1", .reading = "nan", .temperature = "x"},
         "The QMX400 reading is not a valid number."},
        {{"KV7140", "Frequency Counter", "AC Voltage - all ranges", "Hz"},
         {.reading = "nan"},
         "The KV7140 reading is not a valid number."},
        {qmx400, {.reference = "x", .reading = ""}, "The reference value is not a valid number."},
        {qmx400, {.reference = "1", .reading = "1", .temperature = ""}, "The temperature field is empty."},
        {qmx400, {.reading = "1", .temperature = "warm"}, "The temperature is not a valid number."},
        {qmx400,
         {.reading = "1", .temperature = "nan"},
         "The temperature is outside the Norvik QMX400 operating interval of 0 °C to 55 °C."},
        {qmx400, {.reading = "inf"}, "The Norvik QMX400 reading exceeds the selected range of 2 V."},
        {qmx400,
         {.reference = "-inf", .reading = "1"},
         "The reference value exceeds the selected range of 2 V."},
        {ac, {.reading = "1", .frequency = ""}, "The frequency field is empty."},
        {ac, {.reading = "1", .frequency = "abc"}, "The frequency is not a valid number."},
        {ac,
         {.reading = "1", .frequency = "inf"},
         "The entered frequency is outside the supported interval of 10 Hz to 100000 Hz."},
        {ac,
         {.reading = "9", .temperature = "x", .frequency = "abc"},
         "The temperature is not a valid number."},
        {qmx400,
         {.reading = "1", .crest_factor = true},
         "Crest-factor uncertainty is available only for AC measurements."},
        {{"XYZ", "DC Voltage", "4 V", "V"},
         {.reading = "1"},
         "Unknown instrument 'XYZ'. Available instruments: " + registered_instruments() + "."},
        {{"KV7140", "Ohms", "4 V", "V"},
         {.reading = "1"},
         "Unknown function 'Ohms' for Norvik KV7140. Available functions: DC Voltage, Resistance (2/4-wire), "
         "DC Current, Continuity, Diode Test, AC Voltage, AC Current, Frequency Counter, Capacitance."},
        {{"KV7140", "DC Voltage", "2 V", "V"},
         {.reading = "1"},
         "Unknown range '2 V' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V."},
        {{"KV7140", "DC Voltage", "4 V", "kV"},
         {.reading = "1"},
         "Unknown unit 'kV' for DC Voltage. Available units: µV, mV, V."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message_of([&] { verify_measurement(c.selection, c.values); }), c.message);
}

// In the accuracy-only mode passed stays without a value, which keeps "no verdict" apart from
// "failed".
TEST(Verification, IgnoredInputs) {
    // The reference of the accuracy-only mode and the frequency of a DC function are never parsed.
    EXPECT_EQ(
        verify_measurement(kFourVolts, {.reference = "abc", .reading = "1", .accuracy_only = true}).passed,
        std::nullopt);
    EXPECT_NO_THROW(verify_measurement(kFourVolts, {.reading = "1", .frequency = "abc"}));
}

// In floating point -0 minus +0 is -0, which would otherwise be shown with a minus sign.
TEST(Verification, SignedZeroDifferenceReadsPlusZero) {
    EXPECT_EQ(format_result(verify_measurement(kFourVolts, {.reference = "0", .reading = "-0"})).difference,
              "+0.000000 mV");
}

// The unit follows the label and not the size of the number, so "4000 Ω" stays in Ω. The frequency
// counter gives Hz even though its label names currents. An unlisted unit such as "1 F" or an
// unknown function gives no recommendation.
TEST(RecommendedUnit, FollowsTheRangeLabel) {
    const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases = {
        {"DC Voltage", "400 mV", "mV"},          {"AC Voltage", "4 V", "V"},
        {"DC Current", "20 mA", "mA"},           {"AC Current", "10 A", "A"},
        {"Resistance (2/4-wire)", "4 MΩ", "MΩ"}, {"Resistance (2/4-wire)", "40 kΩ", "kΩ"},
        {"Resistance (2/4-wire)", "400 Ω", "Ω"}, {"Continuity", "2 kΩ", "kΩ"},
        {"Continuity", "4000 Ω", "Ω"},           {"Diode Test", "2.4 V", "V"},
        {"Capacitance", "5 nF", "nF"},           {"Capacitance", "500 µF", "µF"},
        {"Capacitance", "1 F", std::nullopt},    {"Frequency Counter", "AC Current - 20 mA / 200 mA", "Hz"},
        {"Temperature", "x", std::nullopt},
    };
    for (const auto& [function, range, unit] : cases) {
        EXPECT_EQ(recommended_unit(function, range), unit) << function << " " << range;
    }
}

}  // namespace
}  // namespace dmm
