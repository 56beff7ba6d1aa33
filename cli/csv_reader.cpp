#include "cli/csv_reader.h"

#include <cstring>

namespace dmm {
namespace {

bool is_line_break(char c) { return c == '\n' || c == '\r'; }

}  // namespace

CsvReader::CsvReader(ByteSource& source, std::size_t chunk_size)
    : source_(source),
      buffer_(chunk_size < 16 ? 16 : chunk_size),
      text_(new char[256]),
      text_capacity_(256),
      text_room_(256) {}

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
    bool content_seen = false;
    bool first_line_complete = false;
    while (end_ < buffer_.size() && !first_line_complete) {
        const std::size_t count = source_.read(buffer_.data() + end_, buffer_.size() - end_);
        if (count == 0) {
            source_done_ = true;
            break;
        }
        // Leading blank lines do not count: the first line with content decides.
        for (std::size_t i = end_; i < end_ + count && !first_line_complete; ++i) {
            const bool line_break = is_line_break(buffer_[i]);
            first_line_complete = line_break && content_seen;
            const bool bom_byte = i < 3 && buffer_[i] == "\xEF\xBB\xBF"[i];
            content_seen |= !line_break && !bom_byte;
        }
        end_ += count;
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

void CsvReader::mark_too_long(const std::string& message) {
    too_long_ = true;
    text_room_ = 0;
    error_ = message;
}

bool CsvReader::make_room(std::size_t length) {
    if (too_long_) return false;
    if (text_size_ + length > kMaxRecordBytes) {
        mark_too_long("The row is longer than " + std::to_string(kMaxRecordBytes) + " bytes.");
        return false;
    }
    std::size_t capacity = text_capacity_;
    while (capacity < text_size_ + length) capacity *= 2;
    if (capacity != text_capacity_) {
        std::unique_ptr<char[]> text(new char[capacity]);
        if (text_size_ > 0) std::memcpy(text.get(), text_.get(), text_size_);
        text_ = std::move(text);
        text_capacity_ = capacity;
    }
    text_room_ = text_capacity_ - text_size_;
    return true;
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
    text_size_ = 0;
    text_room_ = text_capacity_;
    spans_.clear();
    error_.clear();
    too_long_ = false;
    while (read_field()) {
    }

    record.fields.clear();
    for (const auto& [begin, end] : spans_) record.fields.emplace_back(text_.get() + begin, end - begin);
    if (!error_.empty() || !record.error.empty()) record.error = error_;
    return true;
}

bool CsvReader::read_field() {
    const std::size_t begin = text_size_;
    // Whether the field holds nothing but blanks so far, kept up to date as bytes arrive, so that
    // a field full of stray quotes is not scanned again at each one.
    bool only_blanks = true;
    std::size_t checked = begin;
    const auto finish = [&] {
        if (too_long_) return;
        // Each field costs more memory than a byte of text, so a row of nothing but delimiters has a
        // bound of its own.
        if (spans_.size() == kMaxFields) {
            mark_too_long("The row has more than " + std::to_string(kMaxFields) + " fields.");
            return;
        }
        spans_.emplace_back(begin, text_size_);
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
            for (; checked < text_size_ && only_blanks; ++checked) {
                only_blanks = text_[checked] == ' ' || text_[checked] == '\t';
            }
            if (only_blanks) {
                if (!too_long_) {
                    text_room_ += text_size_ - begin;
                    text_size_ = begin;
                }
                read_quoted();
                only_blanks = false;  // a closed quoted field is not opened again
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
