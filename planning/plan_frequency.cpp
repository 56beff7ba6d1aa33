#include "planning/plan_frequency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "specifications/errors.h"

namespace dmm {
namespace {

bool valid_for(const FrequencyBand& band, std::string_view range_label) {
    if (!band.excluded_ranges) return true;
    return std::find(band.excluded_ranges->begin(), band.excluded_ranges->end(), range_label) ==
           band.excluded_ranges->end();
}

bool strictly_inside(const FrequencyBand& band, double frequency) {
    return band.frequency_min_hz < frequency && frequency < band.frequency_max_hz;
}

// mantissa × 10^power as the double nearest to that decimal.
double decimal_value(int mantissa, int power) {
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(power);
    return std::strtod(text.c_str(), nullptr);
}

// The value rounded to a number of significant digits, as the double nearest to that decimal.
double rounded_to_digits(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return std::strtod(text, nullptr);
}

}  // namespace

double default_test_frequency(const RangeSpecification& range, std::string_view range_label) {
    const FrequencyBand* best = nullptr;
    if (range.frequency_bands) {
        for (const FrequencyBand& band : *range.frequency_bands) {
            if (!valid_for(band, range_label)) continue;
            if (best == nullptr ||
                band.reading_accuracy + band.range_accuracy < best->reading_accuracy + best->range_accuracy)
                best = &band;
        }
    }
    if (best == nullptr) {
        throw DataDefectError("the range " + std::string(range_label) + " has no valid frequency band");
    }
    const double centre = best->frequency_min_hz > 0
                              ? std::sqrt(best->frequency_min_hz * best->frequency_max_hz)
                              : best->frequency_max_hz / 2;

    std::optional<double> chosen;
    const int decade = static_cast<int>(std::floor(std::log10(centre)));
    for (int power = decade - 1; power <= decade + 1; ++power) {
        for (const int mantissa : {1, 2, 5}) {
            const double candidate = decimal_value(mantissa, power);
            if (!strictly_inside(*best, candidate)) continue;
            if (!chosen || std::abs(std::log(candidate / centre)) < std::abs(std::log(*chosen / centre)))
                chosen = candidate;
        }
    }
    for (int digits = 1; !chosen && digits <= 17; ++digits) {
        const double candidate = rounded_to_digits(centre, digits);
        if (strictly_inside(*best, candidate)) chosen = candidate;
    }
    return chosen.value_or(centre);
}

}  // namespace dmm
