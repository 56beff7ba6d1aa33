#pragma once

// What one row of a batch run came to, and the tally of a whole run with its exit status.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calculator/verdict.h"
#include "evaluation/outcome.h"
#include "evaluation/point_evaluation.h"
#include "evaluation/result_texts.h"

namespace dmm {

struct RowOutcome {
    std::string_view input;  // the file name, "-" for standard input
    std::size_t line = 0;    // where the row starts in its input
    // The row's place among the data rows of its input, from 1: the number the worksheet gives its point.
    std::size_t number = 0;
    // As the row gave it: the selection with the registry's labels where they resolved and the unit
    // after its default, and the typed texts.
    const TestPointInput* point = nullptr;
    Verdict verdict = Verdict::error;
    const TestPointEvaluation* evaluation = nullptr;  // with texts, set unless the row is an error
    const ResultTexts* texts = nullptr;
    std::string_view error;  // the message of an error row, unchanged

    const AccuracyResult* result() const { return evaluation ? &evaluation->result : nullptr; }
};

struct Tally {
    // Rows by the outcome their records show, so that the counts agree with the rows above them.
    std::array<std::size_t, kOutcomeCount> outcomes = {};
    // Rows whose decision rule rejects the reading (FAIL or CONDITIONAL FAIL).
    std::size_t rejected = 0;
    std::size_t decided = 0;        // rows with a decision
    std::size_t unread_inputs = 0;  // inputs that could not be read or whose header was refused

    void count(const TestPointEvaluation* evaluation);
    void count(const RowOutcome& row) { count(row.evaluation); }

    std::size_t of(Outcome outcome) const { return outcomes[static_cast<std::size_t>(outcome)]; }
    std::size_t rows() const;

    // 2 when a row or the command failed, 1 when a reading failed its check or its decision rule,
    // 0 otherwise.
    int exit_status() const;
};

// "9 PASS, 3 CONDITIONAL PASS, 3 FAIL, 0 CALCULATED, 0 ERROR": every outcome with its count, the two
// conditional ones only when a row has them.
std::string outcome_counts_text(const Tally& tally);

// The result of a whole run: FAIL when a point failed or its rule rejected it, whatever else; else
// INCOMPLETE when a point could not be evaluated or an input could not be read, as a run that checked
// less than it was given cannot pass, and likewise when every point is meant to be verified (a
// worksheet) and one was only calculated, having no reference; else PASS when a point passed;
// CALCULATED when the run only calculated.
enum class RunResult { pass, fail, incomplete, calculated };
RunResult run_result(const Tally& tally, bool every_point_verifies);
std::string_view run_result_name(RunResult result);  // "PASS", "FAIL", "INCOMPLETE", "CALCULATED"

}  // namespace dmm
