#include <cmath>
#include <optional>
#include <string>

#include "evaluation/conformity_texts.h"
#include "evaluation/phase.h"
#include "records/format_writers.h"
#include "tabular/text_encoding.h"

namespace dmm {
namespace {

// The status names the jsonl format gave each verdict when it was introduced. Readers key on this field,
// so it keeps these texts whatever the status is called elsewhere.
std::string_view status_object_name_field(Verdict verdict) {
    constexpr std::string_view kNames[] = {"PassResult", "FailResult", "WaitingResult", "WaitingResult"};
    return kNames[static_cast<int>(verdict)];
}

// The names jsonl gives a component's source and a coverage factor's basis: fixed keys for readers.
std::string_view source_name(ComponentSource source) {
    constexpr std::string_view kNames[] = {"reference", "resolution", "repeatability", "other"};
    return kNames[static_cast<int>(source)];
}

std::string_view basis_name(CoverageBasis basis) {
    constexpr std::string_view kNames[] = {"normal", "student_t", "rectangular_dominant"};
    return kNames[static_cast<int>(basis)];
}

class JsonLinesWriter : public RowWriter {
  public:
    explicit JsonLinesWriter(OutputBuffer& out) : out_(out) {}

    void begin_input(std::string_view, bool, const ColumnLayout&, const std::vector<std::string>&) override {}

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
            // Last, so that every member before it keeps its place.
            string(text, ",\"phase\":", phase_text(row.point->phase));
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

    // Every field of the result under its own name, in declaration order; each value with a text of
    // its own has that text beside it under the same name with "_text", so a null number still reads.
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
        if (evaluation.budget) write_budget(text, evaluation);
    }

    // Degrees of freedom: a number, or null for infinitely many (JSON has no infinity).
    void degrees(OutputBuffer& text, std::string_view member, double value) {
        optional_number(text, member, std::isfinite(value) ? std::optional(value) : std::nullopt);
    }

    // The whole budget, unrounded, in the base unit: every line, then what they combine to.
    // The reference line names the calibrator range and period when the run's standard gave it.
    void write_budget(OutputBuffer& text, const TestPointEvaluation& evaluation) {
        const UncertaintyBudget& budget = *evaluation.budget;
        const std::optional<RepeatedReadings>& readings = evaluation.repeated_readings;
        if (readings) {
            text += ",\"readings\":{\"count\":";
            append_count(text, readings->count);
            number(text, ",\"mean\":", readings->mean);
            number(text, ",\"standard_deviation\":", readings->standard_deviation);
            number(text, ",\"standard_uncertainty\":", readings->standard_uncertainty);
            number(text, ",\"degrees_of_freedom\":", readings->degrees_of_freedom);
            text += '}';
        }
        text += ",\"budget\":{\"lines\":[";
        for (std::size_t i = 0; i < budget.lines.size(); ++i) {
            const BudgetLine& line = budget.lines[i];
            text += i == 0 ? "{\"source\":" : ",{\"source\":";
            append_json_string(text, source_name(line.component.source));
            string(text, ",\"name\":", component_name(line.component));
            number(text, ",\"value\":", line.component.value);
            string(text, ",\"distribution\":", distribution_name(line.component.distribution));
            number(text, ",\"divisor\":", line.divisor);
            number(text, ",\"sensitivity\":", line.component.sensitivity);
            number(text, ",\"standard_uncertainty\":", line.standard_uncertainty);
            number(text, ",\"contribution\":", line.contribution);
            degrees(text, ",\"degrees_of_freedom\":", line.degrees_of_freedom);
            if (line.component.source == ComponentSource::reference && evaluation.reference_range) {
                string(text, ",\"reference_range\":", *evaluation.reference_range);
                string(text, ",\"reference_period\":", evaluation.reference_period.value_or(""));
            }
            text += '}';
        }
        text += ']';
        number(text, ",\"combined_standard_uncertainty\":", budget.combined_standard_uncertainty);
        degrees(text, ",\"effective_degrees_of_freedom\":", budget.effective_degrees_of_freedom);
        degrees(text, ",\"degrees_of_freedom_used\":", budget.degrees_of_freedom_used);
        string(text, ",\"basis\":", basis_name(budget.basis));
        number(text, ",\"coverage_probability\":", budget.coverage_probability);
        number(text, ",\"coverage_factor\":", budget.coverage_factor);
        number(text, ",\"expanded_uncertainty\":", budget.expanded_uncertainty);
        text += '}';
    }

    OutputBuffer& out_;
    JsonNumberCache numbers_;
    JsonNumberCache limit_numbers_;
    std::string warnings_text_;
    DecisionRule rule_;
    std::optional<std::string> rule_text_;
};

}  // namespace

std::unique_ptr<RowWriter> make_jsonl_writer(OutputBuffer& out, const RecordSettings&) {
    return std::make_unique<JsonLinesWriter>(out);
}

}  // namespace dmm
