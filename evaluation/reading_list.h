#pragma once

// Several readings of one point typed in one reading cell, separated by a vertical bar:
// "1.00012 | 1.00015 | 1.00013". The bar is neither a delimiter (comma, semicolon, tab) nor a decimal
// mark (point, comma) nor a digit separator (space, underscore) in any text the program reads, and no
// single number contains it, so a cell that held one reading before holds the same reading now.

#include <string>
#include <string_view>
#include <vector>

namespace dmm {

inline constexpr char kReadingSeparator = '|';

// Whether the cell lists more than one reading (it holds the separator).
bool lists_readings(std::string_view text);

// The readings of the list, each read as a typed reading is (parse_number, NaN refused), into
// `readings` (cleared first). InvalidValueError naming the reading by its place, with `field_name`
// the cell's name: "The KV7140 reading 2 field is empty." for "1.2 | | 1.3" or a trailing bar.
void parse_reading_list(std::string_view text, std::string_view field_name, std::vector<double>& readings);

// The shortest text that parse_number reads back as exactly this value.
std::string exact_number_text(double value);

}  // namespace dmm
