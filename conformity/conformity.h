#pragma once

// Conformity assessment: whether a reading conforms, once the uncertainty of the measurement is taken
// into account, under a stated decision rule.
//
// The engine's verdict is simple acceptance: PASS when the reference lies within reading ± a, where a
// is the total error. Here the measured error e = reading − reference is known only to within its
// standard uncertainty u, made of the reference's expanded uncertainty U_ref (coverage factor k_ref)
// and the meter's resolution: u = √((U_ref/k_ref)² + resolution²/12), or stated by the point's budget
// with its own k. With U = k·u (k = 2 unless a budget states it):
//
//   TUR  = a / U, infinite when u = 0; below 4:1 a warning says so.
//   p_c  = Φ((a − e)/u) − Φ((−a − e)/u), the probability that the true error lies within ±a.
//   w    = the guard band of the decision rule (guard_band.h). The reference is accepted within
//          reading ± (a − w); when w exceeds a nothing can pass, which is a warning, not a failure.
//
// A binary statement gives PASS or FAIL from the acceptance interval. A non-binary one gives PASS
// within reading ± (a − w), CONDITIONAL PASS within reading ± a, CONDITIONAL FAIL within
// reading ± (a + w), and FAIL beyond. Every interval is formed with the engine's own operations, so
// with w = 0 (the rule `simple`, or no uncertainty) the decision is the engine's verdict to the last bit.
//
// The specific risk of an accepted reading is the false-accept risk 1 − p_c; of a rejected one, the
// false-reject risk p_c. Given the in-tolerance probability of the population of meters, the global
// false-accept and false-reject risks of the whole calibration process are added (risk.h).
//
// Example: KV7140, DC Voltage, 4 V range, reading 1.5 V: a = 305 µV. A calibrator with U_ref = 40 µV
// (k = 2) gives u = 20 µV, U = 40 µV and TUR 7.6:1. The acceptance limit a − w is 305 µV under
// `simple` and `dobbert` (no guard band above TUR 4.6), 302.4 µV under `rss`, 265 µV under `guard` and
// 263.9 µV under `risk:2`. A reference of 1.50028 V (e = −280 µV) passes under `simple` with a
// false-accept risk of 10.6 %; `guard` and `risk:2` fail it, and a non-binary statement calls it a
// CONDITIONAL PASS.

#include <optional>
#include <string>
#include <vector>

#include "calculator/calculator.h"
#include "conformity/decision_rule.h"
#include "conformity/guard_band.h"
#include "conformity/risk.h"
#include "conformity/uncertainty.h"

namespace dmm {

// All values in the base unit of the row.
struct ConformityRecord {
    double standard_uncertainty;  // u
    double expanded_uncertainty;  // U = k·u
    double tur;                   // a / U; infinite when u = 0
    double guard_band;            // w
    // Bounds for the reference: reading ∓ (a − w). None when there is no acceptance zone.
    std::optional<double> acceptance_minimum = std::nullopt;
    std::optional<double> acceptance_maximum = std::nullopt;
    // None without a reference.
    std::optional<double> conformance_probability = std::nullopt;
    std::optional<double> false_accept_risk = std::nullopt;  // only when the decision accepts
    std::optional<double> false_reject_risk = std::nullopt;  // only when the decision rejects
    std::optional<Decision> decision = std::nullopt;
    // Only with an in-tolerance probability.
    std::optional<double> global_false_accept_risk = std::nullopt;
    std::optional<double> global_false_reject_risk = std::nullopt;
    std::vector<std::string> warnings = {};

    friend bool operator==(const ConformityRecord&, const ConformityRecord&) = default;
};

// The TUR as the warnings and records write it, without ":1": one decimal ("7.6"), two significant
// digits below 1 ("0.46"), and below 4 never rounded up to the 4.0 it falls short of ("3.96"); "∞" when
// the uncertainty is zero.
std::string tur_number_text(double tur);

// The record for one engine result. `reading` and `reference` are the values the engine was given
// (base unit); no reference means accuracy only: TUR, w and the acceptance interval are computed, the
// probabilities, risks and decision are not. InvalidValueError for an invalid uncertainty or rule.
ConformityRecord assess_conformity(const AccuracyResult& result, double reading,
                                   std::optional<double> reference, const UncertaintyInput& uncertainty,
                                   const DecisionRule& rule, Statement statement = Statement::binary,
                                   const std::optional<InTolerancePrior>& prior = std::nullopt);

// The same with the point's combined standard uncertainty u and the coverage factor k of its U = k·u
// stated by a budget (uncertainty/budget.h), which has validated its components: U, the TUR and the
// guard bands use that k; the probabilities and risks use u. With k = 2 and u = U_ref/k_ref this is
// the record above to the bit.
struct StatedUncertainty {
    double standard_uncertainty = 0.0;
    double coverage_factor = kNormalCoverageFactor;
};
ConformityRecord assess_stated_conformity(const AccuracyResult& result, double reading,
                                          std::optional<double> reference,
                                          const StatedUncertainty& uncertainty, const DecisionRule& rule,
                                          Statement statement = Statement::binary,
                                          const std::optional<InTolerancePrior>& prior = std::nullopt);

}  // namespace dmm
