#pragma once

// The command line of dmm-verify.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/row_writers.h"

namespace dmm {

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

enum class Action { verify, list, help, version };

struct Options {
    Action action = Action::verify;
    OutputFormat format = OutputFormat::table;
    std::vector<std::string> inputs;  // empty: standard input
};

// The arguments after the program name. UsageError naming a bad option or format.
Options parse_options(const std::vector<std::string_view>& arguments);

std::string help_text();
std::string version_text();

}  // namespace dmm
