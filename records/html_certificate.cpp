/*
 * Appends to a caller's page string the blocks that turn a calibration record into a certificate.
 * The append functions only add to the end of the page, so the order of the calls is the order of
 * the blocks, and a block opens and closes its own tags. They keep no state between calls: what
 * they print comes from the record, its laboratory profile, or the rules and tally passed in.
 * Wording that depends on the decision rule is built as plain text by the local helpers and
 * escaped when it is added.
 */
#include "records/html_certificate.h"

#include <QByteArray>
#include <algorithm>

#include "records/certificate_labels.h"
#include "records/html_element.h"
#include "text/text_format.h"

namespace dmm {
namespace {

using html::element;

// A field whose value is empty counts as absent, so a label left blank does not make the record a
// certificate.
bool has_field(const CalibrationRecord& record, std::string_view label) {
    return std::any_of(record.fields.begin(), record.fields.end(),
                       [label](const auto& field) { return field.first == label && !field.second.empty(); });
}

// What the rule sets its guard band w to, in terms of the expanded uncertainty U, the tolerance T and
// TUR = T / U, and which risk it holds down.
std::string guard_band_in_words(const DecisionRule& rule) {
    // The parameter is read only for guard, where it is a multiplier of U, and for risk, where it
    // is printed as a percentage without scaling: 2 reads "at most 2 %".
    switch (rule.kind) {
        case DecisionRuleKind::simple:
            return "The guard band w is 0: a reading is accepted within the tolerance limits themselves. "
                   "Each "
                   "decision's specific risk, the probability that it is wrong for this meter, is reported "
                   "with it and not limited.";
        case DecisionRuleKind::guard:
            return "The guard band is w = " + format_general(rule.parameter) +
                   " × U. Each decision's specific risk is reported with it.";
        case DecisionRuleKind::rss:
            // With T = 2 and U = 1 the TUR is 2 and w = 2 × (1 − √0.75), about 0.27. At a TUR of 1
            // the root is 0 and w equals T, which leaves no acceptance zone.
            return "The guard band is w = T × (1 − √(1 − 1/TUR²)), with TUR = T / U; nothing is accepted at "
                   "a "
                   "TUR of 1 or less. Each decision's specific risk is reported with it.";
        case DecisionRuleKind::dobbert:
            // At a TUR of 4, M is 1.04 − exp(−0.013), about 0.05. M reaches 0 near a TUR of 4.6,
            // and from there on the floor of 0 applies.
            return "The guard band is w = M × U with M = 1.04 − exp(0.38 × ln TUR − 0.54), never below 0, "
                   "which "
                   "holds the global false-accept risk near 2 % or below. Each decision's specific risk is "
                   "reported with it.";
        case DecisionRuleKind::risk:
            return "The guard band w is set for each point so that the specific false-accept risk of an "
                   "accepted reading, the probability that the meter is out of tolerance although accepted, "
                   "is at most " +
                   format_general(rule.parameter) + " %.";
    }
    return {};
}

std::string statement_in_words(Statement statement) {
    return statement == Statement::binary
               ? "Binary statement: each point is stated to pass or fail."
               : "Non-binary statement: a point whose measured error lies within the guard band of a "
                 "tolerance limit is stated as a conditional pass or a conditional fail.";
}

std::string plural(std::size_t count, std::string_view one, std::string_view several) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : several);
}

}  // namespace

// A laboratory profile is enough even when its own fields are empty; without one, the number must
// have a value.
bool is_certificate(const CalibrationRecord& record) {
    return record.lab.has_value() || has_field(record, kCertificateNumberLabel);
}

void append_laboratory(std::string& page, const LabProfile& lab) {
    page += "<table class=\"laboratory\" width=\"100%\"><tr>";
    // The type goes into the src attribute unescaped, so this test also limits it to two fixed
    // strings. A logo of another type is left out and the text cell stands alone.
    if (!lab.logo.empty() && (lab.logo_type == "image/png" || lab.logo_type == "image/jpeg")) {
        // Embedded, so that the page refers to no other file.
        page += "<td class=\"logo\" width=\"1%\"><img class=\"logo\" height=\"56\" alt=\"\" src=\"data:";
        page += lab.logo_type;
        page += ";base64,";
        // fromRawData does not copy the logo's bytes, it only points at them. That holds here
        // because toBase64 builds its own array within the same statement.
        const QByteArray encoded =
            QByteArray::fromRawData(lab.logo.data(), static_cast<qsizetype>(lab.logo.size())).toBase64();
        page.append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        page += "\"></td>";
    }
    page += "<td class=\"laboratory\">";
    element(page, "div", lab.name, "laboratory-name");
    if (!lab.address.empty()) element(page, "div", lab.address, "laboratory-address");
    // Either part may stand alone: with only a number the line reads "Accredited, accreditation
    // number …".
    if (!lab.accreditation_body.empty() || !lab.accreditation_number.empty()) {
        std::string accreditation = "Accredited";
        if (!lab.accreditation_body.empty()) accreditation += " by " + lab.accreditation_body;
        if (!lab.accreditation_number.empty())
            accreditation += ", accreditation number " + lab.accreditation_number;
        element(page, "div", accreditation, "accreditation");
    }
    page += "</td></tr></table>\n";
}

void append_laboratory_statements(std::string& page, const CalibrationRecord& record) {
    if (!record.lab) return;
    const LabProfile& lab = *record.lab;
    // Checked before the heading is written, so that no empty Traceability section appears.
    if (lab.traceability_statement.empty() && lab.results_statement.empty()) return;
    page += "<section class=\"statements\">\n<h2>Traceability</h2>\n";
    if (!lab.traceability_statement.empty()) element(page, "p", lab.traceability_statement, "statement");
    if (!lab.results_statement.empty()) element(page, "p", lab.results_statement, "statement");
    page += "</section>\n";
}

void append_decision_rule_statement(std::string& page, const CalibrationRecord& record,
                                    const std::vector<std::pair<DecisionRule, Statement>>& rules,
                                    const Tally& tally) {
    if (rules.empty()) return;
    page += "<section class=\"statement-of-conformity\">\n<h2>Statement of conformity</h2>\n";
    for (const auto& [rule, statement] : rules) {
        page += "<p><b>";
        append_html_escaped(page, decision_rule_text(rule));
        page += "</b>: ";
        append_html_escaped(page, guard_band_in_words(rule) + " " + statement_in_words(statement));
        page += "</p>\n";
    }
    std::string risks =
        "The risks assume that the measurement's error is normally distributed about zero with the standard "
        "uncertainty u = U / k, U being the expanded uncertainty of each point at its coverage factor k.";
    // The probability is printed as stored, without conversion to per cent.
    if (record.in_tolerance_probability) {
        risks +=
            " The global risks assume in addition that the errors of the meters presented for calibration "
            "are normally distributed about zero, with an in-tolerance probability of " +
            format_general(*record.in_tolerance_probability) + ".";
    } else {
        risks += " No in-tolerance probability is stated, so no global risks are given.";
    }
    element(page, "p", risks);
    const std::size_t stated = tally.of(Outcome::pass) + tally.of(Outcome::conditional_pass) +
                               tally.of(Outcome::conditional_fail) + tally.of(Outcome::fail);
    // The counts are unsigned, so the min keeps a tally larger than the record's points from
    // wrapping to a huge number. With 10 points and 7 stated, 3 are reported as carrying no
    // statement.
    const std::size_t undecided = record.points.size() - std::min(stated, record.points.size());
    std::string covers = "The statement covers the " + plural(stated, "point", "points") +
                         " with a reference, a reading and a decision in the tables above (PASS, FAIL or, "
                         "under a non-binary statement, CONDITIONAL PASS or CONDITIONAL FAIL)";
    if (undecided > 0) {
        covers +=
            "; the " + plural(undecided, "other point", "other points") + " carry no statement of conformity";
    }
    covers +=
        ". Each decision compares the point's error with the maker's specification for the "
        "instrument as shown in the tables.";
    element(page, "p", covers);
    page += "</section>\n";
}

void append_end_mark(std::string& page, const CalibrationRecord& record) {
    page += "<section class=\"end\">\n";
    element(page, "p", is_certificate(record) ? "End of certificate" : "End of record", "end");
    page += "\n</section>\n";
}

}  // namespace dmm
