#include "evaluation/point_evaluation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "calculator/number_text.h"
#include "evaluation/coverage_probability.h"
#include "evaluation/reading_list.h"
#include "planning/guarded_acceptance.h"
#include "specifications/errors.h"
#include "uncertainty/typed_uncertainty.h"

namespace dmm {
namespace {

std::optional<double> optional_number(const std::string& text, std::string_view field_name) {
    if (is_blank(text)) return std::nullopt;
    return parse_number(text, field_name);
}

// U_ref as a plain number in the row's unit is read as every typed number is, with the refusals it
// always had; text that is not one may be a number with its unit or in ppm. Text without a digit is
// no number at all and keeps the plain refusal, rather than being called an unknown unit.
std::optional<double> reference_uncertainty_value(const std::string& text, const Selection& selection,
                                                  const MeasurementInput& measurement) {
    if (is_blank(text)) return std::nullopt;
    try {
        return parse_number(text, "reference uncertainty") * measurement.unit_factor;
    } catch (const InvalidValueError&) {
        if (std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) throw;
    }
    const double nominal = measurement.reference.value_or(measurement.reading);
    return parse_typed_uncertainty(text, selection.function, measurement.unit_factor, nominal).value;
}

// The resolution likewise, in the base unit: a plain number in the row's unit, or one with a unit of the
// row's quantity ("10 µV"), never ppm.
std::optional<double> resolution_value(const std::string& text, const Selection& selection,
                                       const MeasurementInput& measurement) {
    if (is_blank(text)) return std::nullopt;
    try {
        return parse_number(text, "resolution") * measurement.unit_factor;
    } catch (const InvalidValueError&) {
        if (std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) throw;
    }
    return parse_typed_resolution(text, selection.function, measurement.unit_factor);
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
    // Several readings: their mean is the reading the engine checks, read back from its exact text so
    // that it takes the path a single typed reading takes.
    std::optional<RepeatedReadings> repeated;
    const MeasurementInput measurement = [&] {
        if (!lists_readings(input.values.reading)) return read_measurement(input.selection, input.values);
        thread_local std::vector<double> readings;  // keeps its storage from row to row
        parse_reading_list(input.values.reading, input.selection.instrument_key + " reading", readings);
        repeated = summarise_readings(readings);
        TypedValues values = input.values;
        values.reading = exact_number_text(repeated->mean);
        return read_measurement(input.selection, values);
    }();
    const std::optional<double> reference_uncertainty =
        reference_uncertainty_value(input.reference_uncertainty, input.selection, measurement);
    const std::optional<double> coverage_factor = optional_number(input.coverage_factor, "coverage factor");
    const std::optional<double> resolution = resolution_value(input.resolution, input.selection, measurement);
    const double coverage_probability = is_blank(input.coverage_probability)
                                            ? defaults.coverage_probability
                                            : parse_coverage_probability(input.coverage_probability);
    evaluation.rule =
        is_blank(input.decision_rule) ? defaults.rule : parse_decision_rule(input.decision_rule);
    evaluation.statement = is_blank(input.statement) ? defaults.statement : parse_statement(input.statement);

    UncertaintyInput uncertainty;
    uncertainty.reference_uncertainty = reference_uncertainty.value_or(0.0);
    if (coverage_factor) uncertainty.coverage_factor = *coverage_factor;
    if (resolution) uncertainty.resolution = *resolution;
    validate_uncertainty(uncertainty);

    // Without a typed U_ref, a point with a reference takes its reference component from the standard.
    std::optional<ReferenceContribution> from_standard;
    if (defaults.standard && !reference_uncertainty && measurement.reference) {
        from_standard =
            reference_contribution(defaults.standard->profile, {.function = input.selection.function,
                                                                .output = *measurement.reference,
                                                                .frequency_hz = measurement.frequency_hz,
                                                                .temperature_c = measurement.temperature_c,
                                                                .period = defaults.standard->period});
    }

    evaluation.unit_factor = measurement.unit_factor;
    evaluation.reading = measurement.reading;
    evaluation.reference = measurement.reference;
    evaluation.result = calculate_accuracy(measurement);
    evaluation.has_uncertainty =
        reference_uncertainty.has_value() || from_standard.has_value() || resolution.has_value() || repeated;
    evaluation.reference_range.reset();
    evaluation.reference_period.reset();
    if (from_standard) {
        evaluation.reference_range = from_standard->range;
        evaluation.reference_period = from_standard->period;
    }

    evaluation.repeated_readings.reset();
    if (repeated) {
        const double factor = measurement.unit_factor;
        repeated->mean *= factor;
        repeated->standard_deviation *= factor;
        repeated->standard_uncertainty *= factor;
        evaluation.repeated_readings = repeated;
    }
    evaluation.budget.reset();
    StatedUncertainty stated;
    if (evaluation.has_uncertainty) {
        std::array<UncertaintyComponent, 3> components;
        std::size_t count = 0;
        if (reference_uncertainty)
            components[count++] =
                reference_component(uncertainty.reference_uncertainty, uncertainty.coverage_factor);
        else if (from_standard)
            components[count++] = from_standard->component;
        // A digit of zero adds nothing, as it never did.
        if (uncertainty.resolution && *uncertainty.resolution != 0.0)
            components[count++] = resolution_component(*uncertainty.resolution);
        if (repeated) components[count++] = repeatability_component(*repeated);
        evaluation.budget = evaluate_budget(std::span(components.data(), count), coverage_probability);
        stated = {evaluation.budget->combined_standard_uncertainty, evaluation.budget->coverage_factor};
    }

    // A statement or a prior asked for is answered even under the simple rule without uncertainty,
    // where the decision is the engine's verdict.
    const bool assessed = evaluation.has_uncertainty || evaluation.rule.kind != DecisionRuleKind::simple ||
                          evaluation.statement != Statement::binary || defaults.prior.has_value();
    const bool guarded = evaluation.has_uncertainty || evaluation.rule.kind != DecisionRuleKind::simple;
    evaluation.conformity.reset();
    if (assessed) {
        evaluation.conformity =
            assess_stated_conformity(evaluation.result, measurement.reading, measurement.reference, stated,
                                     evaluation.rule, evaluation.statement, defaults.prior);
    }
    evaluation.reading_limits.reset();
    if (measurement.reference) {
        const AcceptanceHalfWidth acceptance =
            guarded ? decision_rule_acceptance(evaluation.rule, stated.standard_uncertainty,
                                               stated.coverage_factor)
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
    if (from_standard && defaults.standard->due.past_due)
        evaluation.warnings.push_back(defaults.standard->due.message);
}

TestPointEvaluation evaluate_test_point(const TestPointInput& input, const DecisionDefaults& defaults) {
    TestPointEvaluation evaluation;
    evaluate_test_point(input, defaults, evaluation);
    return evaluation;
}

}  // namespace dmm
