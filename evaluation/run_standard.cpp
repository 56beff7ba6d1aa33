#include "evaluation/run_standard.h"

#include <QDir>
#include <QFileInfo>
#include <ctime>

namespace dmm {

RunStandard load_run_standard(const QString& record_path, std::chrono::year_month_day run_date) {
    RunStandard run{.standard = read_standard_file(record_path),
                    .profile = {},
                    .run_date = run_date,
                    .period = {},
                    .due = {}};
    // The record names a file beside it (read_standard refuses a path), so the profile is looked up in
    // the record's own folder and nowhere else.
    const QDir folder = QFileInfo(record_path).absoluteDir();
    run.profile = read_calibrator_profile_file(folder.filePath(QString::fromStdString(run.standard.profile)));
    run.period = choose_period(run.profile, run.standard, run_date).name;
    run.due = check_due_date(run.standard, run_date);
    return run;
}

std::chrono::year_month_day local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace dmm
