#pragma once

// One test point of a calibration run, as a row of dmm-verify or of the worksheet gives it: the
// verification itself and, with a calibrator uncertainty or a decision rule, the conformity decision
// and the reading limits that agree with it. Both faces call this, so a row means the same in each.
//
// The point's uncertainty is its budget (uncertainty/budget.h): the reference from the typed U_ref and
// its k, the meter's resolution from the typed digit, and repeatability from several readings listed
// in the reading cell (evaluation/reading_list.h), whose mean is the reading checked. The budget's u_c
// and k give conformity its U = k·u_c; a point with only U_ref and k has ν_eff infinite and k = 2.
// With the run's standard (evaluation/run_standard.h) a point with a reference and no typed U_ref takes
// its reference component from the standard's calibrator profile instead; a typed U_ref overrides it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculator/verdict.h"
#include "calculator/verification.h"
#include "conformity/conformity.h"
#include "evaluation/phase.h"
#include "evaluation/run_standard.h"
#include "planning/reading_limits.h"
#include "uncertainty/budget.h"
#include "uncertainty/repeated_readings.h"

namespace dmm {

struct TestPointInput {
    Selection selection;  // the registry's exact labels; resolve typed ones with resolve_selection first
    TypedValues values;
    // Typed like the reference, in the selection's unit; blank when not given. U_ref may also carry a
    // unit of the quantity ("30 µV") or be given in ppm of the reference ("8 ppm"; of the reading when
    // the point has no reference).
    std::string reference_uncertainty;  // U_ref, the calibrator's expanded uncertainty
    std::string coverage_factor;        // k of U_ref; blank: 2
    std::string resolution;             // one digit of the meter's display; may carry its unit ("10 µV")
    // The p of the point's U, as --coverage-probability reads it (evaluation/coverage_probability.h);
    // blank: the defaults'.
    std::string coverage_probability;
    std::string decision_rule;  // blank: the default rule
    std::string statement;      // blank: the default statement
    // Whether the point was measured before or after the meter was adjusted; the evaluation is the same.
    Phase phase = Phase::as_found;
};

// What a run states once for all its points; a point's own text overrides each.
struct DecisionDefaults {
    DecisionRule rule = {};
    Statement statement = Statement::binary;
    std::optional<InTolerancePrior> prior = std::nullopt;       // for the global risks
    double coverage_probability = kDefaultCoverageProbability;  // p of every point's U
    // The calibrator the points are measured with; none: every reference component is typed.
    std::shared_ptr<const RunStandard> standard = nullptr;
};

struct TestPointEvaluation {
    double unit_factor = 1.0;  // from the typed unit to the base unit
    double reading = 0.0;      // base unit, as the engine was given it: the mean of several readings
    std::optional<double> reference;
    AccuracyResult result{};
    DecisionRule rule;
    Statement statement = Statement::binary;
    // A reference uncertainty, a resolution or several readings were given.
    bool has_uncertainty = false;
    // Several readings (base unit): their mean, s and the Type A uncertainty of the mean.
    std::optional<RepeatedReadings> repeated_readings;
    // Where the reference component came from the run's standard: the calibrator range and the period
    // of its profile that were used. None when the row typed its U_ref or had no reference.
    std::optional<std::string> reference_range;
    std::optional<std::string> reference_period;
    // The point's budget, present exactly when it has an uncertainty.
    std::optional<UncertaintyBudget> budget;
    // Present when the point has an uncertainty, a rule other than simple, a non-binary statement or
    // an in-tolerance probability: the engine's verdict is then not the whole answer.
    std::optional<ConformityRecord> conformity;
    // With a reference: the readings that the point's decision passes (the engine's verdict, or the
    // rule's guarded acceptance). None when no reading passes.
    std::optional<ReadingLimits> reading_limits;
    // The point's warnings beyond the engine's: the decision's (a TUR below 4:1, no acceptance zone),
    // then the reading limits' (readings beyond a gap pass too), then the standard's when it served the
    // point past its due date.
    std::vector<std::string> warnings;

    Verdict verdict() const { return verdict_of(result); }
    // The decision under the point's rule and statement; none without a reference or conformity.
    std::optional<Decision> decision() const { return conformity ? conformity->decision : std::nullopt; }
    // Whether the point counts as failed: FAIL, or a decision of FAIL or CONDITIONAL FAIL.
    bool failed() const;
    // 100·|e|/a: the share of the tolerance the measured error uses; none without a reference.
    std::optional<double> percent_of_tolerance() const;
};

// Reads the texts in the order readings (a list only), reference, reading, temperature, frequency,
// reference uncertainty, coverage factor, resolution, coverage probability, decision rule, statement,
// then computes. InvalidValueError with the sentence to show for the first text or value that is
// refused, and with the profile's sentence for a point the standard cannot source (no function, range
// or band holds it, or its temperature lies outside the profile's band without a coefficient): its
// reference component, and so its U, is unknown. `evaluation` keeps
// its storage between calls, for runs of millions of points.
void evaluate_test_point(const TestPointInput& input, const DecisionDefaults& defaults,
                         TestPointEvaluation& evaluation);
TestPointEvaluation evaluate_test_point(const TestPointInput& input, const DecisionDefaults& defaults = {});

}  // namespace dmm
