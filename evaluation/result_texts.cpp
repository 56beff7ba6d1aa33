#include "evaluation/result_texts.h"

#include "text/text_format.h"
#include "text/value_text.h"

namespace dmm {

std::string_view status_text(Verdict verdict) {
    constexpr std::string_view kTexts[] = {"PASS — MEASUREMENT WITHIN LIMITS",
                                           "FAIL — MEASUREMENT OUTSIDE LIMITS", "ACCURACY CALCULATED",
                                           "ACCURACY CALCULATED"};
    return kTexts[static_cast<int>(verdict)];
}

ResultTexts format_result(const AccuracyResult& result) {
    ResultTexts texts;
    format_result(result, texts);
    return texts;
}

void format_result(const AccuracyResult& result, ResultTexts& texts) {
    texts.status = status_text(verdict_of(result));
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

}  // namespace dmm
