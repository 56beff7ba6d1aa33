// A worksheet measured with the lab's standard: rows that type no U_ref take the reference component
// from the standard's profile, a standard that cannot be used refuses exactly the rows that need it,
// and the header's coverage probability reaches every row's U and the file's rows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "batch/columns.h"
#include "calculator/number_text.h"
#include "evaluation/reported_uncertainty.h"
#include "evaluation/run_standard.h"
#include "planning/plan.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "text/text_format.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_record.h"

namespace dmm {
namespace {

using namespace std::chrono;

// The shipped example: 15 ppm + 1 µV on its 329.9999 mV range for 90 days, normal at 99 %.
class WorksheetStandardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const QString data = QStringLiteral(DMM_EXAMPLE_CALIBRATOR_PROFILE);
        const QString examples = QFileInfo(data).absolutePath();
        for (const char* name : {"example-calibrator.json", "example-standard.json"})
            ASSERT_TRUE(QFile::copy(QDir(examples).filePath(name), folder_.filePath(name)));
        // 44 days after its calibration on 2026-11-02: the 90-day figures.
        standard_.standard = std::make_shared<const RunStandard>(
            load_run_standard(folder_.filePath("example-standard.json"), year{2026} / 12 / 16));
    }

    QTemporaryDir folder_;
    WorksheetStandard standard_;
};

WorksheetRow millivolts(std::string reference_uncertainty = "") {
    return WorksheetRow{.function = "DC Voltage",
                        .range = "400 mV",
                        .unit = "mV",
                        .reference = "329",
                        .reference_uncertainty = std::move(reference_uncertainty),
                        .reading = "329.002"};
}

const WorksheetHeader kHeader{.instrument = "KV7140", .standard = "example-standard.json"};

TEST_F(WorksheetStandardTest, RowsWithoutUrefTakeTheReferenceFromTheStandard) {
    const WorksheetRowResult result = evaluate_worksheet_row(kHeader, millivolts(), standard_);
    ASSERT_EQ(result.error, "");
    ASSERT_TRUE(result.evaluation && result.evaluation->budget);
    const BudgetLine& reference = result.evaluation->budget->lines.at(0);
    EXPECT_EQ(reference.component.source, ComponentSource::reference);
    // a = 15 ppm · 329 mV + 1 µV = 5.935 µV at 99 %: u = a / 2.5758.
    EXPECT_NEAR(reference.standard_uncertainty, 5.935e-6 / 2.5758293035489, 1e-12);
    EXPECT_EQ(result.evaluation->reference_range, std::optional<std::string>("329.9999 mV"));

    // A typed U_ref overrides the standard for its row: 20 µV at k = 2.
    const WorksheetRowResult typed = evaluate_worksheet_row(kHeader, millivolts("0.02"), standard_);
    ASSERT_TRUE(typed.evaluation && typed.evaluation->budget);
    EXPECT_DOUBLE_EQ(typed.evaluation->budget->lines.at(0).standard_uncertainty, 10e-6);
    EXPECT_FALSE(typed.evaluation->reference_range);
}

TEST_F(WorksheetStandardTest, AStandardThatCannotBeUsedRefusesTheRowsThatNeedIt) {
    const WorksheetStandard refused{.standard = nullptr, .problem = "No standard's record 'x.json'."};
    EXPECT_EQ(evaluate_worksheet_row(kHeader, millivolts(), refused).error, "No standard's record 'x.json'.");
    // A row with its own U_ref, or without a reference, does not need it.
    EXPECT_EQ(evaluate_worksheet_row(kHeader, millivolts("0.02"), refused).error, "");
    WorksheetRow reading_only = millivolts();
    reading_only.reference.clear();
    const WorksheetRowResult unreferenced = evaluate_worksheet_row(kHeader, reading_only, refused);
    EXPECT_EQ(unreferenced.error, "");
    EXPECT_TRUE(unreferenced.measured);
}

// A run of 15 DC points (10, 50 and 90 % of each range) with the standard and three readings per point:
// the window's evaluation of each row and dmm-verify's of the saved file, given the same record and date,
// have the same budget, U, k and decision.
TEST_F(WorksheetStandardTest, AFifteenPointRunIsTheSameInTheWindowAndInDmmVerify) {
    Worksheet worksheet{.header = {.instrument = "KV7140",
                                   .standard = "example-standard.json",
                                   .date = "2026-12-16",
                                   .decision_rule = "guard",
                                   .coverage_probability = "95.45"},
                        .rows = rows_of_plan(make_test_plan(
                            {.instrument = "KV7140", .functions = {"DC Voltage"}}, kMaxWorksheetRows))};
    ASSERT_EQ(worksheet.rows.size(), 15U);
    for (WorksheetRow& row : worksheet.rows) {
        // Three readings 3, 5 and 4 digits above the reference.
        const double reference = parse_number(row.reference, "reference");
        const double digit = parse_number(row.resolution, "resolution");
        std::string readings;
        for (const int digits : {3, 5, 4}) {
            if (!readings.empty()) readings += " | ";
            readings += format_general(reference + digits * digit);
        }
        row.reading = readings;
    }
    const std::string text = worksheet_file_text(worksheet);

    MemorySource source(text);
    CsvReader reader(source);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    const ColumnLayout layout = read_header(record.fields);
    DefaultUnits default_units;
    const DecisionDefaults theirs_defaults{.standard = standard_.standard};
    std::size_t index = 0;
    while (reader.next(record)) {
        SCOPED_TRACE(index);
        ASSERT_LT(index, worksheet.rows.size());
        const WorksheetRowResult ours =
            evaluate_worksheet_row(worksheet.header, worksheet.rows[index++], standard_);
        ASSERT_EQ(ours.error, "");
        TestPointInput point;
        read_row(layout, record.fields, default_units, point);
        const TestPointEvaluation theirs = evaluate_test_point(point, theirs_defaults);
        ASSERT_TRUE(ours.evaluation && ours.evaluation->budget && theirs.budget);
        EXPECT_EQ(ours.evaluation->budget, theirs.budget);
        EXPECT_EQ(ours.evaluation->decision(), theirs.decision());
        EXPECT_EQ(ours.evaluation->reference_range, theirs.reference_range);
        // Reference from the standard, the digit, and the readings' repeatability.
        EXPECT_EQ(theirs.budget->lines.size(), 3U);
        EXPECT_TRUE(theirs.reference_range);
    }
    EXPECT_EQ(index, worksheet.rows.size());

    // The printed record: the standard named, and each point's U and k as the window reports them.
    const std::string html = worksheet_record(worksheet, OutputFormat::html, "run.csv", standard_);
    EXPECT_NE(html.find("EXAMPLE-0001, certificate EXAMPLE-CERT, due 2027-01-31 (example-standard.json)"),
              std::string::npos);
    for (std::size_t row = 0; row < worksheet.rows.size(); ++row) {
        const WorksheetRowResult ours =
            evaluate_worksheet_row(worksheet.header, worksheet.rows[row], standard_);
        const std::optional<ReportedUncertainty> reported = reported_uncertainty(*ours.evaluation);
        ASSERT_TRUE(reported);
        EXPECT_NE(html.find(reported->expanded_uncertainty + " " + worksheet.rows[row].unit +
                            "<br><small "
                            "class=\"muted\">k = " +
                            reported->coverage_factor),
                  std::string::npos)
            << row;
    }
    // Without its standard the record is refused rather than written without the rows' references.
    EXPECT_THROW(worksheet_record(worksheet, OutputFormat::html, "run.csv", {.problem = "No standard."}),
                 InvalidValueError);
}

TEST(WorksheetCoverageProbability, ReachesEveryRowsUAndTheFilesRows) {
    Worksheet worksheet{.header = {.instrument = "KV7140", .coverage_probability = "99"},
                        .rows = {millivolts("0.02")}};
    const WorksheetRowResult result = evaluate_worksheet_row(worksheet.header, worksheet.rows[0]);
    ASSERT_TRUE(result.evaluation && result.evaluation->budget);
    EXPECT_DOUBLE_EQ(result.evaluation->budget->coverage_probability, 0.99);
    EXPECT_NEAR(result.evaluation->budget->coverage_factor, 2.5758, 1e-4);

    // Every row repeats it, so that dmm-verify reads the file with the same U; it reads back.
    const std::string text = worksheet_file_text(worksheet);
    EXPECT_NE(text.find(",statement,coverage_probability\n"), std::string::npos) << text;
    EXPECT_EQ(read_worksheet_file(text), worksheet);

    worksheet.header.coverage_probability = "100";
    EXPECT_NE(evaluate_worksheet_row(worksheet.header, worksheet.rows[0]).error, "");
}

}  // namespace
}  // namespace dmm
