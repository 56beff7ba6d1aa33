#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>

#include "calculator/calculator.h"
#include "tests/registered_instruments.h"
#include "tests/test_support.h"

namespace dmm {

// The whole record, so a failure names every field that differs.
// gtest prints the records of the whole-record comparisons through this.
void PrintTo(const AccuracyResult& r, std::ostream* out) {
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    const auto optional_number = [&](const std::optional<double>& value) {
        return value ? number(*value) : std::string("none");
    };
    *out << "{reading " << number(r.reading_error) << ", range " << number(r.range_error) << ", temp/read "
         << number(r.temperature_reading_error) << ", temp/range " << number(r.temperature_range_error)
         << ", additional " << number(r.additional_error) << ", total " << number(r.total_error)
         << ", interval " << number(r.minimum_value) << " to " << number(r.maximum_value) << ", difference "
         << optional_number(r.difference) << ", passed "
         << (r.passed ? (*r.passed ? "true" : "false") : "none") << ", deviation "
         << number(r.temperature_deviation) << ", unit " << r.unit << ", band "
         << r.frequency_band.value_or("none") << ", warnings [";
    for (const std::string& warning : r.warnings) *out << "'" << warning << "' ";
    *out << "], " << r.instrument_key << " (" << r.instrument_display_name << "), reference interval "
         << number(r.reference_temperature_min_c) << " to " << number(r.reference_temperature_max_c)
         << ", accuracies " << number(r.effective_reading_accuracy) << " / "
         << number(r.effective_range_accuracy) << ", low level " << r.low_level_rule_applied << "}";
}

namespace {

using Warnings = std::vector<std::string>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const RangeSpecification& range(const std::string& instrument, const std::string& function,
                                const std::string& label) {
    return INSTRUMENT_PROFILES.at(instrument).all_specifications.at(function).at(label);
}

// Expected values are the doubles that the arithmetic gives in the documented order (multiply, divide
// by 100, then multiply by the deviation; sum left to right). Where that differs from the nearest double
// of the decimal value, the literal carries all 17 digits, so an engine that reorders the operations
// fails here.
TEST(WorkedExamples, DcInsideTheReferenceInterval) {
    const RangeSpecification& four_volts = range("KV7140", "DC Voltage", "4 V");
    EXPECT_EQ(calculate_accuracy(1.00025, 1.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140"),
              (AccuracyResult{.reading_error = 0.00015,
                              .range_error = 0.00008,
                              .temperature_reading_error = 0.0,
                              .temperature_range_error = 0.0,
                              .additional_error = 0.0,
                              .total_error = 0.00023,
                              .minimum_value = 0.99977,
                              .maximum_value = 1.00023,
                              .difference = -0.0002500000000000835,
                              .passed = false,
                              .temperature_deviation = 0.0,
                              .unit = "V",
                              .frequency_band = std::nullopt,
                              .warnings = {},
                              .instrument_key = "KV7140",
                              .instrument_display_name = "Norvik KV7140",
                              .reference_temperature_min_c = 18.0,
                              .reference_temperature_max_c = 28.0,
                              .effective_reading_accuracy = 0.015,
                              .effective_range_accuracy = 0.002,
                              .low_level_rule_applied = false}));

    // A reference exactly on the limit passes.
    EXPECT_EQ(calculate_accuracy(1.00023, 1.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140").passed,
              true);
}

TEST(WorkedExamples, TemperatureOutsideTheReferenceInterval) {
    const RangeSpecification& four_volts = range("KV7140", "DC Voltage", "4 V");
    for (const auto& [temperature, reference] :
         {std::pair{31.0, std::optional<double>(1.00025)}, std::pair{15.0, std::optional<double>()}}) {
        SCOPED_TRACE(temperature);
        EXPECT_EQ(
            calculate_accuracy(reference, 1.0, temperature, four_volts, "4 V", std::nullopt, false, "KV7140"),
            (AccuracyResult{
                .reading_error = 0.00015,
                .range_error = 0.00008,
                .temperature_reading_error = 0.000024,
                .temperature_range_error = 3.5999999999999994e-05,
                .additional_error = 0.0,
                .total_error = 0.00029,
                .minimum_value = 0.99971,
                .maximum_value = 1.00029,
                .difference = reference ? std::optional(1.0 - *reference) : std::nullopt,
                .passed = reference ? std::optional(true) : std::nullopt,
                .temperature_deviation = 3.0,
                .unit = "V",
                .frequency_band = std::nullopt,
                .warnings = {"Temperature coefficient applied for 3 K outside the 18-28 °C interval of "
                             "Norvik KV7140."},
                .effective_reading_accuracy = 0.015,
                .effective_range_accuracy = 0.002}));
    }
}

TEST(WorkedExamples, Qmx400UsesItsOwnReferenceInterval) {
    EXPECT_EQ(
        calculate_accuracy(1.5, 1.5, 18.0, range("QMX400", "DC Voltage", "2 V"), "2 V", std::nullopt, false,
                           "QMX400"),
        (AccuracyResult{.reading_error = 0.00012,
                        .range_error = 0.00002,
                        .temperature_reading_error = 0.000024,
                        .temperature_range_error = 1.1999999999999999e-05,
                        .additional_error = 0.0,
                        .total_error = 0.00017600000000000002,
                        .minimum_value = 1.499824,
                        .maximum_value = 1.500176,
                        .difference = 0.0,
                        .passed = true,
                        .temperature_deviation = 2.0,
                        .unit = "V",
                        .frequency_band = std::nullopt,
                        .warnings = {"Temperature coefficient applied for 2 K outside the 20-30 °C interval "
                                     "of Norvik QMX400."},
                        .instrument_key = "QMX400",
                        .instrument_display_name = "Norvik QMX400",
                        .reference_temperature_min_c = 20.0,
                        .reference_temperature_max_c = 30.0,
                        .effective_reading_accuracy = 0.008,
                        .effective_range_accuracy = 0.001}));
}

TEST(WorkedExamples, AcWithCrestFactor) {
    EXPECT_EQ(calculate_accuracy(std::nullopt, 2.0, 23.0, range("KV7140", "AC Voltage", "4 V"), "4 V", 1000.0,
                                 true, "KV7140"),
              (AccuracyResult{.reading_error = 0.006,
                              .range_error = 0.002,
                              .temperature_reading_error = 0.0,
                              .temperature_range_error = 0.0,
                              .additional_error = 0.01,
                              .total_error = 0.018000000000000002,
                              .minimum_value = 1.982,
                              .maximum_value = 2.018,
                              .difference = std::nullopt,
                              .passed = std::nullopt,
                              .temperature_deviation = 0.0,
                              .unit = "V",
                              .frequency_band = "45 Hz - 20 kHz",
                              .warnings = {"An additional 0.5% crest-factor uncertainty was included."},
                              .effective_reading_accuracy = 0.3,
                              .effective_range_accuracy = 0.05}));
}

TEST(WorkedExamples, FrequencyCounter) {
    const RangeSpecification& counter = range("KV7140", "Frequency Counter", "AC Voltage - all ranges");
    EXPECT_EQ(
        calculate_accuracy(1000.05, 1000.0, 30.0, counter, "AC Voltage - all ranges", std::nullopt, false,
                           "KV7140"),
        (AccuracyResult{.reading_error = 0.1,
                        .range_error = 0.0,
                        .temperature_reading_error = 0.1,
                        .temperature_range_error = 0.0,
                        .additional_error = 0.0,
                        .total_error = 0.2,
                        .minimum_value = 999.8,
                        .maximum_value = 1000.2,
                        .difference = 1000.0 - 1000.05,
                        .passed = true,
                        .temperature_deviation = 2.0,
                        .unit = "Hz",
                        .frequency_band = std::nullopt,
                        .warnings = {"Temperature coefficient applied for 2 K outside the 18-28 °C interval "
                                     "of Norvik KV7140."},
                        .effective_reading_accuracy = 0.01,
                        .effective_range_accuracy = 0.0}));
    EXPECT_EQ(message_of([&] {
                  calculate_accuracy(std::nullopt, 800000.0, 30.0, counter, "x", std::nullopt, false,
                                     "KV7140");
              }),
              "The Norvik KV7140 frequency reading is outside the supported interval.");

    // Both ends of the counter interval are valid.
    const RangeSpecification& high_current = range("QMX300", "Frequency Counter", "AC Current - 2 A / 10 A");
    for (const double reading : {5.0, 5000.0}) {
        EXPECT_NO_THROW(
            calculate_accuracy(reading, reading, 23.0, high_current, "x", std::nullopt, false, "QMX300"));
    }
    EXPECT_EQ(message_of([&] {
                  calculate_accuracy(std::nullopt, 5000.5, 23.0, high_current, "x", {}, false, "QMX300");
              }),
              "The Norvik QMX300 frequency reading is outside the supported interval.");
    EXPECT_EQ(message_of([&] {
                  calculate_accuracy(5000.5, 5000.0, 23.0, high_current, "x", std::nullopt, false, "KV7140");
              }),
              "The reference frequency is outside the supported interval.");
}

TEST(Boundaries, RangeLimitsAndMessages) {
    const RangeSpecification& four_volts = range("KV7140", "DC Voltage", "4 V");
    EXPECT_NO_THROW(
        calculate_accuracy(std::nullopt, 4.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140"));
    EXPECT_NO_THROW(calculate_accuracy(-4.0, -4.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140"));
    const std::vector<std::tuple<std::optional<double>, double, const RangeSpecification*, std::string>>
        cases = {
            {std::nullopt, 4.000001, &four_volts,
             "The Norvik KV7140 reading exceeds the selected range of 4 V."},
            {std::nullopt, -4.000001, &four_volts,
             "The Norvik KV7140 reading exceeds the selected range of 4 V."},
            {4.2, 1.0, &four_volts, "The reference value exceeds the selected range of 4 V."},
            {std::nullopt, 5000000.0, &range("KV7140", "Resistance (2/4-wire)", "4 MΩ"),
             "The Norvik KV7140 reading exceeds the selected range of 4e+06 Ω."},
            {std::nullopt, 3e8, &range("KV7140", "Resistance (2/4-wire)", "250 MΩ"),
             "The Norvik KV7140 reading exceeds the selected range of 2.5e+08 Ω."},
            {std::nullopt, 6e-9, &range("KV7140", "Capacitance", "5 nF"),
             "The Norvik KV7140 reading exceeds the selected range of 5e-09 F."},
            {std::nullopt, kInfinity, &four_volts,
             "The Norvik KV7140 reading exceeds the selected range of 4 V."},
        };
    for (const auto& [reference, reading, record, expected] : cases) {
        EXPECT_EQ(message_of([&] {
                      calculate_accuracy(reference, reading, 23.0, *record, "r", std::nullopt, false,
                                         "KV7140");
                  }),
                  expected);
    }
}

TEST(Boundaries, NegativeReadingMirrorsThePositiveOne) {
    const RangeSpecification& four_volts = range("KV7140", "DC Voltage", "4 V");
    const AccuracyResult positive =
        calculate_accuracy(std::nullopt, 1.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140");
    const AccuracyResult negative =
        calculate_accuracy(std::nullopt, -1.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140");
    EXPECT_EQ(negative.total_error, positive.total_error);
    EXPECT_EQ(negative.minimum_value, -1.00023);
    EXPECT_EQ(negative.maximum_value, -0.99977);
}

TEST(Boundaries, OperatingAndReferenceTemperatures) {
    const RangeSpecification& four_volts = range("KV7140", "DC Voltage", "4 V");
    const std::string outside =
        "The temperature is outside the Norvik KV7140 operating interval of 0 °C to 55 °C.";
    const std::vector<std::tuple<double, double, std::optional<std::string>>> accepted = {
        // temperature, deviation, temperature warning
        {0.0, 18.0,
         "Temperature coefficient applied for 18 K outside the 18-28 °C interval of Norvik KV7140."},
        {55.0, 27.0,
         "Temperature coefficient applied for 27 K outside the 18-28 °C interval of Norvik KV7140."},
        {18.0, 0.0, std::nullopt},
        {28.0, 0.0, std::nullopt},
        {28.3, 0.3000000000000007,
         "Temperature coefficient applied for 0.3 K outside the 18-28 °C interval of Norvik KV7140."},
    };
    for (const auto& [temperature, deviation, warning] : accepted) {
        const AccuracyResult result = calculate_accuracy(std::nullopt, 1.0, temperature, four_volts, "4 V",
                                                         std::nullopt, false, "KV7140");
        EXPECT_EQ(result.temperature_deviation, deviation) << temperature;
        EXPECT_EQ(result.warnings, warning ? Warnings{*warning} : Warnings{}) << temperature;
    }
    for (const double temperature : {55.1, -0.1, kNaN, kInfinity, -kInfinity}) {
        EXPECT_EQ(message_of([&] {
                      calculate_accuracy(std::nullopt, 1.0, temperature, four_volts, "4 V", std::nullopt,
                                         false, "KV7140");
                  }),
                  outside)
            << temperature;
    }
}

TEST(TemperatureDeviation, IntervalRules) {
    EXPECT_EQ(calculate_temperature_deviation(15.0), 3.0);
    EXPECT_EQ(calculate_temperature_deviation(31.0), 3.0);
    EXPECT_EQ(calculate_temperature_deviation(25.0, 25.0, 25.0), 0.0);
    EXPECT_EQ(calculate_temperature_deviation(19.0, 20.0, 30.0), 1.0);
    EXPECT_EQ(message_of([] { calculate_temperature_deviation(23.0, 30.0, 20.0); }),
              "Invalid reference-temperature interval.");
}

// The first failing check decides the message, in the engine's fixed order.
TEST(FailureOrder, FirstFailingCheckWins) {
    const RangeSpecification& dc = range("KV7140", "DC Voltage", "4 V");
    const RangeSpecification& ac = range("KV7140", "AC Voltage", "4 V");
    const RangeSpecification& ten_amps = range("KV7140", "AC Current", "10 A");
    RangeSpecification empty_bands = ac;
    empty_bands.frequency_bands = FrequencyBands{};
    RangeSpecification zero_range = dc;
    zero_range.range_value = 0.0;

    struct Case {
        std::string name;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unknown instrument beats a bad temperature",
         [&] { calculate_accuracy(std::nullopt, 9.0, 99.0, dc, "4 V", std::nullopt, true, "XYZ"); },
         "Unknown instrument 'XYZ'. Available instruments: " + registered_instruments() + "."},
        {"temperature beats crest factor on DC",
         [&] { calculate_accuracy(std::nullopt, 9.0, 99.0, dc, "4 V", std::nullopt, true, "KV7140"); },
         "The temperature is outside the Norvik KV7140 operating interval of 0 °C to 55 °C."},
        {"crest factor on DC beats the range check",
         [&] { calculate_accuracy(std::nullopt, 9.0, 23.0, dc, "4 V", std::nullopt, true, "KV7140"); },
         "Crest-factor uncertainty is available only for AC measurements."},
        {"missing frequency",
         [&] { calculate_accuracy(std::nullopt, 9.0, 23.0, ac, "4 V", std::nullopt, false, "KV7140"); },
         "Frequency is required for AC measurements."},
        {"empty band list without frequency",
         [&] {
             calculate_accuracy(std::nullopt, 1.0, 23.0, empty_bands, "4 V", std::nullopt, false, "KV7140");
         },
         "Frequency is required for AC measurements."},
        {"frequency zero",
         [&] { calculate_accuracy(std::nullopt, 9.0, 23.0, ac, "4 V", 0.0, false, "KV7140"); },
         "Frequency must be greater than zero."},
        {"frequency negative",
         [&] { calculate_accuracy(std::nullopt, 1.0, 23.0, ac, "4 V", -50.0, false, "KV7140"); },
         "Frequency must be greater than zero."},
        {"empty band list",
         [&] { calculate_accuracy(std::nullopt, 1.0, 23.0, empty_bands, "4 V", 50.0, false, "KV7140"); },
         "No frequency specifications are available for the selected measurement."},
        {"frequency outside every band beats the range check",
         [&] { calculate_accuracy(std::nullopt, 9.0, 23.0, ac, "4 V", 9.99, false, "KV7140"); },
         "The entered frequency is outside the supported interval of 10 Hz to 100000 Hz."},
        {"frequency not a number",
         [&] { calculate_accuracy(std::nullopt, 1.0, 23.0, ac, "4 V", kNaN, false, "KV7140"); },
         "The entered frequency is outside the supported interval of 10 Hz to 100000 Hz."},
        {"excluded band beats the range check",
         [&] { calculate_accuracy(std::nullopt, 11.0, 23.0, ten_amps, "10 A", 7000.0, false, "KV7140"); },
         "The frequency band 5 kHz - 10 kHz is not valid for the 10 A range."},
        {"zero range value",
         [&] {
             calculate_accuracy(std::nullopt, 1.0, 23.0, zero_range, "4 V", std::nullopt, false, "KV7140");
         },
         "The selected measurement range is invalid."},
        {"reading before reference",
         [&] { calculate_accuracy(9.0, 9.0, 23.0, dc, "4 V", std::nullopt, false, "KV7140"); },
         "The Norvik KV7140 reading exceeds the selected range of 4 V."},
    };
    for (const Case& c : cases) EXPECT_EQ(message_of(c.call), c.message) << c.name;
}

TEST(BandSelection, ConservativeBandAtSharedVoltageBoundaries) {
    const RangeSpecification& ac = range("KV7140", "AC Voltage", "4 V");
    const std::vector<std::pair<double, std::string>> cases = {
        {10.0, "10 Hz - 20 Hz"},        {20.0, "10 Hz - 20 Hz"},      {45.0, "20 Hz - 45 Hz"},
        {1000.0, "45 Hz - 20 kHz"},     {20000.0, "20 kHz - 50 kHz"}, {50000.0, "50 kHz - 100 kHz"},
        {100000.0, "50 kHz - 100 kHz"},
    };
    for (const auto& [frequency, label] : cases) {
        EXPECT_EQ(find_frequency_band(ac, "4 V", frequency).label, label) << frequency;
        EXPECT_EQ(
            calculate_accuracy(std::nullopt, 3.0, 23.0, ac, "4 V", frequency, false, "KV7140").frequency_band,
            label);
    }
    for (const double frequency : {9.99, 100000.5}) {
        EXPECT_EQ(message_of([&] { find_frequency_band(ac, "4 V", frequency); }),
                  "The entered frequency is outside the supported interval of 10 Hz to 100000 Hz.");
    }
    // The selected band is the record's own, not a copy.
    const FrequencyBand& band = find_frequency_band(ac, "4 V", 1000.0);
    EXPECT_EQ(&band, &(*ac.frequency_bands)[2]);
}

TEST(BandSelection, CurrentBandsAndTheTenAmpExclusion) {
    const std::vector<std::tuple<std::string, double, std::string>> cases = {
        {"20 mA", 40.0, "20 Hz - 40 Hz"},  {"20 mA", 1000.0, "1 kHz - 5 kHz"},
        {"2 A", 5000.0, "5 kHz - 10 kHz"}, {"10 A", 5000.0, "1 kHz - 5 kHz"},
        {"2 A", 7000.0, "5 kHz - 10 kHz"},
    };
    for (const std::string& instrument : INSTRUMENT_PROFILES.keys()) {
        for (const auto& [label, frequency, band] : cases) {
            EXPECT_EQ(find_frequency_band(range(instrument, "AC Current", label), label, frequency).label,
                      band)
                << instrument << " " << label << " " << frequency;
        }
        const RangeSpecification& ten_amps = range(instrument, "AC Current", "10 A");
        for (const double frequency : {7000.0, 10000.0}) {
            EXPECT_EQ(message_of([&] { find_frequency_band(ten_amps, "10 A", frequency); }),
                      "The frequency band 5 kHz - 10 kHz is not valid for the 10 A range.");
        }
        for (const double frequency : {19.0, 10001.0}) {
            EXPECT_EQ(message_of([&] { find_frequency_band(ten_amps, "10 A", frequency); }),
                      "The entered frequency is outside the supported interval of 20 Hz to 10000 Hz.");
        }
    }
    EXPECT_EQ(message_of([] { find_frequency_band(range("KV7140", "DC Voltage", "4 V"), "4 V", 50.0); }),
              "No frequency specifications are available for the selected measurement.");
}

// Overlapping bands, some with lists of excluded ranges, in an order where a band with a list comes
// after one already selected: the engine and find_frequency_band must skip only the bands that name
// the selected range, and still pick the most conservative of the others.
TEST(BandSelection, ExclusionListsAmongOverlappingBands) {
    RangeSpecification record = range("KV7140", "AC Voltage", "4 V");
    FrequencyBand wide_low = (*record.frequency_bands)[0];
    wide_low.label = "wide low";
    wide_low.frequency_min_hz = 500.0;
    wide_low.frequency_max_hz = 5000.0;
    wide_low.reading_accuracy = 0.5;
    FrequencyBand narrow = wide_low;
    narrow.label = "narrow";
    narrow.frequency_min_hz = 1000.0;
    narrow.frequency_max_hz = 2000.0;
    narrow.reading_accuracy = 1.0;
    narrow.excluded_ranges = std::vector<std::string>{"4 V"};
    FrequencyBand wide_high = wide_low;
    wide_high.label = "wide high";
    wide_high.frequency_min_hz = 1000.0;
    wide_high.frequency_max_hz = 3000.0;
    wide_high.reading_accuracy = 2.0;
    wide_high.excluded_ranges = std::vector<std::string>{"400 mV"};
    record.frequency_bands = FrequencyBands{wide_low, narrow, wide_high};

    const std::vector<std::tuple<std::string, double, std::string>> cases = {
        {"4 V", 1500.0, "wide high"},   {"400 mV", 1500.0, "narrow"}, {"4 V", 2500.0, "wide high"},
        {"400 mV", 2500.0, "wide low"}, {"4 V", 700.0, "wide low"},   {"400 mV", 4000.0, "wide low"},
    };
    for (const auto& [label, frequency, band] : cases) {
        EXPECT_EQ(find_frequency_band(record, label, frequency).label, band) << label << " at " << frequency;
        EXPECT_EQ(calculate_accuracy(std::nullopt, 1.0, 23.0, record, label, frequency, false, "KV7140")
                      .frequency_band,
                  band)
            << label << " at " << frequency;
    }

    record.frequency_bands = FrequencyBands{narrow, wide_high};
    const std::string refusal = "The frequency band narrow, wide high is not valid for the 4 V range.";
    record.frequency_bands->at(1).excluded_ranges->push_back("4 V");
    EXPECT_EQ(message_of([&] { find_frequency_band(record, "4 V", 1500.0); }), refusal);
    EXPECT_EQ(message_of([&] {
                  calculate_accuracy(std::nullopt, 1.0, 23.0, record, "4 V", 1500.0, false, "KV7140");
              }),
              refusal);
}

TEST(BandSelection, EqualKeysKeepTheFirstBandAndTheKeyIgnoresTheLowLevelValue) {
    RangeSpecification record = range("KV7140", "AC Voltage", "4 V");
    FrequencyBand first = (*record.frequency_bands)[0];
    FrequencyBand second = first;
    first.label = "first";
    second.label = "second";
    record.frequency_bands = FrequencyBands{first, second};
    EXPECT_EQ(find_frequency_band(record, "4 V", 15.0).label, "first");

    // A large low-level value must not make a band win: the key uses the plain range accuracy.
    FrequencyBand low_level = first;
    low_level.label = "low level";
    low_level.reading_accuracy = 1.0;
    low_level.low_level_threshold_fraction_of_range = 1.0;
    low_level.low_level_range_accuracy = 50.0;
    record.frequency_bands = FrequencyBands{low_level, first};
    EXPECT_EQ(find_frequency_band(record, "4 V", 15.0).label, "first");
}

TEST(LowLevelRule, AppliesAtOrBelowTwentyPercentOfRange) {
    const RangeSpecification& four_volts = range("KV7140", "AC Voltage", "4 V");
    const std::string note_040 =
        "At readings at or below 20% of the selected range, use 0.40% of range instead of 0.05% of range.";
    struct Case {
        double reading;
        double frequency;
        bool applied;
        double range_accuracy;
    };
    const std::vector<Case> cases = {
        {0.8, 30000.0, true, 0.4}, {-0.8, 30000.0, true, 0.4}, {0.81, 30000.0, false, 0.05},
        {0.8, 20000.0, true, 0.4}, {0.8, 1000.0, false, 0.05}, {0.1, 60000.0, true, 0.85},
    };
    for (const Case& c : cases) {
        const auto [effective, band] =
            build_effective_specification(four_volts, "4 V", c.frequency, c.reading);
        EXPECT_EQ(effective.low_level_rule_applied, c.applied) << c.reading << " at " << c.frequency;
        EXPECT_EQ(effective.range_accuracy, c.range_accuracy) << c.reading << " at " << c.frequency;
    }

    const AccuracyResult applied =
        calculate_accuracy(std::nullopt, 0.8, 23.0, four_volts, "4 V", 30000.0, false, "KV7140");
    EXPECT_EQ(applied.reading_error, 0.008);
    EXPECT_EQ(applied.range_error, 0.016);
    EXPECT_EQ(applied.total_error, 0.024);
    EXPECT_EQ(applied.effective_range_accuracy, 0.4);
    EXPECT_TRUE(applied.low_level_rule_applied);
    EXPECT_EQ(applied.warnings, Warnings{note_040});

    const AccuracyResult plain =
        calculate_accuracy(std::nullopt, 0.81, 23.0, four_volts, "4 V", 30000.0, false, "KV7140");
    EXPECT_EQ(plain.reading_error, 0.008100000000000001);
    EXPECT_EQ(plain.range_error, 0.002);
    EXPECT_EQ(plain.total_error, 0.010100000000000001);
    EXPECT_FALSE(plain.low_level_rule_applied);
    EXPECT_EQ(plain.warnings, Warnings{});

    // 0.4 × 0.2 is 0.08000000000000002 in double precision, so 0.08 V lies below the threshold.
    const auto [small_range, unused] =
        build_effective_specification(range("KV7140", "AC Voltage", "400 mV"), "400 mV", 30000.0, 0.08);
    EXPECT_EQ(small_range.low_level_rule_applied, true);

    // Without a reading the rule never applies.
    EXPECT_EQ(build_effective_specification(four_volts, "4 V", 30000.0).first.low_level_rule_applied, false);
}

TEST(LowLevelRule, RangeWarningComesFirstThenTheNote) {
    const AccuracyResult result = calculate_accuracy(
        std::nullopt, 100.0, 23.0, range("KV7140", "AC Voltage", "750 V"), "750 V", 60000.0, false, "KV7140");
    EXPECT_EQ(result.frequency_band, "50 kHz - 100 kHz");
    EXPECT_EQ(result.reading_error, 3.0);
    EXPECT_EQ(result.range_error, 6.375);
    EXPECT_EQ(result.total_error, 9.375);
    EXPECT_EQ(
        result.warnings,
        (Warnings{"For frequencies above 50 kHz, an appropriate measurement range must be selected manually.",
                  "At readings at or below 20% of the selected range, use 0.85% of range instead of 0.05% of "
                  "range."}));

    // A band without its own note gets the generic one.
    RangeSpecification record = range("KV7140", "AC Voltage", "4 V");
    (*record.frequency_bands)[3].low_level_note.reset();
    EXPECT_EQ(calculate_accuracy(std::nullopt, 0.1, 23.0, record, "4 V", 30000.0, false, "KV7140").warnings,
              Warnings{"The low-level AC range contribution was applied."});
}

TEST(Warnings, AllFourKindsInOrder) {
    const AccuracyResult result = calculate_accuracy(0.5, 0.5, 31.0, range("QMX400", "AC Current", "10 A"),
                                                     "10 A", 1000.0, true, "QMX400");
    ASSERT_EQ(result.warnings.size(), 3u);
    EXPECT_EQ(result.warnings[0].rfind("The 5 kHz - 10 kHz specification does not apply", 0), 0u);
    EXPECT_EQ(result.warnings[1],
              "Temperature coefficient applied for 1 K outside the 20-30 °C interval of Norvik QMX400.");
    EXPECT_EQ(result.warnings[2], "An additional 0.5% crest-factor uncertainty was included.");

    for (const std::string& instrument : INSTRUMENT_PROFILES.keys()) {
        const AccuracyResult dc =
            calculate_accuracy(std::nullopt, 0.0, 23.0, range(instrument, "DC Current", "10 A"), "10 A",
                               std::nullopt, false, instrument);
        ASSERT_EQ(dc.warnings.size(), 1u);
        EXPECT_EQ(dc.warnings[0].rfind("For currents above 5 A", 0), 0u);
    }
}

TEST(EffectiveSpecification, RecordsWithoutBandsAreUnalteredAndNeverFail) {
    const RangeSpecification& dc = range("KV7140", "DC Voltage", "4 V");
    const auto [effective, band] = build_effective_specification(dc, "4 V", -5.0, 99.0);
    EXPECT_EQ(effective.record, &dc);
    EXPECT_EQ(effective.reading_accuracy, *dc.reading_accuracy);
    EXPECT_EQ(effective.range_accuracy, *dc.range_accuracy);
    EXPECT_EQ(effective.temp_reading, *dc.temp_reading);
    EXPECT_EQ(effective.temp_range, *dc.temp_range);
    EXPECT_FALSE(effective.low_level_rule_applied.has_value());
    EXPECT_FALSE(band.has_value());

    // An AC effective specification carries the band's coefficients; the record keeps none.
    const RangeSpecification& ac = range("QMX400", "AC Voltage", "2 V");
    const RangeSpecification before = ac;
    const auto [ac_effective, ac_band] = build_effective_specification(ac, "2 V", 30.0, 1.0);
    EXPECT_EQ(ac_band, "20 Hz - 45 Hz");
    EXPECT_EQ(ac_effective.reading_accuracy, 1.5);
    EXPECT_EQ(ac_effective.temp_range, 0.01);
    EXPECT_EQ(ac_effective.low_level_rule_applied, false);
    EXPECT_EQ(ac, before);
}

TEST(NotANumber, ReadingPassesTheRangeCheckAndPoisonsOnlyReadingTerms) {
    const AccuracyResult result = calculate_accuracy(1.0, kNaN, 31.0, range("KV7140", "DC Voltage", "4 V"),
                                                     "4 V", std::nullopt, false, "KV7140");
    EXPECT_TRUE(std::isnan(result.reading_error));
    EXPECT_TRUE(std::isnan(result.temperature_reading_error));
    EXPECT_TRUE(std::isnan(result.total_error));
    EXPECT_TRUE(std::isnan(result.minimum_value));
    EXPECT_TRUE(std::isnan(*result.difference));
    EXPECT_EQ(result.range_error, 0.00008);
    EXPECT_FALSE(std::isnan(result.temperature_range_error));
    EXPECT_EQ(result.passed, false);

    const RangeSpecification& counter = range("KV7140", "Frequency Counter", "AC Voltage - all ranges");
    EXPECT_EQ(message_of([&] {
                  calculate_accuracy(std::nullopt, kNaN, 23.0, counter, "x", std::nullopt, false, "KV7140");
              }),
              "The Norvik KV7140 frequency reading is outside the supported interval.");
}

TEST(DataDefects, AreNotInvalidValueErrors) {
    RangeSpecification no_unit = range("KV7140", "DC Voltage", "4 V");
    no_unit.unit.clear();
    EXPECT_THROW(calculate_accuracy(std::nullopt, 1.0, 23.0, no_unit, "4 V", std::nullopt, false, "KV7140"),
                 DataDefectError);
}

// Outside callers may leave the instrument out: the engine then reads the KV7140's data. Every caller in
// this project passes it.
TEST(DefaultInstrument, IsTheKV7140) {
    // 2 V on the KV7140 "4 V" record at 29 °C: outside the KV7140's 18-28 °C interval but inside
    // the QMX400's 20-30 °C one, so the instrument shows in the temperature terms and the warning.
    const RangeSpecification& four_volts = range("KV7140", "DC Voltage", "4 V");
    const AccuracyResult by_default = calculate_accuracy(2.0001, 2.0, 29.0, four_volts, "4 V");
    EXPECT_EQ(by_default,
              calculate_accuracy(2.0001, 2.0, 29.0, four_volts, "4 V", std::nullopt, false, "KV7140"));
    EXPECT_NE(by_default,
              calculate_accuracy(2.0001, 2.0, 29.0, four_volts, "4 V", std::nullopt, false, "QMX400"));
    EXPECT_EQ(by_default.instrument_key, "KV7140");

    EXPECT_EQ(message_of([&] { validate_measurement(std::nullopt, 5.0, four_volts); }),
              message_of([&] { validate_measurement(std::nullopt, 5.0, four_volts, "Norvik KV7140"); }));
    EXPECT_NE(message_of([&] { validate_measurement(std::nullopt, 5.0, four_volts); }).find("Norvik KV7140"),
              std::string::npos);
}

}  // namespace
}  // namespace dmm
