#include "calculator/verification.h"

#include <charconv>
#include <cmath>

#include "calculator/number_text.h"
#include "specifications/text_format.h"

namespace dmm {
namespace {

template <typename Value>
const Value& choose(const OrderedMap<Value>& choices, std::string_view wanted, std::string_view what,
                    std::string_view owner) {
    if (const Value* found = choices.find(wanted)) return *found;
    throw InvalidValueError("Unknown " + std::string(what) + " " + quoted(wanted) + " for " +
                            std::string(owner) + ". Available " + std::string(what) +
                            "s: " + join(choices.keys(), ", ") + ".");
}

// The number and the unit of a range label such as "50 nF"; nothing for labels of another shape.
std::optional<std::pair<double, std::string_view>> full_scale_in_label(std::string_view label) {
    const std::size_t blank = label.find(' ');
    if (blank == std::string_view::npos || label.find(' ', blank + 1) != std::string_view::npos)
        return std::nullopt;
    double number = 0.0;
    const auto [end, error] = std::from_chars(label.data(), label.data() + blank, number);
    if (error != std::errc() || end != label.data() + blank) return std::nullopt;
    return std::pair{number, label.substr(blank + 1)};
}

// Converts a typed value to the base unit. Full scale typed in the range's own unit is the range value
// itself: 50 nF is 50 × 1e-9 F, which is one ulp above the double 5e-08 and would otherwise be refused
// as over range.
double to_base_unit(double typed, double unit_factor, std::string_view unit, std::string_view range_label,
                    const RangeSpecification& range) {
    if (range.range_value) {
        if (const auto full_scale = full_scale_in_label(range_label);
            full_scale && full_scale->second == unit && std::abs(typed) == full_scale->first) {
            return std::copysign(*range.range_value, typed);
        }
    }
    return typed * unit_factor;
}

}  // namespace

AccuracyResult verify_measurement(const Selection& selection, const TypedValues& values) {
    if (selection.instrument_key.empty())
        throw InvalidValueError("Select an instrument before verification.");
    const InstrumentProfile& profile = get_instrument_profile(selection.instrument_key);
    const RangeTable& ranges =
        choose(profile.all_specifications, selection.function, "function", profile.general.display_name);
    const RangeSpecification& range = choose(ranges, selection.range, "range", selection.function);
    const double unit_factor =
        choose(profile.unit_options.at(selection.function), selection.unit, "unit", selection.function);
    const FunctionInformation& information = profile.function_information.at(selection.function);

    std::optional<double> reference;
    if (!values.accuracy_only && !is_blank(values.reference)) {
        reference = parse_number(values.reference, "reference value");
    }
    const double reading = parse_number(values.reading, selection.instrument_key + " reading");
    if (reference) *reference = to_base_unit(*reference, unit_factor, selection.unit, selection.range, range);
    const double measured = to_base_unit(reading, unit_factor, selection.unit, selection.range, range);
    const double temperature = parse_number(values.temperature, "temperature");
    std::optional<double> frequency;
    if (information.requires_frequency) frequency = parse_number(values.frequency, "frequency");

    return calculate_accuracy(reference, measured, temperature, range, selection.range, frequency,
                              values.crest_factor, selection.instrument_key);
}

ResultTexts format_result(const AccuracyResult& result) {
    ResultTexts texts;
    format_result(result, texts);
    return texts;
}

void format_result(const AccuracyResult& result, ResultTexts& texts) {
    if (!result.passed) {
        texts.status = "ACCURACY CALCULATED";
        texts.status_object_name = "WaitingResult";
    } else if (*result.passed) {
        texts.status = "PASS — MEASUREMENT WITHIN LIMITS";
        texts.status_object_name = "PassResult";
    } else {
        texts.status = "FAIL — MEASUREMENT OUTSIDE LIMITS";
        texts.status_object_name = "FailResult";
    }
    const std::string& unit = result.unit;
    const auto set_value = [&unit](std::string& text, double value, bool show_sign = false) {
        text.clear();
        append_value(text, value, unit, show_sign);
    };
    set_value(texts.minimum, result.minimum_value);
    set_value(texts.maximum, result.maximum_value);
    texts.total_error = "± ";
    append_value(texts.total_error, result.total_error, unit);
    if (result.difference) {
        set_value(texts.difference, *result.difference, true);
    } else {
        texts.difference = "Not applicable (no reference)";
    }
    texts.frequency_band =
        result.frequency_band && !result.frequency_band->empty() ? *result.frequency_band : "Not applicable";
    set_value(texts.reading_error, result.reading_error);
    set_value(texts.range_error, result.range_error);
    set_value(texts.temperature_reading_error, result.temperature_reading_error);
    set_value(texts.temperature_range_error, result.temperature_range_error);
    set_value(texts.additional_error, result.additional_error);
    texts.temperature_deviation.clear();
    append_fixed(texts.temperature_deviation, result.temperature_deviation, 3);
    texts.temperature_deviation += " K";
    if (result.warnings.empty()) {
        texts.warnings = "No additional warnings.";
    } else {
        texts.warnings.clear();
        for (const std::string& warning : result.warnings) {
            if (!texts.warnings.empty()) texts.warnings += '\n';
            texts.warnings += "• ";
            texts.warnings += warning;
        }
    }
}

std::optional<std::string> recommended_unit(std::string_view function, std::string_view range_label) {
    const auto contains = [range_label](std::string_view part) {
        return range_label.find(part) != std::string_view::npos;
    };
    if (function == "DC Voltage" || function == "AC Voltage") return contains("mV") ? "mV" : "V";
    if (function == "DC Current" || function == "AC Current") return contains("mA") ? "mA" : "A";
    if (function == "Resistance (2/4-wire)" || function == "Continuity") {
        if (contains("MΩ")) return "MΩ";
        if (contains("kΩ")) return "kΩ";
        return "Ω";
    }
    if (function == "Diode Test") return "V";
    if (function == "Capacitance") {
        if (contains("nF")) return "nF";
        if (contains("µF")) return "µF";
        return std::nullopt;
    }
    if (function == "Frequency Counter") return "Hz";
    return std::nullopt;
}

}  // namespace dmm
