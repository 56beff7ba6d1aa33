#include "worksheet/pasted_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/worksheet/worksheet_rows.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

using Lines = std::vector<std::vector<std::string>>;

TEST(PastedCells, LinesAndTabsAsSpreadsheetsAndEditorsCopyThem) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"1.5", {{"1.5"}}},
        {"1.5\n2.5", {{"1.5"}, {"2.5"}}},
        {"1.5\r\n2.5\r\n", {{"1.5"}, {"2.5"}}},  // one line end at the end starts no line
        {"1.5\r2.5\r", {{"1.5"}, {"2.5"}}},
        {"1.5\n\n2.5\n", {{"1.5"}, {""}, {"2.5"}}},  // an empty line in between is an empty cell
        {"\n", {{""}}},
        {"a\tb\r\nc\t\td\n", {{"a", "b"}, {"c", "", "d"}}},
        {"a\t\n", {{"a", ""}}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(pasted_cells(text), lines) << text;
}

class PasteCells : public ::testing::Test {
  protected:
    PasteCells() {
        worksheet.header = {.instrument = "KV7140", .ambient_temperature = "23"};
        for (const char* reference : {"0.4", "1", "2", "3.5"})
            worksheet.rows.push_back(row("DC Voltage", "4 V", "V", reference, ""));
    }
    // The table's typed columns from reference on, as the window's model gives them.
    static std::vector<PasteColumn> from_reference() {
        return {{.text = &WorksheetRow::reference, .number = true, .name = "Reference"},
                {.text = &WorksheetRow::reference_uncertainty, .number = true, .name = "U ref"},
                {.text = &WorksheetRow::coverage_factor, .number = true, .name = "k"},
                {.text = &WorksheetRow::resolution, .number = true, .name = "Digit"},
                {.text = &WorksheetRow::frequency, .number = true, .name = "Freq. (Hz)"},
                {.flag = &WorksheetRow::crest_factor, .name = "Crest"},
                {.phase = true, .name = "Phase"},
                {.text = &WorksheetRow::reading, .number = true, .name = "Reading"}};
    }
    static std::vector<PasteColumn> reading() { return {from_reference().back()}; }

    Worksheet worksheet;
};

TEST_F(PasteCells, ReadingsPasteDownTheColumnAsTyped) {
    // A meter's log in a locale with a decimal comma, with Windows line ends; the first row is left.
    const PastedRows pasted = paste_cells(worksheet, 1, reading(), "1,0001\r\n 2.0003 \r\n+3.49980E+00\r\n");
    ASSERT_EQ(pasted.problem, "");
    EXPECT_EQ(pasted.indices, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(pasted.rows.size(), 3u);
    EXPECT_EQ(pasted.rows[0].reading, "1,0001");
    EXPECT_EQ(pasted.rows[1].reading, "2.0003");
    EXPECT_EQ(pasted.rows[2].reading, "+3.49980E+00");
    for (std::size_t i = 0; i < pasted.rows.size(); ++i) {
        WorksheetRow expected = worksheet.rows[static_cast<std::size_t>(pasted.indices[i])];
        expected.reading = pasted.rows[i].reading;
        EXPECT_EQ(pasted.rows[i], expected);  // nothing else changed
        // Each reads as the number it is: the rows are decided.
        const WorksheetRowResult result = evaluate_worksheet_row(worksheet.header, pasted.rows[i]);
        EXPECT_EQ(result.error, "");
        EXPECT_TRUE(result.measured);
    }
}

TEST_F(PasteCells, TabSeparatedColumnsFillTheColumnsToTheRight) {
    // Reference, U ref, k, digit, frequency, crest, phase, reading; a blank cell clears its cell (a
    // blank phase is as found).
    worksheet.rows[0].coverage_factor = "2";
    worksheet.rows[1].phase = Phase::as_left;
    const PastedRows pasted =
        paste_cells(worksheet, 0, from_reference(),
                    "0.5\t0,00004\t\t\t\tno\t As Left \t0.50001\n1.5\t0.00005\t2\t\t\tyes\t\t1.49990\n");
    ASSERT_EQ(pasted.problem, "");
    ASSERT_EQ(pasted.rows.size(), 2u);
    WorksheetRow first = worksheet.rows[0];
    first.reference = "0.5";
    first.reference_uncertainty = "0,00004";
    first.coverage_factor = "";
    first.phase = Phase::as_left;
    first.reading = "0.50001";
    EXPECT_EQ(pasted.rows[0], first);
    EXPECT_EQ(pasted.rows[1].reference, "1.5");
    EXPECT_EQ(pasted.rows[1].coverage_factor, "2");
    EXPECT_TRUE(pasted.rows[1].crest_factor);
    EXPECT_EQ(pasted.rows[1].phase, Phase::as_found);
}

TEST_F(PasteCells, RefusedWholeWithTheRowNamed) {
    const std::string long_cell(kMaxWorksheetTextBytes + 1, '1');
    const struct {
        int first_row;
        bool block;
        std::string text;
        std::string problem;
    } cases[] = {
        {0, false, "1.0001\nabc\n2", "row 2, Reading: 'abc' is not a number"},
        // A point and a comma both: no decimal mark is guessed.
        {2, false, "1.234,5", "row 3, Reading: '1.234,5' is not a number"},
        {0, false, "1 | 2", "row 1, Reading: '1 | 2' is not a number"},
        {1, false, "1\n2\n3\n4",
         "the copied text has 4 lines, and from row 2 the worksheet has 3 rows to paste into"},
        {3, false, "1\t2",
         "row 4: the copied text has 2 columns, and from the Reading column the worksheet has 1 to paste "
         "into"},
        {0, true, "0.5\t\t\t\t\tmaybe", "row 1, Crest: 'maybe' is neither yes nor no"},
        {0, true, "0.5\t\t\t\t\tno\tlater", "row 1, Phase: 'later' is neither as found nor as left"},
        {0, false, "1\n" + long_cell, "row 2, Reading: the text is longer than 4096 bytes"},
        {0, false, "", "there is nothing to paste"},
    };
    for (const auto& [first_row, block, text, problem] : cases) {
        const PastedRows pasted =
            paste_cells(worksheet, first_row, block ? from_reference() : reading(), text);
        EXPECT_EQ(pasted.problem, problem) << text;
        EXPECT_TRUE(pasted.rows.empty()) << text;
        EXPECT_TRUE(pasted.indices.empty()) << text;
    }
}

TEST_F(PasteCells, PastedRangeTakesItsDigitAlong) {
    // The digit filled in for the 4 V range follows the row to 40 V; one typed stays.
    worksheet.rows[0].resolution = row_display_digit(worksheet.header, worksheet.rows[0]);
    worksheet.rows[1].resolution = "0.01";
    const std::vector<PasteColumn> range = {{.text = &WorksheetRow::range, .name = "Range"}};
    const PastedRows pasted = paste_cells(worksheet, 0, range, "40 V\n40 V");
    ASSERT_EQ(pasted.problem, "");
    EXPECT_NE(worksheet.rows[0].resolution, pasted.rows[0].resolution);
    EXPECT_EQ(pasted.rows[0].resolution, row_display_digit(worksheet.header, pasted.rows[0]));
    EXPECT_EQ(pasted.rows[1].resolution, "0.01");
}

}  // namespace
}  // namespace dmm
