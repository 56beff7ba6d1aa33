#include "uncertainty/standard.h"

#include <QJsonObject>
#include <charconv>
#include <cstdio>

#include "specifications/errors.h"
#include "text/text_format.h"
#include "uncertainty/json_fields.h"

namespace dmm {
namespace {

using json::Place;

constexpr std::string_view kDocument = "standard's record";
constexpr std::string_view kSchema = "dmm-standard";

std::chrono::year_month_day read_date(const QJsonObject& root, const Place& place) {
    const std::optional<std::chrono::year_month_day> date = parse_iso_date(json::text(root, place, 10));
    if (!date) json::refuse(place, "must be a date written YYYY-MM-DD");
    return *date;
}

long days_between(std::chrono::year_month_day from, std::chrono::year_month_day to) {
    return (std::chrono::sys_days(to) - std::chrono::sys_days(from)).count();
}

}  // namespace

std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto field = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const std::optional<int> year = field(0, 4), month = field(5, 2), day = field(8, 2);
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string iso_date_text(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

Standard read_standard(std::string_view bytes) {
    const QJsonObject root =
        json::read_document(bytes, kDocument, kMaxStandardRecordBytes, kSchema, kStandardRecordVersion);
    const Place top{kDocument, ""};
    Standard standard;
    standard.profile = json::text(root, top / "profile", kMaxProfileTextBytes);
    // A name beside the record, never a path that leads elsewhere.
    if (standard.profile.find_first_of("/\\") != std::string::npos || standard.profile == "." ||
        standard.profile == "..") {
        json::refuse(top / "profile", "must be a file name beside the record, not a path");
    }
    standard.serial_number = json::text(root, top / "serial_number", kMaxProfileTextBytes);
    standard.last_calibration = read_date(root, top / "last_calibration");
    standard.certificate = json::text(root, top / "certificate", kMaxProfileTextBytes);
    standard.due = read_date(root, top / "due");
    if (std::chrono::sys_days(standard.due) <= std::chrono::sys_days(standard.last_calibration)) {
        json::refuse(top / "due", "must be after last_calibration");
    }
    return standard;
}

Standard read_standard_file(const QString& path) {
    return read_standard(json::read_file(path, kDocument, kMaxStandardRecordBytes));
}

const CalibrationPeriod& choose_period(const CalibratorProfile& profile, const Standard& standard,
                                       std::chrono::year_month_day run_date) {
    const long days = days_between(standard.last_calibration, run_date);
    if (days < 0) {
        throw InvalidValueError("The run's date " + iso_date_text(run_date) +
                                " is before the calibration of " + dmm::quoted(standard.serial_number) +
                                " on " + iso_date_text(standard.last_calibration) + ".");
    }
    for (const CalibrationPeriod& period : profile.periods) {
        if (days <= period.days) return period;
    }
    throw InvalidValueError(
        "The standard " + dmm::quoted(standard.serial_number) + " was calibrated " + std::to_string(days) +
        " days before the run; the longest period of its profile, " +
        dmm::quoted(profile.periods.empty() ? std::string() : profile.periods.back().name) + ", covers " +
        std::to_string(profile.periods.empty() ? 0 : profile.periods.back().days) + ".");
}

DueDateCheck check_due_date(const Standard& standard, std::chrono::year_month_day run_date) {
    if (std::chrono::sys_days(run_date) <= std::chrono::sys_days(standard.due)) return {};
    return {true, "The standard " + dmm::quoted(standard.serial_number) + " (certificate " +
                      dmm::quoted(standard.certificate) + ") was due for calibration on " +
                      iso_date_text(standard.due) + ", before the run's date " + iso_date_text(run_date) +
                      "."};
}

void require_in_date_for_certificate(const Standard& standard, std::chrono::year_month_day run_date) {
    const DueDateCheck check = check_due_date(standard, run_date);
    if (check.past_due) throw InvalidValueError(check.message + " It cannot be used for a certificate.");
}

}  // namespace dmm
