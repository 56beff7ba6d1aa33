#pragma once

// A block of text copied from a spreadsheet, a meter's log or a text file, pasted into a worksheet's
// rows: one line per row, tab-separated cells for the columns from the first one rightwards. Each cell
// is checked as a typed one is, and a block with one refused cell is refused whole, so that a paste
// changes all it covers or nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/worksheet.h"

namespace dmm {

// A column a paste may fill: one of the row's texts or its yes/no flag, and how a refusal names it.
struct PasteColumn {
    std::string WorksheetRow::*text = nullptr;
    bool WorksheetRow::*flag = nullptr;  // a yes/no cell, read as the worksheet file's are
    bool phase = false;                  // the row's phase, read as the worksheet file's phase column
    bool number = false;                 // a non-blank text must read as a number (parse_number)
    std::string name = {};               // "Reading"
};

// What a paste comes to: the rows it covers, as they become; or, when problem is not empty, the
// sentence that refuses it ("row 7, Reading: 'abc' is not a number") and no rows.
struct PastedRows {
    std::vector<int> indices;
    std::vector<WorksheetRow> rows;
    std::string problem;
};

// The lines of text (LF, CRLF or CR; a line end at the very end ends the last line, it starts none),
// each split at tabs.
std::vector<std::vector<std::string>> pasted_cells(std::string_view text);

// Pastes text into the worksheet's rows from first_row, its cells into columns from the first one on.
// A cell is trimmed of blanks; a blank one clears its cell, as in a spreadsheet. Refused whole when the
// text is larger than a worksheet file may be or holds nothing, when it has more lines than rows remain
// from first_row (a paste never adds rows: a row needs its function and range first) or more cells in
// a line than columns, or when a cell fails worksheet_text_problem, a number cell does not read as a
// number (a decimal comma counts as the decimal point) or a yes/no cell reads as neither. A function,
// range or unit pasted without the digit carries the row's display digit along (follow_display_digit).
PastedRows paste_cells(const Worksheet& worksheet, int first_row, const std::vector<PasteColumn>& columns,
                       std::string_view text);

}  // namespace dmm
