#include "evaluation/coverage_probability.h"

#include <cmath>
#include <string>

#include "calculator/number_text.h"
#include "specifications/errors.h"
#include "text/text_format.h"

namespace dmm {

double parse_coverage_probability(std::string_view text) {
    const auto refuse = [&]() -> double {
        throw InvalidValueError("The coverage probability " + dmm::quoted(text) +
                                " is not a probability between 0 and 100 %.");
    };
    std::string_view number = text;
    while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    const bool percent_sign = number.ends_with('%');
    if (percent_sign) number.remove_suffix(1);
    double value = 0.0;
    try {
        value = parse_number(number, "coverage probability");
    } catch (const InvalidValueError&) {
        return refuse();
    }
    if (!std::isfinite(value)) return refuse();
    const bool percentage = percent_sign || value > 1.0;
    const double probability = percentage ? value / 100.0 : value;
    if (!(probability > 0.0 && probability < 1.0) || value == 1.0) return refuse();
    return probability;
}

}  // namespace dmm
