#include "document/calculator_state.h"

#include <string>

#include "text/text_format.h"

namespace dmm {

InstrumentTexts instrument_texts(const InstrumentProfile* profile, std::string_view instrument_key) {
    if (profile == nullptr) {
        return {
            .window_title = std::string(calculator_texts::kNeutralWindowTitle),
            .header_title = std::string(calculator_texts::kNeutralHeaderTitle),
            .header_subtitle = std::string(calculator_texts::kNeutralHeaderSubtitle),
            .reading_label = std::string(calculator_texts::kNeutralReadingLabel),
        };
    }
    const std::string key(instrument_key);
    const std::string& display_name = profile->general.display_name;
    return {
        .window_title = display_name + " Measurement Verification",
        .header_title = key + " ACCURACY CALCULATOR",
        .header_subtitle = display_name + " digital multimeter measurement verification",
        .reading_label = key + " reading:",
    };
}

FunctionControls function_controls(const InstrumentProfile& profile, std::string_view function) {
    const FunctionInformation* information = profile.function_information.find(std::string(function));
    if (information == nullptr) return {};
    return {.requires_frequency = information->requires_frequency,
            .crest_factor_available = information->crest_factor_available};
}

InputHints input_hints(const InstrumentProfile& profile, std::string_view instrument_key,
                       std::string_view function, std::string_view unit) {
    const std::string key(instrument_key);
    const std::string unit_text(unit);
    const FunctionInformation* information = profile.function_information.find(std::string(function));
    const GeneralSpecification& general = profile.general;

    InputHints hints;
    hints.reference_placeholder = "Optional reference in " + unit_text + "; leave blank for accuracy only";
    hints.reading_placeholder = "Value displayed by " + key + " in " + unit_text;
    hints.unit_information = "Reference and " + key + " values are entered in " + unit_text + ". " +
                             (information != nullptr ? information->description : std::string()) +
                             ". Base accuracy interval: " + format_general(general.valid_temperature_min_c) +
                             " °C to " + format_general(general.valid_temperature_max_c) + " °C.";
    if (information != nullptr && information->note && !information->note->empty()) {
        hints.unit_information += " " + *information->note;
    }
    return hints;
}

std::optional<std::string> range_information(const InstrumentProfile& profile, std::string_view function,
                                             std::string_view range) {
    const RangeTable* ranges = profile.all_specifications.find(std::string(function));
    const RangeSpecification* record = ranges != nullptr ? ranges->find(std::string(range)) : nullptr;
    if (record == nullptr) return std::nullopt;

    std::string text = "Selected range: " + std::string(range);
    const auto add = [&text](const char* name, const std::optional<std::string>& value) {
        if (value) text += std::string(" | ") + name + ": " + *value;
    };
    add("Test current", record->test_current);
    add("Voltage drop", record->voltage_drop);
    add("Input impedance", record->input_impedance);
    add("Shunt", record->shunt_resistance);
    return text;
}

std::string_view calculate_button_text(bool accuracy_only) {
    return accuracy_only ? "CALCULATE ACCURACY" : "VERIFY / CALCULATE";
}

std::string_view status_style_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::pass:
            return "PassResult";
        case Verdict::fail:
            return "FailResult";
        default:
            return "WaitingResult";
    }
}

}  // namespace dmm
