#include "cli/standard_option.h"

namespace dmm {

std::shared_ptr<const RunStandard> load_standard_option(const std::string& path,
                                                        std::chrono::year_month_day run_date) {
    // The name as the command line gave it, in the local encoding of file names.
    return std::make_shared<const RunStandard>(load_run_standard(QString::fromLocal8Bit(path), run_date));
}

std::vector<std::pair<std::string, std::string>> standard_header_fields(const RunStandard& run) {
    std::string due = iso_date_text(run.standard.due);
    if (run.due.past_due) due += " — PAST DUE on the run's date " + iso_date_text(run.run_date);
    return {{"Standard", run.standard.serial_number},
            {"Standard's certificate", run.standard.certificate},
            {"Standard due", due},
            {"Standard's period", run.period}};
}

}  // namespace dmm
