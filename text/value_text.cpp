#include "text/value_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "text/text_format.h"

namespace dmm {
namespace {

// When a row of a family's table applies, tested on the magnitude of the unscaled value. A value that
// is not a number fails every test and lands on the family's last row.
enum class Applies { nonzero_below, below, at_least, always };
enum class Scaling { multiply, divide };

struct ScaleRow {
    std::string_view family;  // the result's unit
    Applies applies;
    double threshold;
    Scaling scaling;
    double factor;
    int decimals;
    std::string_view shown_unit;
};

// Within a family the first row that applies decides; units of no family print as they are with 9
// decimals.
constexpr std::array kScaleTable = {
    // clang-format off
    ScaleRow{"V",  Applies::nonzero_below, 0.001,   Scaling::multiply, 1000000,          6,  "µV"},
    ScaleRow{"V",  Applies::below,         1,       Scaling::multiply, 1000,             6,  "mV"},
    ScaleRow{"V",  Applies::always,        0,       Scaling::multiply, 1,                9,  "V"},
    ScaleRow{"A",  Applies::nonzero_below, 0.001,   Scaling::multiply, 1000000,          6,  "µA"},
    ScaleRow{"A",  Applies::below,         1,       Scaling::multiply, 1000,             6,  "mA"},
    ScaleRow{"A",  Applies::always,        0,       Scaling::multiply, 1,                9,  "A"},
    ScaleRow{"Ω",  Applies::at_least,      1000000, Scaling::divide,   1000000,          9,  "MΩ"},
    ScaleRow{"Ω",  Applies::at_least,      1000,    Scaling::divide,   1000,             9,  "kΩ"},
    ScaleRow{"Ω",  Applies::always,        0,       Scaling::multiply, 1,                9,  "Ω"},
    ScaleRow{"F",  Applies::below,         1e-09,   Scaling::multiply, 1000000000000.0,  9,  "pF"},
    ScaleRow{"F",  Applies::below,         1e-06,   Scaling::multiply, 1000000000.0,     9,  "nF"},
    ScaleRow{"F",  Applies::below,         0.001,   Scaling::multiply, 1000000.0,        9,  "µF"},
    ScaleRow{"F",  Applies::always,        0,       Scaling::multiply, 1,                12, "F"},
    ScaleRow{"Hz", Applies::at_least,      1000000, Scaling::divide,   1000000,          9,  "MHz"},
    ScaleRow{"Hz", Applies::at_least,      1000,    Scaling::divide,   1000,             9,  "kHz"},
    ScaleRow{"Hz", Applies::always,        0,       Scaling::multiply, 1,                9,  "Hz"},
    // clang-format on
};
constexpr int kOtherUnitDecimals = 9;

bool applies(const ScaleRow& row, double magnitude) {
    switch (row.applies) {
        case Applies::nonzero_below:
            return magnitude != 0 && magnitude < row.threshold;
        case Applies::below:
            return magnitude < row.threshold;
        case Applies::at_least:
            return magnitude >= row.threshold;
        case Applies::always:
            break;
    }
    return true;
}

const ScaleRow* scale_row(double value, std::string_view unit) {
    const double magnitude = std::abs(value);
    for (const ScaleRow& row : kScaleTable) {
        if (row.family == unit && applies(row, magnitude)) return &row;
    }
    return nullptr;
}

}  // namespace

int shown_unit_decimals(std::string_view shown_unit) {
    for (const ScaleRow& row : kScaleTable) {
        if (row.shown_unit == shown_unit) return row.decimals;
    }
    return kOtherUnitDecimals;
}

void append_value(std::string& text, double value, std::string_view unit, bool show_sign) {
    double shown = value;
    int decimals = kOtherUnitDecimals;
    std::string_view shown_unit = unit;
    if (const ScaleRow* row = scale_row(value, unit)) {
        shown = row->scaling == Scaling::multiply ? value * row->factor : value / row->factor;
        decimals = row->decimals;
        shown_unit = row->shown_unit;
    }

    if (std::isnan(value)) {
        text += "nan";  // printf would write "-nan" for a negative NaN
    } else if (show_sign && value >= 0) {
        // A zero of either sign reads "+0", never "+-0".
        text += '+';
        append_fixed(text, shown == 0 ? 0.0 : shown, decimals);
    } else {
        append_fixed(text, shown, decimals);
    }
    text += ' ';
    text += shown_unit;
}

std::string format_value(double value, std::string_view unit, bool show_sign) {
    std::string text;
    append_value(text, value, unit, show_sign);
    return text;
}

std::string format_significant_value(double value, std::string_view unit, int digits) {
    if (!std::isfinite(value)) return format_value(value, unit);
    const ScaleRow* row = scale_row(value, unit);
    const double shown = !row                                ? value
                         : row->scaling == Scaling::multiply ? value * row->factor
                                                             : value / row->factor;
    int decimals = 0;
    if (shown != 0) {
        const auto decimals_for = [digits](double magnitude) {
            return std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(magnitude))));
        };
        decimals = decimals_for(std::abs(shown));
        // 9.96 to two digits rounds up to 10, which has a digit more before the point.
        const std::string first = format_fixed(std::abs(shown), decimals);
        double rounded = 0;
        std::from_chars(first.data(), first.data() + first.size(), rounded);
        if (rounded != 0) decimals = decimals_for(rounded);
    }
    std::string text = format_fixed(shown, decimals);
    text += ' ';
    text += row ? row->shown_unit : unit;
    return text;
}

std::string format_value_in_sentence(double value, std::string_view unit) {
    constexpr double kMostFixedPointMagnitude = 1e30;
    const ScaleRow* row = scale_row(value, unit);
    const double shown = !row                                ? value
                         : row->scaling == Scaling::multiply ? value * row->factor
                                                             : value / row->factor;
    if (!std::isfinite(shown) || std::abs(shown) < kMostFixedPointMagnitude) return format_value(value, unit);
    char buffer[32];
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, shown).ptr);
    text += ' ';
    text += row ? row->shown_unit : unit;
    return text;
}

}  // namespace dmm
