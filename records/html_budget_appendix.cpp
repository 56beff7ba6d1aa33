#include "records/html_budget_appendix.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "evaluation/reported_uncertainty.h"
#include "planning/decimal_text.h"
#include "records/html_element.h"
#include "text/text_format.h"

namespace dmm {
namespace {

using html::element;

constexpr int kColumns = 8;

// Four significant digits: enough to follow the arithmetic from line to line, few enough to read.
// The unrounded values are in jsonl.
std::string four_digits(double value) {
    return compact_text(round_to_significant(shortest_decimal(value), 4));
}

std::string quantity_text(double base_value, double unit_factor, std::string_view unit) {
    std::string text = compact_text(round_to_significant(decimal_in_unit(base_value, unit_factor), 4));
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

std::string degrees_text(double degrees_of_freedom) {
    return std::isinf(degrees_of_freedom) ? "∞" : four_digits(degrees_of_freedom);
}

// ν_eff to two decimals, cut rather than rounded: 18.9987 shows as 18.99 beside the 18 that k was
// taken at, not as a 19.00 that seems to contradict it. A value within 1e-9 under a whole number is
// that number, as the budget counts it.
std::string effective_degrees_text(double effective_degrees_of_freedom) {
    if (std::isinf(effective_degrees_of_freedom)) return "∞";
    return format_fixed(std::floor((effective_degrees_of_freedom + 1e-9) * 100.0) / 100.0, 2);
}

std::string divisor_text(const BudgetLine& line) {
    switch (line.component.distribution) {
        case Distribution::rectangular:
            return "√3";
        case Distribution::triangular:
            return "√6";
        case Distribution::u_shaped:
            return "√2";
        case Distribution::normal:
            break;
    }
    return four_digits(line.divisor);
}

std::string distribution_text(const UncertaintyComponent& component) {
    std::string text = distribution_name(component.distribution);
    if (component.distribution == Distribution::normal && component.confidence_level != 0.0)
        text += " (" + format_general(component.confidence_level * 100.0) + " %)";
    return text;
}

// The share of u_c² that a line contributes, in per cent; a dash when u_c is zero.
std::string share_text(double contribution, double combined) {
    if (!(combined > 0.0)) return "—";
    const double ratio = contribution / combined;
    return format_fixed(100.0 * ratio * ratio, 1) + " %";
}

// How k was found, in words.
std::string coverage_text(const UncertaintyBudget& budget, const std::string& coverage_factor) {
    const std::string probability = "p = " + format_general(budget.coverage_probability * 100.0) + " %";
    switch (budget.basis) {
        case CoverageBasis::normal:
            return coverage_factor + " (normal distribution, " + probability + ")";
        case CoverageBasis::student_t:
            return coverage_factor +
                   " (Student's t at ν = " + format_fixed(budget.degrees_of_freedom_used, 0) + ", " +
                   probability + ")";
        case CoverageBasis::rectangular_dominant:
            break;
    }
    return coverage_factor + " (one rectangular component dominates, " + probability + ")";
}

// The point's number (and its file when the record has several), instrument, function, range and the
// reference as typed, or the reading where there is none.
std::string title_of(const RecordPoint& point, bool several_sources) {
    const TestPointEvaluation& evaluation = *point.evaluation;
    const Selection& selection = point.input.selection;
    std::string title = "Point " + std::to_string(point.number);
    if (several_sources) title += " of " + point.source;
    title += " — " + evaluation.result.instrument_display_name + " · " + selection.function + " · " +
             selection.range + " · ";
    title += evaluation.reference ? "reference " + point.input.values.reference
                                  : "reading " + point.input.values.reading;
    if (!selection.unit.empty()) title += " " + selection.unit;
    return title;
}

// A row under the components: a fixed label (markup) and its value (text).
void summary_row(std::string& page, std::string_view label_markup, std::string_view value) {
    page += "<tr class=\"total\"><th colspan=\"5\">";
    page += label_markup;
    page += "</th><td colspan=\"3\">";
    append_html_escaped(page, value);
    page += "</td></tr>\n";
}

void budget_table(std::string& page, const RecordPoint& point, bool several_sources) {
    const TestPointEvaluation& evaluation = *point.evaluation;
    const UncertaintyBudget& budget = *evaluation.budget;
    const double factor = evaluation.unit_factor;
    const std::string& unit = point.input.selection.unit;

    // The title is the table's first header row: a print layout keeps it with the table and repeats it
    // on the next page when the table does not fit on one.
    page += "<table class=\"budget\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n<thead><tr>";
    page += "<th colspan=\"" + std::to_string(kColumns) + "\" class=\"budget-title\">";
    append_html_escaped(page, title_of(point, several_sources));
    page += "</th></tr>\n<tr>";
    struct Heading {
        std::string_view title;
        int percent;
        bool number;
    };
    constexpr Heading kHeadings[] = {{"Component", 22, false},    {"Value", 12, true},
                                     {"Distribution", 14, false}, {"Divisor", 8, true},
                                     {"Sensitivity", 9, true},    {"u<sub>i</sub>", 13, true},
                                     {"ν<sub>i</sub>", 8, true},  {"Share of u<sub>c</sub>²", 14, true}};
    for (const Heading& heading : kHeadings) {
        page += heading.number ? "<th class=\"number\" width=\"" : "<th width=\"";
        page += std::to_string(heading.percent);
        page += "%\">";
        page += heading.title;
        page += "</th>";
    }
    page += "</tr></thead>\n<tbody>\n";
    for (const BudgetLine& line : budget.lines) {
        page += "<tr>";
        element(page, "td", component_name(line.component));
        element(page, "td", quantity_text(line.component.value, factor, unit), "number");
        element(page, "td", distribution_text(line.component));
        element(page, "td", divisor_text(line), "number");
        element(page, "td", four_digits(line.component.sensitivity), "number");
        element(page, "td", quantity_text(line.standard_uncertainty, factor, unit), "number");
        element(page, "td", degrees_text(line.degrees_of_freedom), "number");
        element(page, "td", share_text(line.contribution, budget.combined_standard_uncertainty), "number");
        page += "</tr>\n";
    }
    summary_row(page, "Combined standard uncertainty u<sub>c</sub>",
                quantity_text(budget.combined_standard_uncertainty, factor, unit));
    std::string degrees = effective_degrees_text(budget.effective_degrees_of_freedom);
    if (!std::isinf(budget.degrees_of_freedom_used))
        degrees += "; k taken at ν = " + format_fixed(budget.degrees_of_freedom_used, 0);
    summary_row(page, "Effective degrees of freedom ν<sub>eff</sub>", degrees);
    const std::optional<ReportedUncertainty> reported = reported_uncertainty(evaluation);
    summary_row(page, "Coverage factor k", coverage_text(budget, reported->coverage_factor));
    std::string expanded = reported->expanded_uncertainty;
    if (!unit.empty()) expanded += " " + unit;
    summary_row(page, "Expanded uncertainty U = k·u<sub>c</sub>", expanded);
    page += "</tbody>\n</table>\n";
}

}  // namespace

void append_budget_appendix(std::string& page, const CalibrationRecord& record) {
    const auto has_budget = [](const RecordPoint& point) {
        return point.evaluation && point.evaluation->budget;
    };
    if (std::none_of(record.points.begin(), record.points.end(), has_budget)) return;
    const bool several_sources =
        std::any_of(record.points.begin(), record.points.end(),
                    [&](const RecordPoint& point) { return point.source != record.points.front().source; });
    page +=
        "<section class=\"appendix\">\n<h2>Appendix: uncertainty budgets</h2>\n"
        "<p class=\"muted\">The uncertainty budget of each point with an uncertainty, in its order in its "
        "worksheet or file. Each component's standard uncertainty u<sub>i</sub> is its value over the "
        "divisor of its distribution; the components combine as the root sum of squares of "
        "sensitivity × u<sub>i</sub> to u<sub>c</sub>, and their degrees of freedom ν<sub>i</sub> to "
        "ν<sub>eff</sub> (Welch–Satterthwaite). Values are shown to four significant digits and U as the "
        "points table reports it.</p>\n";
    for (const RecordPoint& point : record.points)
        if (has_budget(point)) budget_table(page, point, several_sources);
    page += "</section>\n";
}

}  // namespace dmm
