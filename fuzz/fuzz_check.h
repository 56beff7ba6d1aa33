#pragma once

// A property check that stays on in optimised builds and tells the fuzzer about a finding: the
// message names the broken property, abort() makes libFuzzer keep the input as a crash.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace dmm::fuzz {

[[noreturn]] inline void fail(const char* file, int line, std::string_view property,
                              std::string_view detail) {
    std::fprintf(stderr, "%s:%d: property broken: %.*s\n%.*s\n", file, line,
                 static_cast<int>(property.size()), property.data(), static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

}  // namespace dmm::fuzz

#define FUZZ_CHECK(condition, detail)                                                  \
    do {                                                                               \
        if (!(condition)) ::dmm::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (false)
