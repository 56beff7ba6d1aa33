#pragma once

// The small encoders the output formats share: JSON strings and numbers, CSV fields, and the width of
// UTF-8 text in a terminal column. Each appends to the output buffer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tabular/output_buffer.h"

namespace dmm {

// The text as a JSON string with its quotes. Bytes that are not UTF-8 become U+FFFD, so the output
// stays valid JSON whatever the input held.
void append_json_string(OutputBuffer& out, std::string_view text);

// The shortest decimal that reads back to the same double; "null" for infinities and NaN, which JSON
// cannot write.
void append_json_number(OutputBuffer& out, double value);

// append_json_number with the texts of recently written values kept: the coefficients, range
// contributions and temperatures of a file repeat from row to row, and finding the shortest digits
// costs far more than looking them up.
class JsonNumberCache {
  public:
    void append(OutputBuffer& out, double value);

  private:
    struct Entry {
        std::uint64_t bits = 0;
        std::uint8_t length = 0;  // 0: empty
        char text[31];
    };
    Entry entries_[256];
};

// A field of delimited output: quoted, with doubled quotes, when it holds the delimiter, a quote, a line
// break or blanks at either end; as it stands otherwise.
void append_csv_field(OutputBuffer& out, std::string_view text, char delimiter = ',');

// True when a spreadsheet opening the text as a cell would take it for a formula: it starts with =, +,
// -, @, a tab or a carriage return. A lone "-" is no formula anywhere and stays plain.
bool looks_like_formula(std::string_view text);

// A text cell of a csv meant for spreadsheets: append_csv_field, with an apostrophe first when the text
// looks like a formula, so that it arrives as the text it is instead of being evaluated.
void append_csv_text_field(OutputBuffer& out, std::string_view text, char delimiter = ',');

// The text on one line and safe to show in a terminal: control characters (line breaks, tabs, ESC,
// BEL, DEL and the C1 controls U+0080 to U+009F) become blanks, and each byte that is not UTF-8
// becomes U+FFFD, so that no byte of the input can start a terminal's control sequence.
void append_single_line(OutputBuffer& out, std::string_view text);
std::string single_line(std::string_view text);

// Code points as append_single_line writes them, the width of the text in a terminal for the scripts
// this program prints (µ and Ω are two bytes each but one column).
std::size_t display_width(std::string_view text);

// The text on one line, padded with blanks to width columns; a longer text is written whole.
void append_padded(OutputBuffer& out, std::string_view text, std::size_t width);

}  // namespace dmm
