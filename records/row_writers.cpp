#include "records/row_writers.h"

#include <algorithm>
#include <vector>

#include "records/format_writers.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Every output format by the name the command line takes, in the order lists show them; the first is
// the default.
struct RegisteredFormat {
    std::string_view name;
    OutputFormat format;
    std::unique_ptr<RowWriter> (*make)(OutputBuffer& out, const RecordSettings& settings);
};

constexpr RegisteredFormat kFormats[] = {
    {"table", OutputFormat::table, make_table_writer},
    {"csv", OutputFormat::csv, make_csv_writer},
    {"jsonl", OutputFormat::jsonl, make_jsonl_writer},
    {"html", OutputFormat::html, make_html_writer},
};

}  // namespace

std::unique_ptr<RowWriter> make_row_writer(const RecordSettings& settings, OutputBuffer& out) {
    for (const RegisteredFormat& entry : kFormats) {
        if (entry.format == settings.format) return entry.make(out, settings);
    }
    return kFormats[0].make(out, settings);
}

RecordFields record_fields_of_input(const RecordSettings& settings,
                                    const std::vector<std::string>& comments) {
    RecordFields fields =
        settings.fields_of_comments ? settings.fields_of_comments(comments) : RecordFields{};
    for (const auto& given : settings.meta) {
        const auto same = std::find_if(fields.begin(), fields.end(),
                                       [&given](const auto& field) { return field.first == given.first; });
        if (same == fields.end()) {
            fields.push_back(given);
        } else {
            same->second = given.second;
        }
    }
    return fields;
}

std::optional<OutputFormat> output_format_named(std::string_view name) {
    for (const RegisteredFormat& entry : kFormats) {
        if (entry.name == name) return entry.format;
    }
    return std::nullopt;
}

std::string output_format_choices_text(bool mark_default) {
    std::vector<std::string> names;
    for (const RegisteredFormat& entry : kFormats) names.emplace_back(entry.name);
    if (mark_default) names.front() += " (default)";
    const std::string last = names.back();
    names.pop_back();
    return join(names, ", ") + " or " + last;
}

}  // namespace dmm
