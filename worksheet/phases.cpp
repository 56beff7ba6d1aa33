/*
 * Pairs a worksheet's as-found and as-left rows through one text key built from the cells that
 * identify a point. Both list functions go over the rows twice, first gathering keys and then
 * matching against them, so the phases may stand in any order in the worksheet.
 */
#include "worksheet/phases.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "batch/columns.h"
#include "calculator/number_text.h"

namespace dmm {
namespace {

// The cells that make a row the point it is, joined by a byte no text cell of a file holds unquoted.
std::string point_key(const WorksheetRow& row) {
    std::string key;
    for (const std::string* cell : {&row.function, &row.range, &row.unit, &row.reference, &row.frequency}) {
        key += trim_blanks(*cell);
        // Without the separator, range "1" with unit "0V" and range "10" with unit "V" would join
        // to the same key.
        key += '\x1f';
    }
    return key;
}

}  // namespace

bool same_point(const WorksheetRow& a, const WorksheetRow& b) { return point_key(a) == point_key(b); }

std::vector<std::optional<std::size_t>> as_found_counterparts(const std::vector<WorksheetRow>& rows) {
    std::unordered_map<std::string, std::size_t> first_found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // try_emplace leaves an existing entry alone, so the first of several as-found rows of a
        // point stays its counterpart.
        if (rows[i].phase == Phase::as_found) first_found.try_emplace(point_key(rows[i]), i);
    }
    std::vector<std::optional<std::size_t>> counterparts(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].phase != Phase::as_left) continue;
        if (const auto found = first_found.find(point_key(rows[i])); found != first_found.end())
            counterparts[i] = found->second;
    }
    return counterparts;
}

std::vector<WorksheetRow> as_left_rows(const std::vector<WorksheetRow>& rows) {
    std::unordered_set<std::string> covered;
    for (const WorksheetRow& row : rows) {
        if (row.phase == Phase::as_left) covered.insert(point_key(row));
    }
    std::vector<WorksheetRow> added;
    for (const WorksheetRow& row : rows) {
        // A successful insert also marks the point as covered, so a second as-found row of it is
        // skipped.
        if (row.phase != Phase::as_found || is_blank(row.reference) || !covered.insert(point_key(row)).second)
            continue;
        WorksheetRow& copy = added.emplace_back(row);
        copy.phase = Phase::as_left;
        copy.reading.clear();
    }
    return added;
}

}  // namespace dmm
