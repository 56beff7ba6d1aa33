#pragma once

// A calibration run as the technician keeps it: what the run states once (the instrument, its serial
// number, the calibrator, the decision rule, ...) and its test points, each as typed. Every point is
// evaluated on its own through evaluate_test_point, the path dmm-verify takes, so editing one point
// never changes another and a saved worksheet run through dmm-verify gives the same verdicts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/point_evaluation.h"
#include "planning/plan.h"
#include "planning/printed_limits.h"

namespace dmm {

// The fields typed once per run, as typed. Blank fields take the defaults noted. (Every member has an
// initializer, so that designated initializers may leave any out.)
struct WorksheetHeader {
    std::string instrument = {};  // the registry's key; fixed for the worksheet
    std::string serial_number = {};
    std::string calibrator = {};
    // The record's file name of the lab's standard the reference uncertainties come from where a row
    // types none (document/lab_standards.h); blank: every row types its own.
    std::string standard = {};
    std::string uncertainty_source = {};  // where the reference uncertainties come from
    std::string technician = {};
    std::string date = {};
    std::string ambient_temperature = {};       // °C; blank: the instrument's nominal temperature
    std::string decision_rule = {};             // as parse_decision_rule reads it; blank: simple
    std::string statement = {};                 // binary or non-binary; blank: binary
    std::string in_tolerance_probability = {};  // 0 < ITP < 1; blank: no global risks
    std::string coverage_probability = {};      // of every row's U, in percent; blank: 95.45
    // What the run's certificate states beyond the measurement; none is needed while measuring.
    std::string certificate_number = {};  // assigned when the certificate is approved
    std::string customer = {};
    std::string customer_address = {};  // lines separated by line feeds
    std::string item_description = {};
    std::string item_condition = {};  // the item's condition as received
    std::string procedure = {};       // the laboratory's identifier of the calibration procedure
    std::string receipt_date = {};
    std::string issue_date = {};
    std::string relative_humidity = {};  // %
    std::string location = {};           // where the item was calibrated, when not in the laboratory
    // Set by approval (worksheet/approval.h), never typed: who approved, the revision and what it
    // replaces and why, and the SHA-256 that seals the approved file.
    std::string approved_by = {};
    std::string revision = {};  // blank: the first issue
    std::string replaces = {};  // the certificate a revision replaces
    std::string amendment_reason = {};
    std::string approval_digest = {};

    friend bool operator==(const WorksheetHeader&, const WorksheetHeader&) = default;
};

// One test point: the texts of its cells, reference, uncertainty and reading in the row's unit, and
// whether it was measured before or after the meter was adjusted.
struct WorksheetRow {
    std::string function = {};
    std::string range = {};
    std::string unit = {};
    std::string reference = {};
    std::string reference_uncertainty = {};  // U of the reference; blank: none
    std::string coverage_factor = {};        // k of U; blank: 2
    std::string resolution = {};             // one digit of the meter's display; blank: none
    std::string frequency = {};              // Hz, AC functions
    bool crest_factor = false;
    std::string reading = {};  // blank: not measured yet
    Phase phase = Phase::as_found;

    friend bool operator==(const WorksheetRow&, const WorksheetRow&) = default;
};

struct Worksheet {
    WorksheetHeader header = {};
    std::vector<WorksheetRow> rows = {};
    // A run prepared once to start others from (worksheet/worksheet_template.h): opened, it starts a
    // new run and is never saved over.
    bool is_template = false;

    friend bool operator==(const Worksheet&, const Worksheet&) = default;
};

// The decision options the header states for all its rows. InvalidValueError with the sentence of
// the field that is refused (rule, statement or in-tolerance probability).
DecisionDefaults worksheet_decisions(const WorksheetHeader& header);

// The point as dmm-verify would read it from the worksheet's file: the header's instrument, ambient
// temperature, decision rule and statement, the row's cells, read by the same code (labels trimmed and
// resolved to the registry's, a blank unit the range's default, a blank temperature the nominal one).
// InvalidValueError, with dmm-verify's sentence, for a label that names nothing registered.
TestPointInput test_point_of(const WorksheetHeader& header, const WorksheetRow& row);

// The header's standard as its rows use it: loaded once for all of them (document/lab_standards.h).
struct WorksheetStandard {
    std::shared_ptr<const RunStandard> standard = nullptr;  // none: no standard, or refused
    // Why the header's standard cannot be used; a row that needs it (a reference and no typed U_ref)
    // is refused with it.
    std::string problem = {};
};

// What one row came to.
struct WorksheetRowResult {
    // Set unless the row is refused. A row without a reading is evaluated at reading = reference, for
    // its limits, TUR and acceptance interval; it has no verdict (measured is false).
    std::optional<TestPointEvaluation> evaluation;
    bool measured = false;
    // The reading limits as the display shows them, in the row's unit, rounded inward (as a plan
    // prints them); none without a reference or when no displayed reading passes.
    std::optional<PrintedLimits> printed_limits;
    // The sentence that refuses the row (the parser's or the engine's); empty when evaluated.
    std::string error;
};

// Never throws for what a user can type: a refusal is the result's error. A row whose reference and
// reading are both blank has nothing to compute: its labels and the header are checked (a refusal is
// its error), and otherwise it has no evaluation, no error and is not measured.
// With a standard, a row that types no U_ref takes its reference component from the standard.
WorksheetRowResult evaluate_worksheet_row(const WorksheetHeader& header, const WorksheetRow& row,
                                          const WorksheetStandard& standard = {});

// One digit of the display on the row's range in its unit, as a plan fills it in; empty when the row's
// labels name no range with a value.
std::string row_display_digit(const WorksheetHeader& header, const WorksheetRow& row);

// A digit filled in for a row's range follows the row to another function, range or unit: when before's
// digit is the display digit of its range and after keeps it, after gets the display digit of its own.
// A digit typed otherwise, or changed along with the labels, stays.
void follow_display_digit(const WorksheetHeader& header, const WorksheetRow& before, WorksheetRow& after);

// One row per point of a plan, in the plan's order, readings blank.
std::vector<WorksheetRow> rows_of_plan(const TestPlan& plan);

}  // namespace dmm
