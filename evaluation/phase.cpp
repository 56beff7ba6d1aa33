#include "evaluation/phase.h"

#include <array>

#include "text/ascii.h"

namespace dmm {
namespace {

constexpr std::array<std::string_view, 2> kPhaseTexts = {"as found", "as left"};

}  // namespace

std::string_view phase_text(Phase phase) { return kPhaseTexts[static_cast<std::size_t>(phase)]; }

std::optional<Phase> phase_named(std::string_view text) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return Phase::as_found;
    for (const Phase phase : {Phase::as_found, Phase::as_left}) {
        if (equals_ignoring_ascii_case(text, phase_text(phase))) return phase;
    }
    return std::nullopt;
}

}  // namespace dmm
