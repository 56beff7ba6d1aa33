#include "worksheet/phases.h"

#include <gtest/gtest.h>

#include "tests/worksheet/worksheet_rows.h"

namespace dmm {
namespace {

WorksheetRow as_left(WorksheetRow row) {
    row.phase = Phase::as_left;
    return row;
}

WorksheetRow at_frequency(WorksheetRow row, std::string frequency) {
    row.frequency = std::move(frequency);
    return row;
}

// An as-left row pairs with the first as-found row of the same function, range, unit, reference and
// frequency, wherever it stands; a difference in any of them makes another point.
TEST(WorksheetPhases, PairsAnAsLeftRowWithItsAsFoundPoint) {
    const WorksheetRow dc = row("DC Voltage", "4 V", "V", "1.5", "1.50025");
    const WorksheetRow ac = at_frequency(row("AC Voltage", "4 V", "V", "2", "2.001"), "1000");
    const std::vector<WorksheetRow> rows = {
        dc,
        ac,
        at_frequency(row("AC Voltage", "4 V", "V", "2", "2.003"), "20000"),
        dc,  // the same point again: not paired
        as_left(at_frequency(row("AC Voltage", "4 V", "V", "2", "2.0001"), "20000")),
        as_left(row(" DC Voltage", "4 V ", "V", "1.5\t", "1.50001")),  // blanks around do not count
        as_left(row("DC Voltage", "4 V", "mV", "1500", "1500.01")),    // another unit: another point
        as_left(row("DC Voltage", "4 V", "V", "1.50", "1.5")),         // another reference text
        as_left(at_frequency(row("AC Voltage", "4 V", "V", "2", ""), "1000")),
    };
    const std::vector<std::optional<std::size_t>> expected = {
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2U, 0U, std::nullopt, std::nullopt, 1U};
    EXPECT_EQ(as_found_counterparts(rows), expected);
    EXPECT_TRUE(same_point(rows[0], rows[5]));
    EXPECT_FALSE(same_point(rows[1], rows[2]));
}

// Starting the as-left phase copies each as-found point once, reading blank; again, it adds nothing,
// and a point already measured as left is not copied.
TEST(WorksheetPhases, StartingAsLeftCopiesEachPointOnce) {
    std::vector<WorksheetRow> rows = {
        row("DC Voltage", "4 V", "V", "1.5", "1.50025"),
        at_frequency(row("AC Voltage", "4 V", "V", "2", "2.001"), "1000"),
        row("DC Voltage", "4 V", "V", "1.5", "1.50027"),  // measured twice: one as-left row
        row("DC Voltage", "4 V", "V", "", ""),            // no reference: no point to measure again
        as_left(row("DC Voltage", "40 V", "V", "10", "10.001")),
        row("DC Voltage", "40 V", "V", "10", "10.004"),  // already has its as-left row
    };
    rows[1].crest_factor = true;
    rows[1].reference_uncertainty = "0.0004";
    const std::vector<WorksheetRow> added = as_left_rows(rows);
    ASSERT_EQ(added.size(), 2U);
    for (std::size_t i = 0; i < added.size(); ++i) {
        WorksheetRow expected = rows[i];
        expected.phase = Phase::as_left;
        expected.reading.clear();
        EXPECT_EQ(added[i], expected) << i;
    }
    rows.insert(rows.end(), added.begin(), added.end());
    EXPECT_TRUE(as_left_rows(rows).empty());
    // Every as-left row now has its as-found counterpart.
    const std::vector<std::optional<std::size_t>> counterparts = as_found_counterparts(rows);
    EXPECT_EQ(counterparts[6], 0U);
    EXPECT_EQ(counterparts[7], 1U);
    EXPECT_EQ(counterparts[4], 5U);
}

}  // namespace
}  // namespace dmm
