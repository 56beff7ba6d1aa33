/*
 * Checks that run_status_of tallies a worksheet's rows by standing and that run_status_text words
 * a tally as one line, both after a full count and for tallies filled by hand.
 */
#include "worksheet/run_status.h"

#include <gtest/gtest.h>

#include "tests/worksheet/worksheet_rows.h"

namespace dmm {
namespace {

// KV7140 on 4 V with U = 40 µV under the guard rule, non-binary: a = 305 µV at 1.5 V.
WorksheetRow dc(const std::string& reading) {
    WorksheetRow point = row("DC Voltage", "4 V", "V", "1.5", reading);
    point.reference_uncertainty = "0.00004";
    return point;
}

TEST(RunStatus, CountsEveryDecisionAndTheRefusedRows) {
    Worksheet worksheet;
    worksheet.header = {.instrument = "KV7140",
                        .ambient_temperature = "23",
                        .decision_rule = "guard",
                        .statement = "non-binary"};
    // With a = 305 µV and U = 40 µV the guard band runs from 265 to 345 µV, so deviations of 100,
    // 280, 330 and 400 µV give pass, conditional pass, conditional fail and fail.
    worksheet.rows = {dc("1.5001"), dc("1.50028"), dc("1.50033"), dc("1.5004"),
                      dc("1.5001"), dc(""),        dc("abc"),     row("DC Voltage", "4 V", "V", "", "1.5")};
    const RunStatus status = run_status_of(worksheet);
    EXPECT_EQ(status.rows, 8u);
    // Any typed reading counts, even 'abc' or one without a reference; only the blank one is left
    // out.
    EXPECT_EQ(status.measured, 7u);
    EXPECT_EQ(status.pending, 0u);
    EXPECT_EQ(status.count(RowStanding::pass), 2u);
    EXPECT_EQ(status.count(RowStanding::conditional_pass), 1u);
    EXPECT_EQ(status.count(RowStanding::conditional_fail), 1u);
    EXPECT_EQ(status.count(RowStanding::fail), 1u);
    EXPECT_EQ(status.count(RowStanding::unmeasured), 1u);
    EXPECT_EQ(status.count(RowStanding::refused), 1u);
    EXPECT_EQ(status.count(RowStanding::undecided), 1u);  // a reading without a reference
    EXPECT_EQ(run_status_text(status),
              "7 of 8 points measured: 2 PASS, 1 CONDITIONAL PASS, 1 CONDITIONAL FAIL, 1 FAIL, 1 undecided, "
              "1 refused");
}

TEST(RunStatus, TextBeforeAnyReadingAndWhileCounting) {
    RunStatus status;
    status.rows = 1;
    EXPECT_EQ(run_status_text(status), "0 of 1 point measured");
    status.rows = 15;
    status.measured = 3;
    // A pending count above zero adds the counting mark, and standings without rows are not
    // listed.
    status.pending = 10;
    status.add(RowStanding::fail);
    EXPECT_EQ(run_status_text(status), "3 of 15 points measured: 1 FAIL (counting…)");
}

}  // namespace
}  // namespace dmm
