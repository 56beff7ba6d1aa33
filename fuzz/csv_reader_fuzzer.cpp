// The batch tool's input side on arbitrary bytes, as if they were a file handed to dmm-verify.
//
// The reader, with its own row limit and with one small enough for these inputs to reach: it hands
// out every record or refuses the input as UTF-16 or UTF-32 or for comment lines before the header
// that pass the row limit together, and nothing else; the records do not
// depend on how the bytes arrive (all at once, or one byte per read as from a slow pipe, or through a
// small buffer); no record holds more text than the limit; line numbers only grow, except that each
// further stretch of a cut line repeats its row's line; after a quote that is not closed the reader
// goes on with the same records as a reader started at the line after the quote's; and writing the
// records back as quoted fields with the same delimiter reads back as the same fields.
//
// The whole batch run: only InputError may leave verify_input; every format writes one row per data
// row; jsonl is one valid JSON object per line, csv reads back with the reader into as many records
// of the header's width, and the table is UTF-8 without control characters, C1 controls included.
// The text for a terminal is the same for any bytes, and display_width measures it.
//
// Each run takes one of a few sets of run-wide decision options, picked by the input, so the rows'
// own uncertainty and decision-rule cells meet every rule. Every conformity record keeps its
// probabilities in [0, 1], TUR, u and the guard band non-negative, and a decision that agrees with
// |e| against a − w, a and a + w (the engine forms the bounds with its own rounding, so only a margin
// of a few ulps around each bound is left unchecked).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_input.h"
#include "conformity/decision_rule.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/json_syntax.h"
#include "records/row_writers.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "tabular/output_buffer.h"
#include "tabular/text_encoding.h"
#include "text/utf8.h"

namespace dmm {
namespace {

struct OwnedRecord {
    std::size_t line = 0;
    std::vector<std::string> fields;
    std::string error;

    friend bool operator==(const OwnedRecord&, const OwnedRecord&) = default;
};

struct Reading {
    std::optional<std::string> refusal;  // the InputError's text
    char delimiter = ',';
    std::vector<OwnedRecord> records;

    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading read_all(std::string_view bytes, std::size_t reader_chunk, std::size_t source_chunk,
                 std::size_t limit = CsvReader::kMaxRecordBytes) {
    MemorySource source(bytes, source_chunk);
    CsvReader reader(source, reader_chunk, limit);
    Reading reading;
    CsvRecord record;
    try {
        while (reader.next(record)) {
            OwnedRecord& owned = reading.records.emplace_back();
            owned.line = record.line;
            owned.fields.assign(record.fields.begin(), record.fields.end());
            owned.error = record.error;
        }
    } catch (const InputError& error) {
        reading.refusal = error.what();
        return reading;
    }
    reading.delimiter = reader.delimiter();
    return reading;
}

std::string hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
        shown += ' ';
    }
    return shown;
}

std::string describe(const Reading& reading) {
    std::string shown = reading.refusal ? "refused: " + *reading.refusal + "\n" : "";
    shown += "delimiter " + hex(std::string_view(&reading.delimiter, 1)) + "\n";
    for (const OwnedRecord& record : reading.records) {
        shown += "line " + std::to_string(record.line) + ":";
        for (const std::string& field : record.fields) shown += " [" + hex(field) + "]";
        if (!record.error.empty()) shown += " error: " + record.error;
        shown += "\n";
    }
    return shown;
}

// Where the header line starts and ends: the first line with content after the byte-order mark and
// the comment lines ('#' first) before it. The reader settles the delimiter on it, so a reader whose
// buffer holds that much sees the same header.
std::pair<std::size_t, std::size_t> header_line(std::string_view bytes) {
    const auto is_break = [](char c) { return c == '\n' || c == '\r'; };
    std::size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < bytes.size() && is_break(bytes[i])) ++i;
        std::size_t end = i;
        while (end < bytes.size() && !is_break(bytes[end])) ++end;
        if (i == bytes.size() || bytes[i] != '#') return {i, end};
        i = end;
    }
}

std::string quoted_field(std::string_view field) {
    std::string text = "\"";
    for (const char c : field) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

std::string describe_row(const RowOutcome& row) {
    const TestPointEvaluation& point = *row.evaluation;
    const ConformityRecord& record = *point.conformity;
    return "line " + std::to_string(row.line) + ": a=" + std::to_string(point.result.total_error) +
           " e=" + (point.result.difference ? std::to_string(*point.result.difference) : "none") +
           " w=" + std::to_string(record.guard_band) + " u=" + std::to_string(record.standard_uncertainty) +
           " rule=" + decision_rule_text(point.rule) +
           " decision=" + (record.decision ? std::string(decision_text(*record.decision)) : "none");
}

void check_conformity(const RowOutcome& row) {
    if (!row.evaluation || !row.evaluation->conformity) return;
    const TestPointEvaluation& point = *row.evaluation;
    const ConformityRecord& record = *point.conformity;
    const auto detail = [&row] { return describe_row(row); };
    const auto probability = [](const std::optional<double>& p) { return !p || (*p >= 0 && *p <= 1); };
    FUZZ_CHECK(probability(record.conformance_probability) && probability(record.false_accept_risk) &&
                   probability(record.false_reject_risk) && probability(record.global_false_accept_risk) &&
                   probability(record.global_false_reject_risk),
               detail());
    FUZZ_CHECK(record.standard_uncertainty >= 0 && record.expanded_uncertainty >= 0 && record.tur >= 0 &&
                   record.guard_band >= 0,
               detail());
    FUZZ_CHECK(record.acceptance_minimum.has_value() == record.acceptance_maximum.has_value(), detail());
    if (!record.decision || !point.result.difference) return;

    const double a = point.result.total_error;
    const double w = record.guard_band;
    const double e = std::abs(*point.result.difference);
    // Where the decision may go either way: the bounds are formed as reading ± bound, so a few ulps of
    // the reading's size.
    const double margin = 8 * std::numeric_limits<double>::epsilon() * (std::abs(point.reading) + a + w);
    const auto below = [&](double bound) { return e < bound - margin; };
    const auto above = [&](double bound) { return e > bound + margin; };
    const Decision decision = *record.decision;
    if (point.statement == Statement::binary) {
        if (below(a - w)) FUZZ_CHECK(decision == Decision::pass, detail());
        if (above(a - w)) FUZZ_CHECK(decision == Decision::fail, detail());
        FUZZ_CHECK(decision == Decision::pass || decision == Decision::fail, detail());
        return;
    }
    // Non-binary: the zones are bounded by a − w, a and a + w.
    if (below(a - w)) FUZZ_CHECK(decision == Decision::pass, detail());
    if (above(a - w) && below(a)) FUZZ_CHECK(decision == Decision::conditional_pass, detail());
    if (above(a) && below(a + w)) FUZZ_CHECK(decision == Decision::conditional_fail, detail());
    if (above(a + w)) FUZZ_CHECK(decision == Decision::fail, detail());
}

// Hands every row to the three writers, so one batch run yields all three outputs.
class TeeWriter : public RowWriter {
  public:
    TeeWriter() {
        for (const OutputFormat format : {OutputFormat::jsonl, OutputFormat::csv, OutputFormat::table}) {
            buffers_.push_back(std::make_unique<OutputBuffer>(-1, 0));  // in memory; grows as needed
            writers_.push_back(make_row_writer(RecordSettings{.format = format}, *buffers_.back()));
        }
    }
    void begin_input(std::string_view name, bool several, const ColumnLayout& layout,
                     const std::vector<std::string>& comments) override {
        for (const auto& writer : writers_) writer->begin_input(name, several, layout, comments);
    }
    void write_row(const RowOutcome& row) override {
        check_conformity(row);
        for (const auto& writer : writers_) writer->write_row(row);
    }
    void finish(const Tally& tally) override {
        for (const auto& writer : writers_) writer->finish(tally);
    }
    std::string_view jsonl() const { return buffers_[0]->text(); }
    std::string_view csv() const { return buffers_[1]->text(); }
    std::string_view table() const { return buffers_[2]->text(); }

  private:
    std::vector<std::unique_ptr<OutputBuffer>> buffers_;
    std::vector<std::unique_ptr<RowWriter>> writers_;
};

struct Run {
    std::optional<std::string> refusal;
    Tally tally;
    TeeWriter writer;
};

// The run-wide options, as --decision-rule, --statement and --itp set them.
DecisionDefaults decision_options(std::string_view bytes) {
    const std::size_t pick = std::hash<std::string_view>{}(bytes) % 5;
    switch (pick) {
        case 1:
            return {parse_decision_rule("guard"), Statement::non_binary, std::nullopt};
        case 2:
            return {parse_decision_rule("risk:2"), Statement::binary, in_tolerance_prior(0.95)};
        case 3:
            return {parse_decision_rule("dobbert"), Statement::non_binary, in_tolerance_prior(0.8)};
        case 4:
            return {parse_decision_rule("rss"), Statement::binary, std::nullopt};
        default:
            return {};
    }
}

void run(std::string_view bytes, Run& result, std::size_t source_chunk = static_cast<std::size_t>(-1)) {
    try {
        MemorySource source(bytes, source_chunk);
        verify_input(source, "fuzz.csv", false, decision_options(bytes), result.writer, result.tally);
    } catch (const InputError& error) {
        result.refusal = error.what();
    }
    // As the tool does: a refused input leaves no table to close.
    if (!result.refusal) result.writer.finish(result.tally);
}

bool refused(std::string_view bytes, std::size_t source_chunk) {
    Run result;
    run(bytes, result, source_chunk);
    return result.refusal.has_value();
}

bool is_continuation(const OwnedRecord& record) {
    return record.fields.empty() && record.error.starts_with("The row goes on for more than ");
}

// Where line `line` ends: the offset of its line break (CR, LF or CRLF, as the reader counts them),
// or npos when the input ends first.
std::size_t end_of_line(std::string_view bytes, std::size_t line) {
    std::size_t current = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        if (current == line) return i;
        ++current;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    return std::string_view::npos;
}

constexpr std::string_view kUnclosedQuote = "The quoted field that starts on line ";

// The line on which an unclosed quote opened, from the reader's message; 0 for other records.
std::size_t unclosed_quote_line(const OwnedRecord& record) {
    if (!record.error.starts_with(kUnclosedQuote)) return 0;
    return std::stoul(record.error.substr(kUnclosedQuote.size()));
}

// The record as it reads with lines counted from `shift` lines further on, in its message too.
void shift_lines(OwnedRecord& record, std::size_t shift) {
    record.line += shift;
    if (const std::size_t quote_line = unclosed_quote_line(record); quote_line > 0) {
        const std::size_t digits = std::to_string(quote_line).size();
        record.error.replace(kUnclosedQuote.size(), digits, std::to_string(quote_line + shift));
    }
}

// After a quote that is not closed, the reader goes on as if the input began after the quote's line:
// a reader given a header of the same delimiter and the bytes from that line's break on yields the
// same records, the cut line's further stretches aside.
void check_resumption(std::string_view bytes, const Reading& whole, std::size_t limit,
                      const std::function<std::string()>& context) {
    for (std::size_t k = 0; k < whole.records.size(); ++k) {
        const std::size_t quote_line = unclosed_quote_line(whole.records[k]);
        if (quote_line == 0) continue;
        std::vector<OwnedRecord> after;
        for (std::size_t i = k + 1; i < whole.records.size(); ++i) {
            if (!is_continuation(whole.records[i])) after.push_back(whole.records[i]);
        }
        const std::size_t line_end = end_of_line(bytes, quote_line);
        std::vector<OwnedRecord> fresh;
        if (line_end != std::string_view::npos) {
            // The delimiter leads the header, so that a row limit of one byte still sees it.
            std::string restarted = std::string(1, whole.delimiter) + "b";
            restarted += bytes.substr(line_end);
            Reading again = read_all(restarted, restarted.size() + 1, static_cast<std::size_t>(-1), limit);
            FUZZ_CHECK(!again.refusal && !again.records.empty() && again.delimiter == whole.delimiter,
                       context() + describe(again));
            for (std::size_t i = 1; i < again.records.size(); ++i) {
                OwnedRecord& record = again.records[i];
                if (is_continuation(record)) continue;
                shift_lines(record, quote_line - 1);
                fresh.push_back(record);
            }
        }
        Reading shown_after, shown_fresh;
        shown_after.records = after;
        shown_fresh.records = fresh;
        FUZZ_CHECK(after == fresh, context() + "limit " + std::to_string(limit) +
                                       "; after the record of line " + std::to_string(whole.records[k].line) +
                                       ":\n" + describe(shown_after) +
                                       "read from the line after the quote's:\n" + describe(shown_fresh));
        return;  // the records after it hold any later one
    }
}

void check_reading(std::string_view bytes, std::size_t limit) {
    const Reading whole = read_all(bytes, bytes.size() + 1, static_cast<std::size_t>(-1), limit);
    const std::function<std::string()> context = [bytes, limit] {
        return "input: " + hex(bytes) + "\nrow limit " + std::to_string(limit) + "\n";
    };

    const bool utf16_or_32 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                                   (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                                                   bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)));
    // Comment lines before the header are kept whole, so together they must stay within the row limit.
    const bool comments_too_long =
        whole.refusal &&
        whole.refusal->starts_with("the comment lines before the header row are longer than ");
    if (comments_too_long) {
        const std::size_t start = bytes.find_first_not_of("\r\n", bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
        FUZZ_CHECK(start != std::string_view::npos && bytes[start] == '#' && bytes.size() - start > limit,
                   context() + describe(whole));
    }
    FUZZ_CHECK(whole.refusal.has_value() == (utf16_or_32 || comments_too_long), context() + describe(whole));
    if (whole.refusal) return;

    // The delimiter is guessed from the first line as far as it has arrived. When that line holds an
    // odd number of quotes, the bytes after its line break sway the guess for a whole file but not for
    // one that arrives a byte at a time; such a header names no column, so it is refused either way.
    const auto [header_start, first_line_end] = header_line(bytes);
    const bool first_line_balanced =
        std::count(bytes.begin() + static_cast<std::ptrdiff_t>(header_start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(first_line_end), '"') %
            2 ==
        0;
    if (!first_line_balanced) {
        if (limit == CsvReader::kMaxRecordBytes) {
            FUZZ_CHECK(refused(bytes, static_cast<std::size_t>(-1)) && refused(bytes, 1),
                       context() + describe(whole));
        }
    } else {
        const Reading trickled = read_all(bytes, bytes.size() + 1, 1, limit);
        FUZZ_CHECK(trickled == whole, context() + "all at once:\n" + describe(whole) +
                                          "one byte per read:\n" + describe(trickled));
        constexpr std::size_t kSmallBuffer = 16;
        if (first_line_end < kSmallBuffer) {
            const Reading small = read_all(bytes, kSmallBuffer, 5, limit);
            FUZZ_CHECK(small == whole, context() + "input whole in the buffer:\n" + describe(whole) +
                                           "16-byte buffer:\n" + describe(small));
        }
    }

    bool damaged = false;
    std::size_t previous_line = 0;
    for (const OwnedRecord& record : whole.records) {
        if (is_continuation(record)) {
            FUZZ_CHECK(record.line == previous_line, context() + describe(whole));
        } else {
            FUZZ_CHECK(record.line > previous_line, context() + describe(whole));
            FUZZ_CHECK(!record.fields.empty(), context() + describe(whole));
        }
        std::size_t text = 0;
        for (const std::string& field : record.fields) text += field.size();
        FUZZ_CHECK(text <= limit, context() + describe(whole));
        previous_line = record.line;
        damaged = damaged || !record.error.empty();
    }
    check_resumption(bytes, whole, limit, context);

    // Written back with every field quoted: the first line must still show the delimiter, so a
    // single-field header only round-trips with the default comma. The quotes make the rows longer,
    // so only the reader's own limit leaves room for them.
    if (damaged || whole.records.empty() || limit != CsvReader::kMaxRecordBytes) return;
    if (whole.records.front().fields.size() < 2 && whole.delimiter != ',') return;
    std::string written;
    for (const OwnedRecord& record : whole.records) {
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (i > 0) written += whole.delimiter;
            written += quoted_field(record.fields[i]);
        }
        written += "\r\n";
    }
    const Reading again = read_all(written, written.size() + 1, static_cast<std::size_t>(-1));
    FUZZ_CHECK(
        !again.refusal && again.delimiter == whole.delimiter && again.records.size() == whole.records.size(),
        context() + "read:\n" + describe(whole) + "written back and read again:\n" + describe(again));
    for (std::size_t i = 0; i < whole.records.size(); ++i) {
        FUZZ_CHECK(
            again.records[i].fields == whole.records[i].fields && again.records[i].error.empty(),
            context() + "read:\n" + describe(whole) + "written back and read again:\n" + describe(again));
    }
}

void check_reader(std::string_view bytes) {
    check_reading(bytes, CsvReader::kMaxRecordBytes);
    // A limit these inputs reach, varied with their length so that rows end at it, before and after it.
    check_reading(bytes, 1 + bytes.size() % 48);
}

// The text is UTF-8 that a terminal shows as it stands: no C0 or C1 control but the line feed, no DEL.
bool terminal_safe(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        if (utf8_sequence_length(text.substr(position)) == 0) return false;
        const char32_t code_point = next_code_point(text, position);
        if ((code_point < 0x20 && code_point != '\n') || (code_point >= 0x7F && code_point < 0xA0))
            return false;
    }
    return true;
}

void check_terminal_text(std::string_view bytes) {
    const std::string line = single_line(bytes);
    FUZZ_CHECK(terminal_safe(line) && line.find('\n') == std::string::npos, "input: " + hex(bytes));
    std::size_t code_points = 0;
    for (std::size_t position = 0; position < line.size(); ++code_points) next_code_point(line, position);
    FUZZ_CHECK(display_width(bytes) == code_points, "input: " + hex(bytes));
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        FUZZ_CHECK(end != std::string_view::npos, "output not ending in a line feed");
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

void check_batch(std::string_view bytes) {
    const auto context = [bytes] { return "input: " + hex(bytes) + "\n"; };
    Run batch;
    run(bytes, batch);
    const std::size_t rows = batch.tally.rows();
    // A refused input is refused at its header, before any row, and leaves nothing in any format.
    if (batch.refusal) {
        FUZZ_CHECK(rows == 0 && batch.writer.jsonl().empty() && batch.writer.csv().empty() &&
                       batch.writer.table().empty(),
                   context());
        FUZZ_CHECK(terminal_safe(single_line(*batch.refusal)), context() + *batch.refusal);
        return;
    }

    const std::vector<std::string_view> objects = lines_of(batch.writer.jsonl());
    FUZZ_CHECK(objects.size() == rows, context() + std::string(batch.writer.jsonl()));
    for (const std::string_view object : objects) {
        FUZZ_CHECK(!object.empty() && object.front() == '{' && fuzz::JsonSyntax::is_json(object),
                   context() + std::string(object));
    }

    const std::string_view csv = batch.writer.csv();
    const Reading csv_back = read_all(csv, csv.size() + 1, static_cast<std::size_t>(-1));
    FUZZ_CHECK(!csv_back.refusal && csv_back.delimiter == ',' && csv_back.records.size() == rows + 1,
               context() + std::string(csv) + "\n" + describe(csv_back));
    for (const OwnedRecord& record : csv_back.records) {
        FUZZ_CHECK(record.error.empty() && record.fields.size() == csv_back.records.front().fields.size(),
                   context() + std::string(csv) + "\n" + describe(csv_back));
    }

    const std::string_view table = batch.writer.table();
    const std::vector<std::string_view> table_lines = lines_of(table);
    FUZZ_CHECK(table_lines.size() == rows + 2, context() + std::string(table));  // the header and the summary
    FUZZ_CHECK(terminal_safe(table), context() + std::string(table));
}

}  // namespace
}  // namespace dmm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dmm::check_reader(bytes);
    dmm::check_batch(bytes);
    dmm::check_terminal_text(bytes);
    return 0;
}
