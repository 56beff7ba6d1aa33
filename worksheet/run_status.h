#pragma once

// Where a calibration run stands: how many of its points have readings, and what the measured ones
// came to. The counts are kept as rows are computed and changed, so that a long run is counted
// without computing every row at once.

#include <array>
#include <cstddef>
#include <string>

#include "worksheet/worksheet.h"

namespace dmm {

// What one computed row counts as. undecided: measured, with a tolerance but no decision (no reference).
enum class RowStanding { unmeasured, pass, conditional_pass, conditional_fail, fail, undecided, refused };
inline constexpr std::size_t kRowStandingCount = 7;

// A refused row counts as refused whether or not it has a reading.
RowStanding standing_of(const WorksheetRowResult& result);

struct RunStatus {
    std::size_t rows = 0;      // the points planned
    std::size_t measured = 0;  // rows whose reading is typed
    std::size_t pending = 0;   // rows not computed yet, counted in no standing
    std::array<std::size_t, kRowStandingCount> by_standing{};

    std::size_t count(RowStanding standing) const { return by_standing[static_cast<std::size_t>(standing)]; }
    void add(RowStanding standing) { ++by_standing[static_cast<std::size_t>(standing)]; }
    void remove(RowStanding standing) { --by_standing[static_cast<std::size_t>(standing)]; }

    friend bool operator==(const RunStatus&, const RunStatus&) = default;
};

// The status of every row, each computed: what the counts kept as rows change must come to.
RunStatus run_status_of(const Worksheet& worksheet, const WorksheetStandard& standard = {});

// "12 of 15 points measured: 10 PASS, 1 CONDITIONAL PASS, 1 FAIL, 2 refused": the decisions that
// occur, in the order of severity, then the undecided and refused rows; "counting…" while rows are
// pending.
std::string run_status_text(const RunStatus& status);

}  // namespace dmm
