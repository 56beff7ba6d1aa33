#pragma once

// What a profile offers the user to choose: the functions it has ranges for and accuracy data on.

#include <string>
#include <string_view>
#include <vector>

#include "specifications/model.h"

namespace dmm {

// True when the profile has a range table for the function and the function's information says its
// accuracy can be calculated. A function without information has no base unit or description to show
// and counts as without accuracy data.
bool has_accuracy_data(const InstrumentProfile& profile, std::string_view function);

// The functions of the profile's function map that have accuracy data, in the map's order.
std::vector<std::string> offered_functions(const InstrumentProfile& profile);

}  // namespace dmm
