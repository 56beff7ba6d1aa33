/*
 * Evaluates worksheet rows by way of their file form: header and row become the cells of a
 * worksheet file, read_row turns these into a test point, and evaluate_test_point computes it
 * under the header's decision options. Refusals travel as InvalidValueError until
 * evaluate_worksheet_row makes them the result's error. The display digit is found through the
 * same test point, so it follows the same label rules.
 */
#include "worksheet/worksheet.h"

#include "batch/columns.h"
#include "calculator/number_text.h"
#include "conformity/risk.h"
#include "evaluation/coverage_probability.h"
#include "planning/display_resolution.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
DecisionDefaults worksheet_decisions(const WorksheetHeader& header) {
    DecisionDefaults decisions;
    // Each blank field leaves its member of DecisionDefaults untouched, so the default there
    // applies.
    if (!is_blank(header.decision_rule)) decisions.rule = parse_decision_rule(header.decision_rule);
    if (!is_blank(header.statement)) decisions.statement = parse_statement(header.statement);
    if (!is_blank(header.coverage_probability))
        decisions.coverage_probability = parse_coverage_probability(header.coverage_probability);
    if (!is_blank(header.in_tolerance_probability)) {
        decisions.prior =
            in_tolerance_prior(parse_number(header.in_tolerance_probability, "in-tolerance probability"));
    }
    return decisions;
}

TestPointInput test_point_of(const WorksheetHeader& header, const WorksheetRow& row) {
    // The very reading of dmm-verify, cell by cell: trimmed labels resolved, the default unit, the
    // nominal temperature for a blank one. The labels' resolutions are kept per thread: a worksheet
    // repeats a few combinations of labels over hundreds of rows, and they resolve the same every time.
    thread_local DefaultUnits default_units;
    TestPointInput point;
    // The cells are views into header and row and must stand in the layout's column order, as
    // read_row finds them by position.
    read_row(worksheet_file_layout(), worksheet_file_cells(header, row), default_units, point);
    return point;
}

WorksheetRowResult evaluate_worksheet_row(const WorksheetHeader& header, const WorksheetRow& row,
                                          const WorksheetStandard& standard) {
    WorksheetRowResult result;
    try {
        // The header and the labels are read before the blank test below, so a bad decision rule
        // refuses even a row with nothing typed.
        DecisionDefaults decisions = worksheet_decisions(header);
        decisions.standard = standard.standard;
        TestPointInput point = test_point_of(header, row);
        // Nothing typed yet: the labels and the header are checked, there is nothing to compute.
        if (is_blank(row.reference) && is_blank(row.reading)) return result;
        if (!standard.problem.empty() && !is_blank(row.reference) && is_blank(row.reference_uncertainty))
            throw InvalidValueError(standard.problem);

        result.measured = !is_blank(row.reading);
        // The reference is present here, since a row with both cells blank has already returned.
        if (!result.measured) point.values.reading = point.values.reference;
        TestPointEvaluation evaluation = evaluate_test_point(point, decisions);
        if (evaluation.reading_limits) {
            const InstrumentProfile& profile = get_instrument_profile(point.selection.instrument_key);
            const RangeSpecification& range =
                profile.all_specifications.at(point.selection.function).at(point.selection.range);
            // Caught apart from the outer handler, so that the evaluation is kept and
            // printed_limits alone stays unset.
            try {
                result.printed_limits = print_displayed_reading_limits(*evaluation.reading_limits, profile,
                                                                       range, evaluation.unit_factor);
            } catch (const DataDefectError&) {
                // Limits beyond every count the display has: no displayed reading passes.
            }
        }
        result.evaluation = std::move(evaluation);
    } catch (const InvalidValueError& refusal) {
        // The reset drops measured and whatever else was set before the throw, so a refused row
        // carries nothing but its sentence.
        result = WorksheetRowResult{};
        result.error = refusal.what();
    }
    return result;
}

std::string row_display_digit(const WorksheetHeader& header, const WorksheetRow& row) {
    try {
        return display_digit_of(test_point_of(header, row).selection);
    } catch (const InvalidValueError&) {
        return {};  // labels that name nothing registered
    }
}

void follow_display_digit(const WorksheetHeader& header, const WorksheetRow& before, WorksheetRow& after) {
    if (before.function == after.function && before.range == after.range && before.unit == after.unit) return;
    if (after.resolution != before.resolution || before.resolution.empty()) return;
    // With "0.001" as the display digit of the old range and "0.01" of the new one, an untouched
    // "0.001" becomes "0.01". New labels that name nothing registered clear the digit.
    if (before.resolution == row_display_digit(header, before))
        after.resolution = row_display_digit(header, after);
}

std::vector<WorksheetRow> rows_of_plan(const TestPlan& plan) {
    std::vector<WorksheetRow> rows;
    rows.reserve(plan.points.size());
    for (const PlanPoint& point : plan.points) {
        // Cells a plan does not give keep their defaults: no uncertainty, no coverage factor, no
        // crest factor, phase as found.
        WorksheetRow& row = rows.emplace_back();
        row.function = point.function;
        row.range = point.range;
        row.unit = point.unit;
        row.reference = point.reference;
        row.resolution = point.resolution;
        row.frequency = point.frequency;
    }
    return rows;
}

}  // namespace dmm
