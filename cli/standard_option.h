#pragma once

// --standard FILE and --date: the lab's standard a run is measured with, loaded for the run's date,
// and the header fields a record names it with.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/run_standard.h"

namespace dmm {

// The standard's record at path (a file name from the command line), its profile beside it, for the
// run's date. InvalidValueError with the sentence to show when either is refused or the date lies
// outside the profile's periods.
std::shared_ptr<const RunStandard> load_standard_option(const std::string& path,
                                                        std::chrono::year_month_day run_date);

// The fields a record's header lists for the standard: its serial number, certificate, due date (with
// the words PAST DUE and the run's date when it is) and the period of the profile in use.
std::vector<std::pair<std::string, std::string>> standard_header_fields(const RunStandard& run);

}  // namespace dmm
