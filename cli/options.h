#pragma once

// The command line of dmm-verify: verifying files of readings (the default) and writing test plans.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "planning/plan.h"
#include "records/row_writers.h"

namespace dmm {

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

enum class Action { verify, plan, list, help, plan_help, version };

struct PlanOptions {
    PlanRequest request;
    char delimiter = ',';
    bool decimal_comma = false;
};

struct Options {
    Action action = Action::verify;
    RecordSettings record;            // verify
    std::vector<std::string> inputs;  // verify; empty: standard input
    PlanOptions plan;                 // plan
};

// The arguments after the program name. UsageError naming a bad option or value. --help and --version
// win over anything else on the line, --list over the files.
Options parse_options(const std::vector<std::string_view>& arguments);

std::string help_text();
std::string plan_help_text();
std::string version_text();

}  // namespace dmm
