#include "cli/plan_output.h"

#include <string>
#include <string_view>

#include "specifications/errors.h"
#include "tabular/delimited_row.h"
#include "tabular/text_encoding.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// The columns dmm-verify reads, the reading left empty, then the limits it ignores.
constexpr std::string_view kColumns[] = {"instrument",      "function",       "range",       "unit",
                                         "reference",       "reading",        "temperature", "frequency",
                                         "reading_minimum", "reading_maximum"};

}  // namespace

int run_plan(const PlanOptions& options, OutputBuffer& out, std::FILE* errors) {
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
    header.end();
    // Line 1 is the header, so the points start on line 2, as dmm-verify will number them.
    std::size_t line = 2;
    for (const PlanPoint& point : plan.points) {
        DelimitedRow(out, options.delimiter, options.decimal_comma)
            .field(plan.instrument)
            .field(point.function)
            .field(point.range)
            .field(point.unit)
            .number(point.reference)
            .empty()
            .number(plan.temperature)
            .number(point.frequency)
            .number(point.reading_minimum)
            .number(point.reading_maximum)
            .end();
        for (const std::string& warning : point.warnings)
            std::fprintf(errors, "dmm-verify: plan: note: line %zu: %s\n", line,
                         single_line(warning).c_str());
        ++line;
    }
    out.flush();
    return 0;
}

}  // namespace dmm
