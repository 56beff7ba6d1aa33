#pragma once

// The uncertainty of a point as a record reports it: U to two significant digits, the measured error
// rounded to the same decimal place, the coverage factor k and the degrees of freedom it was taken at.
// The unrounded values stay in the budget (and in jsonl).

#include <optional>
#include <string>

#include "evaluation/point_evaluation.h"

namespace dmm {

struct ReportedUncertainty {
    std::string expanded_uncertainty;  // U in the row's unit, two significant digits ("0.000043")
    std::string difference;            // e in the row's unit at U's last digit; empty without a reference
    std::string coverage_factor;       // k with two decimals ("2.00", "1.65", "3.31")
    std::string degrees_of_freedom;    // the whole ν k was taken at; empty when infinite
};

// None for a point without a budget. Rounding is half away from zero, on the exact decimal of each
// value in the row's unit (planning/decimal_text.h), so 0.000045 V stays 45 µV rather than becoming
// 44.999… . A U of zero is "0" and leaves the error as it is.
std::optional<ReportedUncertainty> reported_uncertainty(const TestPointEvaluation& evaluation);

// The value rounded half away from zero to a multiple of 10^place, as fixed-point text with
// max(0, −place) decimals: (0.0000427, −6) gives "0.000043", (−0.0002804, −6) gives "-0.000280".
std::string text_at_decimal_place(double base_value, double unit_factor, int place);

}  // namespace dmm
