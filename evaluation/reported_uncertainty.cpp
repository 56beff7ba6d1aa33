#include "evaluation/reported_uncertainty.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "planning/decimal_text.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Digit positions beyond which a fixed-point text would be unreadably long; compact_text takes over.
constexpr int kLongestFixedPlace = 30;

// Rounds in place: returning the value by copy let GCC 12 see a string copy it wrongly warns about.
void round_to_place(Decimal& value, int place) {
    if (value.digits == "0") return;
    const long kept = static_cast<long>(value.digits.size()) + value.exponent - place;
    if (kept >= static_cast<long>(value.digits.size())) return;
    if (kept >= 1) {
        value = round_to_significant(std::move(value), static_cast<std::size_t>(kept));
        return;
    }
    // Every digit lies below the place: the value rounds to one unit of it or to zero.
    if (kept == 0 && value.digits.front() >= '5') {
        value.digits = "1";
        value.exponent = place;
        return;
    }
    value = Decimal{};
}

std::string fixed_decimal_text(const Decimal& value, int place) {
    if (std::abs(place) > kLongestFixedPlace) return compact_text(value);
    std::string text = plain_text(value);
    if (place >= 0) return text;
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    const std::size_t decimals = static_cast<std::size_t>(-place);
    text.append(decimals - (text.size() - point - 1), '0');
    return text;
}

}  // namespace

std::string text_at_decimal_place(double base_value, double unit_factor, int place) {
    Decimal rounded = decimal_in_unit(base_value, unit_factor);
    round_to_place(rounded, place);
    if (rounded.digits == "0") rounded.negative = false;
    return fixed_decimal_text(rounded, place);
}

std::optional<ReportedUncertainty> reported_uncertainty(const TestPointEvaluation& evaluation) {
    if (!evaluation.budget) return std::nullopt;
    const UncertaintyBudget& budget = *evaluation.budget;
    const double factor = evaluation.unit_factor;
    ReportedUncertainty reported;
    reported.coverage_factor = format_fixed(budget.coverage_factor, 2);
    if (std::isfinite(budget.degrees_of_freedom_used))
        reported.degrees_of_freedom = format_fixed(budget.degrees_of_freedom_used, 0);
    const double difference = evaluation.result.difference.value_or(0.0);
    if (budget.expanded_uncertainty == 0.0) {
        reported.expanded_uncertainty = "0";
        if (evaluation.result.difference) reported.difference = shortest_text_in_unit(difference, factor);
        return reported;
    }
    const Decimal uncertainty = round_to_significant(decimal_in_unit(budget.expanded_uncertainty, factor), 2);
    const int place = integer_digit_count(uncertainty) - 2;
    reported.expanded_uncertainty = fixed_decimal_text(uncertainty, place);
    if (evaluation.result.difference) reported.difference = text_at_decimal_place(difference, factor, place);
    return reported;
}

}  // namespace dmm
