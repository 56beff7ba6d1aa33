/*
 * Checks how parse_options turns a list of command-line arguments into an Options value, and the
 * exact text of the UsageError it throws when it refuses one. A run's settings land in
 * options.record, options.standard and options.inputs, while a command starting with "plan" fills
 * options.plan. Most tests walk a table of argument lists with the expected result beside them.
 * One test goes a step further and hands the parsed request to make_test_plan, so that the scope
 * of an option is judged by the points it leads to. The texts here are part of what users see, so
 * rewording a message in the parser means changing it here too.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

namespace dmm {
namespace {

TEST(Options, ReadsFormatsActionsAndInputs) {
    struct Case {
        // Views, not strings: they stay valid because they point at string literals, which live as
        // long as the program.
        std::vector<std::string_view> arguments;
        Action action;
        OutputFormat format;
        std::vector<std::string> inputs;
    };
    // Rules the rows pin down: a lone "-" is an input, a repeated --format takes its last value,
    // and after "--" even "--format" and "-x" are inputs. "--help" before "--bogus" gives help
    // rather than an error, although "--bogus" is refused elsewhere.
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
        EXPECT_EQ(options.record.format, test.format);
        EXPECT_EQ(options.inputs, test.inputs);
    }
}

// Options and inputs are mixed on purpose: b.csv comes last, after several options, and must still
// follow a.csv in the inputs. Both ways of giving a value, "--itp 0.95" and
// "--statement=non-binary", appear in one command.
TEST(Options, ReadsTheRecordAndDecisionOptions) {
    const Options options =
        parse_options({"--meta", "serial=A 123", "--decision-rule", "guard:1.5", "a.csv",
                       "--statement=non-binary", "--itp", "0.95", "--format", "html", "--delimiter", ";",
                       "--decimal-comma", "--bom", "--meta", "technician=J. Doe=Smith", "b.csv"});
    EXPECT_EQ(options.action, Action::verify);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its comma and hand the macro three arguments.
    EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.csv", "b.csv"}));
    const RecordSettings& record = options.record;
    EXPECT_EQ(record.format, OutputFormat::html);
    EXPECT_EQ(record.delimiter, ';');
    EXPECT_TRUE(record.decimal_comma);
    EXPECT_TRUE(record.byte_order_mark);
    // Pairs keep the order of the command line, and KEY=VALUE is split at the first "=" only, so a
    // value may hold further equals signs.
    EXPECT_EQ(record.meta, (std::vector<std::pair<std::string, std::string>>{
                               {"serial", "A 123"}, {"technician", "J. Doe=Smith"}}));
    EXPECT_EQ(record.decisions.rule, (DecisionRule{DecisionRuleKind::guard, 1.5}));
    EXPECT_EQ(record.decisions.statement, Statement::non_binary);
    // ASSERT rather than EXPECT, because the next check dereferences the optional and must not run
    // when it is empty.
    ASSERT_TRUE(record.decisions.prior.has_value());
    EXPECT_EQ(record.decisions.prior->probability, 0.95);

    // The defaults leave every row as the engine decides it.
    const Options plain = parse_options({"a.csv"});
    EXPECT_EQ(plain.record.decisions.rule, DecisionRule{});
    EXPECT_EQ(plain.record.decisions.statement, Statement::binary);
    EXPECT_FALSE(plain.record.decisions.prior.has_value());
    // The word "tab" stands for the tab character, so nobody has to type one in a shell.
    EXPECT_EQ(parse_options({"--delimiter", "tab"}).record.delimiter, '\t');
    EXPECT_EQ(plain.record.decisions.coverage_probability, kDefaultCoverageProbability);
}

// The coverage probability as a percentage or a fraction: above 1, or with a percent sign, it is a
// percentage. Neither 0, 1, 100 nor anything beyond is a probability to state U at.
TEST(Options, ReadsTheCoverageProbabilityAsAPercentageOrAFraction) {
    for (const auto& [text, probability] : std::vector<std::pair<std::string, double>>{{"95.45", 0.9545},
                                                                                       {"0.9545", 0.9545},
                                                                                       {"99 %", 0.99},
                                                                                       {"99%", 0.99},
                                                                                       {"0.5", 0.5},
                                                                                       {"0,99", 0.99},
                                                                                       {"0.5%", 0.005}}) {
        // Compared within a few units in the last place: dividing 95.45 by 100 need not give the
        // very double that the literal 0.9545 stands for.
        EXPECT_DOUBLE_EQ(
            parse_options({"--coverage-probability", text, "a.csv"}).record.decisions.coverage_probability,
            probability)
            << text;
    }
    // Declaring text as std::string converts the literals, which the concatenation below relies
    // on. 150 is above 1, so it counts as a percentage and comes to 1.5, beyond any probability.
    for (const std::string text : {"0", "1", "100", "1 %", "-5", "150"}) {
        try {
            parse_options({"--coverage-probability", text});
            // Reached only when nothing was thrown. Without this line an accepted value would pass
            // the test silently.
            ADD_FAILURE() << "accepted " << text;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "the option --coverage-probability needs a probability between 0 and 100 %, not '" +
                          text + "'");
        }
    }
}

// One long command mixes request-wide options with those that follow a --function, to show which
// level each value is stored at.
TEST(Options, ReadsAPlanRequest) {
    const Options options = parse_options(
        {"plan",           "kv7140",     "--range",     "40V",        "--points",      "50",
         "--frequency",    "400",        "--function",  "dc voltage", "--range",       "4V",
         "--range=400 mV", "--function", "AC Voltage",  "--points",   "5,20.5,100",    "--negative",
         "--frequency",    "60",         "--frequency", "1e3",        "--temperature", "31,5",
         "--points",       "7"});
    EXPECT_EQ(options.action, Action::plan);
    const PlanRequest& request = options.plan.request;
    // The name is stored as typed, in lower case; parsing does not replace it with the profile's
    // spelling.
    EXPECT_EQ(request.instrument, "kv7140");
    // Before any --function: the request's, for every function.
    EXPECT_TRUE(request.functions.empty());
    EXPECT_EQ(request.ranges, (std::vector<std::string>{"40V"}));
    EXPECT_EQ(request.percents, (std::vector<double>{50}));
    EXPECT_EQ(request.frequencies_hz, (std::vector<double>{400}));
    // --negative comes after "--function AC Voltage" here, yet the request itself carries it,
    // unlike --range, --points and --frequency, which go to the function before them.
    EXPECT_TRUE(request.negative);
    // Also given after a function and still the request's. The comma in "31,5" is read as a
    // decimal mark.
    EXPECT_EQ(request.temperature_c, 31.5);
    // After one: that function's own; --points given twice takes its last value, as before.
    ASSERT_EQ(request.function_settings.size(), 2u);
    // Settings stand in the order of their --function options, and the function's name keeps the
    // case typed.
    const PlanFunctionSettings& dc = request.function_settings[0];
    EXPECT_EQ(dc.function, "dc voltage");
    // Repeated --range options add up, in both spellings, and the range texts are kept untouched:
    // "4V" gains no blank here.
    EXPECT_EQ(dc.ranges, (std::vector<std::string>{"4V", "400 mV"}));
    // Unset is different from empty: a function without values of its own falls back to the
    // request's.
    EXPECT_FALSE(dc.percents || dc.frequencies_hz || dc.negative);
    const PlanFunctionSettings& ac = request.function_settings[1];
    EXPECT_EQ(ac.function, "AC Voltage");
    EXPECT_FALSE(ac.ranges);
    EXPECT_EQ(ac.percents, (std::vector<double>{7}));
    // Repeated --frequency options add up, where a second --points replaces the first: 60 and 1e3
    // give two frequencies, but 5, 20.5 and 100 gave way to 7.
    EXPECT_EQ(ac.frequencies_hz, (std::vector<double>{60, 1000}));

    // Help for the plan command needs no instrument.
    EXPECT_EQ(parse_options({"plan", "--help"}).action, Action::plan_help);
    // These three default percentages are why a range without --points counts 3 points in the
    // plans of the next test.
    EXPECT_EQ(parse_options({"plan", "QMX300"}).plan.request.percents, (std::vector<double>{10, 50, 90}));
}

// --range, --points and --frequency before any --function apply to every function, after one to it
// alone: the (function, range) pairs and the points of each command's plan.
TEST(Options, PlanOptionsAfterAFunctionAreItsOwn) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::vector<std::string> pairs;  // "function range: points"
    };
    // The counts are percentages times frequencies: AC Voltage with its own 1000 and 20000 Hz
    // gives 3 × 2 = 6 points, the earlier 60 Hz being replaced, while DC Voltage stays at 3.
    // Ranges typed as "40V" come out as "40 V".
    const std::vector<Case> cases = {
        {{"--range", "40V", "--function", "DC Voltage", "--function", "AC Voltage"},
         {"DC Voltage 40 V: 3", "AC Voltage 40 V: 3"}},
        {{"--function", "DC Voltage", "--range", "40V", "--function", "AC Voltage", "--range", "4V"},
         {"DC Voltage 40 V: 3", "AC Voltage 4 V: 3"}},
        // AC Voltage without ranges of its own: every one of them.
        {{"--function", "DC Voltage", "--range", "40V", "--function", "AC Voltage"},
         {"DC Voltage 40 V: 3", "AC Voltage 400 mV: 3", "AC Voltage 4 V: 3", "AC Voltage 40 V: 3",
          "AC Voltage 400 V: 3", "AC Voltage 750 V: 3"}},
        // Before: every function's; after: in place of them.
        {{"--range", "4V", "--points", "50", "--function", "DC Voltage", "--function", "Diode Test",
          "--range", "5V", "--points", "10,90"},
         {"DC Voltage 4 V: 1", "Diode Test 5 V: 2"}},
        {{"--range", "4V", "--frequency", "60", "--function", "AC Voltage", "--frequency", "1000",
          "--frequency", "20000", "--function", "DC Voltage"},
         {"AC Voltage 4 V: 6", "DC Voltage 4 V: 3"}},
        // Without --function, as always: each range in every function that has it.
        {{"--range", "4V", "--points", "50"}, {"DC Voltage 4 V: 1", "AC Voltage 4 V: 1"}},
        {{"--range", "5V", "--range", "400mV"},
         {"DC Voltage 400 mV: 3", "Diode Test 5 V: 3", "AC Voltage 400 mV: 3"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string_view> arguments = {"plan", "KV7140"};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        const TestPlan plan = make_test_plan(parse_options(arguments).plan.request, 1000);
        std::vector<std::string> pairs;
        std::vector<std::size_t> counts;
        for (const PlanPoint& point : plan.points) {
            const std::string pair = point.function + " " + point.range;
            // Only neighbouring points are grouped, so a pair whose points were scattered through
            // the plan would be listed twice and fail the comparison. The empty check must come
            // first, as back() needs an element.
            if (pairs.empty() || pairs.back() != pair) {
                pairs.push_back(pair);
                counts.push_back(0);
            }
            ++counts.back();
        }
        // The counts are appended only after the grouping, which compares bare "function range"
        // texts with the last entry.
        for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] += ": " + std::to_string(counts[i]);
        std::string shown;
        for (const std::string_view argument : test.arguments) shown += std::string(argument) + " ";
        EXPECT_EQ(pairs, test.pairs) << shown;
    }
}

// --standard and --date for a run and for a plan; --min-tur for a plan, 4 unless given.
TEST(Options, ReadsTheStandardItsDateAndThePlansMinimumTur) {
    const Options run = parse_options({"--standard", "lab/record.json", "--date", "2026-03-01", "a.csv"});
    EXPECT_EQ(run.standard.record_path, "lab/record.json");
    // An optional without a value never equals a date, so this also fails when the date was not
    // read.
    EXPECT_EQ(run.standard.date,
              std::chrono::year_month_day(std::chrono::year(2026), std::chrono::March, std::chrono::day(1)));
    EXPECT_EQ(run.inputs, (std::vector<std::string>{"a.csv"}));
    // A standard may be given without a date, which then stays unset.
    EXPECT_FALSE(parse_options({"--standard", "r.json"}).standard.date);
    EXPECT_TRUE(parse_options({"a.csv"}).standard.record_path.empty());

    const Options plan = parse_options({"plan", "KV7140", "--standard", "r.json", "--min-tur", "2,5"});
    // A plan keeps its standard under options.plan, apart from the run's options.standard.
    EXPECT_EQ(plan.plan.standard.record_path, "r.json");
    EXPECT_EQ(plan.plan.minimum_tur, 2.5);
    EXPECT_EQ(parse_options({"plan", "KV7140", "--standard", "r.json"}).plan.minimum_tur, 4.0);
}

TEST(Options, RefusesUnknownOptionsAndFormatsNamingThem) {
    // Messages quote the offending part as typed: "10,x" is refused for 'x' alone. A number must
    // fill its whole text, so "0.9x" and "23 °C" fail, and 1e999, too large for a double, is
    // refused as not finite. Later occurrences are checked like the first, as the second
    // --frequency and the second --meta show.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"--fromat", "csv"}, "unknown option '--fromat'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--format", "xml"}, "unknown output format 'xml' (choose table, csv, jsonl or html)"},
        {{"--format=JSON"}, "unknown output format 'JSON' (choose table, csv, jsonl or html)"},
        {{"a.csv", "--format"}, "the option --format needs a value: table, csv, jsonl or html"},
        {{"--statement", "maybe"}, "Unknown statement 'maybe'. Available statements: binary, non-binary."},
        {{"--delimiter", "|"}, "unknown delimiter '|' (choose ',', ';' or tab)"},
        {{"--meta", "serial"}, "the option --meta needs KEY=VALUE, not 'serial'"},
        {{"plan", "KV7140", "--points", "10,x"}, "the option --points needs a number, not 'x'"},
        {{"plan", "KV7140", "--decimal-comma"}, "--decimal-comma needs --delimiter ';' or tab in a plan"},
        {{"plan", "KV7140", "--bogus"}, "unknown option '--bogus'"},
        // No numeric option takes a value that is not a finite number.
        {{"plan", "KV7140", "--frequency", "nan"}, "the option --frequency needs a finite number, not 'nan'"},
        {{"plan", "KV7140", "--frequency", "60", "--frequency", "-Inf"},
         "the option --frequency needs a finite number, not '-Inf'"},
        {{"plan", "KV7140", "--temperature", "NaN"},
         "the option --temperature needs a finite number, not 'NaN'"},
        {{"plan", "KV7140", "--temperature", "1e999"},
         "the option --temperature needs a finite number, not '1e999'"},
        {{"plan", "KV7140", "--temperature", "23 °C"},
         "the option --temperature needs a number, not '23 °C'"},
        {{"plan", "KV7140", "--points", "10,inf"}, "the option --points needs a finite number, not 'inf'"},
        {{"--itp", "nan"}, "the option --itp needs a finite number, not 'nan'"},
        {{"--itp", "0.9x"}, "the option --itp needs a number, not '0.9x'"},
        // An empty value is refused, not read as the option left out.
        {{"--itp", ""}, "the option --itp needs a value: a probability between 0 and 1"},
        {{"--decision-rule", "", "a.csv"},
         "the option --decision-rule needs a value: simple, guard, guard:R, rss, dobbert or risk:P"},
        {{"--statement="}, "the option --statement needs a value: binary or non-binary"},
        {{"--format", ""}, "the option --format needs a value: table, csv, jsonl or html"},
        {{"--meta", "a=b", "--meta", ""}, "the option --meta needs a value: KEY=VALUE"},
        {{"plan", "KV7140", "--points", ""},
         "the option --points needs a value: percentages of the range, for example 10,50,90"},
        {{"plan", "KV7140", "--temperature", ""},
         "the option --temperature needs a value: a temperature in degrees Celsius"},
        {{"plan", "KV7140", "--function", "DC Voltage", "--function", ""},
         "the option --function needs a value"},
    };
    for (const auto& [arguments, message] : cases) {
        try {
            parse_options(arguments);
            ADD_FAILURE() << "no error for " << message;
        } catch (const UsageError& error) {
            // Comparing with a std::string compares the characters, not the pointers, so the whole
            // message must match.
            EXPECT_EQ(error.what(), message);
        }
    }
}

}  // namespace
}  // namespace dmm
