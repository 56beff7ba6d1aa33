// Approving a run: what keeps it from approval, who may approve it, the digest that seals the file and
// the revision that amends it.

#include "worksheet/approval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

using namespace std::chrono;

// Every field a certificate states, and three measured points.
Worksheet complete_run() {
    // The tests below start from this run and spoil or approve it. They rely on some of its
    // values: the technician "A. Lind" is also an approver in one test, and the reading "2.00003"
    // is searched for in the file's text. Certificate number, issue date and approver are left
    // out, as approving fills them in.
    Worksheet worksheet;
    // Designated initializers must keep the order in which the members are declared, so a new
    // field has to be put in at its place.
    worksheet.header = {.instrument = "KV7140",
                        .serial_number = "SN 4711",
                        .technician = "A. Lind",
                        .date = "2026-12-15",
                        .ambient_temperature = "23.1",
                        .customer = "Example Works",
                        .customer_address = "2 Example Road\nExample Town",
                        .item_description = "Bench multimeter KV7140",
                        .item_condition = "No damage",
                        .procedure = "CP-DMM-01",
                        .receipt_date = "2026-12-14",
                        .relative_humidity = "45"};
    const auto row = [](std::string reference, std::string reading) {
        return WorksheetRow{.function = "DC Voltage",
                            .range = "4 V",
                            .unit = "V",
                            .reference = std::move(reference),
                            .reference_uncertainty = "0.00004",
                            .reading = std::move(reading)};
    };
    // The order fixes the point numbers in the messages, which count from 1: rows[1] is reported
    // as point 2.
    worksheet.rows = {row("0.4", "0.40001"), row("2", "2.00003"), row("3.6", "3.59996")};
    return worksheet;
}

TEST(Approval, ACompleteRunHasNoGapsAndEachMissingThingIsNamed) {
    Worksheet worksheet = complete_run();
    EXPECT_EQ(approval_gaps(worksheet, {}), std::vector<std::string>{});

    // A field holding only a blank is treated like an empty one.
    worksheet.header.customer = " ";
    worksheet.header.procedure.clear();
    worksheet.header.relative_humidity = "humid";
    // An empty reading makes the point "not measured", while a reference that is no number, with
    // its reading present, makes it "refused". The two are listed apart.
    worksheet.rows[1].reading.clear();
    worksheet.rows[2].reference = "x";
    const std::vector<std::string> gaps =
        approval_gaps(worksheet, {.problem = "The standard 'S1' is unknown."});
    // Fatal on purpose: the lines below index the vector and would read past its end if there were
    // fewer gaps.
    ASSERT_EQ(gaps.size(), 6U) << ::testing::PrintToString(gaps);
    EXPECT_EQ(gaps[0], "The field Customer is blank.");
    EXPECT_EQ(gaps[1], "The field Procedure is blank.");
    EXPECT_NE(gaps[2].find("humid"), std::string::npos) << gaps[2];
    EXPECT_EQ(gaps[3], "Points not measured: 2.");
    EXPECT_EQ(gaps[4], "Points refused: 3.");
    // The problem handed in with the second argument is passed on word for word, after the gaps
    // found in the run itself.
    EXPECT_EQ(gaps[5], "The standard 'S1' is unknown.");

    // Without rows the header is still complete, so the missing points are the only gap.
    EXPECT_EQ(approval_gaps(Worksheet{.header = complete_run().header}, {}),
              std::vector<std::string>{"The run has no test points."});
}

TEST(Approval, OnlyTheProfilesApproversMayApproveAndNotTheTechnicianUnlessAllowed) {
    const WorksheetHeader header = complete_run().header;
    // "A. Lind" is on the list and also measured the run, so a refusal of that name can only come
    // from the rule about a second person.
    LabProfile profile{.name = "Lab", .approvers = {"B. Berg", "A. Lind"}};
    EXPECT_EQ(approver_problem(header, profile, "B. Berg"), std::nullopt);
    // Names are compared without regard to case or surrounding blanks.
    EXPECT_EQ(approver_problem(header, profile, " b. berg "), std::nullopt);
    EXPECT_EQ(approver_problem(header, profile, "C. Carl"),
              "'C. Carl' is not among the approvers of the laboratory profile.");
    EXPECT_EQ(approver_problem(header, profile, "A. Lind"),
              "'A. Lind' measured this run; the laboratory profile asks for another person to approve it.");
    // The permission lifts only the second-person rule; the approver here is still on the list.
    profile.technician_may_approve = true;
    EXPECT_EQ(approver_problem(header, profile, "A. Lind"), std::nullopt);
    // An empty list lets nobody approve, rather than everybody.
    EXPECT_EQ(approver_problem(header, LabProfile{.name = "Lab"}, "B. Berg"),
              "The laboratory profile names no one who may approve a certificate.");
}

TEST(Approval, TheDigestSealsEveryByteButItsOwnLine) {
    const Worksheet approved =
        approved_worksheet(complete_run(), "B. Berg", "CAL-2026-0042", year(2026) / 12 / 16);
    EXPECT_EQ(approved.header.certificate_number, "CAL-2026-0042");
    EXPECT_EQ(approved.header.issue_date, "2026-12-16");
    EXPECT_EQ(approved.header.approved_by, "B. Berg");
    ASSERT_EQ(approved.header.approval_digest.size(), 64U);
    EXPECT_TRUE(is_approved(approved.header));

    const std::string file = worksheet_file_text(approved);
    // The digest stands in the file it covers, so its own line has to be left out when it is
    // computed again.
    EXPECT_TRUE(approval_digest_matches(file, approved.header));
    // Reading the file back gives an equal worksheet, approval fields included, so saving and
    // loading does not break the seal.
    EXPECT_EQ(read_worksheet_file(file), approved);

    // One changed digit of a reading, a changed header field, a line added: the digest no longer holds.
    std::string reading_changed = file;
    // The replacement has the same length, so only one digit differs. If the text were not found,
    // replace would throw and the test would fail instead of checking an unchanged file.
    reading_changed.replace(reading_changed.find("2.00003"), 7, "2.00004");
    std::string header_changed = file;
    header_changed.replace(header_changed.find("B. Berg"), 7, "B. Borg");
    // A comment line holds no data of the run, yet it breaks the seal, because the digest covers
    // the text of the file and not the parsed values.
    const std::string note_added = "# note: copied\n" + file;
    for (const std::string& changed : {reading_changed, header_changed, note_added}) {
        EXPECT_FALSE(approval_digest_matches(changed, approved.header));
    }
    // A run that was never approved has no digest, and that must not count as a match.
    EXPECT_FALSE(approval_digest_matches(worksheet_file_text(complete_run()), complete_run().header));
}

TEST(Approval, AnAmendmentIsANewUnapprovedRevisionThatNamesWhatItReplaces) {
    const Worksheet approved =
        approved_worksheet(complete_run(), "B. Berg", "CAL-2026-0042", year(2026) / 12 / 16);
    const Worksheet first = amended_worksheet(approved, "Customer's address corrected");
    EXPECT_FALSE(is_approved(first.header));
    // The first issue carries no revision, so its amendment is number 1.
    EXPECT_EQ(first.header.revision, "1");
    EXPECT_EQ(first.header.replaces, "CAL-2026-0042");
    EXPECT_EQ(first.header.amendment_reason, "Customer's address corrected");
    // Number, date and approver are cleared, so the amendment has to be approved anew under a
    // number of its own.
    EXPECT_EQ(first.header.certificate_number, "");
    EXPECT_EQ(first.header.issue_date, "");
    EXPECT_EQ(first.header.approved_by, "");
    EXPECT_EQ(first.rows, approved.rows);

    // The first amendment is approved before it is amended in turn, since the next one names the
    // certificate number it replaces.
    const Worksheet second =
        amended_worksheet(approved_worksheet(first, "B. Berg", "CAL-2026-0057", year(2026) / 12 / 17),
                          "Reading of point 2 retyped");
    EXPECT_EQ(second.header.revision, "2");
    // The revision is added to the number only when the replaced certificate was itself an
    // amendment; the first issue above is named by its number alone.
    EXPECT_EQ(second.header.replaces, "CAL-2026-0057 (revision 1)");

    // A revision edited by hand into something that is no count is taken as the first issue.
    for (const auto& [given, next] : std::vector<std::pair<std::string, std::string>>{
             {"7", "8"}, {"x", "1"}, {"-3", "1"}, {"2 ", "1"}, {"2147483647", "1"}, {"99999999999", "1"}}) {
        Worksheet edited = approved;
        edited.header.revision = given;
        // The whole text must be a count that still has a successor: "2 " fails for its trailing
        // blank, and 2147483647 because adding one would overflow a 32-bit int.
        EXPECT_EQ(amended_worksheet(edited, "Retyped").header.revision, next) << given;
    }
}

}  // namespace
}  // namespace dmm
