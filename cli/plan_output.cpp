#include "cli/plan_output.h"

#include <string>
#include <string_view>

#include "cli/standard_option.h"
#include "conformity/conformity.h"
#include "evaluation/plan_point_uncertainty.h"
#include "specifications/errors.h"
#include "tabular/delimited_row.h"
#include "tabular/text_encoding.h"
#include "text/text_format.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// The columns dmm-verify reads, the reading left empty, then the limits it ignores, then the meter's
// resolution, which a run takes into each point's budget.
constexpr std::string_view kColumns[] = {"instrument",      "function",        "range",       "unit",
                                         "reference",       "reading",         "temperature", "frequency",
                                         "reading_minimum", "reading_maximum", "resolution"};
// With a standard: what the point's uncertainty will be, which dmm-verify reads back and ignores, so
// that a run works with the standard of its own day.
constexpr std::string_view kStandardColumns[] = {"calibrator_range", "calibrator_uncertainty",
                                                 "planned_uncertainty", "planned_tur", "plan_flag"};

// The flag of a point: the calibrator cannot source it, or its TUR falls short of the minimum.
std::string plan_flag(const PlanPointUncertainty& planned, double minimum_tur) {
    if (planned.refusal) return "cannot source: " + *planned.refusal;
    if (planned.tur < minimum_tur)
        return "TUR " + tur_number_text(planned.tur) + " below " + format_general(minimum_tur);
    return {};
}

}  // namespace

int run_plan(const PlanOptions& options, OutputBuffer& out, std::FILE* errors) {
    // The standard first: one that cannot serve the plan's date is the whole answer.
    DecisionDefaults defaults;
    if (!options.standard.record_path.empty()) {
        try {
            defaults.standard = load_standard_option(options.standard.record_path,
                                                     options.standard.date.value_or(local_today()));
        } catch (const InvalidValueError& failure) {
            std::fprintf(errors, "dmm-verify: plan: --standard: %s\n", single_line(failure.what()).c_str());
            return 2;
        }
        if (defaults.standard->due.past_due)
            std::fprintf(errors, "dmm-verify: plan: note: %s\n",
                         single_line(defaults.standard->due.message).c_str());
    }

    TestPlan plan;
    try {
        plan = make_test_plan(options.request, kMaxWorksheetRows);
    } catch (const InvalidValueError& failure) {
        std::fprintf(errors, "dmm-verify: plan: %s\n", single_line(failure.what()).c_str());
        return 2;
    }
    for (const std::string& note : plan.notes)
        std::fprintf(errors, "dmm-verify: plan: note: %s\n", single_line(note).c_str());
    if (plan.points.empty()) {
        std::fprintf(errors, "dmm-verify: plan: %s\n", std::string(kEmptyPlanMessage).c_str());
        return 2;
    }

    DelimitedRow header(out, options.delimiter);
    for (const std::string_view column : kColumns) header.field(column);
    if (defaults.standard) {
        for (const std::string_view column : kStandardColumns) header.field(column);
    }
    header.end();
    // Line 1 is the header, so the points start on line 2, as dmm-verify will number them.
    std::size_t line = 2;
    for (const PlanPoint& point : plan.points) {
        DelimitedRow row(out, options.delimiter, options.decimal_comma);
        row.field(plan.instrument)
            .field(point.function)
            .field(point.range)
            .field(point.unit)
            .number(point.reference)
            .empty()
            .number(plan.temperature)
            .number(point.frequency)
            .number(point.reading_minimum)
            .number(point.reading_maximum)
            .number(point.resolution);
        if (defaults.standard) {
            const PlanPointUncertainty planned = plan_point_uncertainty(plan, point, defaults);
            // Range labels come from the lab's profile and the flag may quote them: text, never a formula.
            row.text(planned.calibrator_range).number(planned.calibrator_uncertainty);
            row.number(planned.expanded_uncertainty);
            if (planned.refusal) {
                row.empty();
            } else {
                row.number(tur_number_text(planned.tur));
            }
            row.text(plan_flag(planned, options.minimum_tur));
        }
        row.end();
        for (const std::string& warning : point.warnings)
            std::fprintf(errors, "dmm-verify: plan: note: line %zu: %s\n", line,
                         single_line(warning).c_str());
        ++line;
    }
    out.flush();
    return 0;
}

}  // namespace dmm
