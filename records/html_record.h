#pragma once

// A calibration record as one self-contained HTML page, to print or to keep: a header with the title,
// the instruments and the fields the user gives (serial number, technician, date, ...), one table of
// points for each instrument, function and range in the order they first appear (each point with its
// specification limits, reading ± tolerance, and the acceptance limits of its decision rule), the
// decision rules used with a sentence on each, the in-tolerance probability behind the global risks,
// the counts of what the table shows (decisions where a rule decides), and an appendix with the
// uncertainty budget of each point that has one (records/html_budget_appendix.h). Given the laboratory
// or a certificate number, the record is a certificate (records/html_certificate.h): the laboratory
// heads it, its number and date of issue stand under the title, and it ends with "End of certificate".
// The page has no scripts and refers to no other file (a logo is embedded), so it reads the same
// offline, printed or years later.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/row_outcome.h"
#include "evaluation/point_evaluation.h"
#include "laboratory/lab_profile.h"
#include "records/html_element.h"  // append_html_escaped, for the record's callers

namespace dmm {

struct RecordPoint {
    std::string source;      // the file or sheet the point came from
    std::size_t line = 0;    // where it starts in its source
    std::size_t number = 0;  // its place among the points of its source, from 1: the record's numbering
    TestPointInput input;    // the selection and the texts as typed
    std::optional<TestPointEvaluation> evaluation;  // none for a point that could not be evaluated
    std::string error;                              // why, for such a point
};

struct CalibrationRecord {
    std::string title = "Calibration record";
    std::vector<std::pair<std::string, std::string>> fields = {};  // shown under the title, in order
    std::vector<RecordPoint> points = {};
    std::size_t unread_sources = 0;  // inputs that could not be read, named in the counts
    // The run's in-tolerance probability, printed with the global risks it gives; none without one.
    std::optional<double> in_tolerance_probability = std::nullopt;
    // A worksheet's points are all verifications: one without a reference leaves the run incomplete,
    // where a file of readings may ask for the interval alone.
    bool every_point_verifies = false;
    // The laboratory that issues the record as a certificate: its block heads the page and its
    // statements follow the results.
    std::optional<LabProfile> lab = std::nullopt;
};

// The whole page, UTF-8, with the counts of the run's tally, which counted the same points.
std::string html_record(const CalibrationRecord& record, const Tally& tally);
// The same, counting the record's points itself.
std::string html_record(const CalibrationRecord& record);

}  // namespace dmm
