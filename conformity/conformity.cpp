#include "conformity/conformity.h"

#include <cmath>
#include <string>

#include "calculator/number_text.h"
#include "text/text_format.h"
#include "text/value_text.h"

namespace dmm {
namespace {

constexpr double kRecommendedTur = 4.0;

// The reference lies within reading ± half_width, formed as the engine forms its interval.
bool within(double reference, double reading, double half_width) {
    return reading - half_width <= reference && reference <= reading + half_width;
}

Decision decide(const AccuracyResult& result, double reading, double reference, const GuardBand& band,
                Statement statement) {
    const double tolerance = result.total_error;
    const bool accepted = band.has_acceptance_zone && within(reference, reading, tolerance - band.width);
    if (statement == Statement::binary) return accepted ? Decision::pass : Decision::fail;
    if (accepted) return Decision::pass;
    // The engine's own interval, so that CONDITIONAL PASS and CONDITIONAL FAIL split exactly at its verdict.
    if (result.minimum_value <= reference && reference <= result.maximum_value)
        return Decision::conditional_pass;
    if (within(reference, reading, tolerance + band.width)) return Decision::conditional_fail;
    return Decision::fail;
}

}  // namespace

std::string tur_number_text(double tur) {
    if (std::isinf(tur)) return "∞";
    int decimals = 1;
    while (decimals < 3 && tur > 0.0 && tur < std::pow(10.0, 1 - decimals)) ++decimals;
    if (tur < kRecommendedTur) {
        while (decimals < 17 && tur + 0.5 * std::pow(10.0, -decimals) >= kRecommendedTur) ++decimals;
    }
    return format_fixed(tur, decimals);
}

ConformityRecord assess_conformity(const AccuracyResult& result, double reading,
                                   std::optional<double> reference, const UncertaintyInput& uncertainty,
                                   const DecisionRule& rule, Statement statement,
                                   const std::optional<InTolerancePrior>& prior) {
    validate_uncertainty(uncertainty);
    return assess_stated_conformity(result, reading, reference,
                                    StatedUncertainty{standard_uncertainty(uncertainty)}, rule, statement,
                                    prior);
}

ConformityRecord assess_stated_conformity(const AccuracyResult& result, double reading,
                                          std::optional<double> reference,
                                          const StatedUncertainty& uncertainty, const DecisionRule& rule,
                                          Statement statement, const std::optional<InTolerancePrior>& prior) {
    validate_decision_rule(rule);

    const double tolerance = result.total_error;
    const double u = uncertainty.standard_uncertainty;
    const double k = uncertainty.coverage_factor;
    const GuardBand band = guard_band(rule, tolerance, u, k);
    ConformityRecord record{
        .standard_uncertainty = u,
        .expanded_uncertainty = k * u,
        .tur = test_uncertainty_ratio(tolerance, u, k),
        .guard_band = band.width,
    };
    const double acceptance_limit = tolerance - band.width;
    if (band.has_acceptance_zone) {
        record.acceptance_minimum = reading - acceptance_limit;
        record.acceptance_maximum = reading + acceptance_limit;
    }

    if (reference) {
        const Probability conforms = conformance_probability(reading - *reference, tolerance, u);
        const Decision decision = decide(result, reading, *reference, band, statement);
        record.conformance_probability = conforms.value;
        record.decision = decision;
        if (accepts(decision)) {
            record.false_accept_risk = conforms.complement;
        } else {
            record.false_reject_risk = conforms.value;
        }
    }

    if (prior) {
        const GlobalRisks risks = global_risks(
            *prior, tolerance, band.has_acceptance_zone ? std::optional(acceptance_limit) : std::nullopt, u);
        record.global_false_accept_risk = risks.false_accept;
        record.global_false_reject_risk = risks.false_reject;
    }

    if (record.tur < kRecommendedTur) {
        record.warnings.push_back("TUR " + tur_number_text(record.tur) + ":1 is below 4:1");
    }
    if (!band.has_acceptance_zone) {
        record.warnings.push_back("Nothing can pass under the decision rule " + decision_rule_text(rule) +
                                  ": its guard band of " + format_value_in_sentence(band.width, result.unit) +
                                  " leaves no acceptance zone within the total error of " +
                                  format_value(tolerance, result.unit) + ".");
    }
    return record;
}

}  // namespace dmm
