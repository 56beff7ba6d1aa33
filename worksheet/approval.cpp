/*
 * Decides whether a run can become a certificate, seals it with a hash of its file text, and
 * reopens a sealed run as a new revision. approval_gaps and approver_problem only report;
 * approved_worksheet repeats neither check, so both come first. The seal is taken over the text
 * worksheet_file_text writes, and approval_digest_matches recomputes it from file bytes, skipping
 * the line that holds the digest itself. Filling or clearing the header's approval_digest is what
 * turns a worksheet approved or unapproved.
 */
#include "worksheet/approval.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <charconv>
#include <limits>
#include <string_view>

#include "calculator/number_text.h"
#include "evaluation/run_standard.h"
#include "specifications/errors.h"
#include "text/text_format.h"
#include "uncertainty/standard.h"
#include "worksheet/header_fields.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// Must stay in lower case and equal to the key in kWorksheetHeaderFields: is_digest_line compares
// it with a case-folded key, and a digest line it missed would be hashed into its own digest.
constexpr std::string_view kDigestKey = "approval_digest";

// The header fields a certificate states, in the order of the form.
constexpr std::string WorksheetHeader::*kRequiredFields[] = {
    &WorksheetHeader::serial_number,       &WorksheetHeader::customer,
    &WorksheetHeader::customer_address,    &WorksheetHeader::item_description,
    &WorksheetHeader::item_condition,      &WorksheetHeader::procedure,
    &WorksheetHeader::receipt_date,        &WorksheetHeader::date,
    &WorksheetHeader::ambient_temperature, &WorksheetHeader::relative_humidity,
    &WorksheetHeader::technician,
};

// The field as its form names it, without the colon.
std::string label_of(std::string WorksheetHeader::*text) {
    // header_field_index gives the table's size for a member it lacks, which would index past the
    // end, so every entry of kRequiredFields needs its entry in the table.
    std::string_view label = kWorksheetHeaderFields[header_field_index(text)].form_label;
    if (label.ends_with(':')) label.remove_suffix(1);
    return std::string(label);
}

std::string folded(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .trimmed()
        .toCaseFolded()
        .toStdString();
}

// "# Approval_Digest : ab" counts too, since the key is trimmed and folded. The "# " test also
// puts the colon at index 2 or later, so colon - 2 cannot wrap around.
bool is_digest_line(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !line.starts_with("# ")) return false;
    return folded(line.substr(2, colon - 2)) == kDigestKey;
}

// Lists the first ten numbers and counts the rest: twelve numbers end in "10 and 2 more".
std::string numbers_text(const std::vector<std::size_t>& numbers) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < numbers.size() && i < 10; ++i) texts.push_back(std::to_string(numbers[i]));
    std::string text = join(texts, ", ");
    if (numbers.size() > 10) text += " and " + std::to_string(numbers.size() - 10) + " more";
    return text;
}

}  // namespace

bool is_approved(const WorksheetHeader& header) { return !header.approval_digest.empty(); }

std::vector<std::string> approval_gaps(const Worksheet& worksheet, const WorksheetStandard& standard) {
    std::vector<std::string> gaps;
    for (std::string WorksheetHeader::*text : kRequiredFields) {
        if (is_blank(worksheet.header.*text)) gaps.push_back("The field " + label_of(text) + " is blank.");
    }
    // An empty field passes this check, so an empty required field is reported once, by the loop
    // above.
    for (const HeaderField& field : kWorksheetHeaderFields) {
        if (const std::optional<std::string> problem = header_field_problem(worksheet.header, field)) {
            gaps.push_back(*problem);
        }
    }
    if (worksheet.rows.empty()) gaps.push_back("The run has no test points.");
    std::vector<std::size_t> unmeasured, refused;
    // Points are numbered from 1. A row with an error goes under refused only, even if it is also
    // unmeasured.
    for (std::size_t i = 0; i < worksheet.rows.size(); ++i) {
        const WorksheetRowResult result =
            evaluate_worksheet_row(worksheet.header, worksheet.rows[i], standard);
        if (!result.error.empty()) {
            refused.push_back(i + 1);
        } else if (!result.measured) {
            unmeasured.push_back(i + 1);
        }
    }
    if (!unmeasured.empty()) gaps.push_back("Points not measured: " + numbers_text(unmeasured) + ".");
    if (!refused.empty()) gaps.push_back("Points refused: " + numbers_text(refused) + ".");
    if (!standard.problem.empty()) gaps.push_back(standard.problem);
    if (standard.standard) {
        // The date check answers by throwing; its message becomes one more gap, so the caller
        // still gets the whole list.
        try {
            require_in_date_for_certificate(standard.standard->standard, standard.standard->run_date);
        } catch (const InvalidValueError& error) {
            gaps.push_back(error.what());
        }
    }
    return gaps;
}

std::optional<std::string> approver_problem(const WorksheetHeader& header, const LabProfile& profile,
                                            std::string_view approver) {
    if (profile.approvers.empty())
        return "The laboratory profile names no one who may approve a certificate.";
    const std::string who = folded(approver);
    bool listed = false;
    for (const std::string& name : profile.approvers) listed = listed || folded(name) == who;
    if (!listed) return dmm::quoted(approver) + " is not among the approvers of the laboratory profile.";
    // Both names are folded, so the technician's own name in other capitals or with blanks around
    // it is still recognised as the same person.
    if (!profile.technician_may_approve && folded(header.technician) == who) {
        return dmm::quoted(approver) +
               " measured this run; the laboratory profile asks for another person to approve it.";
    }
    return std::nullopt;
}

// Hashes line by line, line ends included, and leaves out a digest line together with its line
// feed. "# a: 1\n# approval_digest: ff\nx\n" therefore gives the same digest as "# a: 1\nx\n",
// which lets the digest be stored in the file it covers.
std::string approval_digest_of_file(std::string_view file_bytes) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::size_t at = 0;
    bool in_header = true;
    while (at < file_bytes.size()) {
        const std::size_t end = file_bytes.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? file_bytes.size() : end + 1;
        const std::string_view line = file_bytes.substr(at, next - at);
        // Once a line without '#' is met this stays false, so a later line that merely looks like
        // a digest line is hashed as data.
        in_header = in_header && line.starts_with('#');
        if (!(in_header && is_digest_line(line))) {
            hash.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        }
        at = next;
    }
    return hash.result().toHex().toStdString();
}

bool approval_digest_matches(std::string_view file_bytes, const WorksheetHeader& header) {
    return is_approved(header) && approval_digest_of_file(file_bytes) == header.approval_digest;
}

Worksheet approved_worksheet(Worksheet worksheet, std::string_view approver,
                             std::string_view certificate_number, std::chrono::year_month_day issue_date) {
    // These three fields are set before hashing so that the seal covers them; changing any header
    // field or row afterwards breaks the match. The saved file must hold the same bytes as
    // worksheet_file_text gives here.
    worksheet.header.approved_by = std::string(approver);
    worksheet.header.certificate_number = std::string(certificate_number);
    worksheet.header.issue_date = iso_date_text(issue_date);
    worksheet.header.approval_digest.clear();
    worksheet.header.approval_digest = approval_digest_of_file(worksheet_file_text(worksheet));
    return worksheet;
}

Worksheet amended_worksheet(const Worksheet& approved, std::string_view reason) {
    Worksheet amended = approved;
    WorksheetHeader& header = amended.header;
    // Blank is the first issue; a revision that is no count (edited by hand) is taken as the first too.
    int revision = 0;
    const std::string& given = header.revision;
    // The whole text must be a count: "2a" stops before its end and falls back to 0. The largest
    // int is turned away because adding 1 below would overflow.
    if (const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), revision);
        error != std::errc{} || end != given.data() + given.size() || revision < 0 ||
        revision == std::numeric_limits<int>::max())
        revision = 0;
    // Taken before certificate_number is cleared and revision is overwritten in the file's sense:
    // amending a first issue C-7 gives replaces "C-7" and revision "1"; amending revision 1,
    // numbered C-8, gives "C-8 (revision 1)" and "2".
    header.replaces = header.certificate_number;
    if (revision > 0) header.replaces += " (revision " + std::to_string(revision) + ")";
    header.revision = std::to_string(revision + 1);
    header.amendment_reason = std::string(reason);
    header.certificate_number.clear();
    header.issue_date.clear();
    header.approved_by.clear();
    header.approval_digest.clear();
    return amended;
}

}  // namespace dmm
