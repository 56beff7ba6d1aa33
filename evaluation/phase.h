#pragma once

// The phase a point is measured in: as found, as the meter came in, or as left, after it was adjusted.
// A run may keep both for one point, and its records show both.

#include <optional>
#include <string_view>

namespace dmm {

enum class Phase { as_found, as_left };

// The texts, "as found" and "as left", as a file's phase column and every record write them.
std::string_view phase_text(Phase phase);

// The phase a cell names: a blank cell is as found, and the texts are read in any ASCII case with blanks
// and tabs around them, as the other label cells are. None for anything else.
std::optional<Phase> phase_named(std::string_view text);

}  // namespace dmm
