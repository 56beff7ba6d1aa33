#pragma once

// The standard a run is measured with: the lab's calibrator as its record names it, the profile beside
// that record, and what the run's date makes of them (the period of the profile that applies, and
// whether the standard is past its due date). Evaluating a point with it takes the reference component
// of the point's budget from the profile wherever the row types no reference uncertainty of its own.

#include <QString>
#include <chrono>
#include <string>

#include "uncertainty/calibrator_profile.h"
#include "uncertainty/standard.h"

namespace dmm {

struct RunStandard {
    Standard standard;
    CalibratorProfile profile;
    std::chrono::year_month_day run_date;
    std::string period;  // the profile's period for the days since the standard's calibration
    DueDateCheck due;    // past due on the run's date: every point it serves carries the message
};

// Reads the standard's record, then the profile it names from the same folder, and chooses the period
// for the run's date. InvalidValueError with the sentence to show when either file is refused, when the
// run lies before the standard's calibration or beyond the longest period of its profile.
RunStandard load_run_standard(const QString& record_path, std::chrono::year_month_day run_date);

// Today in the local time zone: the run's date when none is given.
std::chrono::year_month_day local_today();

}  // namespace dmm
