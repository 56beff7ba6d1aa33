#include "planning/display_resolution.h"

#include <algorithm>
#include <string>

#include "planning/decimal_text.h"
#include "specifications/errors.h"
#include "specifications/registry.h"

namespace dmm {

int display_digit_positions(std::string_view display_digits) {
    int whole = 0;
    std::size_t at = 0;
    while (at < display_digits.size() && display_digits[at] >= '0' && display_digits[at] <= '9') {
        whole = whole * 10 + (display_digits[at] - '0');
        ++at;
    }
    const std::string_view partial = display_digits.substr(at);
    if (at > 0 && partial.empty()) return whole;
    if (at > 0 && (partial == "½" || partial == "¾")) return whole + 1;
    throw DataDefectError("the display digits '" + std::string(display_digits) + "' are not understood");
}

int display_decimals(std::string_view display_digits, double range_value, double unit_factor) {
    // Full scale in the unit, as a decimal: 0.4 V read in mV is 400 exactly.
    const Decimal full_scale = decimal_in_unit(range_value, unit_factor);
    return std::max(0, display_digit_positions(display_digits) - integer_digit_count(full_scale));
}

std::string display_digit_text(std::string_view display_digits, const RangeSpecification& range,
                               double unit_factor) {
    if (!range.range_value) return {};
    return fixed_text(1, display_decimals(display_digits, *range.range_value, unit_factor));
}

std::string display_digit_of(const Selection& selection) {
    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(selection.instrument_key);
    if (!profile) return {};
    const RangeTable* ranges = profile->all_specifications.find(selection.function);
    const UnitTable* units = profile->unit_options.find(selection.function);
    const RangeSpecification* range = ranges ? ranges->find(selection.range) : nullptr;
    const double* unit_factor = units ? units->find(selection.unit) : nullptr;
    if (!range || !unit_factor) return {};
    return display_digit_text(profile->general.display_digits, *range, *unit_factor);
}

}  // namespace dmm
