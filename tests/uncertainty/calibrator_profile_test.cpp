// Calibrator profiles: the shipped example reproduces the published reference figures, the lowest
// range holding a point is chosen, AC bands and the temperature band apply, and a damaged file is
// refused with a message that names where.

#include "uncertainty/calibrator_profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <string>

#include "tests/test_support.h"

namespace dmm {
namespace {

const CalibratorProfile& example_profile() {
    static const CalibratorProfile profile = read_calibrator_profile_file(DMM_EXAMPLE_CALIBRATOR_PROFILE);
    return profile;
}

// The published 90-day DC voltage figures at the points the example profile was checked against.
TEST(CalibratorProfile, ExampleProfileGivesThePublishedReferenceFigures) {
    const struct {
        double output;
        const char* range;
        double half_width;
        double tolerance;  // half the last printed digit
    } cases[] = {
        {0.329, "329.9999 mV", 5.9e-6, 0.05e-6}, {1.5, "3.3 V", 15.5e-6, 0.05e-6},
        {-1.5, "3.3 V", 15.5e-6, 0.05e-6},  // a negative output has the same magnitude
        {10.0, "33 V", 120e-6, 0.5e-6},          {900.0, "1000 V", 15e-3, 0.5e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ReferenceContribution reference = reference_contribution(
            example_profile(), {.function = "DC Voltage", .output = c.output, .period = "90 days"});
        EXPECT_EQ(reference.range, c.range);
        EXPECT_EQ(reference.period, "90 days");
        EXPECT_NEAR(reference.half_width, c.half_width, c.tolerance);
        EXPECT_EQ(reference.component.value, reference.half_width);
        EXPECT_EQ(reference.component.source, ComponentSource::reference);
    }
}

// 9 ppm + 2 µV at 1.5 V: ±15.5 µV is u = 6.0 µV at 99 % (normal) and 8.9 µV if rectangular.
TEST(CalibratorProfile, StandardUncertaintyFollowsTheStatedDistribution) {
    const ReferencePoint point{.function = "DC Voltage", .output = 1.5, .period = "90 days"};
    const UncertaintyBudget normal =
        evaluate_budget({reference_contribution(example_profile(), point).component});
    EXPECT_NEAR(normal.combined_standard_uncertainty, 6.0e-6, 0.05e-6);

    CalibratorProfile rectangular = example_profile();
    rectangular.distribution = Distribution::rectangular;
    const UncertaintyBudget flat = evaluate_budget({reference_contribution(rectangular, point).component});
    EXPECT_NEAR(flat.combined_standard_uncertainty, 8.9e-6, 0.05e-6);
}

TEST(CalibratorProfile, ChoosesTheLowestRangeThatHoldsTheOutput) {
    const struct {
        double output;
        const char* range;
    } cases[] = {
        {0.0, "329.9999 mV"}, {0.3299999, "329.9999 mV"}, {0.33, "3.3 V"},     {3.299999, "3.3 V"},
        {3.3, "33 V"},        {33.0, "1000 V"},           {-1000.0, "1000 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(choose_output_range(example_profile(), "DC Voltage", c.output).label, c.range);
    }
    EXPECT_EQ(message_of([] { choose_output_range(example_profile(), "DC Voltage", 1000.5); }),
              "No DC Voltage range of the calibrator profile 'Example DC voltage calibrator' holds "
              "1000.500000000 V.");
    EXPECT_EQ(message_of([] { choose_output_range(example_profile(), "DC Current", 0.001); }),
              "The calibrator profile 'Example DC voltage calibrator' has no DC Current function.");
    EXPECT_EQ(message_of([] {
                  reference_contribution(example_profile(),
                                         {.function = "DC Voltage", .output = 1.0, .period = "1 year"});
              }),
              "The 3.3 V range of the calibrator profile 'Example DC voltage calibrator' states no "
              "specification for "
              "the period '1 year'.");
}

// A small profile with two periods, AC bands, a percent figure and a temperature coefficient; the DC
// ranges are listed highest first, so the lowest is not merely the first that holds a point.
constexpr const char* kFixture = R"({
    "schema": "dmm-calibrator-profile", "version": 1,
    "maker": "Test maker", "model": "Fixture",
    "periods": [{"name": "24 h", "days": 1}, {"name": "1 year", "days": 365}],
    "specification": {"distribution": "normal", "confidence_level_percent": 95, "combination": "linear"},
    "temperature": {"calibration_c": 23, "band_c": 5},
    "functions": [
        {"function": "AC Voltage", "ranges": [
            {"label": "1 V", "unit": "mV", "minimum": 0, "maximum": 1000, "bands": [
                {"minimum_hz": 10, "maximum_hz": 1000, "specifications": {"1 year": {"ppm": 100, "floor": 0.01}}},
                {"minimum_hz": 1000, "maximum_hz": 100000, "specifications": {"1 year": {"percent": 0.05, "floor": 0.02}}}
            ]},
            {"label": "10 V", "unit": "V", "minimum": 0, "maximum": 10, "bands": [
                {"minimum_hz": 10, "maximum_hz": 1000000, "specifications": {"1 year": {"ppm": 200, "floor": 0.0001}}}
            ]}
        ]},
        {"function": "DC Current", "ranges": [
            {"label": "100 mA", "unit": "mA", "minimum": 0, "maximum": 100,
             "specifications": {"1 year": {"ppm": 50, "floor": 0.002}}},
            {"label": "10 mA", "unit": "mA", "minimum": 0, "maximum": 10,
             "specifications": {"24 h": {"ppm": 20, "floor": 0.0001}, "1 year": {"ppm": 50, "floor": 0.0002}},
             "temperature_coefficient": {"ppm": 3, "floor": 0.00001}}
        ]}
    ]
})";

TEST(CalibratorProfile, AcBandsPeriodsAndTemperature) {
    const CalibratorProfile profile = read_calibrator_profile(kFixture);
    EXPECT_EQ(profile.confidence_level, 0.95);
    const struct {
        const char* name;
        ReferencePoint point;
        const char* range;
        double half_width;
    } cases[] = {
        {"AC in the lower band",
         {"AC Voltage", 0.5, 50.0, std::nullopt, "1 year"},
         "1 V",
         100e-6 * 0.5 + 10e-6},
        {"AC on the shared boundary takes the lower band",
         {"AC Voltage", 0.5, 1000.0, std::nullopt, "1 year"},
         "1 V",
         100e-6 * 0.5 + 10e-6},
        {"AC percent band", {"AC Voltage", -0.5, 20e3, std::nullopt, "1 year"}, "1 V", 500e-6 * 0.5 + 20e-6},
        {"AC above the low range's bands moves up",
         {"AC Voltage", 0.5, 500e3, std::nullopt, "1 year"},
         "10 V",
         200e-6 * 0.5 + 100e-6},
        {"DC within the temperature band",
         {"DC Current", 0.005, std::nullopt, 28.0, "24 h"},
         "10 mA",
         20e-6 * 0.005 + 0.1e-6},
        {"DC 2 °C outside the band",
         {"DC Current", 0.005, std::nullopt, 16.0, "1 year"},
         "10 mA",
         50e-6 * 0.005 + 0.2e-6 + 2.0 * (3e-6 * 0.005 + 0.01e-6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReferenceContribution reference = reference_contribution(profile, c.point);
        EXPECT_EQ(reference.range, c.range);
        EXPECT_NEAR(reference.half_width, c.half_width, c.half_width * 1e-12);
        EXPECT_NEAR(reference.component.confidence_level, 0.95, 0.0);
    }
    EXPECT_EQ(message_of([&] {
                  reference_contribution(profile, {"AC Voltage", 0.5, std::nullopt, std::nullopt, "1 year"});
              }),
              "The reference of a AC Voltage point needs its frequency.");
    EXPECT_EQ(message_of([&] {
                  reference_contribution(profile, {"AC Voltage", 0.5, 5.0, std::nullopt, "1 year"});
              }),
              "No AC Voltage range of the calibrator profile 'Fixture' holds 500.000000 mV at 5 Hz.");
    EXPECT_EQ(
        message_of([&] {
            reference_contribution(profile, {"DC Current", 0.05, std::nullopt, 40.0, "1 year"});
        }),
        "The calibrator profile 'Fixture' states no temperature coefficient for the 100 mA range, and its "
        "specification holds only within 23 ± 5 °C.");
}

// One field spoiled at a time in the fixture; each refusal names the place.
TEST(CalibratorProfile, RefusesDamagedFilesNamingWhere) {
    const auto with = [](std::string_view from, std::string_view to) {
        std::string text = kFixture;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const std::string prefix = "The calibrator profile is not valid: ";
    const struct {
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"{", "it is not JSON (unterminated object at byte 1)"},
        {"[]", "it is not a JSON object"},
        {with("dmm-calibrator-profile", "dmm-standard"), "schema must be 'dmm-calibrator-profile'"},
        {with("\"version\": 1", "\"version\": 2"), "version is 2; this program reads version 1"},
        {with("\"maker\": \"Test maker\", ", ""), "maker is missing"},
        {with("\"Fixture\"", "\"Fix\\u001bture\""), "model must not hold control characters"},
        {with("\"Fixture\"", "\"" + std::string(300, 'x') + "\""), "model is longer than 256 bytes"},
        {with("\"days\": 365", "\"days\": 1"), "periods[1].days must be longer than the period before it"},
        {with("\"confidence_level_percent\": 95", "\"confidence_level_percent\": 100"),
         "specification.confidence_level_percent must lie between 0 and 100, both excluded"},
        {with("\"linear\"", "\"root sum of squares\""), "specification.combination must be 'linear'"},
        {with("\"function\": \"DC Current\"", "\"function\": \"DC Power\""),
         "functions[1].function 'DC Power' is not a function of this program"},
        {with("\"unit\": \"mA\", \"minimum\": 0, \"maximum\": 10,",
              "\"unit\": \"mV\", \"minimum\": 0, \"maximum\": 10,"),
         "functions[1].ranges[1].unit is not a unit of DC Current"},
        {with("\"maximum\": 100,", "\"maximum\": 0,"),
         "functions[1].ranges[0].maximum must be above the minimum"},
        {with("\"24 h\": {\"ppm\": 20", "\"2 days\": {\"ppm\": 20"),
         "functions[1].ranges[1].specifications names '2 days', which is not one of the profile's periods"},
        {with("{\"percent\": 0.05, ", "{\"percent\": 0.05, \"ppm\": 1, "),
         "functions[0].ranges[0].bands[1].specifications.1 year must state exactly one of ppm and percent"},
        {with("\"floor\": 0.0001}}}", "\"floor\": -0.0001}}}"),
         "functions[0].ranges[1].bands[0].specifications.1 year.floor must not be negative"},
        {with("\"floor\": 0.0001}}}", "\"floor\": \"0.0001\"}}}"),
         "functions[0].ranges[1].bands[0].specifications.1 year.floor must be a number"},
        {with("\"maximum_hz\": 1000,", "\"maximum_hz\": 5,"),
         "functions[0].ranges[0].bands[0].maximum_hz must be above minimum_hz"},
        {with("\"specifications\": {\"24 h\"", "\"bands\": [], \"specifications\": {\"24 h\""),
         "functions[1].ranges[1].bands are for AC functions only"},
        {with("\"functions\": [", "\"functions\": [], \"x\": ["), "functions must not be empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(message_of([&] { read_calibrator_profile(c.bytes); }), prefix + c.problem + ".");
    }
    const std::string oversized = std::string(kFixture) + std::string(kMaxCalibratorProfileBytes, ' ');
    EXPECT_EQ(message_of([&] { read_calibrator_profile(oversized); }),
              prefix + "it is larger than 1048576 bytes.");
}

TEST(CalibratorProfile, ReadsFilesWithinTheirBound) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath("large.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(static_cast<qsizetype>(kMaxCalibratorProfileBytes) + 1, ' '));
    file.close();
    EXPECT_EQ(message_of([&] { read_calibrator_profile_file(path); }),
              "The calibrator profile 'large.json' is larger than 1048576 bytes.");
    EXPECT_EQ(message_of([&] {
                  read_calibrator_profile_file(directory.filePath("missing.json"));
              }).rfind("The calibrator profile 'missing.json' cannot be read: ", 0),
              0u);
}

}  // namespace
}  // namespace dmm
