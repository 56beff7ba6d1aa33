#include <algorithm>
#include <optional>
#include <string>

#include "evaluation/conformity_texts.h"
#include "evaluation/phase.h"
#include "evaluation/reported_uncertainty.h"
#include "records/format_writers.h"
#include "specifications/registry.h"
#include "tabular/byte_source.h"
#include "tabular/text_encoding.h"
#include "text/value_text.h"

namespace dmm {
namespace {

// The table's last column: the error message, or the warning lines on one line.
void append_notes(OutputBuffer& out, const RowOutcome& row) {
    if (!row.result()) {
        append_single_line(out, row.error);
        return;
    }
    bool any = !row.result()->warnings.empty();
    if (any) append_single_line(out, row.texts->warnings);
    for (const std::string& warning : point_warnings(row)) {
        out += any ? " • " : "• ";
        append_single_line(out, warning);
        any = true;
    }
}

// Whether the run decides conformity beyond the engine's verdict: a rule, statement or prior other
// than the defaults, a standard (which gives every row with a reference its uncertainty), or a first
// file with columns for uncertainties or rules.
bool conformity_in_use(const DecisionDefaults& decisions, const ColumnLayout& layout) {
    if (decisions.rule.kind != DecisionRuleKind::simple || decisions.statement != Statement::binary ||
        decisions.prior || decisions.standard)
        return true;
    for (const Column column :
         {Column::reference_uncertainty, Column::resolution, Column::decision_rule, Column::statement}) {
        if (layout.position[static_cast<std::size_t>(column)]) return true;
    }
    return false;
}

class TableWriter : public RowWriter {
  public:
    TableWriter(OutputBuffer& out, const DecisionDefaults& decisions) : out_(out), decisions_(decisions) {}

    void begin_input(std::string_view name, bool several, const ColumnLayout& layout,
                     const std::vector<std::string>&) override {
        if (!header_written_) {
            conformity_columns_ = conformity_in_use(decisions_, layout);
            phase_column_ = layout.position[static_cast<std::size_t>(Column::phase)].has_value();
            write_header();
        }
        if (!several) return;
        OutputBuffer& text = out_;
        text += "==> ";
        append_single_line(text, display_name_of_input(name));
        text += " <==\n";
    }

  private:
    void write_header() {
        header_written_ = true;
        // Wide enough for every registered function and range, so the common rows line up; a longer
        // text typed by the user pushes the rest of its line to the right.
        for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
            instrument_width_ = std::max(instrument_width_, display_width(key));
            for (const auto& [function, ranges] : profile.all_specifications) {
                function_width_ = std::max(function_width_, display_width(function));
                for (const auto& entry : ranges)
                    range_width_ = std::max(range_width_, display_width(entry.first));
            }
        }
        OutputBuffer& text = out_;
        append_line_start(text, "POINT", "INSTRUMENT", "FUNCTION", "RANGE", "PHASE", "VERDICT");
        append_padded(text, "MINIMUM", kValueWidth);
        text += kGap;
        append_padded(text, "MAXIMUM", kValueWidth);
        text += kGap;
        if (conformity_columns_) {
            append_padded(text, "ACCEPTANCE MIN", kValueWidth);
            text += kGap;
            append_padded(text, "ACCEPTANCE MAX", kValueWidth);
            text += kGap;
        }
        append_padded(text, "TOTAL ERROR", kTotalWidth);
        text += kGap;
        append_padded(text, "DIFFERENCE", kValueWidth);
        text += kGap;
        if (conformity_columns_) {
            append_padded(text, "TUR", kTurWidth);
            text += kGap;
            append_padded(text, "DECISION", kDecisionWidth);
            text += kGap;
            append_padded(text, "RISK", kRiskWidth);
            text += kGap;
            append_padded(text, "U", kValueWidth);
            text += kGap;
            append_padded(text, "K", kCoverageWidth);
            text += kGap;
            append_padded(text, "ν", kDegreesWidth);
            text += kGap;
        }
        text += "NOTES";
        text += '\n';
        out_.row_done();
    }

  public:
    void write_row(const RowOutcome& row) override {
        OutputBuffer& text = out_;
        const Selection& selection = row.point->selection;
        append_line_start(text, std::to_string(row.number), selection.instrument_key, selection.function,
                          selection.range, row.texts ? phase_text(row.point->phase) : "",
                          verdict_name(row.verdict));
        if (row.texts) {
            append_padded(text, row.texts->minimum, kValueWidth);
            text += kGap;
            append_padded(text, row.texts->maximum, kValueWidth);
            text += kGap;
            if (conformity_columns_) append_acceptance_limits(text, *row.evaluation);
            append_padded(text, row.texts->total_error, kTotalWidth);
            text += kGap;
            append_padded(text, row.result()->difference ? std::string_view(row.texts->difference) : "—",
                          kValueWidth);
            text += kGap;
            if (conformity_columns_) {
                append_decision(text, *row.evaluation);
                append_budget(text, *row.evaluation, selection.unit);
            }
        } else {
            std::size_t blank = 3 * (kValueWidth + kGap.size()) + kTotalWidth + kGap.size();
            if (conformity_columns_) {
                blank += 3 * (kValueWidth + kGap.size()) + kTurWidth + kDecisionWidth + kRiskWidth +
                         kCoverageWidth + kDegreesWidth + 5 * kGap.size();
            }
            append_padded(text, {}, blank);
        }
        append_notes(text, row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        text += '\n';
        out_.row_done();
    }

    void finish(const Tally& tally) override {
        OutputBuffer& text = out_;
        text += "Summary: " + std::to_string(tally.rows()) + (tally.rows() == 1 ? " row, " : " rows, ") +
                outcome_counts_text(tally);
        if (conformity_columns_ || tally.rejected > 0)
            text += "; " + std::to_string(tally.rejected) + " rejected by the decision rule";
        if (tally.unread_inputs > 0) {
            text += "; " + std::to_string(tally.unread_inputs) +
                    (tally.unread_inputs == 1 ? " file" : " files") + " could not be read";
        }
        text += '\n';
        out_.row_done();
    }

  private:
    static constexpr std::size_t kLineWidth = 6;
    static constexpr std::size_t kPhaseWidth = 8;      // "as found"
    static constexpr std::size_t kVerdictWidth = 10;   // "CALCULATED"
    static constexpr std::size_t kValueWidth = 17;     // "-1000.000000000 V"
    static constexpr std::size_t kTotalWidth = 19;     // "± " and a value
    static constexpr std::size_t kTurWidth = 8;        // "123.4:1"
    static constexpr std::size_t kDecisionWidth = 16;  // "CONDITIONAL PASS"
    static constexpr std::size_t kRiskWidth = 10;      // "< 0.0001 %"
    static constexpr std::size_t kCoverageWidth = 5;   // "13.97"
    static constexpr std::size_t kDegreesWidth = 4;    // "1024"
    static constexpr std::string_view kGap = "  ";

    // The references the rule accepts beside the specification's (reading ± tolerance): the two differ
    // by the guard band. A dash without a decision's figures, "none" where nothing is accepted.
    void append_acceptance_limits(OutputBuffer& text, const TestPointEvaluation& evaluation) {
        const std::optional<ConformityRecord>& conformity = evaluation.conformity;
        for (const bool minimum : {true, false}) {
            const std::optional<double>& limit = !conformity ? std::nullopt
                                                 : minimum   ? conformity->acceptance_minimum
                                                             : conformity->acceptance_maximum;
            append_padded(text,
                          limit        ? format_value(*limit, evaluation.result.unit)
                          : conformity ? "none"
                                       : "—",
                          kValueWidth);
            text += kGap;
        }
    }

    // TUR, decision and its specific risk; a dash for what the row does not have.
    void append_decision(OutputBuffer& text, const TestPointEvaluation& evaluation) {
        const std::optional<ConformityRecord>& conformity = evaluation.conformity;
        append_padded(text, conformity ? tur_ratio_text(conformity->tur) : "—", kTurWidth);
        text += kGap;
        const std::optional<Decision> decision = evaluation.decision();
        append_padded(text, decision ? decision_text(*decision) : "—", kDecisionWidth);
        text += kGap;
        const std::optional<double> risk = conformity ? specific_risk(*conformity) : std::nullopt;
        append_padded(text, risk ? risk_percent_text(*risk) : "—", kRiskWidth);
        text += kGap;
    }

    // U to two significant digits in the row's unit, its k, and the ν k was taken at when finite; a
    // dash for what the row does not have.
    void append_budget(OutputBuffer& text, const TestPointEvaluation& evaluation, std::string_view unit) {
        const std::optional<ReportedUncertainty> reported = reported_uncertainty(evaluation);
        if (reported) {
            budget_text_ = reported->expanded_uncertainty;
            budget_text_ += ' ';
            budget_text_ += unit;
        }
        append_padded(text, reported ? std::string_view(budget_text_) : "—", kValueWidth);
        text += kGap;
        append_padded(text, reported ? std::string_view(reported->coverage_factor) : "—", kCoverageWidth);
        text += kGap;
        append_padded(text,
                      reported && !reported->degrees_of_freedom.empty()
                          ? std::string_view(reported->degrees_of_freedom)
                          : "—",
                      kDegreesWidth);
        text += kGap;
    }

    // The phase only when the first file has a phase column.
    void append_line_start(OutputBuffer& text, std::string_view line, std::string_view instrument,
                           std::string_view function, std::string_view range, std::string_view phase,
                           std::string_view verdict) const {
        append_padded(text, {}, kLineWidth - std::min(kLineWidth, line.size()));
        text += line;
        text += kGap;
        append_padded(text, instrument, instrument_width_);
        text += kGap;
        append_padded(text, function, function_width_);
        text += kGap;
        append_padded(text, range, range_width_);
        text += kGap;
        if (phase_column_) {
            append_padded(text, phase, kPhaseWidth);
            text += kGap;
        }
        append_padded(text, verdict, kVerdictWidth);
        text += kGap;
    }

    OutputBuffer& out_;
    const DecisionDefaults decisions_;
    bool header_written_ = false;
    bool conformity_columns_ = false;
    bool phase_column_ = false;
    std::string budget_text_;
    std::size_t instrument_width_ = display_width("INSTRUMENT");
    std::size_t function_width_ = display_width("FUNCTION");
    std::size_t range_width_ = display_width("RANGE");
};

}  // namespace

std::unique_ptr<RowWriter> make_table_writer(OutputBuffer& out, const RecordSettings& settings) {
    return std::make_unique<TableWriter>(out, settings.decisions);
}

}  // namespace dmm
