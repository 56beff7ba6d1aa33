#include "calculator/verification.h"

#include <cmath>

#include "calculator/labels.h"
#include "calculator/number_text.h"
#include "calculator/unit_conversion.h"
#include "text/text_format.h"

namespace dmm {
namespace {

template <typename Value>
const Value& choose(const OrderedMap<Value>& choices, std::string_view wanted, std::string_view what,
                    std::string_view owner) {
    if (const Value* found = choices.find(wanted)) return *found;
    throw InvalidValueError(unknown_label_message(what, wanted, owner, choices.keys()));
}

// A reading or reference that is not a number is no measurement: it is refused where it is read, like
// any other text that is not a number. The words inf and nan stay valid for the number reader itself.
double parse_measurement(std::string_view text, std::string_view field_name) {
    const double value = parse_number(text, field_name);
    if (std::isnan(value))
        throw InvalidValueError("The " + std::string(field_name) + " is not a valid number.");
    return value;
}

}  // namespace

MeasurementInput read_measurement(const Selection& selection, const TypedValues& values) {
    if (selection.instrument_key.empty())
        throw InvalidValueError("Select an instrument before verification.");
    const InstrumentProfile& profile = get_instrument_profile(selection.instrument_key);
    const RangeTable& ranges =
        choose(profile.all_specifications, selection.function, "function", profile.general.display_name);
    const RangeSpecification& range = choose(ranges, selection.range, "range", selection.function);
    const double unit_factor =
        choose(profile.unit_options.at(selection.function), selection.unit, "unit", selection.function);
    const FunctionInformation& information = profile.function_information.at(selection.function);

    MeasurementInput input{.profile = &profile,
                           .range = &range,
                           .instrument_key = selection.instrument_key,
                           .range_label = selection.range,
                           .unit_factor = unit_factor,
                           .reference = std::nullopt,
                           .reading = 0.0,
                           .temperature_c = 0.0,
                           .frequency_hz = std::nullopt,
                           .crest_factor = values.crest_factor};
    if (!values.accuracy_only && !is_blank(values.reference)) {
        input.reference = parse_measurement(values.reference, "reference value");
    }
    const double reading = parse_measurement(values.reading, selection.instrument_key + " reading");
    if (input.reference) input.reference = to_base_unit(*input.reference, unit_factor, range);
    input.reading = to_base_unit(reading, unit_factor, range);
    input.temperature_c = parse_number(values.temperature, "temperature");
    if (information.requires_frequency) input.frequency_hz = parse_number(values.frequency, "frequency");
    return input;
}

AccuracyResult calculate_accuracy(const MeasurementInput& input) {
    return calculate_accuracy(input.reference, input.reading, input.temperature_c, *input.range,
                              input.range_label, input.frequency_hz, input.crest_factor,
                              input.instrument_key);
}

AccuracyResult verify_measurement(const Selection& selection, const TypedValues& values) {
    return calculate_accuracy(read_measurement(selection, values));
}

std::optional<std::string> recommended_unit(std::string_view function, std::string_view range_label) {
    const FunctionInformation* information = FUNCTION_INFORMATION.find(function);
    if (information == nullptr) return std::nullopt;
    for (const UnitRecommendation& recommendation : information->unit_by_range_label) {
        if (range_label.find(recommendation.label_part) != std::string_view::npos) return recommendation.unit;
    }
    return information->recommended_unit;
}

std::optional<std::string> default_input_unit(const InstrumentProfile& profile, std::string_view function,
                                              std::string_view range_label) {
    const UnitTable* units = profile.unit_options.find(function);
    if (units == nullptr || units->empty()) return std::nullopt;
    if (std::optional<std::string> unit = recommended_unit(function, range_label);
        unit && units->contains(*unit)) {
        return unit;
    }
    return units->front().first;
}

std::string nominal_temperature_text(std::string_view instrument_key) {
    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(instrument_key);
    const GeneralSpecification& general =
        profile != nullptr ? profile->general : INSTRUMENT_PROFILES.front().second.general;
    return format_general(general.nominal_temperature_c);
}

}  // namespace dmm
