/*
 * Turns a worksheet into a reusable template, a template into a dated run, and header fields into
 * proposed file names. A run is built by passing its source through the template step again and
 * then setting the date, so both share one rule for what is carried over. The file names are put
 * together from header texts that are first cleaned and shortened one by one.
 */
#include "worksheet/worksheet_template.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "text/utf8.h"
#include "worksheet/header_fields.h"
#include "worksheet/phases.h"

namespace dmm {
namespace {

// The array's size is written out, so another entry needs the count raised too.
constexpr std::array<std::string WorksheetHeader::*, 9> kTemplateFields = {
    &WorksheetHeader::instrument,
    &WorksheetHeader::calibrator,
    &WorksheetHeader::standard,
    &WorksheetHeader::uncertainty_source,
    &WorksheetHeader::decision_rule,
    &WorksheetHeader::statement,
    &WorksheetHeader::in_tolerance_probability,
    &WorksheetHeader::coverage_probability,
    &WorksheetHeader::procedure,
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text as one part of a file name: see run_file_name.
std::string file_name_part(std::string_view text) {
    std::string part;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        const char32_t c = next_code_point(text, position);
        const bool refused = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kReplacementCharacter ||
                             std::u32string_view(U"/\\:*?\"<>|").find(c) != std::u32string_view::npos;
        if (refused) {
            part += '-';
        } else {
            // The whole character must fit: with 99 bytes held, a two-byte "é" would make 101, so
            // the part ends at 99.
            if (part.size() + (position - start) > kMaxFileNamePartBytes) break;
            part.append(text.substr(start, position - start));
        }
        // Leaving at the limit also guarantees room for the one-byte '-' above, which is added
        // without a check.
        if (part.size() >= kMaxFileNamePartBytes) break;
    }
    // Trimming comes after the cut, since the cut itself can leave a blank or dot at the end. A
    // text of dots alone gives an empty part.
    const auto trimmed = [](char c) { return is_blank(c) || c == '.'; };
    const auto first = std::find_if_not(part.begin(), part.end(), trimmed);
    const auto last = std::find_if_not(part.rbegin(), std::make_reverse_iterator(first), trimmed).base();
    return {first, last};
}

}  // namespace

bool kept_in_template(std::string WorksheetHeader::*field) {
    return std::find(kTemplateFields.begin(), kTemplateFields.end(), field) != kTemplateFields.end();
}

Worksheet template_of(const Worksheet& worksheet) {
    Worksheet result{.is_template = true};
    for (const HeaderField& field : kWorksheetHeaderFields) {
        if (kept_in_template(field.text)) result.header.*field.text = worksheet.header.*field.text;
    }
    // A point measured again as left is one point of the plan: Start as left adds it again after the
    // next adjustment. An as-left row without an as-found one is a point of its own.
    const std::vector<std::optional<std::size_t>> found = as_found_counterparts(worksheet.rows);
    // Counterparts are indexed by the source's rows, and were found before the phases are reset
    // below.
    for (std::size_t i = 0; i < worksheet.rows.size(); ++i) {
        if (found[i]) continue;
        WorksheetRow& row = result.rows.emplace_back(worksheet.rows[i]);
        row.reading.clear();
        row.phase = Phase::as_found;
    }
    return result;
}

Worksheet run_of_template(const Worksheet& template_worksheet, std::string date) {
    // Blanks readings and one-run fields even when the source is itself a run; the date must
    // therefore be set afterwards.
    Worksheet run = template_of(template_worksheet);
    run.is_template = false;
    run.header.date = std::move(date);
    return run;
}

std::string run_file_name(const WorksheetHeader& header) {
    const std::string serial = file_name_part(header.serial_number);
    // Tested after cleaning, so a serial number of "..." falls back to the instrument.
    if (serial.empty()) {
        const std::string instrument = file_name_part(header.instrument);
        return instrument.empty() ? "worksheet.csv" : instrument + "-worksheet.csv";
    }
    const std::string date = file_name_part(header.date);
    return date.empty() ? serial + ".csv" : serial + "_" + date + ".csv";
}

std::string template_file_name(const WorksheetHeader& header) {
    const std::string procedure = file_name_part(header.procedure);
    if (!procedure.empty()) return procedure + ".csv";
    const std::string instrument = file_name_part(header.instrument);
    return (instrument.empty() ? std::string("worksheet") : instrument) + "-template.csv";
}

}  // namespace dmm
