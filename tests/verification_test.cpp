#include "calculator/verification.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/test_support.h"

namespace dmm {
namespace {

const Selection kFourVolts = {"KV7140", "DC Voltage", "4 V", "V"};

TEST(Verification, WorkedExampleAsTheWindowShowsIt) {
    const AccuracyResult result = verify_measurement(kFourVolts, {.reference = "1,5002", .reading = "1.5"});
    const ResultTexts texts = format_result(result);
    EXPECT_EQ(texts.status, "PASS — MEASUREMENT WITHIN LIMITS");
    EXPECT_EQ(texts.status_object_name, "PassResult");
    EXPECT_EQ(texts.minimum, "1.499695000 V");
    EXPECT_EQ(texts.maximum, "1.500305000 V");
    EXPECT_EQ(texts.total_error, "± 305.000000 µV");
    EXPECT_EQ(texts.difference, "-200.000000 µV");
    EXPECT_EQ(texts.frequency_band, "Not applicable");
    EXPECT_EQ(texts.reading_error, "225.000000 µV");
    EXPECT_EQ(texts.range_error, "80.000000 µV");
    EXPECT_EQ(texts.temperature_reading_error, "0.000000 mV");
    EXPECT_EQ(texts.temperature_range_error, "0.000000 mV");
    EXPECT_EQ(texts.additional_error, "0.000000 mV");
    EXPECT_EQ(texts.temperature_deviation, "0.000 K");
    EXPECT_EQ(texts.warnings, "No additional warnings.");

    const ResultTexts warm = format_result(
        verify_measurement(kFourVolts, {.reference = "1,5002", .reading = "1.5", .temperature = "31,5"}));
    EXPECT_EQ(warm.status_object_name, "PassResult");
    EXPECT_EQ(warm.temperature_deviation, "3.500 K");
    EXPECT_EQ(warm.temperature_reading_error, "42.000000 µV");
    EXPECT_EQ(warm.temperature_range_error, "42.000000 µV");
    EXPECT_EQ(warm.total_error, "± 389.000000 µV");
    EXPECT_EQ(warm.warnings,
              "• Temperature coefficient applied for 3.5 K outside the 18-28 °C interval of Norvik KV7140.");

    for (const std::string blank : {"", "   ", "\u00a0"}) {
        const ResultTexts only =
            format_result(verify_measurement(kFourVolts, {.reference = blank, .reading = "1.5"}));
        EXPECT_EQ(only.status, "ACCURACY CALCULATED");
        EXPECT_EQ(only.status_object_name, "WaitingResult");
        EXPECT_EQ(only.difference, "Not applicable (no reference)");
    }
}

TEST(Verification, FailAndMultipleWarnings) {
    const ResultTexts fail =
        format_result(verify_measurement(kFourVolts, {.reference = "1.6", .reading = "1.5"}));
    EXPECT_EQ(fail.status, "FAIL — MEASUREMENT OUTSIDE LIMITS");
    EXPECT_EQ(fail.status_object_name, "FailResult");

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
    EXPECT_EQ(verify_measurement(millivolts, {.reading = "400"}).maximum_value,
              verify_measurement(volts, {.reading = "0,4"}).maximum_value);
    EXPECT_EQ(verify_measurement({"QMX400", "Resistance (2/4-wire)", "20 kΩ", "kΩ"}, {.reading = "4,7"}).unit,
              "Ω");
    // A reading of 80 mV on the 400 mV range: 80 × 0.001 is exactly the double 0.08, under the low-level
    // limit.
    EXPECT_TRUE(
        verify_measurement({"KV7140", "AC Voltage", "400 mV", "mV"}, {.reading = "80", .frequency = "30000"})
            .low_level_rule_applied);
}

// 50 × 1e-9 and 500 × 1e-9 land one ulp above 5e-08 and 5e-07; full scale must still be accepted.
TEST(Verification, FullScaleTypedInTheRangesOwnUnitIsAccepted) {
    for (const auto& instrument : {"KV7140", "QMX300", "QMX400"}) {
        for (const auto& [label, ranges] : INSTRUMENT_PROFILES.at(instrument).all_specifications) {
            for (const auto& [range_label, range] : ranges) {
                const std::size_t blank = range_label.find(' ');
                const std::string number = range_label.substr(0, blank);
                const std::string unit = range_label.substr(blank + 1);
                if (!range.range_value || !UNIT_OPTIONS.at(label).contains(unit)) continue;
                const Selection selection = {instrument, label, range_label, unit};
                const TypedValues values = {
                    .reference = "-" + number, .reading = number, .frequency = "1000"};
                SCOPED_TRACE(std::string(instrument) + " " + label + " " + range_label);
                // Reference and reading are minus and plus full scale, so the difference is exactly twice it.
                EXPECT_EQ(verify_measurement(selection, values).difference, 2 * *range.range_value);
            }
        }
    }
    const Selection fifty_nanofarads = {"KV7140", "Capacitance", "50 nF", "nF"};
    EXPECT_EQ(message_of([&] { verify_measurement(fifty_nanofarads, {.reading = "50.0001"}); }),
              "The Norvik KV7140 reading exceeds the selected range of 5e-08 F.");
    // Other units keep the plain multiplication.
    EXPECT_EQ(verify_measurement({"KV7140", "Capacitance", "5 µF", "nF"}, {.reading = "4700"}).unit, "F");
}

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
         "Unknown instrument 'XYZ'. Available instruments: KV7140, QMX300, QMX400."},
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

TEST(Verification, IgnoredInputs) {
    // The reference of the accuracy-only mode and the frequency of a DC function are never parsed.
    EXPECT_EQ(
        verify_measurement(kFourVolts, {.reference = "abc", .reading = "1", .accuracy_only = true}).passed,
        std::nullopt);
    EXPECT_NO_THROW(verify_measurement(kFourVolts, {.reading = "1", .frequency = "abc"}));
    // A NaN reading passes the range checks; everything computed from it prints as nan and the verdict is
    // FAIL.
    const ResultTexts nan =
        format_result(verify_measurement(kFourVolts, {.reference = "1", .reading = "nan"}));
    EXPECT_EQ(nan.status_object_name, "FailResult");
    EXPECT_EQ(nan.minimum, "nan V");
    EXPECT_EQ(nan.difference, "nan V");
    EXPECT_EQ(nan.range_error, "80.000000 µV");
}

TEST(Verification, SignedZeroDifferenceReadsPlusZero) {
    EXPECT_EQ(format_result(verify_measurement(kFourVolts, {.reference = "0", .reading = "-0"})).difference,
              "+0.000000 mV");
}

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
