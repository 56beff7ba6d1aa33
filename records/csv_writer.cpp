#include <cmath>
#include <optional>
#include <string>

#include "calculator/number_text.h"
#include "evaluation/conformity_texts.h"
#include "evaluation/phase.h"
#include "evaluation/reported_uncertainty.h"
#include "planning/decimal_text.h"
#include "records/format_writers.h"
#include "specifications/errors.h"
#include "tabular/delimited_row.h"

namespace dmm {
namespace {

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
    // (line is where it starts in the file), after the columns that came before it.
    "point",
    // The point's budget as reported: U to two significant digits in value_unit, its k, the degrees of
    // freedom k was taken at (empty when infinite), and the difference rounded to U's last digit. Added
    // at the end, so that every earlier column keeps its place.
    "expanded_uncertainty", "uncertainty_coverage_factor", "uncertainty_degrees_of_freedom",
    "difference_rounded",
    // Where the reference component came from the run's standard: the calibrator's range and the period
    // of its profile; then the coverage probability U is stated at, which a row may set for itself.
    "reference_range", "reference_period", "uncertainty_coverage_probability",
    // "as found" or "as left": whether the point was measured before or after the meter was adjusted.
    "phase"};
// Columns after "point": the reported budget's, then the standard's, the coverage probability and the
// phase.
constexpr std::size_t kCsvBudgetColumns = 4;
constexpr std::size_t kCsvColumnsAfterPoint = kCsvBudgetColumns + 4;
// An error row fills the columns up to its message.
constexpr std::size_t kCsvErrorColumn = 12;

class CsvWriter : public RowWriter {
  public:
    explicit CsvWriter(OutputBuffer& out, const RecordSettings& settings)
        : out_(out),
          delimiter_(settings.delimiter),
          decimal_comma_(settings.decimal_comma),
          byte_order_mark_(settings.byte_order_mark),
          settings_(settings) {}

    void begin_input(std::string_view, bool, const ColumnLayout&,
                     const std::vector<std::string>& comments) override {
        if (header_written_) return;
        // Read before anything is written: comment lines that are refused refuse the input.
        const RecordFields fields = record_fields_of_input(settings_, comments);
        header_written_ = true;
        if (byte_order_mark_) out_ += "\xEF\xBB\xBF";
        write_run_fields(fields);
        DelimitedRow header(out_, delimiter_);
        for (const std::string_view column : kCsvColumns) header.field(column);
        header.end();
    }

    void write_row(const RowOutcome& row) override {
        DelimitedRow cells(out_, delimiter_, decimal_comma_);
        const Selection& selection = row.point->selection;
        // A text cell that looks like a formula gets an apostrophe first, so that a spreadsheet shows it
        // as typed instead of evaluating it.
        cells.text(row.input).count(row.line);
        for (const std::string_view value :
             {std::string_view(selection.instrument_key), std::string_view(selection.function),
              std::string_view(selection.range), std::string_view(selection.unit), verdict_name(row.verdict)})
            cells.text(value);
        if (!row.texts) {
            // An error row has its message and nothing else: the row may not have been read far enough
            // for its other cells to be its own.
            cells.empty(kCsvErrorColumn - 7).text(row.error);
            cells.empty(std::size(kCsvColumns) - kCsvErrorColumn - 2 - kCsvColumnsAfterPoint)
                .count(row.number);
            cells.empty(kCsvColumnsAfterPoint).end();
            return;
        }
        // The engine's own texts of its values: a sign, digits and a unit, never a formula.
        for (const std::string* value :
             {&row.texts->minimum, &row.texts->maximum, &row.texts->total_error, &row.texts->difference})
            cells.field(*value);
        // The warning sentences, one per line inside the field; empty when there are none.
        warnings_.clear();
        for (const std::vector<std::string>* list : {&row.result()->warnings, &point_warnings(row)}) {
            for (const std::string& warning : *list) {
                if (!warnings_.empty()) warnings_ += '\n';
                warnings_ += warning;
            }
        }
        cells.text(warnings_).empty();  // no error

        const TypedValues& values = row.point->values;
        for (const std::string* typed :
             {&values.reference, &values.reading, &values.temperature, &values.frequency})
            typed_value(cells, *typed);
        const TestPointEvaluation& evaluation = *row.evaluation;
        const AccuracyResult& result = evaluation.result;
        const double factor = evaluation.unit_factor;
        value_in_unit(cells, result.minimum_value, factor);
        value_in_unit(cells, result.maximum_value, factor);
        value_in_unit(cells, result.total_error, factor);
        optional_value_in_unit(cells, result.difference, factor);
        const std::optional<ReadingLimits>& limits = evaluation.reading_limits;
        optional_value_in_unit(cells, limits ? std::optional(limits->minimum) : std::nullopt, factor);
        optional_value_in_unit(cells, limits ? std::optional(limits->maximum) : std::nullopt, factor);
        optional_number(cells, evaluation.percent_of_tolerance());
        cells.text(selection.unit);
        const std::optional<ConformityRecord>& conformity = evaluation.conformity;
        optional_number(cells, conformity ? std::optional(conformity->tur) : std::nullopt);
        if (const std::optional<Decision> decision = evaluation.decision()) {
            cells.text(decision_text(*decision));
        } else {
            cells.empty();
        }
        optional_number(cells, conformity ? specific_risk(*conformity) : std::nullopt);
        // The global risks as jsonl gives them: with an in-tolerance probability, on rows with conformity.
        const bool global = conformity && conformity->global_false_accept_risk;
        optional_number(cells, global ? conformity->global_false_accept_risk : std::nullopt);
        optional_number(cells, global ? conformity->global_false_reject_risk : std::nullopt);
        if (conformity) {
            // A run has one rule or a few: its text is made again only when the rule changes.
            if (!rule_text_ || evaluation.rule != rule_) {
                rule_ = evaluation.rule;
                rule_text_ = decision_rule_text(rule_);
            }
            cells.text(*rule_text_);
        } else {
            cells.empty();
        }
        for (const std::string* typed :
             {&row.point->reference_uncertainty, &row.point->coverage_factor, &row.point->resolution})
            typed_value(cells, *typed);
        cells.count(row.number);
        if (const std::optional<ReportedUncertainty> reported = reported_uncertainty(evaluation)) {
            cells.number(reported->expanded_uncertainty).number(reported->coverage_factor);
            cells.number(reported->degrees_of_freedom).number(reported->difference);
        } else {
            cells.empty(kCsvBudgetColumns);
        }
        // Labels from the lab's own profile: text, never a formula.
        for (const std::optional<std::string>* label :
             {&evaluation.reference_range, &evaluation.reference_period}) {
            if (*label) {
                cells.text(**label);
            } else {
                cells.empty();
            }
        }
        optional_number(
            cells, evaluation.budget ? std::optional(evaluation.budget->coverage_probability) : std::nullopt);
        cells.text(phase_text(row.point->phase));
        cells.end();
    }

    void finish(const Tally&) override {}

  private:
    // The run's fields before the header row, one a line: "#", the label and the value. A reader of
    // the record skips them as comment lines, since each starts with '#'; a spreadsheet shows them as
    // a small table of two columns above the points'. Label and value are texts as any cell (quoted
    // where they hold the delimiter or a quote, an apostrophe before what looks like a formula), and
    // their line breaks become " / ", so that a value never ends its comment line early.
    void write_run_fields(const RecordFields& fields) {
        for (const auto& [label, value] : fields) {
            DelimitedRow line(out_, delimiter_);
            line.field("#").text(one_line(label)).text(one_line(value));
            line.end();
        }
    }

    static std::string one_line(std::string_view text) {
        std::string line;
        line.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                line += " / ";
            } else {
                line += text[i];
            }
        }
        return line;
    }

    // A typed value: the number the tool reads from it (a typed "1,5" is 1.5), written as the result
    // columns are, with the chosen decimal mark, so that a spreadsheet takes it for that number; a cell
    // that is no finite number stays the text typed. Blank stays empty.
    static void typed_value(DelimitedRow& cells, const std::string& typed) {
        if (is_blank(typed)) {
            cells.empty();
            return;
        }
        std::optional<double> number;
        try {
            number = parse_number(typed, "value");
        } catch (const InvalidValueError&) {
        }
        if (number && std::isfinite(*number)) {
            value_in_unit(cells, *number, 1.0);
        } else {
            cells.text(typed);
        }
    }

    // A base-unit value in the row's unit: its shortest decimal there.
    static void value_in_unit(DelimitedRow& cells, double value, double unit_factor) {
        cells.number(shortest_text_in_unit(value, unit_factor));
    }

    static void optional_value_in_unit(DelimitedRow& cells, const std::optional<double>& value,
                                       double unit_factor) {
        if (value) {
            value_in_unit(cells, *value, unit_factor);
        } else {
            cells.empty();
        }
    }

    static void optional_number(DelimitedRow& cells, const std::optional<double>& value) {
        if (value) {
            cells.number(*value);
        } else {
            cells.empty();
        }
    }

    OutputBuffer& out_;
    const char delimiter_;
    const bool decimal_comma_;
    const bool byte_order_mark_;
    const RecordSettings settings_;  // a copy: writers may outlive the settings they were made from
    bool header_written_ = false;
    std::string warnings_;
    DecisionRule rule_;
    std::optional<std::string> rule_text_;
};

}  // namespace

std::unique_ptr<RowWriter> make_csv_writer(OutputBuffer& out, const RecordSettings& settings) {
    return std::make_unique<CsvWriter>(out, settings);
}

}  // namespace dmm
