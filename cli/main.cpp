// dmm-verify: verifies files of multimeter readings with the desktop application's rules, and writes
// test plans to fill in.

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "cli/batch_run.h"
#include "cli/instrument_list.h"
#include "cli/options.h"
#include "cli/plan_output.h"
#include "cli/standard_option.h"
#include "laboratory/lab_profile.h"
#include "specifications/errors.h"
#include "tabular/output_buffer.h"
#include "tabular/text_encoding.h"
#include "worksheet/worksheet_record.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    dmm::Options options;
    try {
        options = dmm::parse_options(arguments);
    } catch (const dmm::UsageError& failure) {
        std::fprintf(stderr, "dmm-verify: %s\nTry 'dmm-verify --help' for more information.\n",
                     dmm::single_line(failure.what()).c_str());
        return 2;
    }
    if (options.action == dmm::Action::list && !options.inputs.empty()) {
        std::fprintf(stderr, "dmm-verify: --list ignores the file arguments\n");
    }
    // The standard is read before any row, so a record or profile that does not read stops the run
    // with its sentence instead of turning every row into the same error.
    if (options.action == dmm::Action::verify && !options.standard.record_path.empty()) {
        try {
            const auto standard = dmm::load_standard_option(
                options.standard.record_path, options.standard.date.value_or(dmm::local_today()));
            options.record.decisions.standard = standard;
            for (auto& field : dmm::standard_header_fields(*standard))
                options.record.meta.push_back(std::move(field));
            if (standard->due.past_due)
                std::fprintf(stderr, "dmm-verify: --standard: note: %s\n",
                             dmm::single_line(standard->due.message).c_str());
        } catch (const dmm::InvalidValueError& failure) {
            std::fprintf(stderr, "dmm-verify: --standard: %s\n", dmm::single_line(failure.what()).c_str());
            return 2;
        }
    }

    // A saved worksheet's header lines head its record as they do in the window.
    options.record.fields_of_comments = dmm::worksheet_record_fields_of_comments;

    if (options.action == dmm::Action::verify && !options.lab_path.empty()) {
        try {
            options.record.lab = std::make_shared<const dmm::LabProfile>(
                dmm::read_lab_profile_file(QString::fromStdString(options.lab_path)));
        } catch (const dmm::InvalidValueError& failure) {
            std::fprintf(stderr, "dmm-verify: --lab: %s\n", dmm::single_line(failure.what()).c_str());
            return 2;
        }
    }

    try {
        dmm::OutputBuffer out(STDOUT_FILENO, dmm::block_size_for(STDOUT_FILENO));
        switch (options.action) {
            case dmm::Action::help:
                out.append(dmm::help_text());
                break;
            case dmm::Action::plan_help:
                out.append(dmm::plan_help_text());
                break;
            case dmm::Action::version:
                out.append(dmm::version_text());
                break;
            case dmm::Action::list:
                out.append(dmm::instrument_list_text());
                break;
            case dmm::Action::verify:
                return dmm::run_batch(options.inputs, options.record, out, stderr);
            case dmm::Action::plan:
                return dmm::run_plan(options.plan, out, stderr);
        }
        out.flush();
        return 0;
    } catch (const dmm::OutputError& failure) {
        std::fprintf(stderr, "dmm-verify: %s\n", dmm::single_line(failure.what()).c_str());
        return 2;
    }
}
