#include "cli/options.h"

#include <gtest/gtest.h>

namespace dmm {
namespace {

TEST(Options, ReadsFormatsActionsAndInputs) {
    struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        OutputFormat format;
        std::vector<std::string> inputs;
    };
    const std::vector<Case> cases = {
        {{}, Action::verify, OutputFormat::table, {}},
        {{"a.csv", "-", "b.csv"}, Action::verify, OutputFormat::table, {"a.csv", "-", "b.csv"}},
        {{"--format", "jsonl", "a.csv"}, Action::verify, OutputFormat::jsonl, {"a.csv"}},
        {{"a.csv", "--format=csv"}, Action::verify, OutputFormat::csv, {"a.csv"}},
        {{"--format", "csv", "--format", "table"}, Action::verify, OutputFormat::table, {}},
        {{"--", "--format", "-x"}, Action::verify, OutputFormat::table, {"--format", "-x"}},
        {{"--list"}, Action::list, OutputFormat::table, {}},
        {{"--help", "--bogus"}, Action::help, OutputFormat::table, {}},
        {{"-h"}, Action::help, OutputFormat::table, {}},
        {{"--version"}, Action::version, OutputFormat::table, {}},
    };
    for (const Case& test : cases) {
        const Options options = parse_options(test.arguments);
        EXPECT_EQ(options.action, test.action);
        EXPECT_EQ(options.format, test.format);
        EXPECT_EQ(options.inputs, test.inputs);
    }
}

TEST(Options, RefusesUnknownOptionsAndFormatsNamingThem) {
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"--fromat", "csv"}, "unknown option '--fromat'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--format", "xml"}, "unknown output format 'xml' (choose table, csv or jsonl)"},
        {{"--format=JSON"}, "unknown output format 'JSON' (choose table, csv or jsonl)"},
        {{"a.csv", "--format"}, "the option --format needs a value: table, csv or jsonl"},
    };
    for (const auto& [arguments, message] : cases) {
        try {
            parse_options(arguments);
            ADD_FAILURE() << "no error for " << message;
        } catch (const UsageError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

}  // namespace
}  // namespace dmm
