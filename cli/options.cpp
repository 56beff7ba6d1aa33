#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <map>
#include <optional>

#include "calculator/number_text.h"
#include "conformity/decision_rule.h"
#include "evaluation/coverage_probability.h"
#include "specifications/errors.h"
#include "text/text_format.h"
#include "uncertainty/standard.h"

#ifndef DMM_VERIFY_VERSION
#error "DMM_VERIFY_VERSION must be defined by the build"
#endif

namespace dmm {
namespace {

OutputFormat read_format(std::string_view text) {
    if (const std::optional<OutputFormat> format = output_format_named(text)) return *format;
    throw UsageError("unknown output format " + dmm::quoted(text) + " (choose " +
                     output_format_choices_text() + ")");
}

char read_delimiter(std::string_view text) {
    if (text == "," || text == "comma") return ',';
    if (text == ";" || text == "semicolon") return ';';
    if (text == "\t" || text == "tab") return '\t';
    throw UsageError("unknown delimiter " + dmm::quoted(text) + " (choose ',', ';' or tab)");
}

// A value the program reads as it reads any typed number; the option's name in the message. No option
// takes inf or nan.
double read_number(std::string_view text, std::string_view option) {
    double value = 0.0;
    try {
        value = parse_number(text, option);
    } catch (const InvalidValueError&) {
        throw UsageError("the option " + std::string(option) + " needs a number, not " + dmm::quoted(text));
    }
    if (!std::isfinite(value)) {
        throw UsageError("the option " + std::string(option) + " needs a finite number, not " +
                         dmm::quoted(text));
    }
    return value;
}

// "10,50,90": the list is comma-separated, so its numbers take a decimal point.
std::vector<double> read_percent_list(std::string_view text) {
    std::vector<double> percents;
    while (true) {
        const std::size_t comma = text.find(',');
        percents.push_back(read_number(text.substr(0, comma), "--points"));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return percents;
}

// The option reads as the coverage_probability column does (parse_coverage_probability); text that is
// no number at all gets the message every numeric option gives.
double read_coverage_probability(std::string_view text) {
    std::string_view number = text;
    while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    if (number.ends_with('%')) number.remove_suffix(1);
    read_number(number, "--coverage-probability");
    try {
        return parse_coverage_probability(text);
    } catch (const InvalidValueError&) {
        throw UsageError("the option --coverage-probability needs a probability between 0 and 100 %, not " +
                         dmm::quoted(text));
    }
}

std::chrono::year_month_day read_date(std::string_view text) {
    if (const std::optional<std::chrono::year_month_day> date = parse_iso_date(text)) return *date;
    throw UsageError("the option --date needs a date written YYYY-MM-DD, not " + dmm::quoted(text));
}

// --standard and --date; a date alone would change nothing, so it is refused rather than ignored.
StandardOptions read_standard_options(const std::string& record_path, const std::string& date) {
    StandardOptions options{.record_path = record_path, .date = std::nullopt};
    if (!date.empty()) {
        if (record_path.empty()) throw UsageError("--date needs --standard FILE");
        options.date = read_date(date);
    }
    return options;
}

std::pair<std::string, std::string> read_meta(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0)
        throw UsageError("the option --meta needs KEY=VALUE, not " + dmm::quoted(text));
    return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

// The rules as the help lists them, the default marked: "simple (default), guard, ...".
std::string rule_choices_with_default() {
    std::string text = decision_rule_choices_text();
    const std::string default_rule = decision_rule_text(DecisionRule{});
    if (text.starts_with(default_rule)) text.insert(default_rule.size(), " (default)");
    return text;
}

// What each option's value is, for the message when it is missing.
std::string value_description(std::string_view option) {
    if (option == "--format") return ": " + output_format_choices_text();
    if (option == "--decision-rule") return ": " + decision_rule_choices_text();
    if (option == "--statement") return ": binary or non-binary";
    if (option == "--delimiter") return ": ',', ';' or tab";
    if (option == "--itp") return ": a probability between 0 and 1";
    if (option == "--coverage-probability")
        return ": a percentage such as 95.45 or a fraction such as 0.9545";
    if (option == "--meta") return ": KEY=VALUE";
    if (option == "--lab") return ": the laboratory profile (a JSON file)";
    if (option == "--points") return ": percentages of the range, for example 10,50,90";
    if (option == "--frequency") return ": a frequency in Hz";
    if (option == "--temperature") return ": a temperature in degrees Celsius";
    if (option == "--standard") return ": the standard's record (a JSON file)";
    if (option == "--date") return ": the run's date, YYYY-MM-DD";
    if (option == "--min-tur") return ": the lowest acceptable TUR, such as 4";
    return "";
}

// An option written with an empty value ("--itp ''") is refused rather than read as not given.
void refuse_empty_values(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || option->get_type_size() == 0) continue;
        for (const std::string& value : option->results()) {
            if (!value.empty()) continue;
            const std::string name = option->get_name();
            throw UsageError("the option " + name + " needs a value" + value_description(name));
        }
    }
}

// CLI11 checks the shape of the line; the values are read here, so that every message is the program's
// own and names the option and the choices.
struct RawOptions {
    std::string format = "table";
    std::string decision_rule, statement, itp, coverage_probability, delimiter = ",";
    bool decimal_comma = false, byte_order_mark = false, list = false, help = false, version = false;
    std::vector<std::string> meta, inputs;
    std::string standard, date, lab;
    // plan
    std::string instrument, points, temperature, min_tur;
    std::vector<std::string> functions, ranges, frequencies;
    bool negative = false, plan_help = false;
};

// One value after each occurrence, all occurrences kept: "--meta a=b FILE" leaves FILE a file.
void repeatable(CLI::Option* option) {
    option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void add_record_options(CLI::App& app, RawOptions& raw) {
    app.add_option("--format", raw.format);
    app.add_option("--decision-rule", raw.decision_rule);
    app.add_option("--statement", raw.statement);
    app.add_option("--itp", raw.itp);
    app.add_option("--coverage-probability", raw.coverage_probability);
    app.add_option("--delimiter", raw.delimiter);
    app.add_flag("--decimal-comma", raw.decimal_comma);
    app.add_flag("--bom", raw.byte_order_mark);
    repeatable(app.add_option("--meta", raw.meta));
    app.add_option("--lab", raw.lab);
}

void add_standard_options(CLI::App& app, RawOptions& raw) {
    app.add_option("--standard", raw.standard);
    app.add_option("--date", raw.date);
}

// --function, --range, --points and --frequency in the order given: each --function starts that
// function's settings, and the options after it are its own; those before any --function are the
// request's, for every function. CLI11 keeps each option's values in order, and the parse order says
// which option each next value on the line belongs to.
void read_plan_selection(const CLI::App& plan, PlanRequest& request) {
    std::map<const CLI::Option*, std::size_t> taken;  // values of each option read so far
    for (const CLI::Option* option : plan.parse_order()) {
        const std::string name = option->get_name();
        if (name != "--function" && name != "--range" && name != "--points" && name != "--frequency")
            continue;
        const std::string& value = option->results().at(taken[option]++);
        if (name == "--function") {
            request.function_settings.push_back({.function = value});
            continue;
        }
        PlanFunctionSettings* own =
            request.function_settings.empty() ? nullptr : &request.function_settings.back();
        if (name == "--range") {
            if (own == nullptr) {
                request.ranges.push_back(value);
            } else {
                if (!own->ranges) own->ranges.emplace();
                own->ranges->push_back(value);
            }
        } else if (name == "--points") {
            (own == nullptr ? request.percents : own->percents.emplace()) = read_percent_list(value);
        } else {
            const double frequency = read_number(value, "--frequency");
            if (own == nullptr) {
                request.frequencies_hz.push_back(frequency);
            } else {
                if (!own->frequencies_hz) own->frequencies_hz.emplace();
                own->frequencies_hz->push_back(frequency);
            }
        }
    }
}

void read_decisions(const RawOptions& raw, DecisionDefaults& decisions) {
    try {
        if (!raw.decision_rule.empty()) decisions.rule = parse_decision_rule(raw.decision_rule);
        if (!raw.statement.empty()) decisions.statement = parse_statement(raw.statement);
        if (!raw.itp.empty()) decisions.prior = in_tolerance_prior(read_number(raw.itp, "--itp"));
        if (!raw.coverage_probability.empty())
            decisions.coverage_probability = read_coverage_probability(raw.coverage_probability);
    } catch (const InvalidValueError& failure) {
        throw UsageError(failure.what());
    }
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& arguments) {
    RawOptions raw;
    CLI::App app("dmm-verify", "dmm-verify");
    app.set_help_flag();
    app.allow_extras(false);
    // An option given twice takes its last value, as "--format csv --format table" reads.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("-h,--help", raw.help);
    app.add_flag("--version", raw.version);
    app.add_flag("--list", raw.list);
    add_record_options(app, raw);
    add_standard_options(app, raw);
    app.add_option("files", raw.inputs);

    CLI::App* plan = app.add_subcommand("plan");
    plan->set_help_flag();
    plan->add_flag("-h,--help", raw.plan_help);
    plan->add_option("instrument", raw.instrument);
    repeatable(plan->add_option("--function", raw.functions));
    repeatable(plan->add_option("--range", raw.ranges));
    repeatable(plan->add_option("--frequency", raw.frequencies));
    plan->add_option("--points", raw.points);
    plan->add_option("--temperature", raw.temperature);
    plan->add_flag("--negative", raw.negative);
    plan->add_option("--delimiter", raw.delimiter);
    plan->add_flag("--decimal-comma", raw.decimal_comma);
    add_standard_options(*plan, raw);
    plan->add_option("--min-tur", raw.min_tur);

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        if (raw.help || raw.version) {
            // --help and --version answer whatever else the line holds.
        } else {
            const std::vector<std::string> extras = plan->parsed() ? plan->remaining() : app.remaining();
            throw UsageError("unknown option " +
                             dmm::quoted(extras.empty() ? std::string() : extras.front()));
        }
    } catch (const CLI::ArgumentMismatch& failure) {
        // "--format: 1 required TEXT missing": the option's name comes first.
        const std::string text = failure.what();
        const std::string option = text.substr(0, text.find(':'));
        throw UsageError("the option " + option + " needs a value" + value_description(option));
    } catch (const CLI::ParseError& failure) {
        throw UsageError(failure.what());
    }

    Options options;
    if (!raw.help && !raw.plan_help && !raw.version) {
        refuse_empty_values(app);
        refuse_empty_values(*plan);
    }
    if (raw.help || raw.plan_help) {
        options.action = plan->parsed() ? Action::plan_help : Action::help;
        return options;
    }
    if (raw.version) {
        options.action = Action::version;
        return options;
    }
    const char delimiter = read_delimiter(raw.delimiter);
    if (plan->parsed()) {
        options.action = Action::plan;
        if (raw.instrument.empty())
            throw UsageError("plan needs the instrument: dmm-verify plan INSTRUMENT [options]");
        PlanRequest& request = options.plan.request;
        request.instrument = raw.instrument;
        read_plan_selection(*plan, request);
        request.negative = raw.negative;
        if (!raw.temperature.empty()) request.temperature_c = read_number(raw.temperature, "--temperature");
        options.plan.delimiter = delimiter;
        options.plan.decimal_comma = raw.decimal_comma;
        if (options.plan.decimal_comma && delimiter == ',')
            throw UsageError("--decimal-comma needs --delimiter ';' or tab in a plan");
        options.plan.standard = read_standard_options(raw.standard, raw.date);
        if (!raw.min_tur.empty()) {
            if (raw.standard.empty()) throw UsageError("--min-tur needs --standard FILE");
            const double minimum = read_number(raw.min_tur, "--min-tur");
            if (!(minimum > 0.0))
                throw UsageError("the option --min-tur needs a number above 0, not " +
                                 dmm::quoted(raw.min_tur));
            options.plan.minimum_tur = minimum;
        }
        return options;
    }

    if (raw.list) options.action = Action::list;
    RecordSettings& record = options.record;
    record.format = read_format(raw.format);
    record.delimiter = delimiter;
    record.decimal_comma = raw.decimal_comma;
    record.byte_order_mark = raw.byte_order_mark;
    for (const std::string& meta : raw.meta) record.meta.push_back(read_meta(meta));
    read_decisions(raw, record.decisions);
    options.standard = read_standard_options(raw.standard, raw.date);
    options.lab_path = raw.lab;
    options.inputs = raw.inputs;
    return options;
}

std::string help_text() {
    return "Usage: dmm-verify [OPTIONS] [FILE ...]\n"
           "       dmm-verify plan INSTRUMENT [PLAN OPTIONS]\n"
           "       dmm-verify --list\n"
           "\n"
           "Verifies every reading of a CSV file against the accuracy of its multimeter range, with the\n"
           "same rules as the desktop application. Without FILE, or for -, reads standard input.\n"
           "'dmm-verify plan --help' tells how to write a test plan to fill in.\n"
           "\n"
           "Columns, named in the header row, in any order:\n"
           "  instrument, function, range, reading   required\n"
           "  reading        one reading, or several of the same point separated by '|' ('1.00012 |\n"
           "                 1.00015 | 1.00013'): their mean is checked, their spread is Type A\n"
           "  unit           the unit of reference and reading (default: the range's recommended unit)\n"
           "  reference      the reference value; empty for accuracy only\n"
           "  temperature    ambient temperature in degrees Celsius (default 23)\n"
           "  frequency      signal frequency in Hz, needed for AC functions\n"
           "  crest_factor   yes/no: add the crest-factor uncertainty (AC functions only)\n"
           "  accuracy_only  yes/no: ignore the reference\n"
           "  reference_uncertainty  the calibrator's expanded uncertainty: in the row's unit, with a\n"
           "                 unit of the quantity ('30 µV') or in ppm of the reference ('8 ppm')\n"
           "  coverage_factor        k of that uncertainty (default 2)\n"
           "  resolution     one digit of the meter's display, in the row's unit or with a unit of\n"
           "                 the quantity ('10 µV')\n"
           "  coverage_probability   overrides --coverage-probability for the row\n"
           "  decision_rule  overrides --decision-rule for the row\n"
           "  statement      overrides --statement for the row\n"
           "  phase          as found (or empty) or as left: measured before or after adjustment\n"
           "  reading_minimum, reading_maximum, calibrator_range, calibrator_uncertainty,\n"
           "  planned_uncertainty, planned_tur, plan_flag   written by plan; ignored\n"
           "Labels match in any letter case; '4V', 'uV', 'kOhm' stand for '4 V', 'µV', 'kΩ'.\n"
           "\n"
           "Options:\n"
           "  --format FORMAT        " +
           output_format_choices_text(true) +
           "\n"
           "  --decision-rule RULE   " +
           rule_choices_with_default() +
           "\n"
           "  --statement STATEMENT  binary (default) or non-binary\n"
           "  --itp P                in-tolerance probability of the meters (0 < P < 1): global risks\n"
           "  --coverage-probability P\n"
           "                         coverage probability of every point's expanded uncertainty U, as a\n"
           "                         percentage (95.45, 99 %) or a fraction (0.9545); default 95.45 %\n"
           "  --standard FILE        the lab's standard (its record, the calibrator profile beside it):\n"
           "                         a row without reference_uncertainty takes the calibrator's\n"
           "                         specification at its reference; one it cannot source is an error\n"
           "  --date YYYY-MM-DD      the run's date for --standard (default: today): chooses the\n"
           "                         profile's period and checks the due date\n"
           "  --delimiter D          csv output: ',' (default), ';' or tab\n"
           "  --decimal-comma        csv output: every number with a decimal comma\n"
           "  --bom                  csv output: start with a UTF-8 byte-order mark\n"
           "  --meta KEY=VALUE       html and csv output: a header field (serial number, technician, ...)\n"
           "  --lab FILE             html output: the laboratory profile; the record is then its\n"
           "                         certificate, headed by the laboratory and ending with its statements\n"
           "  --list                 print every instrument, function, range and unit label\n"
           "  --help                 print this help\n"
           "  --version              print the version\n"
           "\n"
           "Numeric options take finite numbers, and an option given with an empty value is refused.\n"
           "\n"
           "Exit status: 0 when every row passed or was calculated, 1 when a row failed (or its decision\n"
           "was FAIL or CONDITIONAL FAIL), 2 when a row could not be verified or the command could not "
           "run.\n";
}

std::string plan_help_text() {
    return "Usage: dmm-verify plan INSTRUMENT [--function F]... [--range R]... [--points 10,50,90]\n"
           "                      [--negative] [--frequency HZ]... [--temperature C]\n"
           "                      [--delimiter D] [--decimal-comma]\n"
           "                      [--standard FILE [--date YYYY-MM-DD] [--min-tur R]]\n"
           "\n"
           "Writes a test plan as CSV: one row per test point with the reference to apply, an empty reading\n"
           "column to fill in and the readings that pass (reading_minimum, reading_maximum, at the "
           "display's\n"
           "resolution, rounded inward) and one digit of the display (resolution). The filled-in plan is\n"
           "the input of 'dmm-verify'.\n"
           "\n"
           "  --function F     a function of the instrument (repeatable; default: every function)\n"
           "  --range R        a range label (repeatable; default: every range)\n"
           "  --points LIST    percentages of each range, comma-separated (default 10,50,90)\n"
           "  --negative       also the negative points of DC voltage and DC current\n"
           "  --frequency HZ   AC test frequency (repeatable; default: one mid-band frequency per range)\n"
           "  --temperature C  ambient temperature of the limits (default: the instrument's nominal one)\n"
           "  --delimiter D    ',' (default), ';' or tab\n"
           "  --decimal-comma  numbers with a decimal comma (needs ';' or tab)\n"
           "  --standard FILE  the lab's standard: adds each point's calibrator_range,\n"
           "                   calibrator_uncertainty (the profile's ± at the point), planned_uncertainty\n"
           "                   (U with the display's resolution) and planned_tur, and a plan_flag for\n"
           "                   points the calibrator cannot source or whose TUR is below the minimum\n"
           "  --date D         the day the points will be measured (default: today)\n"
           "  --min-tur R      the lowest TUR that is not flagged (default 4)\n"
           "\n"
           "--range, --points and --frequency given before any --function apply to every function (a\n"
           "range to each function that has it); given after a --function, to that function alone, in\n"
           "place of those given before. 'plan KV7140 --function \"DC Voltage\" --range 40V --function\n"
           "\"AC Voltage\" --frequency 60' tests DC voltage on 40 V and AC voltage on every range at 60 Hz.\n"
           "\n"
           "Functions without ranges or accuracy data are left out with a note on standard error.\n"
           "A plan has at most 100000 points, the rows a worksheet holds; a larger one is refused with\n"
           "its count before any point is computed. Exit status: 0 when the plan is written, 2 when the\n"
           "request is refused or leaves no points (message on standard error, nothing on standard "
           "output).\n";
}

std::string version_text() { return "dmm-verify " DMM_VERIFY_VERSION "\n"; }

}  // namespace dmm
