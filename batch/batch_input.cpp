#include "batch/batch_input.h"

#include <exception>

#include "batch/columns.h"
#include "tabular/csv_reader.h"

namespace dmm {

std::size_t verify_input(ByteSource& source, std::string_view name, bool several,
                         const DecisionDefaults& decisions, RowWriter& writer, Tally& tally) {
    CsvReader reader(source);
    CsvRecord record;
    if (!reader.next(record))
        throw InputError("the input is empty; a header row naming the columns is needed");
    if (!record.error.empty()) throw InputError("the header row is damaged: " + record.error);
    const ColumnLayout layout = read_header(record.fields);
    writer.begin_input(name, several, layout, reader.leading_comments());

    // Kept across rows, so their strings keep their storage.
    DefaultUnits default_units;
    TestPointInput point;
    TestPointEvaluation evaluation;
    ResultTexts texts;
    std::string error;
    std::size_t rows = 0;

    while (reader.next(record)) {
        if (record.error.empty() && is_empty_row(record.fields)) continue;
        ++rows;
        RowOutcome row;
        row.input = name;
        row.line = record.line;
        row.number = rows;
        row.point = &point;
        try {
            read_row(layout, record.fields, default_units, point);
            if (!record.error.empty()) {
                row.error = record.error;
            } else {
                evaluate_test_point(point, decisions, evaluation);
                format_result(evaluation.result, texts);
                row.verdict = evaluation.verdict();
                row.evaluation = &evaluation;
                row.texts = &texts;
            }
        } catch (const std::exception& failure) {
            // The reader's complaint about a damaged row comes first: the fields it cut are its cause.
            error = record.error.empty() ? failure.what() : record.error;
            row.error = error;
        }
        tally.count(row);
        writer.write_row(row);
    }
    return rows;
}

}  // namespace dmm
