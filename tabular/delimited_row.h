#pragma once

// One row of delimited text (csv for a spreadsheet, a tab-separated line) written field by field: the
// delimiter between the fields, each field quoted as RFC 4180 asks (append_csv_field), and the line
// break at the end. Every delimited file the program writes is written through here: the records, the
// plans and the worksheet files.

#include <cstddef>
#include <string_view>

#include "tabular/output_buffer.h"

namespace dmm {

class DelimitedRow {
  public:
    // With decimal_comma every number field has a decimal comma instead of its point.
    DelimitedRow(OutputBuffer& out, char delimiter, bool decimal_comma = false)
        : out_(out), delimiter_(delimiter), decimal_comma_(decimal_comma) {}

    // A field as it stands, quoted where it must be: names and texts the program made itself.
    DelimitedRow& field(std::string_view text);
    // A text the user typed: as field, with an apostrophe first when a spreadsheet would take it for
    // a formula (append_csv_text_field).
    DelimitedRow& text(std::string_view text);
    // A number written with a decimal point ("1.5", "-0.25", "inf"), with the decimal comma when the row
    // has one; quoted when that comma is also the delimiter. Empty stays empty.
    DelimitedRow& number(std::string_view decimal_text);
    // The shortest text that reads back to the value ("nan", "inf" and "-inf" when it is not finite),
    // written as number writes it.
    DelimitedRow& number(double value);
    DelimitedRow& count(std::size_t value);  // its decimal digits
    DelimitedRow& empty(std::size_t fields = 1);

    // The line break; the buffer may then write out what it holds.
    void end();

  private:
    void separate();  // the delimiter before every field but the first

    OutputBuffer& out_;
    const char delimiter_;
    const bool decimal_comma_;
    bool first_ = true;
};

}  // namespace dmm
