#include "evaluation/plan_point_uncertainty.h"

#include "evaluation/reported_uncertainty.h"
#include "planning/decimal_text.h"
#include "specifications/errors.h"

namespace dmm {

PlanPointUncertainty plan_point_uncertainty(const TestPlan& plan, const PlanPoint& point,
                                            const DecisionDefaults& defaults) {
    TestPointInput input;
    input.selection = {plan.instrument, point.function, point.range, point.unit};
    input.values.reference = point.reference;
    input.values.reading = point.reference;
    input.values.temperature = plan.temperature;
    input.values.frequency = point.frequency;
    input.resolution = point.resolution;

    // The plan built the point from what the engine accepts, so what is refused here is the standard's:
    // no function, range or band of the calibrator holds it, or the temperature lies outside its band.
    PlanPointUncertainty planned;
    TestPointEvaluation evaluation;
    try {
        evaluate_test_point(input, defaults, evaluation);
    } catch (const InvalidValueError& refusal) {
        planned.refusal = refusal.what();
        return planned;
    }
    const double factor = evaluation.unit_factor;
    if (evaluation.reference_range) planned.calibrator_range = *evaluation.reference_range;
    if (evaluation.budget) {
        for (const BudgetLine& line : evaluation.budget->lines) {
            if (line.component.source == ComponentSource::reference)
                planned.calibrator_uncertainty =
                    plain_text(round_to_significant(decimal_in_unit(line.component.value, factor), 2));
        }
    }
    if (const std::optional<ReportedUncertainty> reported = reported_uncertainty(evaluation))
        planned.expanded_uncertainty = reported->expanded_uncertainty;
    if (evaluation.conformity) planned.tur = evaluation.conformity->tur;
    return planned;
}

}  // namespace dmm
