#pragma once

// A worksheet on disk: a CSV file that dmm-verify reads as it stands. The header fields come first as
// comment lines, which dmm-verify skips:
//
//   # dmm-worksheet: 1
//   # template: yes            (a template only: worksheet/worksheet_template.h)
//   # instrument: KV7140
//   # serial_number: SN 4711
//   # ... one line per WorksheetHeader field, blank ones included
//   instrument,function,range,unit,reference,reference_uncertainty,coverage_factor,frequency,crest_factor,reading,phase,temperature,decision_rule,statement
//   KV7140,DC Voltage,4 V,V,0.4,0.00002,2,,no,0.39995,as found,23,guard,binary
//
// Each row repeats the instrument, the ambient temperature and the decision rule and statement, so that
// dmm-verify needs no options to give the worksheet's own verdicts.
//
// Header lines are "# key: value", the keys being the WorksheetHeader field names. One blank after the
// colon is part of the syntax; the rest of the line is the value, blanks included. A value holds any
// text: a backslash is written "\\", a line feed "\n" and a carriage return "\r" (a backslash before
// any other character stands for itself, as in a hand-written "C:\certs"). Reading:
// - keys are matched in any ASCII case; lines with an unknown key or without a colon are notes and are
//   ignored, so that later versions may add fields; a known key given twice is refused;
// - "# dmm-worksheet: V" names the format's version: only 1 is read; a file without it is read alike
//   (a plan or a hand-written file);
// - "# template: yes" marks a template, "no" (or no such line) a run; any other value, or the line
//   given twice, is refused. A file without the line that has a plan's reading_minimum or
//   reading_maximum column and no reading is a plan, and reads as a template;
// - rows are read with the header row's columns, which may be any that dmm-verify knows and in any
//   order. Cells are kept exactly as the CSV format gives them, nothing trimmed. The header fields that
//   rows repeat (instrument, ambient_temperature, decision_rule, statement) are taken from the first
//   row when no header line gives them, and every row's cell must then agree with them (compared
//   without surrounding blanks, the instrument in any ASCII case), for otherwise dmm-verify would read
//   the file differently from the worksheet;
// - the phase cell is "as found" or "as left" in any ASCII case, blank as found; a file without the
//   column (one written before phases were kept, a plan) reads as found throughout;
// - reading_minimum and reading_maximum, which a plan prints, are ignored (they are recomputed); a row
//   with a yes in accuracy_only is refused, since a worksheet row is always verified against its
//   reference;
// - empty rows are skipped; texts must be UTF-8, each at most kMaxWorksheetTextBytes long, and there
//   may be at most kMaxWorksheetRows rows;
// - an instrument that names a registered one in another letter case or with blanks around it is read
//   as the registry's key ("kv7140" is KV7140), as dmm-verify resolves it; one that names none is kept
//   as it stands, and its rows are refused.
//
// What is written is what can be read back: worksheet_write_problem says why a worksheet cannot be, and
// a program keeps to it when typing, adding rows and saving.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/columns.h"
#include "worksheet/worksheet.h"

namespace dmm {

// Longest header value or cell that the file holds, in bytes, so that any worksheet read is also
// written within the CSV reader's row limit; a longer text written is refused when read back.
inline constexpr std::size_t kMaxWorksheetTextBytes = 4096;
inline constexpr std::size_t kMaxWorksheetRows = 100'000;
// Largest file a program opens as a worksheet; 100,000 rows of usual cells take a tenth of it.
inline constexpr std::size_t kMaxWorksheetFileBytes = std::size_t{64} * 1024 * 1024;

// Why a text cannot be kept as a header value or cell, as a sentence that starts with what ("the
// header field date is longer than 4096 bytes"): more than kMaxWorksheetTextBytes bytes, or bytes that
// are not UTF-8. None when it can be.
std::optional<std::string> worksheet_text_problem(std::string_view text, std::string_view what);

// Why rows cannot be added to a worksheet that has existing_rows rows: the rows would pass
// kMaxWorksheetRows, or a cell fails worksheet_text_problem (named by its row's number in the
// worksheet, from 1, and its column). None when they can be.
std::optional<std::string> worksheet_rows_problem(const std::vector<WorksheetRow>& rows,
                                                  std::size_t existing_rows = 0);

// Why the worksheet cannot be written as a file that read_worksheet_file reads back, or none: a header
// value that fails worksheet_text_problem, worksheet_rows_problem of its rows, or a file larger than
// kMaxWorksheetFileBytes.
std::optional<std::string> worksheet_write_problem(const Worksheet& worksheet);

// The file's whole text, UTF-8 without a byte-order mark, LF line ends.
std::string worksheet_file_text(const Worksheet& worksheet);

// Reads a worksheet back: worksheet_file_text's output gives back exactly the worksheet written.
// Also reads a file written by `dmm-verify plan` or by hand (header fields then come from the first
// row where they are missing). InputError with a sentence naming what is wrong (not a worksheet, a
// header line or row that cannot be read, rows of several instruments, more than 100,000 rows) for
// anything else; never another exception, whatever the bytes. Its message is one line of UTF-8.
Worksheet read_worksheet_file(std::string_view bytes);

// The header fields that a file's comment lines give (without their '#'), as read_worksheet_file reads
// them; lines that give none are notes. InputError, with a one-line sentence, for a field given twice,
// a value the file cannot hold or a format version this program does not read.
WorksheetHeader read_worksheet_header_lines(const std::vector<std::string>& comments);

// The columns the file writes, in their order: each a column dmm-verify reads.
const std::vector<Column>& worksheet_file_columns();
// Where dmm-verify finds those columns in the file's rows.
const ColumnLayout& worksheet_file_layout();
// One row's cells as the file holds them, in the order of worksheet_file_columns: views into header and
// row (crest_factor is "yes" or "no", phase "as found" or "as left").
std::vector<std::string_view> worksheet_file_cells(const WorksheetHeader& header, const WorksheetRow& row);

}  // namespace dmm
