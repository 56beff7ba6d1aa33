#pragma once

// The text of --list: every instrument, function, range and unit, with the labels as they are typed.

#include <string>

namespace dmm {

std::string instrument_list_text();

}  // namespace dmm
