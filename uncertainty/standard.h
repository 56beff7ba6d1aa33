#pragma once

// A standard: one calibrator (or reference meter) the lab holds, with its profile, serial number, last
// calibration, certificate and due date. Its record is a small JSON file (docs/calibrator-profile.md).
// The period of the profile a point uses follows from the days since the standard's calibration; a
// standard past its due date on the run's date is refused for a certificate and flagged everywhere
// else.

#include <QString>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "uncertainty/calibrator_profile.h"

namespace dmm {

inline constexpr int kStandardRecordVersion = 1;
inline constexpr std::size_t kMaxStandardRecordBytes = std::size_t{64} * 1024;

struct Standard {
    std::string profile;  // the profile's file name, beside the record (no path)
    std::string serial_number;
    std::chrono::year_month_day last_calibration;
    std::string certificate;
    std::chrono::year_month_day due;

    friend bool operator==(const Standard&, const Standard&) = default;
};

// A date written "YYYY-MM-DD"; none for any other text or a day the calendar does not have.
std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view text);
// "YYYY-MM-DD".
std::string iso_date_text(std::chrono::year_month_day date);

// The record in a file's bytes. InvalidValueError naming where for anything else: not JSON, another
// schema or version, a missing field or text, a profile named by a path rather than a file name, a
// date not written YYYY-MM-DD, a due date not after the calibration, more than kMaxStandardRecordBytes
// bytes.
Standard read_standard(std::string_view bytes);
// The same for a file; InvalidValueError also when it cannot be read.
Standard read_standard_file(const QString& path);

// The shortest period of the profile that covers the days from the standard's calibration to the run.
// InvalidValueError for a run before the calibration, or one later than the longest period covers.
const CalibrationPeriod& choose_period(const CalibratorProfile& profile, const Standard& standard,
                                       std::chrono::year_month_day run_date);

struct DueDateCheck {
    bool past_due = false;
    std::string message;  // empty unless past due: the sentence a row shows

    friend bool operator==(const DueDateCheck&, const DueDateCheck&) = default;
};

// Past due when the run's date is after the due date; the due date itself is still in date.
DueDateCheck check_due_date(const Standard& standard, std::chrono::year_month_day run_date);

// For a certificate: InvalidValueError with check_due_date's message when the standard is past due.
void require_in_date_for_certificate(const Standard& standard, std::chrono::year_month_day run_date);

}  // namespace dmm
