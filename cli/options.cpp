#include "cli/options.h"

#include "specifications/text_format.h"

#ifndef DMM_VERIFY_VERSION
#error "DMM_VERIFY_VERSION must be defined by the build"
#endif

namespace dmm {
namespace {

OutputFormat read_format(std::string_view text) {
    if (text == "table") return OutputFormat::table;
    if (text == "csv") return OutputFormat::csv;
    if (text == "jsonl") return OutputFormat::jsonl;
    throw UsageError("unknown output format " + quoted(text) + " (choose table, csv or jsonl)");
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& arguments) {
    Options options;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument == "-" || !argument.starts_with("-")) {
            options.inputs.emplace_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--format") {
            if (i + 1 == arguments.size())
                throw UsageError("the option --format needs a value: table, csv or jsonl");
            options.format = read_format(arguments[++i]);
        } else if (argument.starts_with("--format=")) {
            options.format = read_format(argument.substr(std::string_view("--format=").size()));
        } else if (argument == "--list") {
            options.action = Action::list;
        } else if (argument == "--help" || argument == "-h") {
            options.action = Action::help;
            return options;
        } else if (argument == "--version") {
            options.action = Action::version;
            return options;
        } else {
            throw UsageError("unknown option " + quoted(argument));
        }
    }
    return options;
}

std::string help_text() {
    return "Usage: dmm-verify [--format table|csv|jsonl] [FILE ...]\n"
           "       dmm-verify --list\n"
           "\n"
           "Verifies every reading of a CSV file against the accuracy of its multimeter range, with the\n"
           "same rules as the desktop application. Without FILE, or for -, reads standard input.\n"
           "\n"
           "Columns, named in the header row, in any order:\n"
           "  instrument, function, range, reading   required\n"
           "  unit           the unit of reference and reading (default: the range's recommended unit)\n"
           "  reference      the reference value; empty for accuracy only\n"
           "  temperature    ambient temperature in degrees Celsius (default 23)\n"
           "  frequency      signal frequency in Hz, needed for AC functions\n"
           "  crest_factor   yes/no: add the crest-factor uncertainty (AC functions only)\n"
           "  accuracy_only  yes/no: ignore the reference\n"
           "\n"
           "Options:\n"
           "  --format FORMAT  table (default), csv or jsonl\n"
           "  --list           print every instrument, function, range and unit label\n"
           "  --help           print this help\n"
           "  --version        print the version\n"
           "\n"
           "Exit status: 0 when every row passed or was calculated, 1 when a row failed,\n"
           "2 when a row could not be verified or the command could not run.\n";
}

std::string version_text() { return "dmm-verify " DMM_VERIFY_VERSION "\n"; }

}  // namespace dmm
