/*
 * Checks the laboratory profile in two forms: as JSON text with the logo bytes passed separately,
 * and as a file saved with its logo beside it. full_profile() supplies the sample that the
 * round-trip tests write, read back and compare as a whole, so a new field is covered only once it
 * is given a value there. refusal_of() turns a rejected text into its message, which lets the last
 * test keep its refusals in one table.
 */
#include "laboratory/lab_profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "specifications/errors.h"

namespace dmm {
namespace {

// Only the eight-byte PNG signature is real; the text after it is no image data. The round trip
// expects these bytes to be accepted, so a reader that decoded the picture would fail it.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of the image";

// The values hold what a writer could garble: an ampersand and angle brackets, a line break in the
// address, an apostrophe, a non-ASCII letter and a fractional percentage.
LabProfile full_profile() {
    return {.name = "Bench & Co. <Calibration>",
            .address = "1 Meter Street\n12345 Springfield",
            .accreditation_body = "National Accreditation Body",
            .accreditation_number = "D-K-12345-01-00",
            .logo = kPng,
            .logo_type = "image/png",
            .traceability_statement = "Traceable to national standards through the lab's reference.",
            .results_statement = "The results relate only to the item calibrated.",
            .approvers = {"A. Approver", "B. Böhm"},
            .technician_may_approve = true,
            .certificate_number_pattern = "LAB/{yy}{mm}/{seq:5}",
            .adjustment_share_percent = 62.5};
}

// Only InvalidValueError becomes text. An exception of another type leaves the function and fails
// the calling test, and a profile that is read without complaint shows up as "accepted" in the
// comparison.
std::string refusal_of(std::string_view json, const std::optional<std::string>& logo = std::nullopt) {
    try {
        read_lab_profile(json, logo);
    } catch (const InvalidValueError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(LabProfileTest, WhatIsWrittenIsReadBack) {
    const LabProfile profile = full_profile();
    EXPECT_EQ(read_lab_profile(lab_profile_json(profile, "lab-logo.png"), kPng), profile);

    // The least a profile holds: its name; the rest takes its defaults.
    const LabProfile least =
        read_lab_profile(R"({"schema": "dmm-lab-profile", "version": 1, "name": "Lab"})", std::nullopt);
    EXPECT_EQ(least, LabProfile{.name = "Lab"});
    // An empty logo name goes with a profile that has no logo, so the text written here must be
    // readable with no logo bytes given.
    EXPECT_EQ(read_lab_profile(lab_profile_json(least, ""), std::nullopt), least);
}

TEST(LabProfileTest, SavedBesideItsLogoAndFoundThere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The test never creates the "settings" folder, so the save has to make it before it can write
    // either file.
    const QString path = folder.filePath("settings/lab-profile.json");
    LabProfile profile = full_profile();
    // The explicit length of 4 keeps just the opening JPEG bytes. Together with the changed
    // logo_type they must lead to a logo file ending in .jpg.
    profile.logo = std::string("\xff\xd8\xff\xe0", 4) + "jpeg";
    profile.logo_type = "image/jpeg";
    save_lab_profile(profile, path);
    EXPECT_TRUE(QFile::exists(folder.filePath("settings/lab-profile-logo.jpg")));
    EXPECT_EQ(read_lab_profile_file(path), profile);
}

TEST(LabProfileTest, RefusesWhatACertificateCannotCarry) {
    // Puts the given fields after a valid header and name, so that the field under test is the
    // only reason for a refusal. The fields come without a trailing comma.
    const auto with = [](std::string fields) {
        return R"({"schema": "dmm-lab-profile", "version": 1, "name": "Lab", )" + fields + "}";
    };
    // The messages are compared in full, including the index of the bad element: address[1] is the
    // second line. The oversized logo is kMaxLogoBytes plus the 25 bytes of kPng, and still starts
    // with a PNG signature, so its size alone is at fault. The repeated approver differs from the
    // first only in case and a leading space.
    const struct {
        std::string json;
        std::optional<std::string> logo;
        std::string refusal;
    } cases[] = {
        {R"({"schema": "dmm-lab-profile", "version": 1})", std::nullopt,
         "The laboratory profile is not valid: name is missing."},
        {with(R"("accreditation": {"body": "NAB"})"), std::nullopt,
         "The laboratory profile is not valid: accreditation.number is missing."},
        {with(R"("address": ["one", "tw\u0007o"])"), std::nullopt,
         "The laboratory profile is not valid: address[1] must not hold control characters."},
        {with(R"("logo": "../secret.png")"), kPng,
         "The laboratory profile is not valid: logo must be a file name beside the profile, not a path."},
        {with(R"("logo": "logo.gif")"), "GIF89a",
         "The laboratory profile is not valid: logo must name a PNG or JPEG image."},
        {with(R"("logo": "logo.png")"), std::nullopt,
         "The laboratory profile is not valid: logo names a file that is not there."},
        {with(R"("logo": "logo.png")"), kPng + std::string(kMaxLogoBytes, 'x'),
         "The laboratory profile is not valid: logo names a file larger than 524288 bytes."},
        {with(R"("approvers": ["A. Approver", " a. approver"])"), std::nullopt,
         "The laboratory profile is not valid: approvers[1] names ' a. approver' a second time."},
        {with(R"("approvers": [])"), std::nullopt,
         "The laboratory profile is not valid: approvers must not be empty."},
        {with(R"("technician_may_approve": "yes")"), std::nullopt,
         "The laboratory profile is not valid: technician_may_approve must be true or false."},
        {with(R"("certificate_number_pattern": "CAL-{yyyy}")"), std::nullopt,
         "The laboratory profile is not valid: certificate_number_pattern must hold {seq} or {seq:N} exactly "
         "once."},
        {with(R"("adjustment_share_percent": 0)"), std::nullopt,
         "The laboratory profile is not valid: adjustment_share_percent must be more than 0 and at most "
         "100."},
        {with(R"("adjustment_share_percent": 100.5)"), std::nullopt,
         "The laboratory profile is not valid: adjustment_share_percent must be more than 0 and at most "
         "100."},
        {R"({"schema": "dmm-standard", "version": 1, "name": "Lab"})", std::nullopt,
         "The laboratory profile is not valid: schema must be 'dmm-lab-profile'."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal_of(c.json, c.logo), c.refusal) << c.json;
}

}  // namespace
}  // namespace dmm
