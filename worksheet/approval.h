#pragma once

// Approving a run as a certificate, and amending one. Approval checks that the run holds what a
// certificate must state and that the approver may approve it, then fixes the worksheet: it takes the
// certificate number and the date of issue, names the approver, and seals the file's text with a
// SHA-256 digest that the certificate prints, so that a reader can check a copy of the approved file
// against the certificate in hand. An approved worksheet is never edited again: amending it starts a
// new revision that names the certificate it replaces and why, and the approved file is kept.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "laboratory/lab_profile.h"
#include "worksheet/worksheet.h"

namespace dmm {

// Whether the worksheet has been approved: it carries a digest.
bool is_approved(const WorksheetHeader& header);

// What keeps the run from being approved, one sentence each, in the order a reader meets them: the
// header fields a certificate must state that are blank (named by their form labels), a run without
// points, points not measured or refused (by their numbers), a standard that cannot be used or is past
// its due date on the run's date. Empty when it can be approved.
std::vector<std::string> approval_gaps(const Worksheet& worksheet, const WorksheetStandard& standard);

// Why approver may not approve the run, or none: the profile names no approvers, or not this one
// (compared without case and surrounding blanks), or the approver is the run's technician and the
// profile does not allow it.
std::optional<std::string> approver_problem(const WorksheetHeader& header, const LabProfile& profile,
                                            std::string_view approver);

// The worksheet approved: certificate_number, issue_date (YYYY-MM-DD) and approved_by set, then
// sealed with approval_digest. The caller has checked approval_gaps and approver_problem.
Worksheet approved_worksheet(Worksheet worksheet, std::string_view approver,
                             std::string_view certificate_number, std::chrono::year_month_day issue_date);

// The SHA-256 (64 lower-case hex digits) of a worksheet file's bytes without its approval_digest line:
// what approval seals and what a reader recomputes from a copy of the file. Any other change of the
// bytes changes it.
std::string approval_digest_of_file(std::string_view file_bytes);

// Whether the file's bytes still give the digest they carry; false for a file without one.
bool approval_digest_matches(std::string_view file_bytes, const WorksheetHeader& header);

// A new revision of an approved worksheet, unsaved and unapproved: its readings and fields as they
// were, the revision counted up, replaces naming the approved certificate (and its revision), and the
// reason given. The approval's own fields are cleared.
Worksheet amended_worksheet(const Worksheet& approved, std::string_view reason);

}  // namespace dmm
