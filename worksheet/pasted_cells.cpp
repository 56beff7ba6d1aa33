/*
 * Turns copied spreadsheet text into changed copies of worksheet rows, leaving the worksheet
 * itself as it was. pasted_cells splits the text into lines and cells; paste_cells checks that
 * they fit from first_row on, then has paste_cell put each cell into a copy of its row. The paste
 * is all or nothing: one refused cell drops the rows already built. On success, indices and rows
 * run in parallel.
 */
#include "worksheet/pasted_cells.h"

#include "batch/columns.h"
#include "calculator/number_text.h"
#include "evaluation/phase.h"
#include "specifications/errors.h"
#include "text/text_format.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// A refused text as the sentence quotes it: cut short, since a cell may hold thousands of bytes.
std::string quoted_cell(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return quoted(text);
    // text[end] is the first byte left out; if it continues a UTF-8 character, the cut moves back
    // to that character's start. With a two-byte character at bytes 39 and 40, 39 bytes are kept.
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters
    return quoted(text.substr(0, end)) + "…";
}

// Why cell cannot go into column, or empty; sets it in row when it can.
std::string paste_cell(const PasteColumn& column, std::string_view cell, WorksheetRow& row,
                       const std::string& where) {
    if (std::optional<std::string> problem = worksheet_text_problem(cell, where + ": the text"))
        return *problem;
    const std::string_view trimmed = trim_blanks(cell);
    if (column.flag) {
        try {
            // The reader's own message is replaced by one that names the row and column and
            // shortens the cell's text.
            row.*column.flag = read_yes_no(trimmed, column.name);
        } catch (const InvalidValueError&) {
            return where + ": " + quoted_cell(trimmed) + " is neither yes nor no";
        }
        return {};
    }
    if (column.phase) {
        const std::optional<Phase> phase = phase_named(trimmed);
        if (!phase) return where + ": " + quoted_cell(trimmed) + " is neither as found nor as left";
        row.phase = *phase;
        return {};
    }
    if (!column.text) return where + ": nothing is typed in this column";
    // A blank cell is allowed in a number column and empties the field.
    if (column.number && !is_blank(trimmed)) {
        try {
            parse_number(trimmed, column.name);
        } catch (const InvalidValueError&) {
            return where + ": " + quoted_cell(trimmed) + " is not a number";
        }
    }
    // The text is stored as typed, without the blanks around it; the parse above only tests it.
    row.*column.text = std::string(trimmed);
    return {};
}

}  // namespace

// "\r\n", "\n" and a lone "\r" each end a line. A final line end adds no extra line, but an empty
// line in between gives one empty cell, and "a\t" gives two cells, the second empty.
std::vector<std::vector<std::string>> pasted_cells(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string>& cells = lines.emplace_back();
        const std::string_view line = text.substr(start, end - start);
        for (std::size_t cell_start = 0;;) {
            const std::size_t tab = line.find('\t', cell_start);
            if (tab == std::string_view::npos) {
                cells.emplace_back(line.substr(cell_start));
                break;
            }
            cells.emplace_back(line.substr(cell_start, tab - cell_start));
            cell_start = tab + 1;
        }
        // "\r\n" is stepped over as one, or each such line end would add an empty line. At the end
        // of the text this moves past its size and stops the loop.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

PastedRows paste_cells(const Worksheet& worksheet, int first_row, const std::vector<PasteColumn>& columns,
                       std::string_view text) {
    PastedRows pasted;
    // Clears what earlier lines have built, so a result with a problem never carries rows.
    const auto refuse = [&pasted](std::string problem) {
        pasted.indices.clear();
        pasted.rows.clear();
        pasted.problem = std::move(problem);
        return pasted;
    };
    if (text.size() > kMaxWorksheetFileBytes)
        return refuse("the copied text is larger than a worksheet file may be");
    const std::vector<std::vector<std::string>> lines = pasted_cells(text);
    if (lines.empty()) return refuse("there is nothing to paste");
    const auto row_count = static_cast<int>(worksheet.rows.size());
    if (first_row < 0 || first_row >= row_count) return refuse("there is no row to paste into");
    // The range check above keeps this at 1 or more. With 5 rows and first_row 3, 2 rows are left,
    // and three copied lines are refused "from row 4".
    const std::size_t rows_left = static_cast<std::size_t>(row_count - first_row);
    if (lines.size() > rows_left) {
        return refuse("the copied text has " + std::to_string(lines.size()) + " lines, and from row " +
                      std::to_string(first_row + 1) + " the worksheet has " + std::to_string(rows_left) +
                      (rows_left == 1 ? " row" : " rows") + " to paste into");
    }
    pasted.indices.reserve(lines.size());
    pasted.rows.reserve(lines.size());
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const int index = first_row + static_cast<int>(line);
        const std::string row_name = "row " + std::to_string(index + 1);
        // Tested before columns[cell] is indexed below. A line may be shorter than columns: the
        // fields it does not reach keep their values.
        if (lines[line].size() > columns.size()) {
            return refuse(row_name + ": the copied text has " + std::to_string(lines[line].size()) +
                          " columns, and from the " +
                          (columns.empty() ? std::string("current") : columns[0].name) +
                          " column the worksheet has " + std::to_string(columns.size()) + " to paste into");
        }
        const WorksheetRow& before = worksheet.rows[static_cast<std::size_t>(index)];
        WorksheetRow row = before;
        for (std::size_t cell = 0; cell < lines[line].size(); ++cell) {
            std::string problem =
                paste_cell(columns[cell], lines[line][cell], row, row_name + ", " + columns[cell].name);
            if (!problem.empty()) return refuse(std::move(problem));
        }
        // Called once all cells of the line are in, since it is given the row both before and
        // after the paste.
        follow_display_digit(worksheet.header, before, row);
        pasted.indices.push_back(index);
        pasted.rows.push_back(std::move(row));
    }
    return pasted;
}

}  // namespace dmm
