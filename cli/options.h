#pragma once

// The command line of dmm-verify: verifying files of readings (the default) and writing test plans.

#include <chrono>
#include <optional>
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

// --standard FILE and --date, for verifying and for plans.
struct StandardOptions {
    std::string record_path;                          // empty: no standard
    std::optional<std::chrono::year_month_day> date;  // none: today
};

// A TUR below this flags a plan point measured with the standard.
inline constexpr double kDefaultMinimumTur = 4.0;

struct PlanOptions {
    PlanRequest request;
    char delimiter = ',';
    bool decimal_comma = false;
    StandardOptions standard;
    double minimum_tur = kDefaultMinimumTur;
};

struct Options {
    Action action = Action::verify;
    RecordSettings record;            // verify
    std::vector<std::string> inputs;  // verify; empty: standard input
    StandardOptions standard;         // verify
    std::string lab_path;             // verify: the laboratory profile; empty: none
    PlanOptions plan;                 // plan
};

// The arguments after the program name. UsageError naming a bad option or value. --help and --version
// win over anything else on the line, --list over the files.
Options parse_options(const std::vector<std::string_view>& arguments);

std::string help_text();
std::string plan_help_text();
std::string version_text();

}  // namespace dmm
