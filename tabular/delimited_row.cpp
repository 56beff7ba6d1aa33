#include "tabular/delimited_row.h"

#include <charconv>
#include <cmath>
#include <string>

#include "tabular/text_encoding.h"

namespace dmm {

void DelimitedRow::separate() {
    if (!first_) out_ += delimiter_;
    first_ = false;
}

DelimitedRow& DelimitedRow::field(std::string_view text) {
    separate();
    append_csv_field(out_, text, delimiter_);
    return *this;
}

DelimitedRow& DelimitedRow::text(std::string_view text) {
    separate();
    append_csv_text_field(out_, text, delimiter_);
    return *this;
}

DelimitedRow& DelimitedRow::number(std::string_view decimal_text) {
    if (!decimal_comma_ || decimal_text.find('.') == std::string_view::npos) return field(decimal_text);
    std::string with_comma(decimal_text);
    for (char& c : with_comma) {
        if (c == '.') c = ',';
    }
    return field(with_comma);
}

DelimitedRow& DelimitedRow::number(double value) {
    char buffer[32];
    if (std::isnan(value)) return number(std::string_view("nan"));
    const char* const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return number(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

DelimitedRow& DelimitedRow::count(std::size_t value) {
    separate();
    char* const start = out_.reserve(24);
    out_.commit(std::to_chars(start, start + 24, value).ptr);
    return *this;
}

DelimitedRow& DelimitedRow::empty(std::size_t fields) {
    for (std::size_t i = 0; i < fields; ++i) separate();
    return *this;
}

void DelimitedRow::end() {
    out_ += '\n';
    out_.row_done();
}

}  // namespace dmm
