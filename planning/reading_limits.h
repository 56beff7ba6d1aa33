#pragma once

// The readings that the verdict passes for a given reference: the inverse of calculate_accuracy. The
// tolerance depends on the reading itself (percent of reading, temperature and crest-factor terms, and
// on AC the low-level rule that raises the range term at small readings), so the limits are solved
// against the engine's own arithmetic: the engine passes at each limit and fails one unit in the last
// place beyond it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "specifications/model.h"

namespace dmm {

// The half-width of the accepted references for a reading whose tolerance is a: a reading r accepts
// the references in [r − h(a), r + h(a)], each end formed as the engine forms its minimum and
// maximum. Empty: the engine's own verdict, h(a) = a. A guarded decision rule gives a − w, with a guard
// band w that may depend on a. h(a) below zero accepts nothing. The solver takes r − h(a(r)) and
// r + h(a(r)) not to fall as r grows, which holds for every h that grows no faster than a few times a.
using AcceptanceHalfWidth = std::function<double(double total_error)>;

struct ReadingLimits {
    // The passing readings around the reference, both ends passing, in the base unit.
    double minimum;
    double maximum;
    // Present when readings outside these limits pass too: at readings at or below the low-level
    // threshold of an AC band the larger tolerance passes readings closer to zero beyond a gap.
    std::optional<std::string> split_warning;

    friend bool operator==(const ReadingLimits&, const ReadingLimits&) = default;
};

// The interval of readings that calculate_accuracy, called with the same arguments and each reading,
// passes for reference_value, together with the readings' own range check (|reading| ≤ range value,
// or the counter's frequency interval). None when no reading passes: a reference outside the range
// or not a number, or an acceptance that accepts nothing. InvalidValueError, with the engine's
// sentence, for what the engine refuses whatever the reading: an unknown instrument, a temperature
// outside the operating interval, a crest-factor request on a DC record, a missing or unsupported
// frequency.
std::optional<ReadingLimits> calculate_reading_limits(
    double reference_value, double temperature_c, const RangeSpecification& specification,
    std::string_view selected_range, std::optional<double> frequency_hz, bool crest_factor_uncertainty,
    std::string_view instrument_name, const AcceptanceHalfWidth& acceptance = {});

}  // namespace dmm
