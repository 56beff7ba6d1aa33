// A standard's record: read and refused with the place named, the period chosen from the days since
// its calibration, and the due date checked against the run's date.

#include "uncertainty/standard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/test_support.h"

namespace dmm {
namespace {

using namespace std::chrono;

constexpr const char* kRecord = R"({
    "schema": "dmm-standard", "version": 1,
    "profile": "example-calibrator.json",
    "serial_number": "SN 4711",
    "last_calibration": "2026-01-31",
    "certificate": "C-2026-017",
    "due": "2027-01-31"
})";

CalibratorProfile three_periods() {
    CalibratorProfile profile;
    profile.periods = {{"24 h", 1}, {"90 days", 90}, {"1 year", 365}};
    return profile;
}

TEST(Standard, ReadsTheRecord) {
    const Standard standard = read_standard(kRecord);
    EXPECT_EQ(standard.profile, "example-calibrator.json");
    EXPECT_EQ(standard.serial_number, "SN 4711");
    EXPECT_EQ(standard.last_calibration, year_month_day(2026y, January, 31d));
    EXPECT_EQ(standard.certificate, "C-2026-017");
    EXPECT_EQ(standard.due, year_month_day(2027y, January, 31d));
}

// Days since 2026-01-31 across a month end and a year: the shortest period that covers them.
TEST(Standard, PeriodFollowsTheDaysSinceCalibration) {
    const Standard standard = read_standard(kRecord);
    const CalibratorProfile profile = three_periods();
    const struct {
        year_month_day run;
        const char* period;
    } cases[] = {
        {2026y / January / 31d, "24 h"}, {2026y / February / 1d, "24 h"}, {2026y / February / 2d, "90 days"},
        {2026y / May / 1d, "90 days"},   {2026y / May / 2d, "1 year"},    {2027y / January / 31d, "1 year"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(iso_date_text(c.run));
        EXPECT_EQ(choose_period(profile, standard, c.run).name, c.period);
    }
    EXPECT_EQ(
        message_of([&] { choose_period(profile, standard, 2027y / February / 1d); }),
        "The standard 'SN 4711' was calibrated 366 days before the run; the longest period of its profile, "
        "'1 year', covers 365.");
    EXPECT_EQ(message_of([&] { choose_period(profile, standard, 2026y / January / 30d); }),
              "The run's date 2026-01-30 is before the calibration of 'SN 4711' on 2026-01-31.");
}

TEST(Standard, PastItsDueDateIsRefusedForACertificateAndFlaggedOtherwise) {
    const Standard standard = read_standard(kRecord);
    EXPECT_FALSE(check_due_date(standard, 2027y / January / 31d).past_due);
    EXPECT_NO_THROW(require_in_date_for_certificate(standard, 2027y / January / 31d));

    const DueDateCheck late = check_due_date(standard, 2027y / February / 1d);
    EXPECT_TRUE(late.past_due);
    EXPECT_EQ(late.message,
              "The standard 'SN 4711' (certificate 'C-2026-017') was due for calibration on 2027-01-31, "
              "before the run's date 2027-02-01.");
    EXPECT_EQ(message_of([&] { require_in_date_for_certificate(standard, 2027y / February / 1d); }),
              late.message + " It cannot be used for a certificate.");
}

TEST(Standard, RefusesDamagedRecordsNamingWhere) {
    const auto with = [](std::string_view from, std::string_view to) {
        std::string text = kRecord;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string prefix = "The standard's record is not valid: ";
    const struct {
        std::string bytes;
        std::string problem;
    } cases[] = {
        {with("\"2026-01-31\"", "\"2026-02-30\""), "last_calibration must be a date written YYYY-MM-DD"},
        {with("\"2026-01-31\"", "\"31.01.2026\""), "last_calibration must be a date written YYYY-MM-DD"},
        {with("\"2027-01-31\"", "\"2026-01-31\""), "due must be after last_calibration"},
        {with("\"certificate\": \"C-2026-017\",", ""), "certificate is missing"},
        {with("\"SN 4711\"", "\"   \""), "serial_number must not be empty"},
        {with("\"example-calibrator.json\"", "\"../lab/example-calibrator.json\""),
         "profile must be a file name beside the record, not a path"},
        {with("\"example-calibrator.json\"", "\"..\""),
         "profile must be a file name beside the record, not a path"},
        {with("\"dmm-standard\"", "\"dmm-calibrator-profile\""), "schema must be 'dmm-standard'"},
        {with("\"version\": 1", "\"version\": 1.5"), "version must be a whole number of at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(message_of([&] { read_standard(c.bytes); }), prefix + c.problem + ".");
    }
}

TEST(Standard, IsoDates) {
    EXPECT_EQ(parse_iso_date("2028-02-29"), year_month_day(2028y, February, 29d));
    for (const char* text :
         {"2027-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "2026-01-01 ", "２026-01-01", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_iso_date(text).has_value());
    }
    EXPECT_EQ(iso_date_text(year_month_day(2026y, March, 5d)), "2026-03-05");
}

}  // namespace
}  // namespace dmm
