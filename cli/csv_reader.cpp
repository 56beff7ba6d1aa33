#include "cli/csv_reader.h"

#include <cstring>

namespace dmm {
namespace {

bool is_line_break(char c) { return c == '\n' || c == '\r'; }

}  // namespace

CsvReader::CsvReader(ByteSource& source, std::size_t chunk_size)
    : source_(source), buffer_(chunk_size < 16 ? 16 : chunk_size) {}

bool CsvReader::fill() {
    if (source_done_) return false;
    position_ = 0;
    end_ = source_.read(buffer_.data(), buffer_.size());
    if (end_ == 0) source_done_ = true;
    return end_ > 0;
}

bool CsvReader::at_end() { return position_ == end_ && !fill(); }

void CsvReader::start() {
    started_ = true;
    // Gather the first bytes, up to the first line break or a full buffer, so the header row can be
    // examined before parsing starts. A pipe may deliver them in pieces.
    end_ = 0;
    while (end_ < buffer_.size()) {
        const std::size_t count = source_.read(buffer_.data() + end_, buffer_.size() - end_);
        if (count == 0) {
            source_done_ = true;
            break;
        }
        const char* first_break = nullptr;
        for (std::size_t i = end_; i < end_ + count && !first_break; ++i) {
            if (is_line_break(buffer_[i])) first_break = &buffer_[i];
        }
        end_ += count;
        // A break seen after some content (not only leading blank lines) is enough to decide on.
        if (first_break) {
            bool content_before = false;
            for (const char* p = buffer_.data(); p < first_break; ++p) content_before |= !is_line_break(*p);
            if (content_before) break;
        }
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
    if (end_ >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        throw InputError("the input is encoded in UTF-16; save it as UTF-8");
    }
    if (end_ >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) position_ = 3;

    delimiter_ = detect_delimiter();
    special_[static_cast<unsigned char>(delimiter_)] = true;
    special_[static_cast<unsigned char>('\n')] = true;
    special_[static_cast<unsigned char>('\r')] = true;
    special_[static_cast<unsigned char>('"')] = true;
}

char CsvReader::detect_delimiter() {
    // The delimiter that occurs most often outside quotes in the first non-empty line; a header
    // names several columns, while its names hold none of the three.
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    std::size_t i = position_;
    while (i < end_ && is_line_break(buffer_[i])) ++i;
    for (; i < end_; ++i) {
        const char c = buffer_[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (is_line_break(c)) break;
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

void CsvReader::skip_line_break(char first) {
    ++line_;
    if (first == '\r' && !at_end() && buffer_[position_] == '\n') ++position_;
}

bool CsvReader::make_room(std::size_t length) {
    if (too_long_) return false;
    // Field boundaries count as a byte each, so a row of nothing but delimiters is bounded as well.
    if (storage_.size() + length + spans_.size() + 1 > kMaxRecordBytes) {
        too_long_ = true;
        error_ = "The row is longer than " + std::to_string(kMaxRecordBytes) + " bytes.";
        return false;
    }
    return true;
}

void CsvReader::append(const char* begin, const char* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (make_room(length)) storage_.append(begin, length);
}

bool CsvReader::next(CsvRecord& record) {
    if (!started_) start();
    // Empty lines are no records.
    for (;;) {
        if (at_end()) return false;
        const char c = buffer_[position_];
        if (!is_line_break(c)) break;
        ++position_;
        skip_line_break(c);
    }
    record.line = line_;
    storage_.clear();
    spans_.clear();
    error_.clear();
    too_long_ = false;
    while (read_field()) {
    }

    record.fields.clear();
    for (const auto& [begin, end] : spans_) {
        record.fields.emplace_back(storage_.data() + begin, end - begin);
    }
    record.error = error_;
    return true;
}

bool CsvReader::read_field() {
    const std::size_t begin = storage_.size();
    const auto finish = [&] {
        if (make_room(0)) spans_.emplace_back(begin, storage_.size());
    };
    for (;;) {
        if (at_end()) {
            finish();
            return false;
        }
        const char* run = buffer_.data() + position_;
        const char* stop = buffer_.data() + end_;
        const char* p = run;
        while (p < stop && !special_[static_cast<unsigned char>(*p)]) ++p;
        append(run, p);
        position_ = static_cast<std::size_t>(p - buffer_.data());
        if (p == stop) continue;

        const char c = *p;
        ++position_;
        if (c == delimiter_) {
            finish();
            return true;
        }
        if (c == '"') {
            // A quote opens a quoted field at its start, also after blanks that a hand-written
            // "a, "1,5"" puts there; anywhere else it is an ordinary character.
            bool only_blanks = true;
            for (std::size_t i = begin; i < storage_.size(); ++i) {
                only_blanks &= storage_[i] == ' ' || storage_[i] == '\t';
            }
            if (only_blanks) {
                if (!too_long_) storage_.resize(begin);
                read_quoted();
            } else {
                append(c);
            }
            continue;
        }
        skip_line_break(c);
        finish();
        return false;
    }
}

void CsvReader::read_quoted() {
    const std::size_t opening_line = line_;
    for (;;) {
        if (at_end()) {
            if (error_.empty()) {
                error_ = "The quoted field that starts on line " + std::to_string(opening_line) +
                         " has no closing quote.";
            }
            return;
        }
        const char* run = buffer_.data() + position_;
        const char* stop = buffer_.data() + end_;
        const char* p = run;
        while (p < stop && *p != '"' && !is_line_break(*p)) ++p;
        append(run, p);
        position_ = static_cast<std::size_t>(p - buffer_.data());
        if (p == stop) continue;

        const char c = *p;
        ++position_;
        if (c == '"') {
            if (!at_end() && buffer_[position_] == '"') {
                ++position_;
                append('"');
                continue;
            }
            // Whatever follows the closing quote up to the delimiter belongs to the same field.
            return;
        }
        // A line break inside quotes is part of the value, written as it stands.
        append(c);
        ++line_;
        if (c == '\r' && !at_end() && buffer_[position_] == '\n') {
            ++position_;
            append('\n');
        }
    }
}

}  // namespace dmm
