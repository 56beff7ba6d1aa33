#pragma once

// ASCII-only text helpers for names the program compares: column names, yes/no words, the number
// words inf and nan. Letters outside ASCII are compared exactly.

#include <string_view>

namespace dmm {

constexpr char to_ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text equals lower_case with ASCII letters compared without regard to case; lower_case is
// written in lower case.
constexpr bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_case) {
    if (text.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (to_ascii_lower(text[i]) != lower_case[i]) return false;
    }
    return true;
}

// True when the two texts are equal with ASCII letters compared without regard to case, whichever case
// each is written in.
constexpr bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_ascii_lower(a[i]) != to_ascii_lower(b[i])) return false;
    }
    return true;
}

}  // namespace dmm
