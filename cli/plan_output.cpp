#include "cli/plan_output.h"

#include <string>
#include <string_view>

#include "specifications/errors.h"
#include "tabular/text_encoding.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// The columns dmm-verify reads, the reading left empty, then the limits it ignores.
constexpr std::string_view kColumns[] = {"instrument",      "function",       "range",       "unit",
                                         "reference",       "reading",        "temperature", "frequency",
                                         "reading_minimum", "reading_maximum"};

// A number written with a decimal point, as the plan's texts are, with the decimal comma if asked.
std::string number_text(std::string_view text, bool decimal_comma) {
    std::string shown(text);
    if (decimal_comma) {
        for (char& c : shown) {
            if (c == '.') c = ',';
        }
    }
    return shown;
}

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

    const char delimiter = options.delimiter;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        if (i > 0) out += delimiter;
        out += kColumns[i];
    }
    out += '\n';
    out.row_done();
    // Line 1 is the header, so the points start on line 2, as dmm-verify will number them.
    std::size_t line = 2;
    for (const PlanPoint& point : plan.points) {
        const std::string fields[] = {
            plan.instrument,
            point.function,
            point.range,
            point.unit,
            number_text(point.reference, options.decimal_comma),
            std::string(),
            number_text(plan.temperature, options.decimal_comma),
            number_text(point.frequency, options.decimal_comma),
            number_text(point.reading_minimum, options.decimal_comma),
            number_text(point.reading_maximum, options.decimal_comma),
        };
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i > 0) out += delimiter;
            append_csv_field(out, fields[i], delimiter);
        }
        out += '\n';
        out.row_done();
        for (const std::string& warning : point.warnings)
            std::fprintf(errors, "dmm-verify: plan: note: line %zu: %s\n", line,
                         single_line(warning).c_str());
        ++line;
    }
    out.flush();
    return 0;
}

}  // namespace dmm
