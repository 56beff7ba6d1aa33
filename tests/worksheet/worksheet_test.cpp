#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/labels.h"
#include "calculator/number_text.h"
#include "conformity/risk.h"
#include "evaluation/conformity_texts.h"
#include "planning/plan.h"
#include "tests/test_support.h"
#include "tests/worksheet/worksheet_rows.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

const WorksheetHeader kHeader = {.instrument = "KV7140", .ambient_temperature = "23"};
const Selection kFourVolts = {"KV7140", "DC Voltage", "4 V", "V"};

TEST(Worksheet, DecisionsComeFromTheHeaderWithTheirDefaults) {
    const DecisionDefaults defaults = worksheet_decisions({});
    EXPECT_EQ(defaults.rule, DecisionRule{});
    EXPECT_EQ(defaults.statement, Statement::binary);
    EXPECT_FALSE(defaults.prior);

    const DecisionDefaults stated = worksheet_decisions(
        {.decision_rule = " risk:2 ", .statement = "Non-Binary", .in_tolerance_probability = "0,95"});
    EXPECT_EQ(stated.rule, (DecisionRule{DecisionRuleKind::risk, 2.0}));
    EXPECT_EQ(stated.statement, Statement::non_binary);
    ASSERT_TRUE(stated.prior);
    EXPECT_EQ(stated.prior->probability, 0.95);

    EXPECT_EQ(message_of([] { worksheet_decisions({.in_tolerance_probability = "high"}); }),
              "The in-tolerance probability is not a valid number.");
    EXPECT_EQ(message_of([] { worksheet_decisions({.in_tolerance_probability = "1"}); }),
              message_of([] { in_tolerance_prior(1.0); }));
    EXPECT_EQ(message_of([] { worksheet_decisions({.statement = "maybe"}); }),
              message_of([] { parse_statement("maybe"); }));
}

// Typed labels become the registry's, blanks take the defaults dmm-verify gives them, and the header's
// rule and statement travel with the point.
TEST(Worksheet, TestPointIsTheRowAsDmmVerifyReadsIt) {
    const WorksheetHeader header = {.instrument = "kv7140", .decision_rule = "guard", .statement = "binary"};
    WorksheetRow typed = row(" dc voltage", "400mV", "", "40", "40.001");
    typed.reference_uncertainty = "0.002";
    const TestPointInput point = test_point_of(header, typed);
    EXPECT_EQ(point.selection.instrument_key, "KV7140");
    EXPECT_EQ(point.selection.function, "DC Voltage");
    EXPECT_EQ(point.selection.range, "400 mV");
    EXPECT_EQ(point.selection.unit, "mV");
    EXPECT_EQ(point.values.temperature, nominal_temperature_text("KV7140"));
    EXPECT_EQ(point.values.reference, "40");
    EXPECT_EQ(point.reference_uncertainty, "0.002");
    EXPECT_EQ(point.decision_rule, "guard");
    EXPECT_EQ(point.statement, "binary");

    EXPECT_EQ(message_of([&] { test_point_of(header, row("DC Voltage", "5 V", "V", "1", "1")); }),
              message_of([] {
                  resolve_selection({"KV7140", "DC Voltage", "5 V", "V"});
              }));
}

// A bad cell anywhere, in the row or in the header, is the row's error, with the sentence the engine
// gives it, and the row has nothing else.
TEST(Worksheet, ARefusedRowHasItsErrorAndNothingElse) {
    struct Case {
        WorksheetHeader header;
        WorksheetRow row;
        std::string error;
    };
    WorksheetRow bad_uncertainty = row("DC Voltage", "4 V", "V", "1", "1");
    bad_uncertainty.reference_uncertainty = "-0.1";
    WorksheetRow bad_frequency = row("AC Voltage", "4 V", "V", "1", "");
    bad_frequency.frequency = "1 MHz";
    const std::vector<Case> cases = {
        {kHeader, row("DC Voltage", "4 V", "V", "1.5", "1.5.1"),
         message_of([] { verify_measurement(kFourVolts, {.reference = "1.5", .reading = "1.5.1"}); })},
        // Pending: the reference stands in for the reading, and is refused as the reference.
        {kHeader, row("DC Voltage", "4 V", "V", "one", ""),
         message_of([] { verify_measurement(kFourVolts, {.reference = "one", .reading = "1"}); })},
        {kHeader, row("DC Voltage", "4 V", "A", "1", "1"), ""},
        {kHeader, row("DC Voltage", "", "", "", ""), ""},
        {kHeader, bad_uncertainty, ""},
        {kHeader, bad_frequency, ""},
        {{.instrument = "KV7140", .ambient_temperature = "-300"},
         row("DC Voltage", "4 V", "V", "1", "1"),
         ""},
        {{.instrument = "KV9999"}, row("DC Voltage", "4 V", "V", "1", "1"), ""},
        {{.instrument = "KV7140", .decision_rule = "strict"},
         row("DC Voltage", "4 V", "V", "1", "1"),
         message_of([] { parse_decision_rule("strict"); })},
        {{.instrument = "KV7140", .in_tolerance_probability = "2"},
         row("DC Voltage", "4 V", "V", "1", "1"),
         message_of([] { in_tolerance_prior(2.0); })},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.row.range + " " + bad.row.reference + " " + bad.row.reading);
        const WorksheetRowResult result = evaluate_worksheet_row(bad.header, bad.row);
        EXPECT_FALSE(result.error.empty());
        if (!bad.error.empty()) {
            EXPECT_EQ(result.error, bad.error);
        }
        EXPECT_FALSE(result.evaluation);
        EXPECT_FALSE(result.printed_limits);
        EXPECT_FALSE(result.measured);
    }
}

// A row waiting for its reading shows the limits a plan prints for the same point, and no verdict.
TEST(Worksheet, APendingRowHasItsLimitsButIsNotMeasured) {
    const TestPlan plan = make_test_plan({.instrument = "KV7140", .functions = {"DC Voltage", "AC Voltage"}},
                                         kMaxWorksheetRows);
    const std::vector<WorksheetRow> rows = rows_of_plan(plan);
    ASSERT_EQ(rows.size(), plan.points.size());
    std::size_t with_limits = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].range + " " + rows[i].reference);
        const PlanPoint& point = plan.points[i];
        EXPECT_EQ(rows[i], (WorksheetRow{.function = point.function,
                                         .range = point.range,
                                         .unit = point.unit,
                                         .reference = point.reference,
                                         .resolution = point.resolution,
                                         .frequency = point.frequency}));
        const WorksheetRowResult result = evaluate_worksheet_row(
            {.instrument = plan.instrument, .ambient_temperature = plan.temperature}, rows[i]);
        EXPECT_EQ(result.error, "");
        EXPECT_FALSE(result.measured);
        ASSERT_TRUE(result.evaluation);
        EXPECT_EQ(result.evaluation->reading_limits, point.limits);
        EXPECT_EQ(result.evaluation->reading, point.reference_value);
        if (point.reading_minimum.empty()) {
            EXPECT_FALSE(result.printed_limits);
        } else {
            ++with_limits;
            EXPECT_EQ(result.printed_limits, (PrintedLimits{point.reading_minimum, point.reading_maximum}));
        }
    }
    EXPECT_GT(with_limits, 10U);
}

// The printed limits are the readings that pass as the display shows them: typed back, the minimum
// and the maximum pass and one display step beyond each fails.
TEST(Worksheet, AMeasuredRowHasItsVerdictAndPrintedLimitsThatAgree) {
    const WorksheetHeader header = {.instrument = "KV7140", .decision_rule = "guard"};
    WorksheetRow measured = row("DC Voltage", "4 V", "V", "1.5", "1.50021");
    measured.reference_uncertainty = "0.00004";
    const WorksheetRowResult result = evaluate_worksheet_row(header, measured);
    ASSERT_TRUE(result.evaluation) << result.error;
    EXPECT_TRUE(result.measured);
    ASSERT_TRUE(result.printed_limits);
    EXPECT_EQ(result.printed_limits->minimum.size(), std::string("1.49980").size());

    const auto decision_at = [&](const std::string& reading) {
        WorksheetRow typed = measured;
        typed.reading = reading;
        return evaluate_worksheet_row(header, typed).evaluation->decision();
    };
    const double step = 0.00001;
    const double minimum = parse_number(result.printed_limits->minimum, "minimum");
    const double maximum = parse_number(result.printed_limits->maximum, "maximum");
    EXPECT_EQ(decision_at(result.printed_limits->minimum), Decision::pass);
    EXPECT_EQ(decision_at(result.printed_limits->maximum), Decision::pass);
    EXPECT_EQ(decision_at(std::to_string(minimum - step)), Decision::fail);
    EXPECT_EQ(decision_at(std::to_string(maximum + step)), Decision::fail);
    EXPECT_EQ(result.evaluation->decision(), maximum >= 1.50021 ? Decision::pass : Decision::fail);
}

TEST(Worksheet, ARowWithNothingTypedHasNothingToCompute) {
    const WorksheetRowResult blank = evaluate_worksheet_row(kHeader, row("DC Voltage", "4 V", "V", " ", ""));
    EXPECT_EQ(blank.error, "");
    EXPECT_FALSE(blank.evaluation);
    EXPECT_FALSE(blank.measured);
    EXPECT_FALSE(blank.printed_limits);
    // Its labels are still checked.
    EXPECT_NE(evaluate_worksheet_row(kHeader, row("DC Voltage", "5 V", "V", "", "")).error, "");
}

// Rows evaluated in any order and beside refused ones come to the same results.
TEST(Worksheet, ARowsResultDoesNotDependOnOtherRows) {
    std::vector<WorksheetRow> rows = {row("DC Voltage", "4 V", "V", "1.5", "1.5001"),
                                      row("DC Voltage", "4 V", "x", "1.5", "1.5001"),
                                      row("dc voltage", "400mV", "", "40", ""),
                                      row("AC Voltage", "4 V", "V", "2", "2.1"),
                                      row("DC Voltage", "4 V", "V", "bad", "1"),
                                      row("Resistance (2/4-wire)", "4 kΩ", "kΩ", "1", "1.0001")};
    rows[3].frequency = "1000";
    const auto summary = [](const WorksheetRowResult& result) {
        std::string text = result.error + "|" + std::to_string(result.measured);
        if (result.evaluation) {
            text += "|" + std::to_string(static_cast<int>(result.evaluation->verdict()));
            text += "|" + std::to_string(result.evaluation->reading);
        }
        if (result.printed_limits)
            text += "|" + result.printed_limits->minimum + "|" + result.printed_limits->maximum;
        return text;
    };
    std::vector<std::string> forward;
    for (const WorksheetRow& typed : rows) forward.push_back(summary(evaluate_worksheet_row(kHeader, typed)));
    std::vector<std::string> backward;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        backward.push_back(summary(evaluate_worksheet_row(kHeader, *it)));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(
        std::count_if(forward.begin(), forward.end(), [](const std::string& text) { return text[0] != '|'; }),
        2);
}

// The meter's own digit belongs in the budget: at 900 V on the KV7140's 1000 V range (a = 245 mV) with
// U_ref = 6 mV, the TUR is 245/6 = 40.8:1 without it, and with the 0.01 V digit a plan pre-fills,
// U = 2·√(3² + 2.89²) mV = 8.33 mV and the TUR 29.4:1.
TEST(Worksheet, ThePlansDisplayDigitEntersTheTur) {
    const TestPlan plan = make_test_plan(
        {.instrument = "KV7140", .functions = {"DC Voltage"}, .ranges = {"1000 V"}, .percents = {90}}, 10);
    std::vector<WorksheetRow> rows = rows_of_plan(plan);
    ASSERT_EQ(rows.size(), 1U);
    WorksheetRow row = rows[0];
    EXPECT_EQ(row.reference, "900");
    EXPECT_EQ(row.resolution, "0.01");
    row.reference_uncertainty = "0.006";
    const WorksheetHeader header{.instrument = "KV7140"};
    const auto tur_of = [&header](const WorksheetRow& typed) {
        const WorksheetRowResult result = evaluate_worksheet_row(header, typed);
        EXPECT_EQ(result.error, "");
        return result.evaluation && result.evaluation->conformity
                   ? tur_ratio_text(result.evaluation->conformity->tur)
                   : std::string("none");
    };
    EXPECT_EQ(tur_of(row), "29.4:1");
    row.resolution.clear();
    EXPECT_EQ(tur_of(row), "40.8:1");
}

}  // namespace
}  // namespace dmm
