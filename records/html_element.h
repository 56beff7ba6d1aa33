#pragma once

// The pieces every part of the html record writes its texts with: escaping, and an element whose text
// stays a text where the page's tables are pasted into a spreadsheet.

#include <string>
#include <string_view>

namespace dmm {

// The text with &, <, >, " and ' as character references, each byte that is not UTF-8 as U+FFFD and
// control characters other than tab and line feed as blanks: safe as element text and as a quoted
// attribute value.
void append_html_escaped(std::string& out, std::string_view text);

namespace html {

// True when a spreadsheet that the page's tables are pasted into (or that opens the page) would take
// the text for a formula: after the blanks html drops, it starts like one and is no number.
bool formula_in_a_spreadsheet(std::string_view text);

// <tag class="css_class">text</tag>, the text escaped and, where a spreadsheet would take it for a
// formula, led by an invisible word joiner that keeps it a text there.
void element(std::string& page, std::string_view tag, std::string_view text, std::string_view css_class = {});

}  // namespace html
}  // namespace dmm
