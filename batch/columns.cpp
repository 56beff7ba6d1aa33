#include "batch/columns.h"

#include "calculator/labels.h"
#include "evaluation/phase.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "tabular/byte_source.h"
#include "text/ascii.h"
#include "text/text_format.h"

namespace dmm {
namespace {

constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "instrument",
    "function",
    "range",
    "unit",
    "reading",
    "reference",
    "temperature",
    "frequency",
    "crest_factor",
    "accuracy_only",
    "reference_uncertainty",
    "coverage_factor",
    "resolution",
    "coverage_probability",
    "decision_rule",
    "statement",
    "phase",
    "reading_minimum",
    "reading_maximum",
    "calibrator_range",
    "calibrator_uncertainty",
    "planned_uncertainty",
    "planned_tur",
    "plan_flag",
};
constexpr std::array kRequiredColumns = {Column::instrument, Column::function, Column::range,
                                         Column::reading};

std::string_view cell(const ColumnLayout& layout, const std::vector<std::string_view>& fields,
                      Column column) {
    const std::optional<std::size_t>& position = layout.position[static_cast<std::size_t>(column)];
    if (!position || *position >= fields.size()) return {};
    return fields[*position];
}

}  // namespace

std::string_view column_name(Column column) { return kColumnNames[static_cast<std::size_t>(column)]; }

ColumnLayout read_header(const std::vector<std::string_view>& header) {
    ColumnLayout layout;
    layout.width = header.size();
    // A trailing delimiter in the header row, as some spreadsheets write, adds nameless columns.
    while (layout.width > 0 && trim_blanks(header[layout.width - 1]).empty()) --layout.width;

    for (std::size_t i = 0; i < layout.width; ++i) {
        const std::string_view name = trim_blanks(header[i]);
        std::size_t known = 0;
        while (known < kColumnCount && !equals_ignoring_ascii_case(name, kColumnNames[known])) ++known;
        if (known == kColumnCount) {
            std::string names;
            for (const std::string_view column : kColumnNames)
                names += (names.empty() ? "" : ", ") + std::string(column);
            throw InputError("unknown column " + quoted(name) +
                             " in the header row (known columns: " + names + ")");
        }
        if (layout.position[known]) throw InputError("the column " + quoted(name) + " appears twice");
        layout.position[known] = i;
    }
    std::string missing;
    for (const Column column : kRequiredColumns) {
        if (!layout.position[static_cast<std::size_t>(column)]) {
            missing += (missing.empty() ? "" : ", ") + std::string(column_name(column));
        }
    }
    if (!missing.empty()) throw InputError("the header row lacks the required column(s) " + missing);
    return layout;
}

std::string_view DefaultUnits::find(std::string_view instrument, std::string_view function,
                                    std::string_view range) {
    for (const Entry& entry : entries_) {
        if (entry.range == range && entry.function == function && entry.instrument == instrument) {
            return entry.unit;
        }
    }
    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(instrument);
    const RangeTable* ranges = profile ? profile->all_specifications.find(function) : nullptr;
    std::optional<std::string> found = profile ? default_input_unit(*profile, function, range) : std::nullopt;
    if (!found || !ranges) return {};
    std::string unit = std::move(*found);
    // Only registered ranges are kept, so the list cannot grow with the rows of the file.
    if (!ranges->contains(range)) {
        unregistered_ = std::move(unit);
        return unregistered_;
    }
    return entries_
        .emplace_back(
            Entry{std::string(instrument), std::string(function), std::string(range), std::move(unit)})
        .unit;
}

void DefaultUnits::complete(Selection& selection) {
    for (const Resolution& known : resolutions_) {
        const Selection& typed = known.typed;
        if (typed.range == selection.range && typed.function == selection.function &&
            typed.instrument_key == selection.instrument_key && typed.unit == selection.unit) {
            selection = known.resolved;
            return;
        }
    }
    Selection typed = selection;
    const auto give_default_unit = [&] {
        if (selection.unit.empty())
            selection.unit = find(selection.instrument_key, selection.function, selection.range);
    };
    try {
        resolve_labels(selection);
    } catch (const InvalidValueError&) {
        give_default_unit();
        throw;
    }
    give_default_unit();
    // Only labels that resolved are kept, and only so many, so the list cannot grow with the file.
    constexpr std::size_t kKept = 64;
    if (resolutions_.size() < kKept) resolutions_.push_back({std::move(typed), selection});
}

bool read_yes_no(std::string_view text, std::string_view column) {
    const std::string_view value = trim_blanks(text);
    if (value.empty() || value == "0" || equals_ignoring_ascii_case(value, "no") ||
        equals_ignoring_ascii_case(value, "false")) {
        return false;
    }
    if (value == "1" || equals_ignoring_ascii_case(value, "yes") ||
        equals_ignoring_ascii_case(value, "true")) {
        return true;
    }
    throw InvalidValueError("The " + std::string(column) + " value " + quoted(value) +
                            " is not one of yes, no, true, false, 1 or 0.");
}

Phase read_phase(std::string_view text) {
    if (const std::optional<Phase> phase = phase_named(text)) return *phase;
    throw InvalidValueError("The " + std::string(column_name(Column::phase)) + " value " +
                            quoted(trim_blanks(text)) + " is not one of " +
                            std::string(phase_text(Phase::as_found)) + ", " +
                            std::string(phase_text(Phase::as_left)) + " or blank (as found).");
}

// Cells are trimmed of the blanks a hand-written "KV7140, DC Voltage" leaves.
std::string_view trim_blanks(std::string_view text) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool is_empty_row(const std::vector<std::string_view>& fields) {
    for (const std::string_view field : fields) {
        if (!trim_blanks(field).empty()) return false;
    }
    return true;
}

void read_row(const ColumnLayout& layout, const std::vector<std::string_view>& fields,
              DefaultUnits& default_units, TestPointInput& point) {
    const auto text = [&](Column column) { return cell(layout, fields, column); };
    Selection& selection = point.selection;
    TypedValues& values = point.values;

    selection.instrument_key = trim_blanks(text(Column::instrument));
    selection.function = trim_blanks(text(Column::function));
    selection.range = trim_blanks(text(Column::range));
    selection.unit = trim_blanks(text(Column::unit));
    values.reference = text(Column::reference);
    values.reading = text(Column::reading);
    const std::string_view temperature = text(Column::temperature);
    if (trim_blanks(temperature).empty()) {
        values.temperature = nominal_temperature_text(selection.instrument_key);
    } else {
        values.temperature = temperature;
    }
    values.frequency = text(Column::frequency);
    point.reference_uncertainty = text(Column::reference_uncertainty);
    point.coverage_factor = text(Column::coverage_factor);
    point.resolution = text(Column::resolution);
    point.coverage_probability = text(Column::coverage_probability);
    point.decision_rule = trim_blanks(text(Column::decision_rule));
    point.statement = trim_blanks(text(Column::statement));

    // Checked after the cells are read, so an error row shows what it was about, not the row before. Cells
    // beyond the header would be lost without a word; empty ones are only trailing delimiters.
    for (std::size_t i = layout.width; i < fields.size(); ++i) {
        if (!trim_blanks(fields[i]).empty()) {
            throw InvalidValueError("The row has " + std::to_string(fields.size()) +
                                    " fields, but the header has " + std::to_string(layout.width) + ".");
        }
    }
    // A row cut short would otherwise read as one whose last cells were left empty on purpose.
    if (fields.size() < layout.width) {
        std::string missing;
        for (const Column column : kRequiredColumns) {
            const std::optional<std::size_t>& position = layout.position[static_cast<std::size_t>(column)];
            if (*position >= fields.size())
                missing += (missing.empty() ? "" : ", ") + std::string(column_name(column));
        }
        if (!missing.empty()) {
            throw InvalidValueError("The row has " + std::to_string(fields.size()) +
                                    " fields, but the header has " + std::to_string(layout.width) +
                                    ": the required column(s) " + missing + " are missing.");
        }
    }
    values.crest_factor = read_yes_no(text(Column::crest_factor), column_name(Column::crest_factor));
    values.accuracy_only = read_yes_no(text(Column::accuracy_only), column_name(Column::accuracy_only));
    point.phase = read_phase(text(Column::phase));

    // Labels as a user types them ("kv7140", "4V", "kOhm") become the registry's own, which every
    // output shows. An unknown label is the row's error, shown as typed beside the labels resolved before it.
    default_units.complete(selection);
}

}  // namespace dmm
