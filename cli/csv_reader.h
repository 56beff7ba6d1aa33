#pragma once

// A streaming reader of delimited text as spreadsheets write it: the delimiter (comma, semicolon or
// tab) is taken from the first row, fields may be quoted with doubled quotes inside and line breaks
// inside quotes, lines end in LF, CRLF or CR, a UTF-8 byte-order mark is dropped and empty lines are
// skipped. It keeps one input chunk and one record in memory, never the whole input, and accepts any
// bytes: a damaged record is handed out with an error text instead of stopping the reader.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/byte_source.h"

namespace dmm {

struct CsvRecord {
    std::size_t line = 0;                  // physical line on which the record starts, the first line being 1
    std::vector<std::string_view> fields;  // valid until the reader's next call
    std::string error;                     // set when the record is damaged (unterminated quote, too long)
};

class CsvReader {
  public:
    // Records longer than this, or with more fields, are reported as damaged and cut, so one runaway
    // quote cannot make the reader hold the rest of a large file.
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;
    static constexpr std::size_t kMaxFields = 4096;

    explicit CsvReader(ByteSource& source, std::size_t chunk_size = 1 << 16);

    // Reads the next non-empty record into record, reusing its storage; false at the end of the input.
    // The first call settles the delimiter. InputError when the source fails or the input is UTF-16.
    bool next(CsvRecord& record);

    // ',' ';' or '\t'; valid after the first call of next.
    char delimiter() const { return delimiter_; }

  private:
    bool fill();  // false at the end of the input
    bool at_end();
    void start();
    char detect_delimiter();
    void skip_line_break(char first);
    bool read_field();  // false when the field ended its record
    void read_quoted();
    // Copies bytes to the record's text; past the limits they are dropped and the record marked.
    void append(const char* begin, const char* end) {
        const auto length = static_cast<std::size_t>(end - begin);
        if (length > text_room_ && !make_room(length)) return;
        std::memcpy(text_.get() + text_size_, begin, length);
        text_size_ += length;
        text_room_ -= length;
    }
    void append(char c) { append(&c, &c + 1); }
    bool make_room(std::size_t length);  // grows the text; false once the record is too long
    void mark_too_long(const std::string& message);

    ByteSource& source_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool source_done_ = false;
    bool started_ = false;
    char delimiter_ = ',';
    std::size_t line_ = 1;
    bool special_[256] = {};  // bytes that end an unquoted run: delimiter, CR, LF and the quote

    // The unquoted bytes of the current record, field after field. Appending is the reader's inner
    // loop, so it is a plain block with the room left beside it (0 once the record is too long).
    std::unique_ptr<char[]> text_;
    std::size_t text_size_ = 0;
    std::size_t text_capacity_ = 0;
    std::size_t text_room_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // field begin and end in text_
    std::string error_;
    bool too_long_ = false;
};

}  // namespace dmm
