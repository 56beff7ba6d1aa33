#pragma once

// Templates: a laboratory prepares a run once per instrument and procedure (the plan, the standard, the
// decision rule, ...) and starts each calibration from it. A template is a worksheet file marked as
// one (worksheet_file.h), without anything that belongs to one item or one day; a plan that
// `dmm-verify plan` wrote reads as a template too. A run is never saved over the template it came
// from: it starts without a file, and its first save proposes run_file_name.

#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace dmm {

// Whether a header field is the same for every run of a template (the instrument, the calibrator and
// the standard with the uncertainty settings, the decision rule, statement, in-tolerance and coverage
// probabilities, the procedure), rather than one item's or one day's. A field added to the header is
// one run's until it is named here, so that nothing of a customer's leaks into a template.
bool kept_in_template(std::string WorksheetHeader::*field);

// The worksheet as a template: marked as one, the header's fields of one run blank, every point of its
// plan once with its plan cells (labels, reference, U_ref, k, resolution, frequency, crest factor), its
// reading blank and its phase as found. An as-left row measured again from an as-found row of the same
// point is left out.
Worksheet template_of(const Worksheet& worksheet);

// A new run from a template (or from any worksheet read as one): template_of it, not marked, dated
// date (YYYY-MM-DD).
Worksheet run_of_template(const Worksheet& template_worksheet, std::string date);

// The file name a run's first save proposes: "<serial number>_<date>.csv" ("SN21-0457_2026-12-16.csv"),
// "<serial number>.csv" without a date, and "<instrument>-worksheet.csv" without a serial number. Each
// part is trimmed of blanks, the characters a file system refuses in a name (/ \ : * ? " < > | and
// control characters) become '-', dots and blanks at a part's ends are dropped (a name starting with
// one hides the file, one ending with one is refused elsewhere), and a part is cut to at most
// kMaxFileNamePartBytes bytes at a character's boundary.
std::string run_file_name(const WorksheetHeader& header);
// The file name Save as template proposes, each part as run_file_name takes it: "<procedure>.csv",
// or "<instrument>-template.csv" without a procedure.
std::string template_file_name(const WorksheetHeader& header);
inline constexpr std::size_t kMaxFileNamePartBytes = 100;

}  // namespace dmm
