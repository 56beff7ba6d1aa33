#include "cli/batch_run.h"

#include <exception>

#include "cli/batch_columns.h"
#include "cli/csv_reader.h"

namespace dmm {

void verify_input(ByteSource& source, std::string_view name, RowWriter& writer, Tally& tally) {
    CsvReader reader(source);
    CsvRecord record;
    if (!reader.next(record))
        throw InputError("the input is empty; a header row naming the columns is needed");
    if (!record.error.empty()) throw InputError("the header row is damaged: " + record.error);
    const ColumnLayout layout = read_header(record.fields);

    // Kept across rows, so their strings keep their storage.
    DefaultUnits default_units;
    VerificationRequest request;
    AccuracyResult result{};
    ResultTexts texts;
    std::string error;

    while (reader.next(record)) {
        if (record.error.empty() && is_empty_row(record.fields)) continue;
        RowOutcome row;
        row.input = name;
        row.line = record.line;
        row.selection = &request.selection;
        try {
            read_row(layout, record.fields, default_units, request);
            if (!record.error.empty()) {
                row.error = record.error;
            } else {
                result = verify_measurement(request.selection, request.values);
                texts = format_result(result);
                row.verdict = verdict_of(result);
                row.result = &result;
                row.texts = &texts;
            }
        } catch (const std::exception& failure) {
            // The reader's complaint about a damaged row comes first: the fields it cut are its cause.
            error = record.error.empty() ? failure.what() : record.error;
            row.error = error;
        }
        tally.count(row.verdict);
        writer.write_row(row);
    }
}

int run_batch(const std::vector<std::string>& inputs, OutputFormat format, OutputBuffer& out,
              std::FILE* errors) {
    const std::vector<std::string> names = inputs.empty() ? std::vector<std::string>{"-"} : inputs;
    Tally tally;
    const std::unique_ptr<RowWriter> writer = make_row_writer(format, out);
    for (const std::string& name : names) {
        writer->begin_input(name, names.size() > 1);
        try {
            FileSource source(name);
            verify_input(source, name, *writer, tally);
        } catch (const InputError& failure) {
            tally.command_failed = true;
            // What was written so far goes first, so the message lands after the rows it follows.
            out.flush();
            const std::string shown = name == "-" ? "standard input" : name;
            std::fprintf(errors, "dmm-verify: %s: %s\n", shown.c_str(), failure.what());
        }
    }
    writer->finish(tally);
    out.flush();
    return tally.exit_status();
}

}  // namespace dmm
