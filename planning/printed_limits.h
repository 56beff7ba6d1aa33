#pragma once

// Reading limits as a worksheet prints them: at the display's resolution, rounded inward, so that each
// printed limit typed back passes and the next displayed value beyond it fails.

#include <optional>
#include <string>

#include "planning/reading_limits.h"
#include "specifications/model.h"

namespace dmm {

struct PrintedLimits {
    std::string minimum;  // fixed-point with the display's decimals, in the unit
    std::string maximum;

    friend bool operator==(const PrintedLimits&, const PrintedLimits&) = default;
};

// The lowest and highest values with `decimals` decimals in the unit whose typed text, read and
// converted as a typed reading is read and converted (parse_number, then to_base_unit with the unit
// factor and the range), lies within the limits. None when no such value lies within them.
std::optional<PrintedLimits> print_reading_limits(const ReadingLimits& limits, double unit_factor,
                                                  int decimals, const RangeSpecification& range);

// print_reading_limits at the decimals the instrument's display shows on the range in the unit. None
// also when the range has no range value, which the display's resolution is taken from.
std::optional<PrintedLimits> print_displayed_reading_limits(const ReadingLimits& limits,
                                                            const InstrumentProfile& profile,
                                                            const RangeSpecification& range,
                                                            double unit_factor);

}  // namespace dmm
