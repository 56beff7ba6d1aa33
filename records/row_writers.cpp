#include "records/row_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "calculator/number_text.h"
#include "evaluation/conformity_texts.h"
#include "planning/decimal_text.h"
#include "records/html_record.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "tabular/byte_source.h"
#include "tabular/text_encoding.h"
#include "text/value_text.h"

namespace dmm {
namespace {

// The style names the window gave its status banner when the jsonl format was introduced. Readers key on
// this field, so it keeps these texts whatever names the window's style sheet uses later.
std::string_view status_object_name_field(Verdict verdict) {
    constexpr std::string_view kNames[] = {"PassResult", "FailResult", "WaitingResult", "WaitingResult"};
    return kNames[static_cast<int>(verdict)];
}

void append_count(OutputBuffer& out, std::size_t count) {
    char* const buffer = out.reserve(24);
    out.commit(std::to_chars(buffer, buffer + 24, count).ptr);
}

// The point's own warnings (its decision's, its reading limits'), which every format lists after the
// engine's.
const std::vector<std::string>& point_warnings(const RowOutcome& row) {
    static const std::vector<std::string> kNone;
    return row.evaluation ? row.evaluation->warnings : kNone;
}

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
// than the defaults, or a first file with columns for uncertainties or rules.
bool conformity_in_use(const DecisionDefaults& decisions, const ColumnLayout& layout) {
    if (decisions.rule.kind != DecisionRuleKind::simple || decisions.statement != Statement::binary ||
        decisions.prior)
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

    void begin_input(std::string_view name, bool several, const ColumnLayout& layout) override {
        if (!header_written_) {
            conformity_columns_ = conformity_in_use(decisions_, layout);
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
        append_line_start(text, "POINT", "INSTRUMENT", "FUNCTION", "RANGE", "VERDICT");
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
                          selection.range, verdict_name(row.verdict));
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
            if (conformity_columns_) append_decision(text, *row.evaluation);
        } else {
            std::size_t blank = 3 * (kValueWidth + kGap.size()) + kTotalWidth + kGap.size();
            if (conformity_columns_) {
                blank += 2 * (kValueWidth + kGap.size()) + kTurWidth + kDecisionWidth + kRiskWidth +
                         3 * kGap.size();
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
    static constexpr std::size_t kVerdictWidth = 10;   // "CALCULATED"
    static constexpr std::size_t kValueWidth = 17;     // "-1000.000000000 V"
    static constexpr std::size_t kTotalWidth = 19;     // "± " and a value
    static constexpr std::size_t kTurWidth = 8;        // "123.4:1"
    static constexpr std::size_t kDecisionWidth = 16;  // "CONDITIONAL PASS"
    static constexpr std::size_t kRiskWidth = 10;      // "< 0.0001 %"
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

    void append_line_start(OutputBuffer& text, std::string_view line, std::string_view instrument,
                           std::string_view function, std::string_view range,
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
        append_padded(text, verdict, kVerdictWidth);
        text += kGap;
    }

    OutputBuffer& out_;
    const DecisionDefaults decisions_;
    bool header_written_ = false;
    bool conformity_columns_ = false;
    std::size_t instrument_width_ = display_width("INSTRUMENT");
    std::size_t function_width_ = display_width("FUNCTION");
    std::size_t range_width_ = display_width("RANGE");
};

// The csv's columns, in order. The texts as the table shows them come first (the engine's verdict is
// named for what it is: the rule's decision may reject a reading the specification passes), then the
// typed values and the results as numbers, the conformity decision, and the uncertainty inputs.
constexpr std::string_view kCsvColumns[] = {
    "file", "line", "instrument", "function", "range", "unit", "specification_verdict",
    "specification_minimum", "specification_maximum", "total_error", "difference", "warnings", "error",
    // The typed values, then the results as plain numbers in value_unit.
    "reference", "reading", "temperature", "frequency", "specification_minimum_value",
    "specification_maximum_value", "total_error_value", "difference_value", "reading_minimum",
    "reading_maximum", "percent_of_tolerance", "value_unit", "tur", "decision", "risk",
    "global_false_accept_risk", "global_false_reject_risk", "decision_rule", "reference_uncertainty",
    "coverage_factor", "resolution",
    // The point's number among the data rows of its input, as the worksheet and the table number it
    // (line is where it starts in the file); last, so that the earlier columns keep their places.
    "point"};
// An error row fills the columns up to its message.
constexpr std::size_t kCsvErrorColumn = 12;

class CsvWriter : public RowWriter {
  public:
    explicit CsvWriter(OutputBuffer& out, const RecordSettings& settings)
        : out_(out),
          delimiter_(settings.delimiter),
          decimal_comma_(settings.decimal_comma),
          byte_order_mark_(settings.byte_order_mark) {}

    void begin_input(std::string_view, bool, const ColumnLayout&) override {
        if (header_written_) return;
        header_written_ = true;
        if (byte_order_mark_) out_ += "\xEF\xBB\xBF";
        for (const std::string_view column : kCsvColumns) {
            if (column != kCsvColumns[0]) out_ += delimiter_;
            out_ += column;
        }
        out_ += '\n';
        out_.row_done();
    }

    void write_row(const RowOutcome& row) override {
        OutputBuffer& text = out_;
        const Selection& selection = row.point->selection;
        field(text, row.input);
        text += delimiter_;
        append_count(text, row.line);
        for (const std::string_view value :
             {std::string_view(selection.instrument_key), std::string_view(selection.function),
              std::string_view(selection.range), std::string_view(selection.unit),
              verdict_name(row.verdict)}) {
            text += delimiter_;
            field(text, value);
        }
        if (!row.texts) {
            // An error row has its message and nothing else: the row may not have been read far enough
            // for its other cells to be its own.
            empty_fields(text, kCsvErrorColumn - 6);
            field(text, row.error);
            empty_fields(text, std::size(kCsvColumns) - kCsvErrorColumn - 2);
            point_number(text, row);
            text += '\n';
            out_.row_done();
            return;
        }
        // The engine's own texts of its values: a sign, digits and a unit, never a formula.
        for (const std::string* value :
             {&row.texts->minimum, &row.texts->maximum, &row.texts->total_error, &row.texts->difference}) {
            text += delimiter_;
            append_csv_field(text, *value, delimiter_);
        }
        // The warning sentences, one per line inside the field; empty when there are none.
        warnings_.clear();
        for (const std::vector<std::string>* list : {&row.result()->warnings, &point_warnings(row)}) {
            for (const std::string& warning : *list) {
                if (!warnings_.empty()) warnings_ += '\n';
                warnings_ += warning;
            }
        }
        text += delimiter_;
        field(text, warnings_);
        text += delimiter_;  // no error

        const TypedValues& values = row.point->values;
        for (const std::string* typed :
             {&values.reference, &values.reading, &values.temperature, &values.frequency})
            typed_value(text, *typed);
        const TestPointEvaluation& evaluation = *row.evaluation;
        const AccuracyResult& result = evaluation.result;
        const double factor = evaluation.unit_factor;
        value_in_unit(text, result.minimum_value, factor);
        value_in_unit(text, result.maximum_value, factor);
        value_in_unit(text, result.total_error, factor);
        optional_value_in_unit(text, result.difference, factor);
        const std::optional<ReadingLimits>& limits = evaluation.reading_limits;
        optional_value_in_unit(text, limits ? std::optional(limits->minimum) : std::nullopt, factor);
        optional_value_in_unit(text, limits ? std::optional(limits->maximum) : std::nullopt, factor);
        optional_number(text, evaluation.percent_of_tolerance());
        text += delimiter_;
        field(text, selection.unit);
        const std::optional<ConformityRecord>& conformity = evaluation.conformity;
        optional_number(text, conformity ? std::optional(conformity->tur) : std::nullopt);
        text += delimiter_;
        if (const std::optional<Decision> decision = evaluation.decision())
            field(text, decision_text(*decision));
        optional_number(text, conformity ? specific_risk(*conformity) : std::nullopt);
        // The global risks as jsonl gives them: with an in-tolerance probability, on rows with conformity.
        const bool global = conformity && conformity->global_false_accept_risk;
        optional_number(text, global ? conformity->global_false_accept_risk : std::nullopt);
        optional_number(text, global ? conformity->global_false_reject_risk : std::nullopt);
        text += delimiter_;
        if (conformity) {
            // A run has one rule or a few: its text is made again only when the rule changes.
            if (!rule_text_ || evaluation.rule != rule_) {
                rule_ = evaluation.rule;
                rule_text_ = decision_rule_text(rule_);
            }
            field(text, *rule_text_);
        }
        for (const std::string* typed :
             {&row.point->reference_uncertainty, &row.point->coverage_factor, &row.point->resolution})
            typed_value(text, *typed);
        point_number(text, row);
        text += '\n';
        out_.row_done();
    }

    void finish(const Tally&) override {}

  private:
    // A text cell: one that looks like a formula gets an apostrophe first, so a spreadsheet shows it
    // as typed instead of evaluating it.
    void field(OutputBuffer& text, std::string_view value) const {
        append_csv_text_field(text, value, delimiter_);
    }

    void point_number(OutputBuffer& text, const RowOutcome& row) const {
        text += delimiter_;
        append_count(text, row.number);
    }

    void empty_fields(OutputBuffer& text, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) text += delimiter_;
    }

    // A typed value: the number the tool reads from it (a typed "1,5" is 1.5), written as the result
    // columns are, with the chosen decimal mark, so that a spreadsheet takes it for that number; a cell
    // that is no finite number stays the text typed. Blank stays empty.
    void typed_value(OutputBuffer& text, const std::string& typed) {
        if (is_blank(typed)) {
            text += delimiter_;
            return;
        }
        std::optional<double> number;
        try {
            number = parse_number(typed, "value");
        } catch (const InvalidValueError&) {
        }
        if (number && std::isfinite(*number)) {
            value_in_unit(text, *number, 1.0);
        } else {
            text += delimiter_;
            field(text, typed);
        }
    }

    // A number as the shortest text that reads back to it, "inf", "-inf" or "nan" when it is not
    // finite (parse_number reads those too), with a decimal comma when asked.
    void plain_number(OutputBuffer& text, double value) const {
        char* start = text.reserve(32);
        char* end;
        if (std::isnan(value)) {
            end = std::copy_n("nan", 3, start);
        } else {
            end = std::to_chars(start, start + 32, value).ptr;
        }
        comma_for_point(start, end);
        text.commit(end);
    }

    // A base-unit value in the row's unit. With a unit that is a power of ten of the base unit, the
    // shortest decimal of the value with its point moved ("1499.695" mV, never "1499.6949999999999");
    // otherwise the quotient.
    void value_in_unit(OutputBuffer& text, double value, double unit_factor) {
        text += delimiter_;
        if (!std::isfinite(value)) {
            plain_number(text, value);
            return;
        }
        const Decimal decimal = decimal_in_unit(value, unit_factor);
        // Fixed-point text of a sensible length; far-out magnitudes keep the exponent form.
        const int leading = static_cast<int>(decimal.digits.size()) + decimal.exponent;
        if (decimal.exponent < -30 || leading > 30) {
            plain_number(text, value / unit_factor);
            return;
        }
        decimal_text_ = plain_text(decimal);
        char* start = text.reserve(decimal_text_.size() + 2);  // and the quotes of a decimal comma
        char* end = std::copy(decimal_text_.begin(), decimal_text_.end(), start);
        comma_for_point(start, end);
        text.commit(end);
    }

    void optional_value_in_unit(OutputBuffer& text, const std::optional<double>& value, double unit_factor) {
        if (value) {
            value_in_unit(text, *value, unit_factor);
        } else {
            text += delimiter_;
        }
    }

    void optional_number(OutputBuffer& text, const std::optional<double>& value) const {
        text += delimiter_;
        if (value) plain_number(text, *value);
    }

    // With a decimal comma, the number's point becomes a comma; the field is quoted when the comma is
    // also the delimiter.
    void comma_for_point(char*& start, char*& end) const {
        if (!decimal_comma_) return;
        char* const point = std::find(start, end, '.');
        if (point == end) return;
        *point = ',';
        if (delimiter_ != ',') return;
        std::copy_backward(start, end, end + 1);
        *start = '"';
        end += 1;
        *end++ = '"';
    }

    OutputBuffer& out_;
    const char delimiter_;
    const bool decimal_comma_;
    const bool byte_order_mark_;
    bool header_written_ = false;
    std::string warnings_;
    std::string decimal_text_;
    DecisionRule rule_;
    std::optional<std::string> rule_text_;
};

class JsonLinesWriter : public RowWriter {
  public:
    explicit JsonLinesWriter(OutputBuffer& out) : out_(out) {}

    void begin_input(std::string_view, bool, const ColumnLayout&) override {}

    void write_row(const RowOutcome& row) override {
        OutputBuffer& text = out_;
        const Selection& selection = row.point->selection;
        text += "{\"file\":";
        append_json_string(text, row.input);
        text += ",\"line\":";
        append_count(text, row.line);
        text += ",\"point\":";
        append_count(text, row.number);
        text += ",\"instrument\":";
        append_json_string(text, selection.instrument_key);
        text += ",\"function\":";
        append_json_string(text, selection.function);
        text += ",\"range\":";
        append_json_string(text, selection.range);
        text += ",\"input_unit\":";
        append_json_string(text, selection.unit);
        text += ",\"verdict\":";
        append_json_string(text, verdict_name(row.verdict));
        if (row.result()) {
            write_result(text, *row.result(), *row.texts, point_warnings(row));
            write_decision(text, *row.evaluation);
        } else {
            text += ",\"error\":";
            append_json_string(text, row.error);
        }
        text += "}\n";
        out_.row_done();
    }

    void finish(const Tally&) override {}

  private:
    // Each name is written with its quotes, the comma before it and the colon after it, so that a
    // member costs one append for its name.
    void number(OutputBuffer& text, std::string_view member, double value) {
        text += member;
        numbers_.append(text, value);
    }
    void optional_number(OutputBuffer& text, std::string_view member, const std::optional<double>& value) {
        text += member;
        if (value) {
            numbers_.append(text, *value);
        } else {
            text += "null";
        }
    }
    static void string(OutputBuffer& text, std::string_view member, std::string_view value) {
        text += member;
        append_json_string(text, value);
    }

    // Every field of the result under its own name, in declaration order; each value the window shows
    // has its text beside it under the same name with "_text", so a null number still reads.
    void write_result(OutputBuffer& text, const AccuracyResult& result, const ResultTexts& texts,
                      const std::vector<std::string>& more_warnings) {
        string(text, ",\"status\":", texts.status);
        string(text, ",\"status_object_name\":", status_object_name_field(verdict_of(result)));
        number(text, ",\"reading_error\":", result.reading_error);
        string(text, ",\"reading_error_text\":", texts.reading_error);
        number(text, ",\"range_error\":", result.range_error);
        string(text, ",\"range_error_text\":", texts.range_error);
        number(text, ",\"temperature_reading_error\":", result.temperature_reading_error);
        string(text, ",\"temperature_reading_error_text\":", texts.temperature_reading_error);
        number(text, ",\"temperature_range_error\":", result.temperature_range_error);
        string(text, ",\"temperature_range_error_text\":", texts.temperature_range_error);
        number(text, ",\"additional_error\":", result.additional_error);
        string(text, ",\"additional_error_text\":", texts.additional_error);
        number(text, ",\"total_error\":", result.total_error);
        string(text, ",\"total_error_text\":", texts.total_error);
        number(text, ",\"minimum_value\":", result.minimum_value);
        string(text, ",\"minimum_value_text\":", texts.minimum);
        number(text, ",\"maximum_value\":", result.maximum_value);
        string(text, ",\"maximum_value_text\":", texts.maximum);
        optional_number(text, ",\"difference\":", result.difference);
        string(text, ",\"difference_text\":", texts.difference);
        text += ",\"passed\":";
        text += !result.passed ? "null" : *result.passed ? "true" : "false";
        number(text, ",\"temperature_deviation\":", result.temperature_deviation);
        string(text, ",\"temperature_deviation_text\":", texts.temperature_deviation);
        string(text, ",\"unit\":", result.unit);
        text += ",\"frequency_band\":";
        if (result.frequency_band) {
            append_json_string(text, *result.frequency_band);
        } else {
            text += "null";
        }
        string(text, ",\"frequency_band_text\":", texts.frequency_band);
        text += ",\"warnings\":[";
        for (std::size_t i = 0; i < result.warnings.size(); ++i) {
            if (i > 0) text += ',';
            append_json_string(text, result.warnings[i]);
        }
        for (std::size_t i = 0; i < more_warnings.size(); ++i) {
            if (i > 0 || !result.warnings.empty()) text += ',';
            append_json_string(text, more_warnings[i]);
        }
        text += ']';
        if (more_warnings.empty()) {
            string(text, ",\"warnings_text\":", texts.warnings);
        } else {
            // The same "• " lines as the engine's, after them.
            warnings_text_.clear();
            if (!result.warnings.empty()) warnings_text_ = texts.warnings;
            for (const std::string& warning : more_warnings) {
                if (!warnings_text_.empty()) warnings_text_ += '\n';
                warnings_text_ += "• ";
                warnings_text_ += warning;
            }
            string(text, ",\"warnings_text\":", warnings_text_);
        }
        string(text, ",\"instrument_key\":", result.instrument_key);
        string(text, ",\"instrument_display_name\":", result.instrument_display_name);
        number(text, ",\"reference_temperature_min_c\":", result.reference_temperature_min_c);
        number(text, ",\"reference_temperature_max_c\":", result.reference_temperature_max_c);
        number(text, ",\"effective_reading_accuracy\":", result.effective_reading_accuracy);
        number(text, ",\"effective_range_accuracy\":", result.effective_range_accuracy);
        text += result.low_level_rule_applied ? ",\"low_level_rule_applied\":true"
                                              : ",\"low_level_rule_applied\":false";
    }

    // With a reference, the readings that pass (null when none does); with a conformity decision, its
    // figures in the base unit and its texts. An infinite TUR (no uncertainty) is null, as JSON has no
    // infinity.
    void write_decision(OutputBuffer& text, const TestPointEvaluation& evaluation) {
        if (evaluation.reference) {
            const std::optional<ReadingLimits>& limits = evaluation.reading_limits;
            if (limits) {
                // A cache of their own: they repeat with the reference, and the engine's values, new on
                // almost every row, would push them out of the shared one.
                text += ",\"reading_minimum\":";
                limit_numbers_.append(text, limits->minimum);
                text += ",\"reading_maximum\":";
                limit_numbers_.append(text, limits->maximum);
            } else {
                text += ",\"reading_minimum\":null,\"reading_maximum\":null";
            }
        }
        if (!evaluation.conformity) return;
        const ConformityRecord& conformity = *evaluation.conformity;
        number(text, ",\"standard_uncertainty\":", conformity.standard_uncertainty);
        number(text, ",\"expanded_uncertainty\":", conformity.expanded_uncertainty);
        number(text, ",\"tur\":", conformity.tur);
        optional_number(text, ",\"conformance_probability\":", conformity.conformance_probability);
        optional_number(text, ",\"false_accept_risk\":", conformity.false_accept_risk);
        optional_number(text, ",\"false_reject_risk\":", conformity.false_reject_risk);
        number(text, ",\"guard_band\":", conformity.guard_band);
        optional_number(text, ",\"acceptance_minimum\":", conformity.acceptance_minimum);
        optional_number(text, ",\"acceptance_maximum\":", conformity.acceptance_maximum);
        text += ",\"decision\":";
        if (conformity.decision) {
            append_json_string(text, decision_text(*conformity.decision));
        } else {
            text += "null";
        }
        // A run has one rule or a few: its text is made again only when the rule changes.
        if (!rule_text_ || evaluation.rule != rule_) {
            rule_ = evaluation.rule;
            rule_text_ = decision_rule_text(rule_);
        }
        string(text, ",\"decision_rule\":", *rule_text_);
        if (conformity.global_false_accept_risk) {
            number(text, ",\"global_false_accept_risk\":", *conformity.global_false_accept_risk);
            optional_number(text, ",\"global_false_reject_risk\":", conformity.global_false_reject_risk);
        }
    }

    OutputBuffer& out_;
    JsonNumberCache numbers_;
    JsonNumberCache limit_numbers_;
    std::string warnings_text_;
    DecisionRule rule_;
    std::optional<std::string> rule_text_;
};

// The rows are kept until the end, where the page is written whole: its tables are grouped by range,
// which the rows reach in any order.
class HtmlWriter : public RowWriter {
  public:
    HtmlWriter(OutputBuffer& out, const RecordSettings& settings) : out_(out) {
        record_.fields = settings.meta;
        record_.every_point_verifies = settings.every_point_verifies;
        if (settings.decisions.prior)
            record_.in_tolerance_probability = settings.decisions.prior->probability;
    }

    void begin_input(std::string_view, bool, const ColumnLayout&) override {}

    void write_row(const RowOutcome& row) override {
        RecordPoint& point = record_.points.emplace_back();
        point.source = row.input;
        point.line = row.line;
        point.number = row.number;
        point.input = *row.point;
        if (row.evaluation) {
            point.evaluation = *row.evaluation;
        } else {
            point.error = row.error;
        }
    }

    void finish(const Tally& tally) override {
        record_.unread_sources = tally.unread_inputs;
        out_ += html_record(record_);
        out_.row_done();
    }

  private:
    OutputBuffer& out_;
    CalibrationRecord record_;
};

}  // namespace

std::unique_ptr<RowWriter> make_row_writer(const RecordSettings& settings, OutputBuffer& out) {
    switch (settings.format) {
        case OutputFormat::csv:
            return std::make_unique<CsvWriter>(out, settings);
        case OutputFormat::jsonl:
            return std::make_unique<JsonLinesWriter>(out);
        case OutputFormat::html:
            return std::make_unique<HtmlWriter>(out, settings);
        case OutputFormat::table:
            break;
    }
    return std::make_unique<TableWriter>(out, settings.decisions);
}

}  // namespace dmm
