#include "evaluation/point_evaluation.h"

#include <cmath>

#include "calculator/number_text.h"
#include "planning/guarded_acceptance.h"

namespace dmm {
namespace {

std::optional<double> optional_number(const std::string& text, std::string_view field_name) {
    if (is_blank(text)) return std::nullopt;
    return parse_number(text, field_name);
}

}  // namespace

bool TestPointEvaluation::failed() const {
    if (const std::optional<Decision> outcome = decision())
        return *outcome == Decision::fail || *outcome == Decision::conditional_fail;
    return verdict() == Verdict::fail;
}

std::optional<double> TestPointEvaluation::percent_of_tolerance() const {
    if (!result.difference) return std::nullopt;
    return 100 * std::abs(*result.difference) / result.total_error;
}

void evaluate_test_point(const TestPointInput& input, const DecisionDefaults& defaults,
                         TestPointEvaluation& evaluation) {
    const MeasurementInput measurement = read_measurement(input.selection, input.values);
    const std::optional<double> reference_uncertainty =
        optional_number(input.reference_uncertainty, "reference uncertainty");
    const std::optional<double> coverage_factor = optional_number(input.coverage_factor, "coverage factor");
    const std::optional<double> resolution = optional_number(input.resolution, "resolution");
    evaluation.rule =
        is_blank(input.decision_rule) ? defaults.rule : parse_decision_rule(input.decision_rule);
    evaluation.statement = is_blank(input.statement) ? defaults.statement : parse_statement(input.statement);

    UncertaintyInput uncertainty;
    uncertainty.reference_uncertainty = reference_uncertainty.value_or(0.0) * measurement.unit_factor;
    if (coverage_factor) uncertainty.coverage_factor = *coverage_factor;
    if (resolution) uncertainty.resolution = *resolution * measurement.unit_factor;
    validate_uncertainty(uncertainty);

    evaluation.unit_factor = measurement.unit_factor;
    evaluation.reading = measurement.reading;
    evaluation.reference = measurement.reference;
    evaluation.result = calculate_accuracy(measurement);
    evaluation.has_uncertainty = reference_uncertainty.has_value() || resolution.has_value();

    // A statement or a prior asked for is answered even under the simple rule without uncertainty,
    // where the decision is the engine's verdict.
    const bool assessed = evaluation.has_uncertainty || evaluation.rule.kind != DecisionRuleKind::simple ||
                          evaluation.statement != Statement::binary || defaults.prior.has_value();
    const bool guarded = evaluation.has_uncertainty || evaluation.rule.kind != DecisionRuleKind::simple;
    evaluation.conformity.reset();
    if (assessed) {
        evaluation.conformity =
            assess_conformity(evaluation.result, measurement.reading, measurement.reference, uncertainty,
                              evaluation.rule, evaluation.statement, defaults.prior);
    }
    evaluation.reading_limits.reset();
    if (measurement.reference) {
        const AcceptanceHalfWidth acceptance =
            guarded ? decision_rule_acceptance(evaluation.rule, standard_uncertainty(uncertainty))
                    : AcceptanceHalfWidth{};
        evaluation.reading_limits = calculate_reading_limits(
            *measurement.reference, measurement.temperature_c, *measurement.range, measurement.range_label,
            measurement.frequency_hz, measurement.crest_factor, measurement.instrument_key, acceptance);
    }
    evaluation.warnings.clear();
    if (evaluation.conformity) {
        evaluation.warnings.insert(evaluation.warnings.end(), evaluation.conformity->warnings.begin(),
                                   evaluation.conformity->warnings.end());
    }
    if (evaluation.reading_limits && evaluation.reading_limits->split_warning)
        evaluation.warnings.push_back(*evaluation.reading_limits->split_warning);
}

TestPointEvaluation evaluate_test_point(const TestPointInput& input, const DecisionDefaults& defaults) {
    TestPointEvaluation evaluation;
    evaluate_test_point(input, defaults, evaluation);
    return evaluation;
}

}  // namespace dmm
