/*
 * Turns plain text into HTML by appending to a string the caller owns, so a page grows in one
 * buffer. The element writer first tests the raw text for a formula, then has the escaper copy it.
 */
#include "records/html_element.h"

#include "calculator/number_text.h"
#include "specifications/errors.h"
#include "tabular/text_encoding.h"
#include "text/utf8.h"

namespace dmm {

void append_html_escaped(std::string& out, std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const char c = text[position];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default: {
                const std::size_t start = position;
                // Moves position past the whole sequence, so the slice from start copies a
                // multi-byte character intact and the continue below must skip the final
                // increment.
                const char32_t code_point = next_code_point(text, position);
                if (code_point == kReplacementCharacter) {
                    out += "\xEF\xBF\xBD";
                } else if ((code_point < 0x20 && code_point != '\t' && code_point != '\n') ||
                           (code_point >= 0x7F && code_point < 0xA0)) {
                    // Carriage return counts here too: "\r\n" comes out as a blank and a line
                    // feed.
                    out += ' ';
                } else {
                    out.append(text.substr(start, position - start));
                }
                continue;
            }
        }
        ++position;
    }
}

namespace html {

bool formula_in_a_spreadsheet(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\n\r\f");
    if (start == std::string_view::npos || !looks_like_formula(text.substr(start))) return false;
    try {
        // Called only for its exception: text that parses is a number and needs no guard.
        parse_number(text, "cell");
        return false;
    } catch (const InvalidValueError&) {
        return true;
    }
}

void element(std::string& page, std::string_view tag, std::string_view text, std::string_view css_class) {
    page += '<';
    // The tag and class are written unescaped, so callers pass fixed names.
    page += tag;
    if (!css_class.empty()) {
        page += " class=\"";
        page += css_class;
        page += '"';
    }
    page += '>';
    if (formula_in_a_spreadsheet(text)) page += "\xE2\x81\xA0";
    append_html_escaped(page, text);
    page += "</";
    page += tag;
    page += '>';
}

}  // namespace html
}  // namespace dmm
