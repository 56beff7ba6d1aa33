#include "records/html_record.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "batch/row_outcome.h"
#include "calculator/number_text.h"
#include "evaluation/conformity_texts.h"
#include "evaluation/phase.h"
#include "evaluation/reading_list.h"
#include "evaluation/reported_uncertainty.h"
#include "planning/decimal_text.h"
#include "planning/display_resolution.h"
#include "planning/printed_limits.h"
#include "records/certificate_labels.h"
#include "records/html_budget_appendix.h"
#include "records/html_certificate.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Printed on white with colour kept, so that the verdicts read the same on paper as on screen.
constexpr std::string_view kStyle = R"css(
@page { size: A4 landscape; margin: 14mm; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; box-sizing: border-box; }
body { font: 13px/1.45 "Helvetica Neue", Arial, "Liberation Sans", sans-serif; color: #1f2328;
       background: #fff; margin: 24px auto; max-width: 1100px; padding: 0 16px; }
header { border-bottom: 2px solid #1f2328; padding-bottom: 10px; margin-bottom: 16px; }
table.title { margin: 0; }
table.title td { padding: 0; border: none; vertical-align: bottom; }
h1 { font-size: 22px; margin: 0 0 2px; }
.instruments { font-size: 15px; margin: 0 0 10px; }
td.overall { font-size: 15px; text-align: right; white-space: nowrap; }
table.fields { width: auto; table-layout: auto; margin: 0; }
th.field, td.field { border: none; background: none; padding: 1px 18px 1px 0; font-size: 13px; }
th.field { font-weight: 600; color: #57606a; white-space: nowrap; }
td.field { white-space: pre-wrap; }
h2 { font-size: 15px; margin: 22px 0 6px; }
table { border-collapse: collapse; width: 100%; margin-bottom: 6px; table-layout: fixed; font-size: 11px; }
th, td { padding: 3px 4px; border-bottom: 1px solid #d0d7de; text-align: left; vertical-align: top; }
th { background: #f3f4f6; font-size: 11px; font-weight: 600; border-bottom: 1px solid #8c959f; }
th.number { text-align: right; }
th.lines { white-space: nowrap; }
td.number { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
td.limits { font-variant-numeric: tabular-nums; overflow-wrap: normal; }
tr.noted td { border-bottom: none; }
tr.notes td { padding-top: 0; }
td.notes { font-size: 12px; color: #424a53; white-space: pre-wrap; overflow-wrap: anywhere; }
td { overflow-wrap: anywhere; }
td.decision { white-space: nowrap; }
.verdict { display: inline-block; padding: 1px 8px; border-radius: 9px; font-size: 11px; font-weight: 700;
           white-space: nowrap; }
.pass { background: #dafbe1; color: #116329; }
.fail { background: #ffebe9; color: #a40e26; }
.conditional { background: #fff1c2; color: #7d4e00; }
.error { background: #e6e8eb; color: #424a53; }
.calculated { background: #ddf4ff; color: #0a3069; }
.tolerance { white-space: nowrap; font-variant-numeric: tabular-nums; }
table.bar { width: 56px; margin: 3px 0 2px; table-layout: auto; }
table.bar td { height: 6px; padding: 0; border: none; font-size: 4px; line-height: 6px; }
td.rest { background-color: #e6e8eb; }
td.fill-pass { background-color: #2da44e; }
td.fill-fail { background-color: #cf222e; }
td.fill-conditional { background-color: #d4a72c; }
td.fill-calculated, td.fill-error { background-color: #8c959f; }
section.rules p, section.summary p { margin: 4px 0; }
.muted { color: #57606a; }
table.budget { width: 100%; margin: 10px 0 14px; break-inside: avoid; page-break-inside: avoid; }
table.budget th.budget-title { background: #fff; color: #1f2328; font-size: 12px; font-weight: 700;
                               border-bottom: 1px solid #1f2328; padding: 6px 6px 4px; }
table.budget tr.total th { background: none; font-size: 12px; font-weight: 600; border-bottom: none;
                           text-align: right; }
table.budget tr.total td { border-bottom: none; font-variant-numeric: tabular-nums; }
table.budget tr.total:last-child th, table.budget tr.total:last-child td { border-bottom: 1px solid #8c959f; }
table.laboratory { margin: 0 0 12px; table-layout: auto; }
table.laboratory td { border: none; padding: 0 12px 0 0; vertical-align: middle; }
img.logo { max-height: 56px; }
.laboratory-name { font-size: 17px; font-weight: 700; }
.laboratory-address, .accreditation { white-space: pre-wrap; color: #424a53; }
p.identity { font-size: 14px; margin: 0 0 10px; }
p.identity b { margin-right: 4px; }
section.statements p, section.statement-of-conformity p { margin: 4px 0; white-space: pre-wrap; }
p.end { margin: 24px 0 0; text-align: center; font-weight: 600; }
@media print { body { margin: 0; max-width: none; padding: 0; } tr, h2 { break-inside: avoid; }
               h2 { break-after: avoid; } }
)css";

Outcome outcome_of(const RecordPoint& point) {
    return outcome_of(point.evaluation ? &*point.evaluation : nullptr);
}

// The page's class of a tone, which the style sheet colours: the badge and the bar's fill.
std::string_view tone_class(Tone tone) {
    constexpr std::string_view kClasses[] = {"pass", "conditional", "fail", "calculated", "error"};
    return kClasses[static_cast<std::size_t>(tone)];
}

std::string_view tone_class(const RecordPoint& point) { return tone_class(tone_of(outcome_of(point))); }

// The run's result in the tone of the point outcome it sums up; an incomplete run is drawn as an error.
Tone tone_of(RunResult result) {
    switch (result) {
        case RunResult::pass:
            return Tone::pass;
        case RunResult::fail:
            return Tone::fail;
        case RunResult::incomplete:
            return Tone::error;
        case RunResult::calculated:
            break;
    }
    return Tone::calculated;
}

using html::element;
using html::formula_in_a_spreadsheet;

// The reading cell. Several readings of one point go one a line, each after its separator: a number
// cell keeps its text on one line, and the list ran into the next column. Their mean, which the point
// was judged by, goes under them.
void reading_cell(std::string& page, std::string_view text, std::string_view mean = {}) {
    if (!lists_readings(text)) {
        element(page, "td", text, "number");
        return;
    }
    page += "<td class=\"number\">";
    if (formula_in_a_spreadsheet(text)) page += "\xE2\x81\xA0";
    for (std::size_t start = 0;;) {
        const std::size_t separator = text.find(kReadingSeparator, start);
        append_html_escaped(page, text.substr(start, separator - start));
        if (separator == std::string_view::npos) break;
        page += kReadingSeparator;
        page += "<br>";
        start = separator + 1;
    }
    if (!mean.empty()) {
        page += "<br><small class=\"muted\">mean ";
        append_html_escaped(page, mean);
        page += "</small>";
    }
    page += "</td>";
}

// The readings that pass, at the display's resolution and rounded inward so that each printed limit
// passes when typed back; the shortest texts for a range without a full-scale value. A sentence goes
// to notes when no reading passes.
std::string reading_limits_text(const RecordPoint& point, std::vector<std::string>& notes) {
    const TestPointEvaluation& evaluation = *point.evaluation;
    if (!evaluation.reference) return "—";
    if (!evaluation.reading_limits) {
        notes.emplace_back("No reading passes for this reference.");
        return "none";
    }
    const ReadingLimits& limits = *evaluation.reading_limits;
    const Selection& selection = point.input.selection;
    const InstrumentProfile& profile = get_instrument_profile(selection.instrument_key);
    const RangeSpecification& range = profile.all_specifications.at(selection.function).at(selection.range);
    if (!range.range_value) {
        return plain_text(decimal_in_unit(limits.minimum, evaluation.unit_factor)) + " to " +
               plain_text(decimal_in_unit(limits.maximum, evaluation.unit_factor));
    }
    if (const std::optional<PrintedLimits> printed =
            print_displayed_reading_limits(limits, profile, range, evaluation.unit_factor)) {
        return printed->minimum + " to " + printed->maximum;
    }
    notes.emplace_back("No reading the display can show passes for this reference.");
    return "none";
}

// A limit in the row's unit: the shortest decimal that reads back to it, cut to ten significant digits
// so that a limit formed by subtraction shows "1.499735", not the "1.4997349999999998" of its double.
std::string limit_text(double base_value, double unit_factor) {
    if (!std::isfinite(base_value)) return format_general(base_value);
    return plain_text(round_to_significant(decimal_in_unit(base_value, unit_factor), 10));
}

// The references that meet the specification, reading ± tolerance, and under them those that the
// decision rule accepts where its guard band makes them narrower; "none" where it accepts nothing.
void limits_cell(std::string& page, const RecordPoint& point) {
    if (!point.evaluation) {
        page += "<td class=\"limits\">—</td>";
        return;
    }
    const TestPointEvaluation& evaluation = *point.evaluation;
    const double factor = evaluation.unit_factor;
    page += "<td class=\"limits\">";
    page += limit_text(evaluation.result.minimum_value, factor) + " to " +
            limit_text(evaluation.result.maximum_value, factor);
    if (const std::optional<ConformityRecord>& conformity = evaluation.conformity;
        conformity && conformity->guard_band != 0.0) {
        page += "<br><small class=\"muted\">accepted:</small><br>";
        if (conformity->acceptance_minimum && conformity->acceptance_maximum) {
            page += limit_text(*conformity->acceptance_minimum, factor) + " to " +
                    limit_text(*conformity->acceptance_maximum, factor);
        } else {
            page += "none";
        }
    }
    page += "</td>";
}

void tolerance_cell(std::string& page, const RecordPoint& point) {
    page += "<td class=\"tolerance\">";
    const std::optional<double> percent =
        point.evaluation ? point.evaluation->percent_of_tolerance() : std::nullopt;
    if (!percent || !std::isfinite(*percent)) {
        page += "—</td>";
        return;
    }
    // The bar is a table of two cells, filled and empty, whose widths a print layout without CSS
    // boxes still honours; it sits above the figure.
    const long filled = std::lround(std::clamp(*percent, 0.0, 100.0));
    page += "<table class=\"bar\" width=\"56\" cellspacing=\"0\" cellpadding=\"0\"><tr>";
    if (filled > 0) {
        page += "<td class=\"fill-";
        page += tone_class(point);
        page += "\" width=\"" + std::to_string(filled) + "%\"></td>";
    }
    if (filled < 100) page += "<td class=\"rest\" width=\"" + std::to_string(100 - filled) + "%\"></td>";
    page += "</tr></table>";
    page += format_fixed(*percent, *percent < 10 ? 1 : 0);
    page += " %</td>";
}

// The specific risk of the decision, named for its kind.
void risk_cell(std::string& page, const std::optional<ConformityRecord>& conformity) {
    const std::optional<double> risk = conformity ? specific_risk(*conformity) : std::nullopt;
    if (!risk) {
        element(page, "td", "—", "number");
        return;
    }
    page += "<td class=\"number\">";
    append_html_escaped(page, risk_percent_text(*risk));
    page += conformity->false_accept_risk ? "<br><small class=\"muted\">false accept</small></td>"
                                          : "<br><small class=\"muted\">false reject</small></td>";
}

// The global false-accept and false-reject risks of the point's process, for the run's in-tolerance
// probability.
void global_risks_cell(std::string& page, const std::optional<ConformityRecord>& conformity) {
    if (!conformity || !conformity->global_false_accept_risk || !conformity->global_false_reject_risk) {
        element(page, "td", "—", "number");
        return;
    }
    page += "<td class=\"number\">";
    append_html_escaped(page, risk_percent_text(*conformity->global_false_accept_risk));
    page += "<small class=\"muted\"> FA</small><br>";
    append_html_escaped(page, risk_percent_text(*conformity->global_false_reject_risk));
    page += "<small class=\"muted\"> FR</small></td>";
}

// U to two significant digits in the point's unit, with its k and, when finite, the ν k was taken at
// on lines below; a dash without a budget.
void uncertainty_cell(std::string& page, const RecordPoint& point) {
    const std::optional<ReportedUncertainty> reported =
        point.evaluation ? reported_uncertainty(*point.evaluation) : std::nullopt;
    if (!reported) {
        element(page, "td", "—", "number");
        return;
    }
    page += "<td class=\"number\">";
    append_html_escaped(page, reported->expanded_uncertainty + " " + point.input.selection.unit);
    page += "<br><small class=\"muted\">k = ";
    page += reported->coverage_factor;
    if (!reported->degrees_of_freedom.empty()) {
        page += "<br>ν = ";
        page += reported->degrees_of_freedom;
    }
    page += "</small></td>";
}

struct Columns {
    bool several_sources;
    bool conformity;    // TUR, risk and U with its k
    bool global_risks;  // with an in-tolerance probability
    bool phases;        // a point was measured as left: every evaluated point names its phase

    int count() const { return 9 + (conformity ? 3 : 0) + (global_risks ? 1 : 0); }
};

// The reference as typed and, for an AC point, its frequency under it: the points of one range at
// several frequencies are told apart where they are listed.
void reference_cell(std::string& page, const RecordPoint& point) {
    const bool has_reference = point.evaluation && point.evaluation->reference;
    const std::string& frequency = point.input.values.frequency;
    if (is_blank(frequency)) {
        element(page, "td", has_reference ? std::string_view(point.input.values.reference) : "—", "number");
        return;
    }
    page += "<td class=\"number\">";
    if (has_reference) {
        if (formula_in_a_spreadsheet(point.input.values.reference)) page += "\xE2\x81\xA0";
        append_html_escaped(page, point.input.values.reference);
    } else {
        page += "—";
    }
    page += "<br><small class=\"muted\">";
    append_html_escaped(page, frequency);
    page += " Hz</small></td>";
}

// The error, reading − reference (the mean of several readings), with the tolerance ± under it, each
// with the unit; a dash for what the point does not have.
void error_cell(std::string& page, const RecordPoint& point) {
    if (!point.evaluation) {
        element(page, "td", "—", "number");
        return;
    }
    const TestPointEvaluation& evaluation = *point.evaluation;
    const std::string& unit = point.input.selection.unit;
    page += "<td class=\"number\">";
    if (const std::optional<ReportedUncertainty> reported = reported_uncertainty(evaluation);
        reported && evaluation.result.difference) {
        // Rounded to the last digit of U, as the uncertainty it is stated with.
        append_html_escaped(
            page, (*evaluation.result.difference > 0 ? "+" : "") + reported->difference + " " + unit);
    } else if (evaluation.result.difference) {
        const double difference = *evaluation.result.difference;
        append_html_escaped(
            page, (difference > 0 ? "+" : "") + limit_text(difference, evaluation.unit_factor) + " " + unit);
    } else {
        page += "—";
    }
    page += "<br><small class=\"muted\">± ";
    append_html_escaped(page, limit_text(evaluation.result.total_error, evaluation.unit_factor) + " " + unit);
    page += "</small></td>";
}

// The reading as typed, with the mean of several.
void reading_and_mean_cell(std::string& page, const RecordPoint& point) {
    const TestPointEvaluation* evaluation = point.evaluation ? &*point.evaluation : nullptr;
    reading_cell(page, point.input.values.reading,
                 evaluation && evaluation->repeated_readings
                     ? limit_text(evaluation->reading, evaluation->unit_factor)
                     : std::string());
}

void point_row(std::string& page, const RecordPoint& point, const Columns& columns) {
    std::vector<std::string> notes;
    std::string limits = "—";
    if (point.evaluation) {
        const TestPointEvaluation& evaluation = *point.evaluation;
        limits = reading_limits_text(point, notes);
        notes.insert(notes.begin(), evaluation.warnings.begin(), evaluation.warnings.end());
        notes.insert(notes.begin(), evaluation.result.warnings.begin(), evaluation.result.warnings.end());
    } else {
        notes.push_back(point.error);
    }
    // The notes take a row of their own under the point's, as wide as the table: sentences need the
    // room that the figures' columns cannot spare on a landscape page.
    page += notes.empty() ? "<tr>" : "<tr class=\"noted\">";
    page += "<td class=\"number\">";
    page += std::to_string(point.number);
    if (columns.several_sources) {
        page += "<br><span class=\"muted\">";
        append_html_escaped(page, point.source);
        page += "</span>";
    }
    if (columns.phases && point.evaluation) {
        page += "<br><small class=\"muted\">";
        page += phase_text(point.input.phase);
        page += "</small>";
    }
    page += "</td>";
    reference_cell(page, point);
    reading_and_mean_cell(page, point);
    element(page, "td", point.input.selection.unit);
    error_cell(page, point);
    limits_cell(page, point);
    element(page, "td", limits, "limits");
    page += "<td class=\"decision\"><span class=\"verdict ";
    page += tone_class(point);
    page += "\">";
    append_html_escaped(page, outcome_name(outcome_of(point)));
    page += "</span></td>";
    const std::optional<ConformityRecord>& conformity =
        point.evaluation ? point.evaluation->conformity : std::nullopt;
    if (columns.conformity) {
        element(page, "td", conformity ? tur_ratio_text(conformity->tur) : "—", "number");
        risk_cell(page, conformity);
        uncertainty_cell(page, point);
    }
    if (columns.global_risks) global_risks_cell(page, conformity);
    tolerance_cell(page, point);
    page += "</tr>\n";
    if (notes.empty()) return;
    page += "<tr class=\"notes\"><td></td><td class=\"notes\" colspan=\"";
    page += std::to_string(columns.count() - 1);
    page += "\">";
    append_html_escaped(page, join(notes, "\n"));
    page += "</td></tr>\n";
}

struct Group {
    std::string heading;
    std::vector<const RecordPoint*> points;
};

std::vector<Group> groups_of(const CalibrationRecord& record) {
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> index;
    for (const RecordPoint& point : record.points) {
        const Selection& selection = point.input.selection;
        std::string key = selection.instrument_key + '\x1f' + selection.function + '\x1f' + selection.range;
        const auto [found, added] = index.try_emplace(std::move(key), groups.size());
        if (added) {
            const std::string& instrument = point.evaluation
                                                ? point.evaluation->result.instrument_display_name
                                                : selection.instrument_key;
            groups.push_back({instrument + " · " + selection.function + " · " + selection.range, {}});
        }
        groups[found->second].points.push_back(&point);
    }
    return groups;
}

std::string plural(std::size_t count, std::string_view one, std::string_view several) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : several);
}

// The instruments, sources and rules the points name, each once in the order they first appear.
struct RecordContents {
    std::vector<std::string> instruments;
    std::vector<std::pair<DecisionRule, Statement>> rules;
    std::vector<std::string_view> sources;
};

RecordContents contents_of(const CalibrationRecord& record) {
    RecordContents contents;
    for (const RecordPoint& point : record.points) {
        if (std::find(contents.sources.begin(), contents.sources.end(), point.source) ==
            contents.sources.end())
            contents.sources.push_back(point.source);
        if (!point.evaluation) continue;
        const TestPointEvaluation& evaluation = *point.evaluation;
        const std::string& name = evaluation.result.instrument_display_name;
        if (std::find(contents.instruments.begin(), contents.instruments.end(), name) ==
            contents.instruments.end())
            contents.instruments.push_back(name);
        const std::pair<DecisionRule, Statement> rule{evaluation.rule, evaluation.statement};
        if (std::find(contents.rules.begin(), contents.rules.end(), rule) == contents.rules.end())
            contents.rules.push_back(rule);
    }
    return contents;
}

// The labels of the fields that stand under a certificate's title, in that order.
constexpr std::string_view kIdentityLabels[] = {kCertificateNumberLabel, kIssueDateLabel, kApprovedByLabel};

bool is_identity(std::string_view label) {
    return std::find(std::begin(kIdentityLabels), std::end(kIdentityLabels), label) !=
           std::end(kIdentityLabels);
}

// A certificate's number, date of issue and approver, on one line under the title.
void append_identity(std::string& page, const CalibrationRecord& record) {
    bool any = false;
    for (const std::string_view label : kIdentityLabels) {
        for (const auto& [key, value] : record.fields) {
            if (key != label || value.empty()) continue;
            page += any ? " · " : "<p class=\"identity\">";
            any = true;
            append_html_escaped(page, key);
            page += ' ';
            element(page, "b", value);
        }
    }
    if (any) page += "</p>\n";
}

// The document's head, and the page's header: the laboratory issuing a certificate, the title with
// the run's result, the certificate's identity, the instruments and the header fields.
void append_header(std::string& page, const CalibrationRecord& record, const Tally& tally,
                   const std::vector<std::string>& instruments) {
    // A record that names its laboratory or number is a certificate, unless its caller titled it.
    const std::string_view title = is_certificate(record) && record.title == CalibrationRecord{}.title
                                       ? std::string_view("Calibration certificate")
                                       : std::string_view(record.title);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    append_html_escaped(page, title);
    page += "</title>\n<style>";
    page += kStyle;
    page += "</style>\n</head>\n<body>\n<header>\n";
    if (record.lab) append_laboratory(page, *record.lab);

    const RunResult overall = run_result(tally, record.every_point_verifies);
    // A table rather than a float, so that the result stays beside the title in a print layout too.
    page += "<table class=\"title\" width=\"100%\"><tr><td>";
    element(page, "h1", title);
    page += "</td><td class=\"overall\" align=\"right\">Result: <span class=\"verdict ";
    page += tone_class(tone_of(overall));
    page += "\">";
    page += run_result_name(overall);
    page += "</span></td></tr></table>\n";
    append_identity(page, record);
    if (!instruments.empty()) {
        element(page, "p", join(instruments, ", "), "instruments");
        page += '\n';
    }
    const bool any_field = std::any_of(record.fields.begin(), record.fields.end(),
                                       [](const auto& field) { return !is_identity(field.first); });
    if (any_field) {
        page += "<table class=\"fields\">\n";
        for (const auto& [key, value] : record.fields) {
            if (is_identity(key)) continue;
            page += "<tr>";
            element(page, "th", key, "field");
            element(page, "td", value, "field");
            page += "</tr>\n";
        }
        page += "</table>\n";
    }
    page += "</header>\n";
}

// TUR and risk columns in every table once any point has an uncertainty or a guarded rule, and the
// global risks once any point has them, so that the tables of one record line up.
Columns columns_of(const CalibrationRecord& record, const RecordContents& contents) {
    return Columns{
        .several_sources = contents.sources.size() > 1,
        .conformity =
            std::any_of(record.points.begin(), record.points.end(),
                        [](const RecordPoint& p) { return p.evaluation && p.evaluation->conformity; }),
        .global_risks = std::any_of(record.points.begin(), record.points.end(),
                                    [](const RecordPoint& p) {
                                        return p.evaluation && p.evaluation->conformity &&
                                               p.evaluation->conformity->global_false_accept_risk;
                                    }),
        .phases =
            std::any_of(record.points.begin(), record.points.end(),
                        [](const RecordPoint& p) { return p.evaluation && p.input.phase == Phase::as_left; }),
    };
}

// One table of points for each instrument, function and range.
void append_point_tables(std::string& page, const CalibrationRecord& record, const Columns& columns) {
    for (const Group& group : groups_of(record)) {
        page += "<section>\n";
        element(page, "h2", group.heading);
        // Each column's share of the table's width, from the widths of the columns it has, as the
        // headings' widths: a browser's fixed layout and the print layout both honour them.
        struct Heading {
            std::string_view title;
            int width;  // in shares of the table
            bool number;
            bool Columns::*shown;  // the column is there when this is set; always when none
        };
        constexpr Heading kHeadings[] = {{"Point", 5, true, nullptr},
                                         {"Reference", 7, true, nullptr},
                                         {"Reading", 8, true, nullptr},
                                         {"Unit", 4, false, nullptr},
                                         {"Error ± tolerance", 11, true, nullptr},
                                         {"Specification limits", 11, false, nullptr},
                                         {"Acceptable<br>readings", 8, false, nullptr},
                                         {"Decision", 12, false, nullptr},
                                         {"TUR", 4, true, &Columns::conformity},
                                         {"Risk", 7, true, &Columns::conformity},
                                         {"U (k)", 7, true, &Columns::conformity},
                                         {"Global risks", 7, true, &Columns::global_risks},
                                         // Its lines set, so that the last column, which a print layout
                                         // gives what the others leave, never breaks a word.
                                         {"% of<br>tolerance", 9, false, nullptr}};
        const auto shown = [&columns](const Heading& heading) {
            return heading.shown == nullptr || columns.*heading.shown;
        };
        int total = 0;
        for (const Heading& heading : kHeadings) total += shown(heading) ? heading.width : 0;
        page += "\n<table width=\"100%\">\n<thead><tr>";
        for (const Heading& heading : kHeadings) {
            if (!shown(heading)) continue;
            // Whole percents, rounded down so that they never add up to more than the table: the print
            // layout reads no fraction of one, and starves the last column of what the others overdraw.
            const bool lines = heading.title.find("<br>") != std::string_view::npos;
            page += heading.number ? "<th class=\"number\" width=\""
                    : lines        ? "<th class=\"lines\" width=\""
                                   : "<th width=\"";
            page += std::to_string(100 * heading.width / total);
            page += "%\">";
            page += heading.title;
            page += "</th>";
        }
        page += "</tr></thead>\n<tbody>\n";
        for (const RecordPoint* point : group.points) point_row(page, *point, columns);
        page += "</tbody>\n</table>\n</section>\n";
    }
}

// The decision rules used, each with its sentence, the in-tolerance probability and what the columns
// mean; nothing when no point was evaluated.
void append_rules(std::string& page, const CalibrationRecord& record, const RecordContents& contents,
                  const Columns& columns) {
    const std::vector<std::pair<DecisionRule, Statement>>& rules = contents.rules;
    if (!rules.empty()) {
        page += "<section class=\"rules\">\n<h2>";
        page += rules.size() == 1 ? "Decision rule" : "Decision rules";
        page += "</h2>\n";
        for (const auto& [rule, statement] : rules) {
            page += "<p><b>";
            append_html_escaped(page, decision_rule_text(rule));
            page += "</b>, ";
            append_html_escaped(page, statement_text(statement));
            page += " statement: ";
            append_html_escaped(page, decision_rule_explanation(rule));
            page += "</p>\n";
        }
        if (record.in_tolerance_probability) {
            page += "<p><b>In-tolerance probability ";
            page += format_general(*record.in_tolerance_probability);
            page +=
                "</b>: the share of the meters presented for calibration taken to be within their "
                "tolerance, from which each point's global risks follow.</p>\n";
        }
        page += "<p class=\"muted\">Point: the point's number in its worksheet or file";
        if (columns.phases) page += ", and whether it was measured as found or, after adjustment, as left";
        page +=
            ". Specification limits: "
            "the references"
            " within reading ± the total permissible error (the specification), and below them, where the"
            " rule's guard band narrows them, the references it accepts. Acceptable readings: the readings"
            " that pass for the reference, at the display's resolution. % of tolerance: |reading −"
            " reference| as a share of the total permissible error.";
        if (columns.conformity) {
            page +=
                " TUR: the total permissible error over the expanded uncertainty of the measurement."
                " Risk: the probability that the decision is wrong, false accept for an accepted reading"
                " and false reject for a rejected one. U (k): the expanded uncertainty of the measurement"
                " to two significant digits, its coverage factor k and the degrees of freedom ν that k"
                " was taken at where they are finite.";
        }
        if (columns.global_risks) {
            page +=
                " Global risks: over all the meters calibrated this way, the probability that one out of"
                " tolerance is accepted (FA) and that one within tolerance is rejected (FR).";
        }
        page += "</p>\n</section>\n";
    }
}

// The counts of what the tables show, as the tally of the run gives them.
void append_summary(std::string& page, const CalibrationRecord& record, const Tally& tally) {
    page += "<section class=\"summary\">\n<h2>Summary</h2>\n<p>";
    page += plural(record.points.size(), "point", "points") + ": " + outcome_counts_text(tally) + ".";
    page += "</p>\n";
    if (tally.decided > 0) {
        page += "<p>Decision rule: " + std::to_string(tally.decided - tally.rejected) + " accepted, " +
                std::to_string(tally.rejected) + " rejected.</p>\n";
    }
    if (record.unread_sources > 0) {
        page += "<p>" + plural(record.unread_sources, "file", "files") + " could not be read.</p>\n";
    }
    page += "</section>\n";
}

}  // namespace

std::string html_record(const CalibrationRecord& record, const Tally& tally) {
    const RecordContents contents = contents_of(record);
    const Columns columns = columns_of(record, contents);
    std::string page;
    page.reserve(4096 + 2500 * record.points.size());
    append_header(page, record, tally, contents.instruments);
    append_point_tables(page, record, columns);
    append_rules(page, record, contents, columns);
    append_decision_rule_statement(page, record, contents.rules, tally);
    append_summary(page, record, tally);
    append_laboratory_statements(page, record);
    append_budget_appendix(page, record);
    append_end_mark(page, record);
    page += "</body>\n</html>\n";
    return page;
}

std::string html_record(const CalibrationRecord& record) {
    Tally tally;
    tally.unread_inputs = record.unread_sources;
    for (const RecordPoint& point : record.points)
        tally.count(point.evaluation ? &*point.evaluation : nullptr);
    return html_record(record, tally);
}

}  // namespace dmm
