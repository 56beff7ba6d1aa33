#pragma once

// The texts that show one result: the status banner, every value of the result and details panels and
// the notes: the one set of texts a result is shown and printed with.

#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "calculator/verdict.h"

namespace dmm {

struct ResultTexts {
    std::string status;  // "PASS — MEASUREMENT WITHIN LIMITS", ...
    std::string minimum;
    std::string maximum;
    std::string total_error;
    std::string difference;
    std::string frequency_band;
    std::string reading_error;
    std::string range_error;
    std::string temperature_reading_error;
    std::string temperature_range_error;
    std::string additional_error;
    std::string temperature_deviation;
    std::string warnings;  // "• " lines joined by line feeds, or "No additional warnings."
};

// The banner of a verdict: "PASS — MEASUREMENT WITHIN LIMITS", "FAIL — MEASUREMENT OUTSIDE LIMITS" or
// "ACCURACY CALCULATED" (also for an error, which the banner never shows).
std::string_view status_text(Verdict verdict);

ResultTexts format_result(const AccuracyResult& result);
// The same into existing texts, reusing their storage: a batch run formats millions of results.
void format_result(const AccuracyResult& result, ResultTexts& texts);

}  // namespace dmm
