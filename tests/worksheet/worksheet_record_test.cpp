// The worksheet's records come from dmm-verify's writers over the worksheet's own file: the verdicts
// and decisions in them are those the worksheet shows, row for row.

#include "worksheet/worksheet_record.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "records/html_record.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"

namespace dmm {
namespace {

Worksheet guarded_run() {
    Worksheet worksheet;
    worksheet.header = {.instrument = "KV7140",
                        .serial_number = "SN <4711> & \"A\"",
                        .technician = "A. Example",
                        .ambient_temperature = "23",
                        .decision_rule = "guard",
                        .statement = "non-binary"};
    const auto row = [](std::string reference, std::string reading) {
        return WorksheetRow{.function = "DC Voltage",
                            .range = "4 V",
                            .unit = "V",
                            .reference = reference,
                            .reference_uncertainty = "0.00004",
                            .reading = reading};
    };
    worksheet.rows = {row("1.5", "1.5001"), row("1.50028", "1.5"), row("1.5", "1.6"), row("1.5", ""),
                      row("x", "1.5")};
    return worksheet;
}

TEST(WorksheetRecord, CsvRecordCarriesTheWorksheetsOwnDecisions) {
    const Worksheet worksheet = guarded_run();
    const std::string csv = worksheet_record(worksheet, OutputFormat::csv, "run.csv");
    MemorySource source(csv);
    CsvReader reader(source);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    const std::vector<std::string> header(record.fields.begin(), record.fields.end());
    const auto column = [&header](std::string_view name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    ASSERT_LT(column("decision"), header.size());
    ASSERT_LT(column("specification_verdict"), header.size());

    for (const WorksheetRow& row : worksheet.rows) {
        ASSERT_TRUE(reader.next(record)) << row.reference;
        EXPECT_EQ(record.fields[column("file")], "run.csv");
        const WorksheetRowResult result = evaluate_worksheet_row(worksheet.header, row);
        if (!result.error.empty()) {
            EXPECT_EQ(record.fields[column("specification_verdict")], "ERROR");
            EXPECT_EQ(record.fields[column("error")], result.error);
        } else if (result.measured) {
            ASSERT_TRUE(result.evaluation->decision());
            EXPECT_EQ(record.fields[column("decision")], decision_text(*result.evaluation->decision()));
            EXPECT_EQ(record.fields[column("specification_verdict")],
                      verdict_name(result.evaluation->verdict()));
        } else {
            // Not measured yet: the record has nothing to decide on.
            EXPECT_EQ(record.fields[column("specification_verdict")], "ERROR")
                << record.fields[column("error")];
        }
    }
    EXPECT_FALSE(reader.next(record));
}

TEST(WorksheetRecord, HtmlRecordShowsTheHeaderFieldsEscaped) {
    const std::string html = worksheet_record(guarded_run(), OutputFormat::html);
    EXPECT_NE(html.find("SN &lt;4711&gt; &amp; &quot;A&quot;"), std::string::npos) << html.substr(0, 2000);
    EXPECT_NE(html.find("A. Example"), std::string::npos);
    EXPECT_EQ(html.find("<4711>"), std::string::npos);
    EXPECT_NE(html.find("CONDITIONAL PASS"), std::string::npos);
}

// The html record (and the PDF laid out from it) numbers the points as the worksheet window does, 1 to
// N, not by the lines of the worksheet's file, whose header fields come first; and where the header
// gives an in-tolerance probability, the global risks follow it.
TEST(WorksheetRecord, HtmlRecordNumbersThePointsAsTheWindowAndShowsTheGlobalRisks) {
    Worksheet worksheet = guarded_run();
    worksheet.header.in_tolerance_probability = "0.95";
    const std::string html = worksheet_record(worksheet, OutputFormat::html);
    std::vector<std::string> numbers;
    const std::regex point_row("<tr(?: class=\"noted\")?><td class=\"number\">([0-9]+)");
    for (auto match = std::sregex_iterator(html.begin(), html.end(), point_row);
         match != std::sregex_iterator(); ++match)
        numbers.push_back((*match)[1]);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    EXPECT_NE(html.find("<td class=\"field\">0.95</td>"), std::string::npos);
    EXPECT_NE(html.find("<b>In-tolerance probability 0.95</b>"), std::string::npos);
    EXPECT_NE(html.find(">Global risks</th>"), std::string::npos);
    EXPECT_NE(html.find("<small class=\"muted\"> FA</small>"), std::string::npos);
    EXPECT_NE(html.find("Result: <span class=\"verdict fail\">FAIL</span>"), std::string::npos);

    // Without the failing point, the points without a reading or with a reference that is no number
    // leave the run unfinished: never PASS.
    worksheet.rows.erase(worksheet.rows.begin() + 2);
    EXPECT_NE(worksheet_record(worksheet, OutputFormat::html)
                  .find("Result: <span class=\"verdict error\">INCOMPLETE</span>"),
              std::string::npos);
}

// A worksheet's point with a reading but no reference was never verified: its record cannot pass the
// run, where a file of readings read by dmm-verify may ask for the interval alone and still pass.
TEST(WorksheetRecord, APointWithoutAReferenceLeavesTheRunIncomplete) {
    Worksheet worksheet = guarded_run();
    worksheet.rows = {worksheet.rows[0], worksheet.rows[0]};
    EXPECT_NE(worksheet_record(worksheet, OutputFormat::html)
                  .find("Result: <span class=\"verdict pass\">PASS</span>"),
              std::string::npos);

    worksheet.rows[1].reference = "";
    const std::string html = worksheet_record(worksheet, OutputFormat::html);
    EXPECT_NE(html.find("Result: <span class=\"verdict error\">INCOMPLETE</span>"), std::string::npos);
    EXPECT_NE(html.find("1 PASS, 0 FAIL, 1 CALCULATED"), std::string::npos);

    CalibrationRecord readings;  // the same points as dmm-verify's html writer gathers them
    for (const WorksheetRow& row : worksheet.rows) {
        RecordPoint& point = readings.points.emplace_back();
        point.number = readings.points.size();
        point.input = test_point_of(worksheet.header, row);
        point.evaluation = evaluate_worksheet_row(worksheet.header, row).evaluation;
    }
    EXPECT_NE(html_record(readings).find("Result: <span class=\"verdict pass\">PASS</span>"),
              std::string::npos);
}

TEST(WorksheetRecord, RefusesAHeaderTheWorksheetRefuses) {
    Worksheet worksheet = guarded_run();
    worksheet.header.in_tolerance_probability = "95";
    EXPECT_THROW(worksheet_record(worksheet, OutputFormat::csv), InvalidValueError);
}

}  // namespace
}  // namespace dmm
