#include <gtest/gtest.h>

#include <string>

#include "tests/worksheet/worksheet_rows.h"
#include "worksheet/worksheet.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// A worksheet row evaluates through the same code as a dmm-verify row: several readings in its
// reading cell are checked by their mean with a repeatability line in the budget, a malformed list is
// the row's error, and the file keeps the cell as typed.
TEST(WorksheetReadings, SeveralReadingsInACellAreEvaluatedAndSavedAsTyped) {
    const WorksheetHeader header = {.instrument = "KV7140", .decision_rule = "guard"};
    WorksheetRow repeated = row("DC Voltage", "4 V", "V", "1.50028", "1.50010 | 1.50030 | 1.50020");
    repeated.reference_uncertainty = "0.00004";
    const WorksheetRowResult result = evaluate_worksheet_row(header, repeated);
    ASSERT_TRUE(result.evaluation) << result.error;
    EXPECT_TRUE(result.measured);
    ASSERT_TRUE(result.evaluation->repeated_readings);
    EXPECT_EQ(result.evaluation->repeated_readings->count, 3u);
    EXPECT_NEAR(result.evaluation->reading, 1.5002, 1e-15);
    ASSERT_TRUE(result.evaluation->budget);
    EXPECT_EQ(result.evaluation->budget->lines.size(), 2u);
    EXPECT_EQ(result.evaluation->budget->degrees_of_freedom_used, 2.0);

    WorksheetRow malformed = repeated;
    malformed.reading = "1.50010 | ";
    const WorksheetRowResult refused = evaluate_worksheet_row(header, malformed);
    EXPECT_FALSE(refused.evaluation);
    EXPECT_EQ(refused.error, "The KV7140 reading 2 field is empty.");

    const Worksheet worksheet{.header = header, .rows = {repeated, malformed}};
    EXPECT_FALSE(worksheet_write_problem(worksheet));
    EXPECT_EQ(read_worksheet_file(worksheet_file_text(worksheet)), worksheet);
}

}  // namespace
}  // namespace dmm
