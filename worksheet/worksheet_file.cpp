/*
 * Writes a worksheet as comment lines for the header fields followed by a comma-separated table,
 * and reads such text back. Header values that the table also has columns for are repeated in each
 * row; the reader folds them into the header again and refuses rows that disagree. One list of
 * columns fixes the order of the header row, the cells and the layout used to parse them. Internal
 * readers throw InputError or InvalidValueError, which the public readers turn into a single-line
 * InputError, while the checks made before writing return a sentence instead of throwing.
 */
#include "worksheet/worksheet_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "calculator/labels.h"
#include "specifications/errors.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "tabular/delimited_row.h"
#include "tabular/output_buffer.h"
#include "tabular/text_encoding.h"
#include "text/ascii.h"
#include "text/text_format.h"
#include "text/utf8.h"
#include "worksheet/header_fields.h"

namespace dmm {
namespace {

constexpr std::string_view kVersionKey = "dmm-worksheet";
// The reader compares this text exactly, so raising it makes the program refuse files that name
// the former version.
constexpr std::string_view kVersion = "1";
constexpr std::string_view kTemplateKey = "template";

// Steps through the text one sequence at a time; a length of 0 marks bytes that start no valid
// sequence. Empty text passes.
bool is_utf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8_sequence_length(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

// The length is tested first, so an overlong text is refused without being scanned.
bool is_keepable(std::string_view text) { return text.size() <= kMaxWorksheetTextBytes && is_utf8(text); }

// A header value must stay on its one comment line, so line ends are written as backslash
// sequences. The backslash itself is doubled, or a typed backslash followed by n would come back
// as a line feed.
void append_escaped(OutputBuffer& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// Reverses append_escaped. A backslash before another character, or at the very end, stands for
// itself, so a hand-written "C:\temp" is read unchanged.
std::string unescaped(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            text += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            // Stepping over the second character keeps it from starting a sequence of its own: two
            // backslashes and an n give one backslash and an n, not a line feed.
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

// What every text the worksheet keeps must be; what names the text at the start of the sentence.
void check_text(std::string_view text, const std::string& what) {
    if (std::optional<std::string> problem = worksheet_text_problem(text, what)) throw InputError(*problem);
}

// What the comment lines say beyond the header's fields.
struct FileMarks {
    // Set, it makes read_file refuse rows shorter than the header row.
    bool versioned = false;  // the format version is named
    // Unset when there is no template line; read_file then judges by the columns and the readings.
    std::optional<bool> is_template;
};

// The header fields given by comment lines; marks those found, and what else the lines say.
WorksheetHeader read_header_lines(const std::vector<std::string>& comments,
                                  std::array<bool, kWorksheetHeaderFields.size()>& given, FileMarks& marks) {
    WorksheetHeader header;
    for (const std::string& comment : comments) {
        // The first colon splits key from value, so a value may hold colons itself; a comment
        // without one is skipped as a note.
        const std::size_t colon = comment.find(':');
        if (colon == std::string::npos) continue;
        const std::string_view key = trim_blanks(std::string_view(comment).substr(0, colon));
        std::string_view value = std::string_view(comment).substr(colon + 1);
        // Takes off just the one space append_head puts after the colon. Further leading spaces
        // belong to the value and survive saving and reading.
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);

        if (equals_ignoring_ascii_case(key, kVersionKey)) {
            if (trim_blanks(value) != kVersion) {
                throw InputError("the worksheet's format version is " + quoted(trim_blanks(value)) +
                                 "; this program reads version " + std::string(kVersion));
            }
            marks.versioned = true;
            continue;
        }
        if (equals_ignoring_ascii_case(key, kTemplateKey)) {
            if (marks.is_template) throw InputError("the template line is given twice");
            try {
                marks.is_template = read_yes_no(trim_blanks(value), kTemplateKey);
            } catch (const InvalidValueError&) {
                throw InputError("the template line says " + quoted(trim_blanks(value)) +
                                 "; it is yes or no");
            }
            continue;
        }
        std::size_t field = 0;
        while (field < kWorksheetHeaderFields.size() &&
               !equals_ignoring_ascii_case(key, kWorksheetHeaderFields[field].key))
            ++field;
        if (field == kWorksheetHeaderFields.size()) continue;  // a note, or a field of a later version
        const std::string name = "the header field " + std::string(kWorksheetHeaderFields[field].key);
        if (given[field]) throw InputError(name + " is given twice");
        // A line with a blank value counts as given too: rows must then leave that column blank,
        // as the program's own files do.
        given[field] = true;
        std::string text = unescaped(value);
        // Checked after unescaping, so the length limit applies to the text as kept, not to its
        // longer escaped form.
        check_text(text, name);
        header.*kWorksheetHeaderFields[field].text = std::move(text);
    }
    return header;
}

// A header field that every row repeats in a column: the first row gives it when no header line did,
// and every row must agree with it.
struct SharedField {
    Column column;
    std::string WorksheetHeader::*text;
    // True once a header line or the first row has supplied the text; later cells are compared
    // with it and no longer taken.
    bool given;
};

void take_shared(SharedField& field, WorksheetHeader& header, std::string_view cell,
                 const std::string& at_line) {
    std::string& text = header.*field.text;
    if (!field.given) {
        // The first row's cell is taken even when blank, so a blank temperature in the first row
        // and "25" in the second are refused as different.
        text = cell;
        field.given = true;
        return;
    }
    const std::string_view ours = trim_blanks(text);
    const std::string_view theirs = trim_blanks(cell);
    // Instruments are compared without regard to case, since the registry key is resolved only
    // after the last row. The other fields must match as text once trimmed: "23" and "23.0"
    // differ.
    if (field.column == Column::instrument) {
        if (!same_ignoring_ascii_case(ours, theirs)) {
            throw InputError(at_line + "the rows are of several instruments: " + quoted(theirs) + " after " +
                             quoted(ours));
        }
    } else if (ours != theirs) {
        throw InputError(at_line + "the " + std::string(column_name(field.column)) + " " + quoted(theirs) +
                         " differs from the worksheet's " + quoted(ours) +
                         "; a worksheet has one for all its rows");
    }
}

// The registry's key for an instrument typed in another case or with blanks around it, as dmm-verify
// resolves it; the text as it stands when it names none (its rows say so).
std::string registered_instrument(const std::string& typed) {
    // An unknown instrument does not stop the file from opening; the typed text is kept, and
    // evaluating a row reports it.
    try {
        return std::string(resolve_instrument_key(trim_blanks(typed)));
    } catch (const InvalidValueError&) {
        return typed;
    }
}

// The cells of a row that the row itself holds (the others are header values), with their columns.
struct RowCell {
    Column column;
    std::string WorksheetRow::*text;
};
// Drives the text check in worksheet_rows_problem, where the order decides which of a row's bad
// cells is named. The crest factor and the phase are absent because they are not kept as free
// text.
constexpr std::array<RowCell, 9> kRowCells = {{
    {Column::function, &WorksheetRow::function},
    {Column::range, &WorksheetRow::range},
    {Column::unit, &WorksheetRow::unit},
    {Column::reference, &WorksheetRow::reference},
    {Column::reference_uncertainty, &WorksheetRow::reference_uncertainty},
    {Column::coverage_factor, &WorksheetRow::coverage_factor},
    {Column::resolution, &WorksheetRow::resolution},
    {Column::frequency, &WorksheetRow::frequency},
    {Column::reading, &WorksheetRow::reading},
}};

void append_head(OutputBuffer& out, const Worksheet& worksheet) {
    const WorksheetHeader& header = worksheet.header;
    out += "# ";
    out += kVersionKey;
    out += ": ";
    out += kVersion;
    out += '\n';
    // No line is written for an ordinary run. Read back, such a file is not taken for a plan
    // either, because the columns written here include no reading limits.
    if (worksheet.is_template) {
        out += "# ";
        out += kTemplateKey;
        out += ": yes\n";
    }
    for (const HeaderField& field : kWorksheetHeaderFields) {
        const std::string& value = header.*field.text;
        // Blank certificate fields are left out, whereas other blank fields still get their line
        // and so are read back as given.
        if (field.certificate && value.empty()) continue;
        out += "# ";
        out += field.key;
        out += ':';
        if (!value.empty()) {
            out += ' ';
            append_escaped(out, value);
        }
        out += '\n';
    }
    DelimitedRow names(out, ',');
    // Names and cells both follow worksheet_file_columns, which keeps each cell under its own
    // name.
    for (const Column column : worksheet_file_columns()) names.field(column_name(column));
    names.end();
}

void append_row(OutputBuffer& out, const WorksheetHeader& header, const WorksheetRow& row) {
    DelimitedRow cells(out, ',');
    for (const std::string_view cell : worksheet_file_cells(header, row)) cells.field(cell);
    cells.end();
}

// The size of worksheet_file_text's output, counted a row at a time rather than held whole.
std::size_t file_size(const Worksheet& worksheet) {
    // Every byte of a text is written at most twice (escaped or a doubled quote), with a quote or a
    // separator on each side: a worksheet below this bound needs no counting.
    std::size_t bound = 1024;
    // A text of 10 bytes adds 23: twice its length, two quotes and a separator.
    const auto add = [&bound](std::string_view text) { bound += 2 * text.size() + 3; };
    for (const HeaderField& field : kWorksheetHeaderFields) add(worksheet.header.*field.text);
    for (const WorksheetRow& row : worksheet.rows) {
        for (const std::string_view cell : worksheet_file_cells(worksheet.header, row)) add(cell);
    }
    // What is returned here may be more than the real size. That is enough for the caller, which
    // compares it with the same maximum and prints a size only when it is exceeded.
    if (bound <= kMaxWorksheetFileBytes) return bound;

    OutputBuffer out(-1);
    append_head(out, worksheet);
    std::size_t size = out.text().size();
    for (const WorksheetRow& row : worksheet.rows) {
        // Clearing the buffer for each row keeps memory to the head or the longest row instead of
        // the whole file.
        out.clear();
        append_row(out, worksheet.header, row);
        size += out.text().size();
    }
    return size;
}

Worksheet read_file(std::string_view bytes) {
    MemorySource source(bytes);
    CsvReader reader(source);
    CsvRecord record;
    const bool any_row = reader.next(record);

    std::array<bool, kWorksheetHeaderFields.size()> given{};
    FileMarks marks;
    Worksheet worksheet;
    // The header lines are judged before a missing header row is reported, so a file of another
    // format version is refused for its version even when it has no table.
    worksheet.header = read_header_lines(reader.leading_comments(), given, marks);
    const bool versioned = marks.versioned;
    if (!any_row) {
        throw InputError(reader.leading_comments().empty()
                             ? "the file is empty; a worksheet has a header row naming its columns"
                             : "the file has no header row naming its columns after its comment lines");
    }
    const std::string header_line = "line " + std::to_string(record.line) + ": ";
    if (!record.error.empty()) throw InputError(header_line + "the header row is damaged: " + record.error);
    ColumnLayout layout;
    try {
        // Unknown or unusable column names surface here, and the line number and the words "not a
        // worksheet" are put before the parser's own sentence.
        layout = read_header(record.fields);
    } catch (const InputError& refusal) {
        throw InputError(header_line + "this is not a worksheet: " + refusal.what());
    }

    // Finds whether a comment line gave a field, matching by member pointer because the shared
    // fields below are listed by column and not by their index in kWorksheetHeaderFields.
    const auto given_field = [&](std::string WorksheetHeader::*text) {
        for (std::size_t i = 0; i < kWorksheetHeaderFields.size(); ++i) {
            if (kWorksheetHeaderFields[i].text == text) return given[i];
        }
        return false;
    };
    // These are the columns that worksheet_file_cells fills from the header. A header field that
    // gains a column must be added here too, or its cells would be dropped on reading.
    std::array<SharedField, 5> shared = {{
        {Column::instrument, &WorksheetHeader::instrument, false},
        {Column::temperature, &WorksheetHeader::ambient_temperature, false},
        {Column::decision_rule, &WorksheetHeader::decision_rule, false},
        {Column::statement, &WorksheetHeader::statement, false},
        {Column::coverage_probability, &WorksheetHeader::coverage_probability, false},
    }};
    // A header line takes precedence: with it, even the first row is compared and supplies
    // nothing.
    for (SharedField& field : shared) field.given = given_field(field.text);

    while (reader.next(record)) {
        const std::string at_line = "line " + std::to_string(record.line) + ": ";
        if (!record.error.empty()) throw InputError(at_line + record.error);
        // Empty rows are skipped before the limit is tested, so they do not count towards it.
        if (is_empty_row(record.fields)) continue;
        // Tested before a row is added: a file with exactly the maximum passes, and the next row
        // that is not empty is refused.
        if (worksheet.rows.size() == kMaxWorksheetRows) {
            throw InputError(at_line + "a worksheet has at most " + std::to_string(kMaxWorksheetRows) +
                             " rows");
        }
        // Surplus cells are tolerated while they are blank, such as trailing commas: with 16
        // columns, a row of 18 fields passes if the last two are blank.
        for (std::size_t i = layout.width; i < record.fields.size(); ++i) {
            if (!trim_blanks(record.fields[i]).empty()) {
                throw InputError(at_line + "the row has " + std::to_string(record.fields.size()) +
                                 " fields, but the header row has " + std::to_string(layout.width));
            }
        }
        // The program writes every cell of every row: in its own files a short row was cut off (a copy
        // or a disk that stopped midway), which blank header fields would otherwise let pass.
        if (versioned && record.fields.size() < layout.width) {
            throw InputError(at_line + "the row has " + std::to_string(record.fields.size()) +
                             " fields, but the header row has " + std::to_string(layout.width) +
                             "; the file looks cut off");
        }
        // A cell of a column the file lacks, or that a short row leaves out, is empty.
        const auto cell = [&](Column column) -> std::string_view {
            const std::optional<std::size_t>& position = layout.position[static_cast<std::size_t>(column)];
            // The text returned is a view into the current record, which the next read replaces,
            // so whatever is kept of it must be copied into the worksheet.
            if (!position || *position >= record.fields.size()) return {};
            const std::string_view text = record.fields[*position];
            check_text(text, at_line + "the " + std::string(column_name(column)) + " cell");
            return text;
        };
        const auto present = [&](Column column) {
            return layout.position[static_cast<std::size_t>(column)].has_value();
        };

        for (SharedField& field : shared) {
            // A column the file lacks is passed over, not compared as blank, or a header line's
            // value would clash with each row.
            if (present(field.column)) take_shared(field, worksheet.header, cell(field.column), at_line);
        }
        // The row is added before its cells are read; a refusal further on throws away the whole
        // worksheet, so no half-filled row gets out.
        WorksheetRow& row = worksheet.rows.emplace_back();
        try {
            // An accuracy-only row has no place in a worksheet, so a yes is refused instead of
            // being dropped silently. The program writes no such column, and the cell is then
            // empty.
            if (read_yes_no(cell(Column::accuracy_only), column_name(Column::accuracy_only)))
                throw InputError(at_line +
                                 "a worksheet row is always verified against its reference; "
                                 "accuracy_only must be no");
            row.crest_factor = read_yes_no(cell(Column::crest_factor), column_name(Column::crest_factor));
            row.phase = read_phase(cell(Column::phase));
        } catch (const InvalidValueError& refusal) {
            throw InputError(at_line + refusal.what());
        }
        row.function = cell(Column::function);
        row.range = cell(Column::range);
        row.unit = cell(Column::unit);
        row.reference = cell(Column::reference);
        row.reference_uncertainty = cell(Column::reference_uncertainty);
        row.coverage_factor = cell(Column::coverage_factor);
        row.resolution = cell(Column::resolution);
        row.frequency = cell(Column::frequency);
        row.reading = cell(Column::reading);
    }
    // Done after the last row, so it covers an instrument from a header line as well as one from
    // the first row.
    worksheet.header.instrument = registered_instrument(worksheet.header.instrument);
    // A plan prints each point's reading limits for a technician to measure against; with no reading
    // typed yet it is a run still to start. Once typed in, it is that run.
    const bool is_plan =
        (layout.position[static_cast<std::size_t>(Column::reading_minimum)] ||
         layout.position[static_cast<std::size_t>(Column::reading_maximum)]) &&
        std::all_of(worksheet.rows.begin(), worksheet.rows.end(),
                    [](const WorksheetRow& row) { return trim_blanks(row.reading).empty(); });
    // An explicit template line wins over the guess: a plan marked "no" opens as a run. A file
    // with reading-limit columns and no rows counts as a plan, since all_of holds for an empty
    // list.
    worksheet.is_template = marks.is_template.value_or(is_plan);
    return worksheet;
}

}  // namespace

const std::vector<Column>& worksheet_file_columns() {
    // worksheet_file_cells lists its values in this same order. A column added, removed or moved
    // here needs the same change there, or values land under the wrong names.
    static const std::vector<Column> columns = {
        Column::instrument,      Column::function,
        Column::range,           Column::unit,
        Column::reference,       Column::reference_uncertainty,
        Column::coverage_factor, Column::resolution,
        Column::frequency,       Column::crest_factor,
        Column::reading,         Column::phase,
        Column::temperature,     Column::decision_rule,
        Column::statement,       Column::coverage_probability,
    };
    return columns;
}

const ColumnLayout& worksheet_file_layout() {
    // Built once by passing the program's own column names to the parser that reads a file's
    // header row, so rows held in memory and rows from a file are located alike.
    static const ColumnLayout layout = [] {
        std::vector<std::string_view> names;
        for (const Column column : worksheet_file_columns()) names.push_back(column_name(column));
        return read_header(names);
    }();
    return layout;
}

std::vector<std::string_view> worksheet_file_cells(const WorksheetHeader& header, const WorksheetRow& row) {
    // The texts are views, not copies: header and row must outlive the returned list and stay
    // unchanged while it is used.
    return {header.instrument,
            row.function,
            row.range,
            row.unit,
            row.reference,
            row.reference_uncertainty,
            row.coverage_factor,
            row.resolution,
            row.frequency,
            row.crest_factor ? "yes" : "no",
            row.reading,
            phase_text(row.phase),
            header.ambient_temperature,
            header.decision_rule,
            header.statement,
            header.coverage_probability};
}

std::string worksheet_file_text(const Worksheet& worksheet) {
    OutputBuffer out(-1);
    append_head(out, worksheet);
    for (const WorksheetRow& row : worksheet.rows) append_row(out, worksheet.header, row);
    return std::string(out.text());
}

std::optional<std::string> worksheet_text_problem(std::string_view text, std::string_view what) {
    // Keepable text returns before a sentence is built. Of the two faults length is named first,
    // so a text both too long and badly encoded is reported as too long.
    if (is_keepable(text)) return std::nullopt;
    if (text.size() > kMaxWorksheetTextBytes)
        return std::string(what) + " is longer than " + std::to_string(kMaxWorksheetTextBytes) + " bytes";
    return std::string(what) + " is not UTF-8 text";
}

std::optional<std::string> worksheet_rows_problem(const std::vector<WorksheetRow>& rows,
                                                  std::size_t existing_rows) {
    // min keeps the unsigned subtraction from wrapping: with more existing rows than the maximum,
    // the room left is 0 and any further row is refused.
    if (rows.size() > kMaxWorksheetRows - std::min(existing_rows, kMaxWorksheetRows)) {
        const std::string limit = "a worksheet has at most " + std::to_string(kMaxWorksheetRows) + " rows; ";
        if (existing_rows == 0) return limit + "this one has " + std::to_string(rows.size());
        return limit + std::to_string(existing_rows) + " and " + std::to_string(rows.size()) +
               " more would be " + std::to_string(existing_rows + rows.size());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const RowCell& cell : kRowCells) {
            const std::string& text = rows[i].*cell.text;
            // The name is built only for a text that is refused.
            if (is_keepable(text)) continue;
            // Rows are numbered on from those already there: with 10 existing rows, the first new
            // one is named "row 11".
            return worksheet_text_problem(text, "row " + std::to_string(existing_rows + i + 1) + ": the " +
                                                    std::string(column_name(cell.column)) + " cell");
        }
    }
    return std::nullopt;
}

std::optional<std::string> worksheet_write_problem(const Worksheet& worksheet) {
    for (const HeaderField& field : kWorksheetHeaderFields) {
        if (std::optional<std::string> problem = worksheet_text_problem(
                worksheet.header.*field.text, "the header field " + std::string(field.key)))
            return problem;
    }
    if (std::optional<std::string> problem = worksheet_rows_problem(worksheet.rows)) return problem;
    // The size comes last, once the texts and the row count are within their limits. A size above
    // the maximum has been counted exactly, so the sentence gives the true figure.
    if (const std::size_t size = file_size(worksheet); size > kMaxWorksheetFileBytes) {
        return "the file would be " + std::to_string(size) + " bytes; a worksheet file has at most " +
               std::to_string(kMaxWorksheetFileBytes);
    }
    return std::nullopt;
}

WorksheetHeader read_worksheet_header_lines(const std::vector<std::string>& comments) {
    // The marks are dropped on return, but a wrong version, a bad template line or a repeated
    // field is still refused.
    std::array<bool, kWorksheetHeaderFields.size()> given{};
    FileMarks marks;
    try {
        return read_header_lines(comments, given, marks);
    } catch (const InputError& refusal) {
        throw InputError(single_line(refusal.what()));
    }
}

Worksheet read_worksheet_file(std::string_view bytes) {
    // Every message may quote bytes of the file: none may break the line it is shown on.
    try {
        // Both kinds of refusal leave as InputError, so a caller has one exception type to handle
        // for bad content.
        return read_file(bytes);
    } catch (const InputError& refusal) {
        throw InputError(single_line(refusal.what()));
    } catch (const InvalidValueError& refusal) {
        throw InputError(single_line(refusal.what()));
    }
}

}  // namespace dmm
