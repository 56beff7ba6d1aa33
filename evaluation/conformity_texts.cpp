#include "evaluation/conformity_texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/text_format.h"

namespace dmm {

std::string tur_ratio_text(double tur) {
    if (std::isinf(tur)) return tur_number_text(tur);
    return tur_number_text(tur) + ":1";
}

std::optional<double> specific_risk(const ConformityRecord& record) {
    if (!record.decision) return std::nullopt;
    return accepts(*record.decision) ? record.false_accept_risk : record.false_reject_risk;
}

std::string risk_percent_text(double probability) {
    const double percent = 100.0 * probability;
    if (std::isnan(percent)) return "—";
    // A risk is never shown as none: one too small for the double, or zero for want of an uncertainty,
    // is still not known to be nothing.
    if (percent < 0.0001) return "< 0.0001 %";
    // Two significant digits below 1 %, found from the value as rounded to them, so that 0.0999 % reads
    // "0.10 %" and 0.99996 % reads "1.0 %" rather than a third digit.
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.1e", percent);
    const int exponent = std::atoi(std::strchr(rounded, 'e') + 1);
    if (exponent >= 0) return format_fixed(percent, 1) + " %";
    return format_fixed(percent, 1 - exponent) + " %";
}

}  // namespace dmm
