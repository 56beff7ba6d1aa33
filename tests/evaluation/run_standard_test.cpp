// Points evaluated with the run's standard: its record and the profile beside it read for the run's
// date, the reference component taken from the profile wherever a row types none, and the rows the
// calibrator cannot source refused. Also a point's own coverage probability.

#include "evaluation/run_standard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include "evaluation/point_evaluation.h"
#include "tests/test_support.h"

namespace dmm {
namespace {

using namespace std::chrono;

// Overlapping DC ranges, the wider one listed first, with a specification per period.
constexpr const char* kBenchProfile = R"({
    "schema": "dmm-calibrator-profile", "version": 1, "maker": "Test", "model": "Bench source",
    "periods": [{"name": "24 h", "days": 1}, {"name": "90 days", "days": 90}, {"name": "1 year", "days": 365}],
    "specification": {"distribution": "normal", "confidence_level_percent": 99, "combination": "linear"},
    "temperature": {"calibration_c": 23, "band_c": 5},
    "functions": [{"function": "DC Voltage", "ranges": [
        {"label": "11 V", "unit": "V", "minimum": 0, "maximum": 11, "specifications": {
            "24 h": {"ppm": 5, "floor": 0.00001}, "90 days": {"ppm": 8, "floor": 0.00001},
            "1 year": {"ppm": 12, "floor": 0.00001}}},
        {"label": "1.1 V", "unit": "V", "minimum": 0, "maximum": 1.1, "specifications": {
            "24 h": {"ppm": 4, "floor": 0.000001}, "90 days": {"ppm": 6, "floor": 0.000001},
            "1 year": {"ppm": 10, "floor": 0.000001}}}
    ]}]
})";

std::string record_naming(const std::string& profile, const std::string& due = "2026-12-31") {
    return R"({"schema": "dmm-standard", "version": 1, "profile": ")" + profile +
           R"(", "serial_number": "SN 4711", "last_calibration": "2026-01-31", "certificate": "C-2026-017", )"
           R"("due": ")" +
           due + "\"}";
}

void write(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A folder holding the bench profile, the shipped example profile and a record for each.
class RunStandardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        write(path("bench.json"), kBenchProfile);
        ASSERT_TRUE(QFile::copy(DMM_EXAMPLE_CALIBRATOR_PROFILE, path("example-calibrator.json")));
        write(path("bench-record.json"), record_naming("bench.json"));
        write(path("example-record.json"), record_naming("example-calibrator.json"));
    }

    QString path(const char* name) const { return folder_.filePath(name); }

    DecisionDefaults with(const char* record, year_month_day run_date) const {
        return {.standard = std::make_shared<const RunStandard>(load_run_standard(path(record), run_date))};
    }

    QTemporaryDir folder_;
};

TestPointInput point(std::string range, std::string unit, std::string reference,
                     std::string temperature = "23", std::string function = "DC Voltage",
                     std::string frequency = "") {
    TestPointInput input;
    input.selection = {"KV7140", std::move(function), std::move(range), std::move(unit)};
    input.values.reference = reference;
    input.values.reading = std::move(reference);
    input.values.temperature = std::move(temperature);
    input.values.frequency = std::move(frequency);
    return input;
}

const BudgetLine& reference_line(const TestPointEvaluation& evaluation) {
    static const BudgetLine kNone{};
    if (!evaluation.budget) return kNone;
    for (const BudgetLine& line : evaluation.budget->lines) {
        if (line.component.source == ComponentSource::reference) return line;
    }
    return kNone;
}

constexpr double kNormal99 = 2.5758293035489004;  // the two-sided 99 % quantile of the normal distribution

// The example profile's published 90-day figures, each through a whole point on the meter's range: the
// reference line is ± a at 99 %, and with nothing else in the budget U is 2·a/2.576.
TEST_F(RunStandardTest, ExampleProfileFiguresThroughWholePoints) {
    const DecisionDefaults defaults = with("example-record.json", 2026y / March / 1d);
    const struct {
        const char *range, *unit, *reference, *calibrator_range;
        double half_width, tolerance;
    } cases[] = {
        {"400 mV", "mV", "329", "329.9999 mV", 5.9e-6, 0.05e-6},
        {"4 V", "V", "1.5", "3.3 V", 15.5e-6, 0.05e-6},
        {"40 V", "V", "10", "33 V", 120e-6, 0.5e-6},
        {"1000 V", "V", "900", "1000 V", 15e-3, 0.5e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const TestPointEvaluation evaluation =
            evaluate_test_point(point(c.range, c.unit, c.reference), defaults);
        EXPECT_EQ(evaluation.reference_range, c.calibrator_range);
        EXPECT_EQ(evaluation.reference_period, "90 days");
        ASSERT_TRUE(evaluation.budget);
        ASSERT_EQ(evaluation.budget->lines.size(), 1u);
        const BudgetLine& line = reference_line(evaluation);
        EXPECT_NEAR(line.component.value, c.half_width, c.tolerance);
        EXPECT_NEAR(line.standard_uncertainty, line.component.value / kNormal99, 1e-15);
        ASSERT_TRUE(evaluation.conformity);
        EXPECT_NEAR(evaluation.conformity->expanded_uncertainty, 2 * line.component.value / kNormal99,
                    line.component.value * 1e-12);
        EXPECT_TRUE(evaluation.warnings.empty());
    }
}

// A typed U_ref is the row's, whatever the standard: the point is evaluated exactly as without one. A
// point without a reference (accuracy only) has no reference component to take.
TEST_F(RunStandardTest, TypedReferenceUncertaintyOverridesTheProfile) {
    const DecisionDefaults defaults = with("bench-record.json", 2027y / January / 15d);  // past due
    for (const char* typed : {"0.00004", "30 µV", "8 ppm"}) {
        SCOPED_TRACE(typed);
        TestPointInput input = point("4 V", "V", "0.5");
        input.reference_uncertainty = typed;
        input.resolution = "0.0001";
        const TestPointEvaluation plain = evaluate_test_point(input);
        const TestPointEvaluation standard = evaluate_test_point(input, defaults);
        EXPECT_EQ(standard.budget, plain.budget);
        EXPECT_EQ(standard.conformity, plain.conformity);
        EXPECT_EQ(standard.warnings, plain.warnings);
        EXPECT_FALSE(standard.reference_range);
        EXPECT_FALSE(standard.reference_period);
    }
    TestPointInput accuracy_only = point("4 V", "V", "");
    accuracy_only.values.reading = "0.5";
    const TestPointEvaluation calculated = evaluate_test_point(accuracy_only, defaults);
    EXPECT_FALSE(calculated.budget);
    EXPECT_FALSE(calculated.reference_range);
    EXPECT_TRUE(calculated.warnings.empty());
}

// Ranges overlap: the lowest that holds the output is used and named, whichever the file lists first;
// the period follows the days from the standard's calibration to the run.
TEST_F(RunStandardTest, LowestRangeHoldingTheOutputAndThePeriodOfTheRunDate) {
    const struct {
        year_month_day run;
        const char* reference;
        const char* range;
        const char* period;
        double half_width;
    } cases[] = {
        {2026y / February / 1d, "0.5", "1.1 V", "24 h", 4e-6 * 0.5 + 1e-6},
        {2026y / March / 1d, "0.5", "1.1 V", "90 days", 6e-6 * 0.5 + 1e-6},
        {2026y / June / 1d, "0.5", "1.1 V", "1 year", 10e-6 * 0.5 + 1e-6},
        {2026y / March / 1d, "1.1", "1.1 V", "90 days", 6e-6 * 1.1 + 1e-6},
        {2026y / March / 1d, "-0.5", "1.1 V", "90 days", 6e-6 * 0.5 + 1e-6},
        {2026y / March / 1d, "2", "11 V", "90 days", 8e-6 * 2 + 10e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(iso_date_text(c.run) + " " + c.reference);
        const TestPointEvaluation evaluation =
            evaluate_test_point(point("4 V", "V", c.reference), with("bench-record.json", c.run));
        EXPECT_EQ(evaluation.reference_range, c.range);
        EXPECT_EQ(evaluation.reference_period, c.period);
        EXPECT_NEAR(reference_line(evaluation).component.value, c.half_width, 1e-15);
    }
}

// A point the calibrator cannot source has no known U: the row is refused with the profile's own
// sentence, while the same row with a typed U_ref is evaluated.
TEST_F(RunStandardTest, PointTheCalibratorCannotSourceIsAnErrorRow) {
    const DecisionDefaults defaults = with("bench-record.json", 2026y / March / 1d);
    const struct {
        const char* name;
        TestPointInput input;
        const char* message;
    } cases[] = {
        {"no such function", point("4 V", "V", "1", "23", "AC Voltage", "1000"),
         "The calibrator profile 'Bench source' has no AC Voltage function."},
        {"no range holds it", point("40 V", "V", "20"), nullptr},
        {"outside the temperature band without a coefficient", point("4 V", "V", "0.5", "30"),
         "The calibrator profile 'Bench source' states no temperature coefficient for the 1.1 V range, and "
         "its specification holds only within 23 ± 5 °C."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refused = message_of([&] { evaluate_test_point(c.input, defaults); });
        if (c.message) {
            EXPECT_EQ(refused, c.message);
        } else {
            EXPECT_TRUE(
                refused.starts_with("No DC Voltage range of the calibrator profile 'Bench source' holds "))
                << refused;
        }
        TestPointInput typed = c.input;
        typed.reference_uncertainty = "0.001";
        EXPECT_EQ(message_of([&] { evaluate_test_point(typed, defaults); }), "<no InvalidValueError>");
    }
}

// Past its due date the standard still gives its component, and every point it serves says so.
TEST_F(RunStandardTest, PastDueStandardFlagsEveryPointItServes) {
    const year_month_day due = 2026y / December / 31d;
    const TestPointEvaluation on_due_date =
        evaluate_test_point(point("4 V", "V", "0.5"), with("bench-record.json", due));
    EXPECT_TRUE(on_due_date.warnings.empty());

    const year_month_day after = 2027y / January / 15d;
    const DecisionDefaults defaults = with("bench-record.json", after);
    EXPECT_TRUE(defaults.standard->due.past_due);
    const TestPointEvaluation evaluation = evaluate_test_point(point("4 V", "V", "0.5"), defaults);
    EXPECT_EQ(evaluation.reference_period, "1 year");
    ASSERT_FALSE(evaluation.warnings.empty());
    EXPECT_EQ(
        evaluation.warnings.back(),
        "The standard 'SN 4711' (certificate 'C-2026-017') was due for calibration on 2026-12-31, before "
        "the run's date 2027-01-15.");
}

// The record is read with the profile beside it, never one found elsewhere; a run outside the
// profile's periods is refused with a sentence.
TEST_F(RunStandardTest, LoadsTheProfileBesideTheRecordForTheRunDate) {
    const RunStandard run = load_run_standard(path("bench-record.json"), 2026y / March / 1d);
    EXPECT_EQ(run.standard.serial_number, "SN 4711");
    EXPECT_EQ(run.profile.model, "Bench source");
    EXPECT_EQ(run.period, "90 days");
    EXPECT_FALSE(run.due.past_due);

    QTemporaryDir elsewhere;
    write(elsewhere.filePath("record.json"), record_naming("bench.json"));
    const std::string missing =
        message_of([&] { load_run_standard(elsewhere.filePath("record.json"), 2026y / March / 1d); });
    EXPECT_NE(missing, "<no InvalidValueError>");
    EXPECT_NE(missing.find("bench.json"), std::string::npos) << missing;

    EXPECT_EQ(message_of([&] { load_run_standard(path("bench-record.json"), 2026y / January / 30d); }),
              "The run's date 2026-01-30 is before the calibration of 'SN 4711' on 2026-01-31.");
    EXPECT_EQ(message_of([&] { load_run_standard(path("bench-record.json"), 2027y / February / 1d); }),
              "The standard 'SN 4711' was calibrated 366 days before the run; the longest period of its "
              "profile, '1 year', covers 365.");
    write(path("path-record.json"), record_naming("../bench.json"));
    EXPECT_NE(message_of([&] {
                  load_run_standard(path("path-record.json"), 2026y / March / 1d);
              }).find("must be a file name beside the record, not a path"),
              std::string::npos);
}

// A point's own coverage probability reads as the option does and gives the U the option would; blank
// takes the run's.
TEST(PointCoverageProbability, ReadsAsTheOptionAndSetsThePointsU) {
    TestPointInput input = point("4 V", "V", "1.5");
    input.reference_uncertainty = "0.00004";
    DecisionDefaults at_99;
    at_99.coverage_probability = 0.99;
    const TestPointEvaluation by_option = evaluate_test_point(input, at_99);
    for (const char* text : {"99", "99 %", "99%", "0.99", "0,99"}) {
        SCOPED_TRACE(text);
        input.coverage_probability = text;
        const TestPointEvaluation by_row = evaluate_test_point(input);
        ASSERT_TRUE(by_row.budget);
        EXPECT_DOUBLE_EQ(by_row.budget->coverage_probability, 0.99);
        EXPECT_DOUBLE_EQ(by_row.conformity->expanded_uncertainty, by_option.conformity->expanded_uncertainty);
        // The row's own wins over the run's.
        DecisionDefaults at_90;
        at_90.coverage_probability = 0.9;
        EXPECT_DOUBLE_EQ(evaluate_test_point(input, at_90).budget->coverage_probability, 0.99);
    }
    input.coverage_probability = " ";
    EXPECT_DOUBLE_EQ(evaluate_test_point(input, at_99).budget->coverage_probability, 0.99);
    EXPECT_DOUBLE_EQ(evaluate_test_point(input).budget->coverage_probability, kDefaultCoverageProbability);

    for (const std::string text : {"0", "1", "100", "1 %", "-5", "150", "abc", "inf"}) {
        input.coverage_probability = text;
        EXPECT_EQ(message_of([&] { evaluate_test_point(input); }),
                  "The coverage probability '" + text + "' is not a probability between 0 and 100 %.");
    }
}

}  // namespace
}  // namespace dmm
