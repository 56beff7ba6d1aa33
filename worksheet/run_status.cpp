/*
 * Sorts evaluated rows into standings, tallies them for a whole worksheet and words the tally as a
 * sentence. run_status_of evaluates each row afresh, while run_status_text reads nothing but the
 * counts, so it serves just as well for counts kept up through add and remove.
 */
#include "worksheet/run_status.h"

#include "calculator/number_text.h"
#include "evaluation/outcome.h"

namespace dmm {

RowStanding standing_of(const WorksheetRowResult& result) {
    // Refusal is tested first: a refused result also has measured false and would otherwise count
    // as unmeasured.
    if (!result.error.empty() || (result.measured && !result.evaluation)) return RowStanding::refused;
    if (!result.measured) return RowStanding::unmeasured;
    switch (outcome_of(&*result.evaluation)) {
        case Outcome::pass:
            return RowStanding::pass;
        case Outcome::conditional_pass:
            return RowStanding::conditional_pass;
        case Outcome::conditional_fail:
            return RowStanding::conditional_fail;
        case Outcome::fail:
            return RowStanding::fail;
        case Outcome::calculated:
            return RowStanding::undecided;
        case Outcome::error:
            return RowStanding::refused;
    }
    return RowStanding::refused;
}

RunStatus run_status_of(const Worksheet& worksheet, const WorksheetStandard& standard) {
    RunStatus status;
    status.rows = worksheet.rows.size();
    for (const WorksheetRow& row : worksheet.rows) {
        // This counts typed readings, not verdicts: a refused row with a reading raises both
        // measured and refused, one without a reading raises refused alone.
        if (!is_blank(row.reading)) ++status.measured;
        status.add(standing_of(evaluate_worksheet_row(worksheet.header, row, standard)));
    }
    return status;
}

std::string run_status_text(const RunStatus& status) {
    std::string text = std::to_string(status.measured) + " of " + std::to_string(status.rows) +
                       (status.rows == 1 ? " point" : " points") + " measured";
    // The closure keeps its own first flag, so the colon precedes the first count that is not
    // zero, and the order of the calls below is the order in the sentence.
    auto part = [&text, first = true](std::size_t count, std::string_view name) mutable {
        if (count == 0) return;
        text += first ? ": " : ", ";
        first = false;
        text += std::to_string(count) + " " + std::string(name);
    };
    part(status.count(RowStanding::pass), outcome_name(Outcome::pass));
    part(status.count(RowStanding::conditional_pass), outcome_name(Outcome::conditional_pass));
    part(status.count(RowStanding::conditional_fail), outcome_name(Outcome::conditional_fail));
    part(status.count(RowStanding::fail), outcome_name(Outcome::fail));
    part(status.count(RowStanding::undecided), "undecided");
    part(status.count(RowStanding::refused), "refused");
    if (status.pending > 0) text += " (counting…)";
    return text;
}

}  // namespace dmm
