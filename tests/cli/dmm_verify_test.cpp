// Runs the built dmm-verify on the fixture files and checks what a user sees: the output, the
// messages on standard error and the exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "planning/decimal_text.h"
#include "tabular/csv_reader.h"
#include "tests/certificate_run.h"
#include "tests/cli/csv_rows.h"
#include "tests/registered_instruments.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_record.h"
#include "worksheet/worksheet_template.h"

namespace dmm {
namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    long max_resident_kib = 0;
};

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class TemporaryFile {
  public:
    TemporaryFile() {
        char name[] = "/tmp/dmm_verify_test_XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor < 0) throw std::runtime_error("mkstemp failed");
        close(descriptor);
        path_ = name;
    }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Time for one run of the tool, after which it is killed: generous for the sanitizer builds.
constexpr unsigned kRunSeconds = 120;

// Runs the tool in the fixture directory, so that file names in the output are the fixtures' own.
ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& input = {},
                 bool discard_output = false) {
    TemporaryFile in, out, err;
    std::ofstream(in.path(), std::ios::binary) << input;
    const pid_t child = fork();
    if (child == 0) {
        const auto redirect = [](const std::string& path, int flags, int target) {
            const int descriptor = open(path.c_str(), flags, 0600);
            if (descriptor < 0 || dup2(descriptor, target) < 0) _exit(125);
            close(descriptor);
        };
        redirect(in.path(), O_RDONLY, STDIN_FILENO);
        redirect(discard_output ? "/dev/null" : out.path(), O_WRONLY | O_TRUNC, STDOUT_FILENO);
        redirect(err.path(), O_WRONLY | O_TRUNC, STDERR_FILENO);
        if (chdir(DMM_CLI_FIXTURES) != 0) _exit(126);
        // A run that hangs is ended by SIGALRM, so the test fails instead of waiting for ever.
        alarm(kRunSeconds);
        std::vector<char*> argv;
        std::string program = DMM_VERIFY_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = read_file(out.path());
    run.err = read_file(err.path());
    run.max_resident_kib = usage.ru_maxrss;
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) { return read_csv_rows(text).rows; }

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The code-point column at which part starts in line, counted here rather than with the tool's own
// helper so that a fault there shows.
std::size_t column_of(const std::string& line, const std::string& part) {
    const std::size_t byte = line.find(part);
    if (byte == std::string::npos) return std::string::npos;
    std::size_t column = 0;
    for (std::size_t i = 0; i < byte; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return column;
}

// The tool started with pipes on its standard input and output, so that a test can feed it while it
// runs and watch what it writes before its input ends.
class LiveRun {
  public:
    explicit LiveRun(const std::vector<std::string>& arguments) {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
        child_ = fork();
        if (child_ == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            for (const int descriptor : {input[0], input[1], output[0], output[1]}) close(descriptor);
            alarm(kRunSeconds);
            std::vector<char*> argv;
            std::string program = DMM_VERIFY_BINARY;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        input_ = input[1];
        output_ = output[0];
    }
    ~LiveRun() {
        close_input();
        if (child_ > 0) {
            kill(child_, SIGKILL);
            finish();
        }
        if (output_ >= 0) close(output_);
    }
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    int input() const { return input_; }
    void write_input(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t count = write(input_, bytes.data(), bytes.size());
            if (count <= 0) return;  // the tool has gone
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
    }
    void close_input() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    // Reads the output until done says it is complete or the seconds are up; false then.
    bool read_until(const std::function<bool(const std::string&)>& done, int seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done(out)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[65536];
            const ssize_t count = read(output_, buffer, sizeof buffer);
            if (count <= 0) return done(out);
            out.append(buffer, static_cast<std::size_t>(count));
        }
        return true;
    }

    // Waits for the tool to end, or kills it with signal first; the exit status as run_tool gives it.
    int finish(int signal = 0) {
        if (child_ <= 0) return status_;
        if (signal != 0) kill(child_, signal);
        int status = 0;
        rusage usage{};
        wait4(child_, &status, 0, &usage);
        child_ = -1;
        max_resident_kib = usage.ru_maxrss;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

    std::string out;
    long max_resident_kib = 0;

  private:
    pid_t child_ = -1;
    int input_ = -1;
    int output_ = -1;
    int status_ = -1;
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(DmmVerify, AgreesWithTheWindowOnTheWorkedExample) {
    const ToolRun jsonl = run_tool({"--format", "jsonl", "worked_example.csv"});
    EXPECT_EQ(jsonl.status, 0);
    EXPECT_EQ(jsonl.err, "");
    for (
        const std::string expected : {
            R"({"file":"worked_example.csv","line":2,"point":1,"instrument":"KV7140","function":"DC Voltage",)",
            R"("range":"4 V","input_unit":"V","verdict":"PASS","status":"PASS — MEASUREMENT WITHIN LIMITS",)",
            R"("status_object_name":"PassResult","reading_error":0.000225,"reading_error_text":"225.000000 µV",)",
            R"("range_error":8e-05,"range_error_text":"80.000000 µV","temperature_reading_error":0,)",
            R"("temperature_reading_error_text":"0.000000 mV",)",
            R"("total_error":0.000305,"total_error_text":"± 305.000000 µV",)",
            R"("minimum_value":1.499695,"minimum_value_text":"1.499695000 V",)",
            R"("maximum_value":1.500305,"maximum_value_text":"1.500305000 V",)",
            R"("difference":-0.00019999999999997797,"difference_text":"-200.000000 µV","passed":true,)",
            R"("temperature_deviation":0,"temperature_deviation_text":"0.000 K","unit":"V",)",
            R"("frequency_band":null,"frequency_band_text":"Not applicable","warnings":[],)",
            R"("warnings_text":"No additional warnings.","instrument_key":"KV7140",)",
            R"("instrument_display_name":"Norvik KV7140","reference_temperature_min_c":18,)",
            R"("reference_temperature_max_c":28,"effective_reading_accuracy":0.015,)",
            R"("effective_range_accuracy":0.002,"low_level_rule_applied":false,)",
            R"("reading_minimum":1.4998950157476378,"reading_maximum":1.5005050757613643,)",
            R"("phase":"as found"})",
        }) {
        EXPECT_TRUE(contains(jsonl.out, expected)) << expected << "\nin\n" << jsonl.out;
    }
    EXPECT_EQ(lines_of(jsonl.out).size(), 1u);

    const ToolRun table = run_tool({"worked_example.csv"});
    EXPECT_EQ(table.status, 0);
    const std::vector<std::string> lines = lines_of(table.out);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string expected :
         {"     1  KV7140 ", " DC Voltage ", " 4 V ", " PASS ", " 1.499695000 V ", " 1.500305000 V ",
          " ± 305.000000 µV ", " -200.000000 µV"}) {
        EXPECT_TRUE(contains(lines[1], expected)) << expected << " in " << lines[1];
    }
    EXPECT_EQ(lines[2], "Summary: 1 row, 1 PASS, 0 FAIL, 0 CALCULATED, 0 ERROR");
}

TEST(DmmVerify, WritesEachFormatRowByRow) {
    const ToolRun table = run_tool({"readings_comma.csv"});
    const std::vector<std::string> table_lines = lines_of(table.out);
    ASSERT_EQ(table_lines.size(), 7u);
    EXPECT_EQ(table_lines.back(), "Summary: 5 rows, 4 PASS, 0 FAIL, 1 CALCULATED, 0 ERROR");
    EXPECT_TRUE(contains(table_lines[2], "CALCULATED") &&
                contains(table_lines[2], "• An additional 0.5% crest-factor uncertainty was included."));

    const ToolRun csv = run_tool({"--format", "csv", "readings_comma.csv"});
    EXPECT_EQ(csv.status, 0);
    const auto rows = csv_rows(csv.out);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"file",
                                                 "line",
                                                 "instrument",
                                                 "function",
                                                 "range",
                                                 "unit",
                                                 "specification_verdict",
                                                 "specification_minimum",
                                                 "specification_maximum",
                                                 "total_error",
                                                 "difference",
                                                 "warnings",
                                                 "error",
                                                 "reference",
                                                 "reading",
                                                 "temperature",
                                                 "frequency",
                                                 "specification_minimum_value",
                                                 "specification_maximum_value",
                                                 "total_error_value",
                                                 "difference_value",
                                                 "reading_minimum",
                                                 "reading_maximum",
                                                 "percent_of_tolerance",
                                                 "value_unit",
                                                 "tur",
                                                 "decision",
                                                 "risk",
                                                 "global_false_accept_risk",
                                                 "global_false_reject_risk",
                                                 "decision_rule",
                                                 "reference_uncertainty",
                                                 "coverage_factor",
                                                 "resolution",
                                                 "point",
                                                 "expanded_uncertainty",
                                                 "uncertainty_coverage_factor",
                                                 "uncertainty_degrees_of_freedom",
                                                 "difference_rounded",
                                                 "reference_range",
                                                 "reference_period",
                                                 "uncertainty_coverage_probability",
                                                 "phase"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"readings_comma.csv",
                                                 "2",
                                                 "KV7140",
                                                 "DC Voltage",
                                                 "4 V",
                                                 "V",
                                                 "PASS",
                                                 "1.499695000 V",
                                                 "1.500305000 V",
                                                 "± 305.000000 µV",
                                                 "-200.000000 µV",
                                                 "",
                                                 "",
                                                 "1.5002",  // typed "1,5002": the number read
                                                 "1.5",
                                                 "23",
                                                 "",
                                                 "1.499695",
                                                 "1.500305",
                                                 "0.000305",
                                                 "-0.00019999999999997797",
                                                 "1.4998950157476378",
                                                 "1.5005050757613643",
                                                 "65.57377049179605",
                                                 "V",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "1",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "as found"}));
    EXPECT_EQ(rows[2][6], "CALCULATED");
    EXPECT_EQ(rows[2][10], "Not applicable (no reference)");
    EXPECT_EQ(rows[3][11],
              "Temperature coefficient applied for 2 K outside the 20-30 °C interval of Norvik QMX400.");
    EXPECT_EQ(rows[4][4], "AC Voltage - all ranges");

    const ToolRun jsonl = run_tool({"--format", "jsonl", "readings_comma.csv"});
    const std::vector<std::string> objects = lines_of(jsonl.out);
    ASSERT_EQ(objects.size(), 5u);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_TRUE(
            objects[i].starts_with(R"({"file":"readings_comma.csv","line":)" + std::to_string(i + 2) + ","));
        EXPECT_TRUE(objects[i].ends_with("}"));
    }
    EXPECT_TRUE(
        contains(objects[1], R"("frequency_band":"45 Hz - 20 kHz","frequency_band_text":"45 Hz - 20 kHz")"));
    EXPECT_TRUE(contains(objects[1], R"("additional_error":0.01,"additional_error_text":"10.000000 mV")"));
    EXPECT_TRUE(
        contains(objects[1],
                 R"x("difference":null,"difference_text":"Not applicable (no reference)","passed":null)x"));
    EXPECT_TRUE(
        contains(objects[1], R"("warnings":["An additional 0.5% crest-factor uncertainty was included."])"));
}

TEST(DmmVerify, AlignsTableColumnsByCharactersNotBytes) {
    for (const char* file : {"readings_comma.csv", "row_errors.csv"}) {
        SCOPED_TRACE(file);
        const std::vector<std::string> lines = lines_of(run_tool({file}).out);
        const auto rows = csv_rows(run_tool({"--format", "csv", file}).out);
        ASSERT_EQ(lines.size(), rows.size() + 1);  // the table adds a summary line
        const std::vector<std::pair<std::string, std::size_t>> headings = {
            {"RANGE", 4},   {"VERDICT", 6},     {"MINIMUM", 7},
            {"MAXIMUM", 8}, {"TOTAL ERROR", 9}, {"DIFFERENCE", 10}};
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string>& row = rows[i];
            // Ranges such as "2 kΩ" and values such as "± 305.000000 µV" hold two-byte characters; each
            // value still starts under its heading.
            for (const auto& [heading, field] : headings) {
                if (row[field].empty()) continue;  // the values of an error row
                const std::string value =
                    field == 10 && row[field].starts_with("Not applicable") ? "—" : row[field];
                EXPECT_EQ(column_of(lines[i], "  " + value) + 2, column_of(lines[0], heading))
                    << heading << " in " << lines[i];
            }
        }
    }
}

std::string without_file_and_line(const std::string& jsonl) {
    std::string text;
    for (std::string line : lines_of(jsonl)) {
        const std::size_t start = line.find(R"("instrument":)");
        text += line.substr(start) + "\n";
    }
    return text;
}

TEST(DmmVerify, ReadsCommaSemicolonTabBomAndCrlfFilesAlike) {
    const ToolRun comma = run_tool({"--format", "jsonl", "readings_comma.csv"});
    ASSERT_EQ(comma.status, 0) << comma.out;
    for (const char* file : {"readings_semicolon.csv", "readings_tab.tsv", "readings_bom_crlf.csv"}) {
        const ToolRun other = run_tool({"--format", "jsonl", file});
        EXPECT_EQ(other.status, 0) << file;
        EXPECT_EQ(without_file_and_line(other.out), without_file_and_line(comma.out)) << file;
    }
    // The CRLF file has a blank line after its first reading; lines are counted all the same.
    const std::vector<std::string> lines =
        lines_of(run_tool({"--format", "jsonl", "readings_bom_crlf.csv"}).out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(contains(lines[0], R"("line":2,)"));
    EXPECT_TRUE(contains(lines[1], R"("line":4,)"));
}

TEST(DmmVerify, ExitStatusTellsPassFailAndErrors) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error_output;  // the first line of standard error
    };
    const std::vector<Case> cases = {
        {{"worked_example.csv"}, 0, ""},
        {{"accuracy_only.csv"}, 0, ""},
        {{"one_failure.csv"}, 1, ""},
        {{"one_failure.csv", "worked_example.csv"}, 1, ""},
        {{"row_errors.csv"}, 2, ""},
        {{"one_failure.csv", "row_errors.csv"}, 2, ""},
        {{"no_such_file.csv"},
         2,
         "dmm-verify: no_such_file.csv: cannot open 'no_such_file.csv': No such file or directory"},
        {{"."}, 2, "dmm-verify: .: cannot read '.': Is a directory"},
        {{"unknown_column.csv"},
         2,
         "dmm-verify: unknown_column.csv: unknown column 'wavelength' in the header row (known columns: "
         "instrument, "
         "function, range, unit, reading, reference, temperature, frequency, crest_factor, accuracy_only, "
         "reference_uncertainty, coverage_factor, resolution, coverage_probability, decision_rule, "
         "statement, phase, "
         "reading_minimum, reading_maximum, calibrator_range, calibrator_uncertainty, planned_uncertainty, "
         "planned_tur, plan_flag)"},
        {{"--format", "yaml", "worked_example.csv"},
         2,
         "dmm-verify: unknown output format 'yaml' (choose table, csv, jsonl or html)"},
        {{"--frmat", "csv"}, 2, "dmm-verify: unknown option '--frmat'"},
        {{"--decision-rule", "guarded", "worked_example.csv"},
         2,
         "dmm-verify: Unknown decision rule 'guarded'. Available decision rules: simple, guard, guard:R, "
         "rss, dobbert, risk:P."},
        {{"--itp", "95", "worked_example.csv"},
         2,
         "dmm-verify: The in-tolerance probability must lie between 0 and 1, both excluded."},
        {{"plan", "KV7141"},
         2,
         "dmm-verify: plan: Unknown instrument 'KV7141'. Available instruments: " + registered_instruments() +
             "."},
        {{"plan"}, 2, "dmm-verify: plan needs the instrument: dmm-verify plan INSTRUMENT [options]"},
        // Values that are not finite numbers were an uncaught exception (exit 134).
        {{"plan", "KV7140", "--frequency", "nan"},
         2,
         "dmm-verify: the option --frequency needs a finite number, not 'nan'"},
        {{"plan", "KV7140", "--temperature", "nan"},
         2,
         "dmm-verify: the option --temperature needs a finite number, not 'nan'"},
        {{"--itp", "", "worked_example.csv"},
         2,
         "dmm-verify: the option --itp needs a value: a probability between 0 and 1"},
        // A plan that leaves every point out is no plan.
        {{"plan", "QMX300", "--function", "frequency counter"},
         2,
         "dmm-verify: plan: note: Frequency Counter is skipped: its ranges have no range value to take "
         "percentages of."},
    };
    for (const Case& test : cases) {
        const ToolRun run = run_tool(test.arguments);
        std::string shown;
        for (const std::string& argument : test.arguments) shown += argument + " ";
        EXPECT_EQ(run.status, test.status) << shown;
        const std::vector<std::string> errors = lines_of(run.err);
        EXPECT_EQ(errors.empty() ? "" : errors[0], test.error_output) << shown;
    }
}

TEST(DmmVerify, AFileThatCannotBeReadWritesNothingOnStandardOutput) {
    TemporaryFile empty;
    TemporaryFile no_reading;
    std::ofstream(no_reading.path()) << "instrument,function,range,reference\nKV7140,DC Voltage,4 V,1\n";
    for (const std::string format : {"table", "csv", "jsonl", "html"}) {
        for (const std::string& file : {std::string("no_such_file.csv"), std::string("."),
                                        std::string("unknown_column.csv"), empty.path(), no_reading.path()}) {
            const ToolRun run = run_tool({"--format", format, file});
            EXPECT_EQ(run.status, 2) << format << " " << file;
            EXPECT_EQ(run.out, "") << format << " " << file;
            EXPECT_EQ(lines_of(run.err).size(), 1u) << format << " " << file << "\n" << run.err;
        }
    }

    // A header row and nothing else is no failure, but it is worth a word.
    TemporaryFile header_only;
    std::ofstream(header_only.path()) << "instrument,function,range,reading\n";
    const ToolRun run = run_tool({header_only.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "dmm-verify: " + header_only.path() + ": the header row is followed by no data rows\n");
    EXPECT_EQ(lines_of(run.out).back(), "Summary: 0 rows, 0 PASS, 0 FAIL, 0 CALCULATED, 0 ERROR");
}

// --lab makes the html record the laboratory's certificate; a profile that does not read stops the run
// before any row, with its sentence.
TEST(DmmVerify, LabProfileHeadsTheCertificate) {
    const std::string input = read_file(std::string(DMM_CLI_FIXTURES) + "/worked_example.csv");
    const ToolRun plain = run_tool({"--format", "html"}, input);
    const ToolRun run = run_tool({"--format", "html", "--lab", DMM_EXAMPLE_LAB_PROFILE}, input);
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(plain.out.find("Example Calibration Laboratory"), std::string::npos);
    for (const char* text :
         {"Example Calibration Laboratory", "1 Example Street", "statement of metrological traceability.",
          "The results relate only to the item calibrated.", "End of certificate"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }

    TemporaryFile refused;
    std::ofstream(refused.path()) << R"({"schema": "dmm-lab-profile", "version": 1, "name": "<b>Lab</b>",
                                        "approvers": ["A", "a"]})";
    const ToolRun bad = run_tool({"--format", "html", "--lab", refused.path()}, input);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(
        bad.err,
        "dmm-verify: --lab: The laboratory profile is not valid: approvers[1] names 'a' a second time.\n");
}

// A saved worksheet run through the tool is the window's record to the byte: its header lines head the
// html and csv records, and a --meta field replaces the worksheet's of the same label.
TEST(DmmVerify, ASavedWorksheetsHeaderLinesHeadItsRecord) {
    const Worksheet worksheet = certificate_run();
    TemporaryFile saved;
    std::ofstream(saved.path(), std::ios::binary) << worksheet_file_text(worksheet);
    // The run's in-tolerance probability is a header field: the tool takes it as an option.
    const std::string itp = worksheet.header.in_tolerance_probability;
    for (const OutputFormat format : {OutputFormat::html, OutputFormat::csv}) {
        const char* name = format == OutputFormat::html ? "html" : "csv";
        const ToolRun run = run_tool({"--format", name, "--itp", itp, saved.path()});
        EXPECT_EQ(run.status, 1) << run.err;  // the 3.4 V point fails
        EXPECT_EQ(run.out, worksheet_record(worksheet, format, saved.path())) << name;
    }
    const ToolRun html = run_tool({"--format", "html", saved.path()});
    for (const char* text : {"CAL-2026-0042", "Example Instruments Ltd", "WI-DMM-07 rev 3", "SN 21-0457"})
        EXPECT_NE(html.out.find(text), std::string::npos) << text;

    const ToolRun replaced = run_tool(
        {"--format", "csv", "--meta", "Customer=Other Ltd", "--meta", "Work order=77", saved.path()});
    const std::vector<std::string> lines = lines_of(replaced.out);
    const auto customer = std::find(lines.begin(), lines.end(), "#,Customer,Other Ltd");
    ASSERT_NE(customer, lines.end()) << replaced.out;
    EXPECT_EQ(customer[1], "#,Customer's address,12 Harbour Road / Port Ellen / PA42 7AB");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("#,Customer,"); }),
              1);
    const auto work_order = std::find(lines.begin(), lines.end(), "#,Work order,77");
    ASSERT_NE(work_order, lines.end());
    EXPECT_TRUE(work_order[1].starts_with("file,line,")) << "meta fields come after the worksheet's";

    // Header lines that a worksheet could not have refuse the input in the records that show them, with
    // the file reader's sentence; the other formats ignore comment lines.
    TemporaryFile twice;
    std::ofstream(twice.path(), std::ios::binary)
        << "# customer: A\n# customer: B\n"
        << read_file(std::string(DMM_CLI_FIXTURES) + "/worked_example.csv");
    const ToolRun refused = run_tool({"--format", "html", twice.path()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "dmm-verify: " + twice.path() + ": the header field customer is given twice\n");
    EXPECT_EQ(run_tool({"--format", "table", twice.path()}).status, 0);
}

TEST(DmmVerify, RefusesPlansWithoutPointsOrWithMoreThanAWorksheetHolds) {
    const ToolRun empty = run_tool({"plan", "QMX300", "--function", "frequency counter"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(lines_of(empty.err).back(), "dmm-verify: plan: The plan has no points.");

    // 1,000 percentages at 200 frequencies on every AC range: refused at once with the count, where
    // the tool used to grow to gigabytes without a line of output.
    std::vector<std::string> arguments = {"plan", "KV7140", "--function", "AC Voltage", "--points"};
    std::string percents;
    for (int i = 0; i < 1000; ++i) percents += (i ? "," : "") + std::to_string(i / 10.0);
    arguments.push_back(percents);
    for (int i = 0; i < 200; ++i) {
        arguments.push_back("--frequency");
        arguments.push_back(std::to_string(100 + i));
    }
    const ToolRun huge = run_tool(arguments);
    EXPECT_EQ(huge.status, 2);
    EXPECT_EQ(huge.out, "");
    EXPECT_EQ(huge.err,
              "dmm-verify: plan: The plan has 1000000 points, more than the 100000 a worksheet has room for; "
              "choose fewer functions, ranges, percentages or frequencies.\n");
    EXPECT_LT(huge.max_resident_kib, 100 * 1024);
}

TEST(DmmVerify, WritesNumbersFarFromOneAsTheRecordsDo) {
    // 1e-320 % of 4 V is 4e-322 V, not a reference of 322 decimals; it reads back as written.
    const ToolRun plan = run_tool({"plan", "KV7140", "--range", "4V", "--points", "1e-320", "--frequency",
                                   "1e-320", "--frequency", "1000"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    const auto rows = csv_rows(plan.out);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r][4], "4e-322") << rows[r][1];
    EXPECT_TRUE(contains(plan.err, "plan: note: 1e-320 Hz is skipped on the 4 V range of AC Voltage"))
        << plan.err;
    for (const std::string& line : lines_of(plan.out + plan.err)) EXPECT_LT(line.size(), 200u) << line;

    // A guard band beyond any sensible length in the warning that nothing can pass.
    const ToolRun verified =
        run_tool({"-"},
                 "instrument,function,range,reference,reading,reference_uncertainty,decision_rule\n"
                 "KV7140,DC Voltage,4 V,1,1,1e300,dobbert\n");
    EXPECT_TRUE(
        contains(verified.out, "its guard band of 1.0400000000000001e+300 V leaves no acceptance zone"))
        << verified.out;
    for (const std::string& line : lines_of(verified.out)) EXPECT_LT(line.size(), 500u) << line;
}

TEST(DmmVerify, RefusesAnUncertaintyBeyondTheDoublesAsARowError) {
    // k = 5e-324 made U/k infinite: guard:0 took 0 × ∞ as its band and rejected the reading.
    const ToolRun run = run_tool(
        {"--format", "csv", "--statement", "non-binary", "-"},
        "instrument,function,range,reference,reading,reference_uncertainty,coverage_factor,decision_rule\n"
        "KV7140,DC Voltage,4 V,1,1,0.00002,5e-324,guard:0\n"
        "KV7140,DC Voltage,4 V,1,1,0.00002,2,guard:0\n");
    EXPECT_EQ(run.status, 2);
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), 3u);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin());
    };
    ASSERT_LT(column("decision"), rows[0].size());
    EXPECT_EQ(rows[1][column("error")],
              "The coverage factor is too close to 0 to divide the reference uncertainty by.");
    EXPECT_EQ(rows[1][column("decision")], "");
    EXPECT_EQ(rows[2][column("decision")], "PASS");
}

// A resolution with its unit is the digit the plain number in the row's unit is, as in the worksheet;
// a unit of another quantity is the row's error, with the sentence. The cell is echoed as typed.
TEST(DmmVerify, ReadsAResolutionWithItsUnit) {
    const ToolRun run = run_tool({"--format", "csv", "-"},
                                 "instrument,function,range,unit,reference,reading,resolution\n"
                                 "KV7140,DC Voltage,4 V,V,1.5,1.5001,0.0001\n"
                                 "KV7140,DC Voltage,4 V,V,1.5,1.5001,100 µV\n"
                                 "KV7140,DC Voltage,4 V,mV,1500,1500.1,0.1 mV\n"
                                 "KV7140,DC Voltage,4 V,V,1.5,1.5001,100 µA\n");
    EXPECT_EQ(run.status, 2);
    const auto rows = csv_rows(run.out);
    ASSERT_EQ(rows.size(), 5u);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin());
    };
    ASSERT_LT(column("expanded_uncertainty"), rows[0].size());
    EXPECT_NE(rows[1][column("expanded_uncertainty")], "");
    for (const std::size_t row : {2, 3}) {
        EXPECT_EQ(rows[row][column("error")], "") << row;
        EXPECT_EQ(rows[row][column("resolution")], row == 2 ? "100 µV" : "0.1 mV");
        EXPECT_EQ(rows[row][column("decision")], rows[1][column("decision")]) << row;
    }
    EXPECT_EQ(rows[2][column("expanded_uncertainty")], rows[1][column("expanded_uncertainty")]);
    EXPECT_EQ(rows[4][column("error")],
              "The resolution unit 'µA' is not a unit of V: type it in V with µ, m, k or M.");
}

QJsonObject json_object(const std::string& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

// Several readings of one point in the reading cell, with a typed U_ref: jsonl carries every line of
// the budget and what it combines to, unrounded; csv the reported U, k and ν. The separator is no
// delimiter, so the same row reads alike from a semicolon file with decimal commas.
TEST(DmmVerify, RepeatedReadingsBringTheirBudgetIntoTheRecords) {
    const std::string comma =
        "instrument,function,range,reference,reading,reference_uncertainty\n"
        "KV7140,DC Voltage,4 V,1.50028,1.50010 | 1.50030 | 1.50020,40 µV\n";
    const std::string semicolon =
        "instrument;function;range;reference;reading;reference_uncertainty\n"
        "KV7140;DC Voltage;4 V;1,50028;1,50010 | 1,50030 | 1,50020;40 µV\n";
    std::vector<std::string> lines;
    for (const std::string& input : {comma, semicolon}) {
        const ToolRun run = run_tool({"--format", "jsonl", "-"}, input);
        EXPECT_EQ(run.status, 0) << run.err;
        lines.push_back(lines_of(run.out).at(0));
    }
    EXPECT_EQ(lines[0], lines[1]);
    const QJsonObject row = json_object(lines[0]);
    const QJsonObject readings = row["readings"].toObject();
    EXPECT_EQ(readings["count"].toInt(), 3);
    EXPECT_NEAR(readings["mean"].toDouble(), 1.5002, 1e-15);
    EXPECT_NEAR(readings["standard_deviation"].toDouble(), 100e-6, 1e-12);
    EXPECT_EQ(readings["degrees_of_freedom"].toDouble(), 2.0);
    const QJsonObject budget = row["budget"].toObject();
    const QJsonArray budget_lines = budget["lines"].toArray();
    ASSERT_EQ(budget_lines.size(), 2);
    const QJsonObject reference = budget_lines[0].toObject();
    EXPECT_EQ(reference["source"].toString(), "reference");
    EXPECT_EQ(reference["name"].toString(), "Reference");
    EXPECT_EQ(reference["distribution"].toString(), "normal");
    EXPECT_NEAR(reference["value"].toDouble(), 40e-6, 1e-18);
    EXPECT_EQ(reference["divisor"].toDouble(), 2.0);
    EXPECT_EQ(reference["sensitivity"].toDouble(), 1.0);
    EXPECT_NEAR(reference["standard_uncertainty"].toDouble(), 20e-6, 1e-18);
    EXPECT_TRUE(reference["degrees_of_freedom"].isNull());  // infinite
    const QJsonObject repeatability = budget_lines[1].toObject();
    EXPECT_EQ(repeatability["source"].toString(), "repeatability");
    EXPECT_EQ(repeatability["degrees_of_freedom"].toDouble(), 2.0);
    EXPECT_NEAR(budget["combined_standard_uncertainty"].toDouble(), 61.101e-6, 1e-9);
    EXPECT_NEAR(budget["effective_degrees_of_freedom"].toDouble(), 2.5088, 1e-4);
    EXPECT_EQ(budget["degrees_of_freedom_used"].toDouble(), 2.0);
    EXPECT_EQ(budget["basis"].toString(), "student_t");
    EXPECT_NEAR(budget["coverage_probability"].toDouble(), 0.9545, 1e-6);
    const double k = budget["coverage_factor"].toDouble();
    EXPECT_NEAR(k, 4.53, 0.005);
    EXPECT_EQ(budget["expanded_uncertainty"].toDouble(), row["expanded_uncertainty"].toDouble());
    EXPECT_EQ(budget["expanded_uncertainty"].toDouble(),
              k * budget["combined_standard_uncertainty"].toDouble());

    // csv: U = 276.8 µV to two digits, k, ν used, and the difference 1.5002 − 1.50028 at U's place.
    const auto rows = csv_rows(run_tool({"--format", "csv", "-"}, comma).out);
    ASSERT_EQ(rows.size(), 2u);
    const auto cell = [&](std::string_view name) {
        return rows[1][static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                                rows[0].begin())];
    };
    EXPECT_EQ(cell("expanded_uncertainty"), "0.00028");
    EXPECT_EQ(cell("uncertainty_coverage_factor"), "4.53");
    EXPECT_EQ(cell("uncertainty_degrees_of_freedom"), "2");
    EXPECT_EQ(cell("difference_rounded"), "-0.00008");
    EXPECT_EQ(cell("reading"), "1.50010 | 1.50030 | 1.50020");  // as typed, not a number

    // The table and the html record show the same rounded U with its k and ν.
    const std::vector<std::string> table = lines_of(run_tool({"-"}, comma).out);
    ASSERT_GE(table.size(), 2u);
    EXPECT_TRUE(contains(table[0], "  U  ") && contains(table[0], "  K  ") && contains(table[0], "ν"))
        << table[0];
    EXPECT_TRUE(contains(table[1], "  0.00028 V  ") && contains(table[1], "  4.53  ") &&
                contains(table[1], "  2  "))
        << table[1];
    const std::string html = run_tool({"--format", "html", "-"}, comma).out;
    EXPECT_TRUE(contains(html, ">U (k)</th>")) << html;
    EXPECT_TRUE(contains(html, "0.00028 V<br><small class=\"muted\">k = 4.53<br>ν = 2</small>")) << html;

    // A list with an empty place is a row error naming it, as other bad cells are.
    const ToolRun bad =
        run_tool({"--format", "csv", "-"},
                 "instrument,function,range,reference,reading\nKV7140,DC Voltage,4 V,1.5,1.5||1.6\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(contains(bad.out, "The KV7140 reading 2 field is empty.")) << bad.out;

    // At 99 % the same budget takes t at ν = 2 for 99 % (9.92).
    const QJsonObject at_99 = json_object(
        lines_of(run_tool({"--format", "jsonl", "--coverage-probability", "99", "-"}, comma).out).at(0));
    EXPECT_NEAR(at_99["budget"].toObject()["coverage_factor"].toDouble(), 9.925, 0.001);
}

// The value one step of the last printed digit beyond a printed limit: "39.681" and -1 give "39.680".
std::string next_displayed_value(const std::string& limit, int step) {
    const std::size_t point = limit.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(limit.size() - point - 1);
    std::string digits = limit;
    if (point != std::string::npos) digits.erase(point, 1);
    return fixed_text(std::stoll(digits) + step, decimals);
}

TEST(DmmVerify, PlanLimitsPassAndTheNextDisplayedValueBeyondThemFails) {
    const std::vector<std::vector<std::string>> requests = {
        {"plan", "kv7140", "--negative", "--points", "0,10,50,90,100"},
        {"plan", "QMX300", "--points", "5,20,100", "--frequency", "60", "--frequency", "20000"},
        {"plan", "QMX400", "--temperature", "31", "--negative"},
    };
    for (const std::vector<std::string>& request : requests) {
        const ToolRun plan = run_tool(request);
        ASSERT_EQ(plan.status, 0) << request[1] << plan.err;
        const auto rows = csv_rows(plan.out);
        ASSERT_GT(rows.size(), 10u) << request[1];
        const std::vector<std::string>& header = rows.front();
        ASSERT_EQ(header[5], "reading");
        ASSERT_EQ(header[8], "reading_minimum");
        ASSERT_EQ(header[9], "reading_maximum");

        // Each point four times: at both printed limits, which pass, and a displayed step beyond each,
        // which fails.
        std::string filled;
        for (std::size_t i = 0; i < header.size(); ++i) filled += (i ? "," : "") + header[i];
        filled += "\n";
        std::vector<std::string> expected;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            std::vector<std::string> row = rows[r];
            if (row[8].empty()) continue;  // no displayed value passes
            const std::pair<std::string, std::string> readings[] = {
                {row[8], "PASS"},
                {row[9], "PASS"},
                {next_displayed_value(row[8], -1), "FAIL"},
                {next_displayed_value(row[9], +1), "FAIL"},
            };
            for (const auto& [reading, verdict] : readings) {
                row[5] = reading;
                for (std::size_t i = 0; i < row.size(); ++i) filled += (i ? "," : "") + row[i];
                filled += "\n";
                expected.push_back(verdict + " " + row[2] + " " + row[4] + " " + row[7] + " " + reading);
            }
        }
        const ToolRun verified = run_tool({"--format", "csv", "-"}, filled);
        const auto results = csv_rows(verified.out);
        ASSERT_EQ(results.size(), expected.size() + 1) << verified.err;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // At full scale the step beyond is a value the range cannot show: refused, not failed.
            const bool over_range =
                results[i + 1][6] == "ERROR" && expected[i].starts_with("FAIL ") &&
                results[i + 1][12].find("exceeds the selected range") != std::string::npos;
            EXPECT_TRUE(over_range || expected[i].starts_with(results[i + 1][6] + " "))
                << request[1] << ": " << expected[i] << " gave " << results[i + 1][6] << " "
                << results[i + 1][12];
        }
    }
}

TEST(DmmVerify, ReportsRowErrorsAndGoesOn) {
    const ToolRun run = run_tool({"--format", "jsonl", "row_errors.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 7u);
    const std::vector<std::string> expected = {
        R"("verdict":"PASS","status":)",
        R"("range":"5 V","input_unit":"V","verdict":"ERROR","error":"Unknown range '5 V' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V."})",
        R"("verdict":"ERROR","error":"The crest_factor value 'maybe' is not one of yes, no, true, false, 1 or 0."})",
        R"("verdict":"ERROR","error":"Crest-factor uncertainty is available only for AC measurements."})",
        R"("verdict":"ERROR","error":"The frequency field is empty."})",
        R"("verdict":"ERROR","error":"The row has 8 fields, but the header has 7."})",
        R"("verdict":"CALCULATED","status":"ACCURACY CALCULATED")",
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(contains(lines[i], expected[i])) << expected[i] << "\nin\n" << lines[i];
        EXPECT_TRUE(contains(lines[i], "\"line\":" + std::to_string(i + 2) + ","));
    }
    const std::vector<std::string> table = lines_of(run_tool({"row_errors.csv"}).out);
    EXPECT_EQ(table.back(), "Summary: 7 rows, 1 PASS, 0 FAIL, 1 CALCULATED, 5 ERROR");

    // In csv the message stands in the error column, with every row as wide as the header and the
    // columns after it empty but the point's number (the budget's four columns follow it, empty).
    const auto rows = csv_rows(run_tool({"--format", "csv", "row_errors.csv"}).out);
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
    EXPECT_EQ(rows[0][12], "error");
    EXPECT_EQ(rows[2][6], "ERROR");
    EXPECT_EQ(rows[2][12],
              "Unknown range '5 V' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V.");
    const std::size_t point = rows[0].size() - 9;  // before the budget's, the standard's and the phase
    for (std::size_t i = 13; i < rows[2].size(); ++i) {
        if (i != point) {
            EXPECT_EQ(rows[2][i], "") << rows[0][i];
        }
    }
    EXPECT_EQ(rows[0][point], "point");
    EXPECT_EQ(rows[2][point], "2");
}

TEST(DmmVerify, FillsInUnitAndTemperatureWhenTheirColumnsAreMissing) {
    const auto rows = csv_rows(run_tool({"--format", "csv", "minimal_columns.csv"}).out);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"mV", "399.932000 mV"}, {"Ω", "12.093750000 Ω"}, {"V", "599.200000 mV"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i + 1][5], expected[i].first);
        EXPECT_EQ(rows[i + 1][6], "CALCULATED");
        EXPECT_EQ(rows[i + 1][7], expected[i].second);
        EXPECT_EQ(rows[i + 1][11], "");  // 23 °C: no temperature warning
    }
}

// Not-a-number is no measurement: such a reading or reference is an error row, as in the window.
TEST(DmmVerify, RefusesReadingsAndReferencesThatAreNotANumber) {
    const ToolRun run = run_tool({"--format", "jsonl", "not_a_number.csv"});
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u);
    const std::string messages[] = {"The KV7140 reading is not a valid number.",
                                    "The KV7140 reading is not a valid number.",
                                    "The reference value is not a valid number."};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(contains(lines[i], R"("verdict":"ERROR","error":")" + messages[i] + "\"}")) << lines[i];
    }
}

TEST(DmmVerify, IgnoresTheReferenceInAccuracyOnlyRows) {
    const auto rows = csv_rows(run_tool({"--format", "csv", "accuracy_only.csv"}).out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][6], "CALCULATED");  // reference "abc" is not read
    EXPECT_EQ(rows[2][6], "CALCULATED");  // a blank reference is no reference
}

TEST(DmmVerify, ReadsStandardInputAndSeveralFiles) {
    const std::string input = read_file(std::string(DMM_CLI_FIXTURES) + "/worked_example.csv");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--format", "csv"}, {"--format", "csv", "-"}}) {
        const ToolRun run = run_tool(arguments, input);
        EXPECT_EQ(run.status, 0);
        const auto rows = csv_rows(run.out);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], "-");
        EXPECT_EQ(rows[1][6], "PASS");
    }

    // An unreadable file in the middle is reported, and the files after it are still verified. It gets no
    // heading: its message is on standard error.
    const ToolRun run = run_tool({"worked_example.csv", "missing.csv", "-", "one_failure.csv"}, input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "dmm-verify: missing.csv: cannot open 'missing.csv': No such file or directory\n");
    const std::vector<std::string> lines = lines_of(run.out);
    std::vector<std::string> headings;
    for (const std::string& line : lines) {
        if (line.starts_with("==> ")) headings.push_back(line);
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"==> worked_example.csv <==", "==> standard input <==",
                                                  "==> one_failure.csv <=="}));
    EXPECT_EQ(lines.back(),
              "Summary: 4 rows, 3 PASS, 1 FAIL, 0 CALCULATED, 0 ERROR; 1 file could not be read");

    // Files refused for their header count as unread too; csv and jsonl carry rows only.
    const std::vector<std::string> arguments = {"missing.csv", "unknown_column.csv", "worked_example.csv"};
    const ToolRun table = run_tool(arguments);
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(lines_of(table.out).back(),
              "Summary: 1 row, 1 PASS, 0 FAIL, 0 CALCULATED, 0 ERROR; 2 files could not be read");
    EXPECT_EQ(lines_of(table.err).size(), 2u);
    const ToolRun jsonl = run_tool({"--format", "jsonl", "missing.csv", "worked_example.csv"});
    EXPECT_EQ(jsonl.status, 2);
    EXPECT_EQ(lines_of(jsonl.out).size(), 1u);
}

TEST(DmmVerify, RefusesEmptyInput) {
    const ToolRun run = run_tool({"-"}, "\n\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "dmm-verify: standard input: the input is empty; a header row naming the columns is needed\n");
}

TEST(DmmVerify, ListsLabelsAndPrintsHelpAndVersion) {
    const ToolRun list = run_tool({"--list"});
    EXPECT_EQ(list.status, 0);
    for (const std::string expected :
         {"Instrument: KV7140  (Norvik KV7140)\n", "Instrument: QMX300  (Norvik QMX300)\n",
          "Instrument: QMX400  (Norvik QMX400)\n", "  Function: Resistance (2/4-wire)\n",
          "  Function: AC Current  [needs a frequency]\n", "    Units: pF, nF, µF, mF, F\n",
          "    Range: AC Current - 20 mA / 200 mA  [default unit Hz]\n",
          "    Range: 5 V  [default unit V]\n"}) {
        EXPECT_TRUE(contains(list.out, expected)) << expected;
    }
    EXPECT_LT(list.out.find("Instrument: KV7140"), list.out.find("Instrument: QMX300"));
    EXPECT_LT(list.out.find("Instrument: QMX300"), list.out.find("Instrument: QMX400"));
    EXPECT_EQ(list.err, "");

    const ToolRun list_with_files = run_tool({"--list", "worked_example.csv", "-"});
    EXPECT_EQ(list_with_files.status, 0);
    EXPECT_EQ(list_with_files.out, list.out);
    EXPECT_EQ(list_with_files.err, "dmm-verify: --list ignores the file arguments\n");

    const ToolRun version = run_tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "dmm-verify " DMM_PROJECT_VERSION "\n");

    const ToolRun help = run_tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: dmm-verify [OPTIONS] [FILE ...]\n"));
}

TEST(DmmVerify, KeepsMemoryFlatAsRowsGrow) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "AddressSanitizer keeps freed memory in quarantine, so resident size grows with allocations";
#else
    const auto make_input = [](std::size_t rows) {
        std::string text = "instrument,function,range,unit,reference,reading,temperature,frequency\n";
        for (std::size_t i = 0; i < rows; ++i) {
            text += i % 2 ? "KV7140,DC Voltage,4 V,V,\"1,5002\",1.5,23,\n"
                          : "QMX400,AC Voltage,20 V,V,10,11,31,50\n";
        }
        return text;
    };
    TemporaryFile small, large;
    std::ofstream(small.path()) << make_input(1000);
    std::ofstream(large.path()) << make_input(200000);
    const ToolRun small_run = run_tool({"--format", "jsonl", small.path()}, {}, true);
    const ToolRun large_run = run_tool({"--format", "jsonl", large.path()}, {}, true);
    EXPECT_EQ(small_run.status, 1);
    EXPECT_EQ(large_run.status, 1);
    // 200 times the rows (about 8 MB in, 300 MB out) may not cost more than a few buffers.
    EXPECT_LT(large_run.max_resident_kib, small_run.max_resident_kib + 4096)
        << small_run.max_resident_kib << " KiB for 1000 rows";
#endif
}

// The bytes a person's terminal would act on: C0 and C1 controls other than the line feed, DEL, and
// bytes that are not UTF-8 (0x9B alone is a CSI to some terminals). Returns the first one found.
std::optional<std::string> terminal_control_in(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80                    ? 1
                             : byte >= 0xC2 && byte <= 0xDF ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
        }
        const bool c0 = byte < 0x20 && byte != '\n';
        const bool c1 = byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c0 || byte == 0x7F || c1) {
            return "byte " + std::to_string(byte) + " at " + std::to_string(i) + " in\n" + text;
        }
        i += length;
    }
    return std::nullopt;
}

TEST(DmmVerify, KeepsControlCharactersFromTheTerminalButNotFromTheData) {
    // A file whose name and cells hold ESC, BEL, the C1 control U+009B and a raw 0x9B byte, and a second
    // one whose header names an unknown column with an escape sequence in it.
    TemporaryFile directory_anchor;
    const std::string name = directory_anchor.path() +
                             "-\x1B]0;title\x07\x9B"
                             "2J.csv";
    const std::string cells = "\x1B[1mKV,DC\xC2\x9BVoltage,4 V\x9B,1";
    std::ofstream(name, std::ios::binary) << "instrument,function,range,reading\n" << cells << "\n";
    const std::string bad_header = directory_anchor.path() + "-header.csv";
    std::ofstream(bad_header, std::ios::binary) << "instrument,\x1B[2J\xC2\x9B"
                                                   "function,range,reading\n";
    const std::string missing = directory_anchor.path() + "-\x1B[2J\x9Bmissing.csv";

    const ToolRun table = run_tool({name, bad_header, missing});
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(terminal_control_in(table.out), std::nullopt);
    EXPECT_EQ(terminal_control_in(table.err), std::nullopt);
    const std::vector<std::string> lines = lines_of(table.out);
    ASSERT_EQ(lines.size(), 4u) << table.out;  // heading, the one readable file's line, its row, summary
    EXPECT_EQ(lines[1], "==> " + directory_anchor.path() +
                            "- ]0;title \xEF\xBF\xBD"
                            "2J.csv <==");
    EXPECT_TRUE(lines[2].starts_with("     1   [1mKV      DC Voltage ")) << lines[2];
    // The replacement for the raw byte takes one column, as the terminal shows it.
    EXPECT_EQ(column_of(lines[2], "ERROR"), column_of(lines[0], "VERDICT")) << lines[2];
    const std::vector<std::string> errors = lines_of(table.err);
    ASSERT_EQ(errors.size(), 2u) << table.err;
    // The column name is quoted with its C0 controls escaped; the C1 control is blanked on the way out.
    EXPECT_TRUE(contains(errors[0], "unknown column '\\x1b[2J function'")) << errors[0];
    EXPECT_TRUE(contains(errors[1], "- [2J\xEF\xBF\xBDmissing.csv: cannot open")) << errors[1];

    // csv and jsonl hand the data on exactly; jsonl escapes the C0 controls as JSON asks.
    const auto rows = csv_rows(run_tool({"--format", "csv", name}).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], name);
    EXPECT_EQ(rows[1][2], "\x1B[1mKV");
    EXPECT_EQ(rows[1][3], "DC\xC2\x9BVoltage");
    EXPECT_EQ(rows[1][4], "4 V\x9B");
    const ToolRun jsonl = run_tool({"--format", "jsonl", name});
    EXPECT_TRUE(contains(jsonl.out, "\"instrument\":\"\\u001b[1mKV\",\"function\":\"DC\xC2\x9BVoltage\""))
        << jsonl.out;
    std::remove(name.c_str());
    std::remove(bad_header.c_str());
}

TEST(DmmVerify, RefusesEndlessInputWithoutLineBreaksInBoundedTime) {
    // The header row never ends: it is refused at the row limit.
    const ToolRun run = run_tool({"/dev/zero", "worked_example.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "dmm-verify: /dev/zero: the header row is damaged: The row is longer than 1048576 bytes.\n");
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "Summary: 1 row, 1 PASS, 0 FAIL, 0 CALCULATED, 0 ERROR; 1 file could not be read");
}

TEST(DmmVerify, KeepsAnsweringWhileARowWithoutLineBreaksGoesOnForEver) {
    std::signal(SIGPIPE, SIG_IGN);  // the feeder writes on after the tool is killed
    // A forked child starts out as large as the test: memory is measured against a small run.
    const ToolRun small = run_tool({"worked_example.csv"}, {}, true);
    LiveRun run({});
    std::atomic<bool> stop = false;
    std::thread feeder([&] {
        run.write_input("instrument,function,range,reading\nKV7140,DC Voltage,4 V,1\n");
        const std::string zeros(1 << 16, '\0');
        while (!stop) run.write_input(zeros);
    });
    // The good row, then a steady stream of errors: one for the row cut at the limit and one for each
    // further megabyte without a line break.
    const bool answered = run.read_until(
        [](const std::string& out) { return contains(out, "CALCULATED") && count_of(out, " ERROR ") >= 40; });
    const int status = run.finish(SIGTERM);
    stop = true;
    feeder.join();
    ASSERT_TRUE(answered) << run.out;
    EXPECT_EQ(status, 128 + SIGTERM);
    const std::vector<std::string> lines = lines_of(run.out);
    EXPECT_TRUE(lines[1].starts_with("     1  KV7140 ") && contains(lines[1], "CALCULATED")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("     2 ") &&
                contains(lines[2], "The row is longer than 1048576 bytes."))
        << lines[2];
    EXPECT_TRUE(contains(lines[3], "The row goes on for more than 2097152 bytes without a line break."))
        << lines[3];
#if !defined(__SANITIZE_ADDRESS__)
    // Forty megabytes went through; the tool held a few buffers of one row's size.
    EXPECT_LT(run.max_resident_kib, small.max_resident_kib + 16 * 1024)
        << small.max_resident_kib << " KiB for a small file";
#endif
}

TEST(DmmVerify, WritesEachResultBeforeWaitingForMoreInput) {
    LiveRun run({"--format", "jsonl"});
    run.write_input("instrument,function,range,reading\nKV7140,DC Voltage,4 V,1\n");
    EXPECT_TRUE(run.read_until([](const std::string& out) {
        return contains(out, "\"line\":2,") && out.ends_with("}\n");
    })) << run.out;
    run.write_input("KV7140,DC Voltage,4 V,2\n");
    EXPECT_TRUE(run.read_until([](const std::string& out) {
        return contains(out, "\"line\":3,") && out.ends_with("}\n");
    })) << run.out;
    run.close_input();
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(lines_of(run.out).size(), 2u);
}

TEST(DmmVerify, ResumesAfterAnUnclosedQuoteAndChecksTheRestOfTheFile) {
    // One stray quote on line 3 of a file of 100,000 rows.
    std::string input = "instrument,function,range,reading\n";
    for (std::size_t line = 2; line <= 100001; ++line) {
        input += line == 3 ? "KV7140,DC Voltage,4 V,\"1.5\n" : "KV7140,DC Voltage,4 V,1.5\n";
    }
    TemporaryFile file;
    std::ofstream(file.path(), std::ios::binary) << input;
    const ToolRun table = run_tool({file.path()}, {}, false);
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(table.err, "");
    const std::vector<std::string> lines = lines_of(table.out);
    ASSERT_EQ(lines.size(), 100002u);
    // The table numbers points; the message names the file's line.
    EXPECT_TRUE(lines[2].starts_with("     2  KV7140 ") && contains(lines[2], " ERROR ") &&
                contains(lines[2],
                         "The quoted field that starts on line 3 has no closing quote within 1048576 bytes."))
        << lines[2];
    EXPECT_TRUE(lines[3].starts_with("     3  KV7140 ")) << lines[3];
    EXPECT_TRUE(lines[100000].starts_with("100000  KV7140 ")) << lines[100000];
    EXPECT_EQ(lines.back(), "Summary: 100000 rows, 0 PASS, 0 FAIL, 99999 CALCULATED, 1 ERROR");

    // At the end of the input the same: the quote spoils its own line only.
    const ToolRun at_end =
        run_tool({"--format", "csv"},
                 "instrument,function,range,reading\nKV7140,DC Voltage,4 V,\"1\nKV7140,DC Voltage,4 V,2\n");
    EXPECT_EQ(at_end.status, 2);
    const auto rows = csv_rows(at_end.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_EQ(rows[1][12], "The quoted field that starts on line 2 has no closing quote.");
    EXPECT_EQ(rows[2][1], "3");
    EXPECT_EQ(rows[2][6], "CALCULATED");
}

// A folder with the example profile and a standard's record beside it, for --standard.
class StandardFolder {
  public:
    explicit StandardFolder(const std::string& due = "2026-04-15") {
        char name[] = "/tmp/dmm_verify_standard_XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name;
        std::ofstream(path_ + "/example-calibrator.json", std::ios::binary)
            << read_file(DMM_EXAMPLE_CALIBRATOR_PROFILE);
        std::ofstream(record(), std::ios::binary)
            << R"({"schema": "dmm-standard", "version": 1, "profile": "example-calibrator.json", )"
               R"("serial_number": "SN 4711", "last_calibration": "2026-01-31", "certificate": "C-2026-017", )"
               R"("due": ")"
            << due << "\"}";
    }
    ~StandardFolder() {
        std::remove(record().c_str());
        std::remove((path_ + "/example-calibrator.json").c_str());
        rmdir(path_.c_str());
    }
    std::string record() const { return path_ + "/record.json"; }

  private:
    std::string path_;
};

std::size_t column_named(const std::vector<std::string>& header, const std::string& name) {
    const auto found = std::find(header.begin(), header.end(), name);
    EXPECT_NE(found, header.end()) << name;
    return static_cast<std::size_t>(found - header.begin());
}

// With --standard the reference component of a row without U_ref comes from the profile, and the
// records name the calibrator range and period; a typed U_ref keeps its row; a point the calibrator
// cannot source is an error row with the profile's sentence. A row's coverage probability sets its U.
TEST(DmmVerify, VerifiesRowsWithTheStandard) {
    const StandardFolder folder;
    const std::string input =
        "instrument,function,range,unit,reference,reading,frequency,reference_uncertainty,coverage_"
        "probability\n"
        "KV7140,DC Voltage,400 mV,mV,329,329.01,,,\n"
        "KV7140,DC Voltage,4 V,V,1.5,1.50002,,0.00004,99\n"
        "KV7140,AC Voltage,4 V,V,1,1,1000,,\n"
        "KV7140,DC Voltage,4 V,V,,1.5,,,\n";
    const ToolRun csv =
        run_tool({"--format", "csv", "--standard", folder.record(), "--date", "2026-03-01", "-"}, input);
    EXPECT_EQ(csv.status, 2);
    EXPECT_EQ(csv.err, "");
    const auto rows = csv_rows(csv.out);
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string>& header = rows[0];
    ASSERT_EQ(header.back(), "phase");
    const std::size_t range = column_named(header, "reference_range");
    const std::size_t period = column_named(header, "reference_period");
    const std::size_t u = column_named(header, "expanded_uncertainty");
    const std::size_t k = column_named(header, "uncertainty_coverage_factor");
    const std::size_t p = column_named(header, "uncertainty_coverage_probability");
    for (const auto& row : rows) ASSERT_EQ(row.size(), header.size());
    // ± 5.935 µV at 99 %: u = 2.304 µV, U = 4.6 µV.
    EXPECT_EQ(rows[1][6], "PASS");
    EXPECT_EQ(rows[1][range], "329.9999 mV");
    EXPECT_EQ(rows[1][period], "90 days");
    EXPECT_EQ(rows[1][u], "0.0046");
    EXPECT_EQ(rows[1][k], "2.00");
    EXPECT_EQ(rows[2][range], "");
    EXPECT_EQ(rows[2][period], "");
    EXPECT_EQ(rows[2][k], "2.58");
    EXPECT_EQ(rows[2][p], "0.99");
    EXPECT_EQ(rows[3][6], "ERROR");
    EXPECT_EQ(rows[3][12],
              "The calibrator profile 'Example DC voltage calibrator' has no AC Voltage function.");
    EXPECT_EQ(rows[4][6], "CALCULATED");
    EXPECT_EQ(rows[4][range], "");

    const ToolRun jsonl =
        run_tool({"--format", "jsonl", "--standard", folder.record(), "--date", "2026-03-01", "-"}, input);
    EXPECT_TRUE(
        contains(lines_of(jsonl.out).at(0), R"("source":"reference","name":"Reference","value":5.935e-06,)"))
        << jsonl.out;
    EXPECT_TRUE(contains(lines_of(jsonl.out).at(0),
                         R"("reference_range":"329.9999 mV","reference_period":"90 days"})"));

    // The table shows the decision columns a standard brings, as a file with uncertainty columns does.
    const ToolRun table = run_tool({"--standard", folder.record(), "--date", "2026-03-01", "-"}, input);
    EXPECT_TRUE(contains(lines_of(table.out).at(0), "  TUR  ")) << table.out;

    // Without the standard the first row has no uncertainty at all: the records are today's.
    const auto plain = csv_rows(run_tool({"--format", "csv", "-"}, input).out);
    EXPECT_EQ(plain[1][u], "");
    EXPECT_EQ(plain[1][range], "");
}

// Past its due date the standard is flagged: a note, the warning of every row it serves, and the
// record's header.
TEST(DmmVerify, FlagsAStandardPastItsDueDate) {
    const StandardFolder folder;
    const std::string input =
        "instrument,function,range,unit,reference,reading\nKV7140,DC Voltage,4 V,V,1.5,1.50002\n";
    const std::string message =
        "The standard 'SN 4711' (certificate 'C-2026-017') was due for calibration on 2026-04-15, before the "
        "run's date 2026-04-16.";
    const ToolRun csv =
        run_tool({"--format", "csv", "--standard", folder.record(), "--date", "2026-04-16", "-"}, input);
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.err, "dmm-verify: --standard: note: " + message + "\n");
    EXPECT_EQ(csv_rows(csv.out).at(1).at(11), message);

    const ToolRun html =
        run_tool({"--format", "html", "--standard", folder.record(), "--date", "2026-04-16", "-"}, input);
    EXPECT_TRUE(contains(html.out, "SN 4711")) << html.out;
    EXPECT_TRUE(contains(html.out, "C-2026-017"));
    EXPECT_TRUE(contains(html.out, "2026-04-15 — PAST DUE on the run&#39;s date 2026-04-16") ||
                contains(html.out, "2026-04-15 — PAST DUE on the run's date 2026-04-16"))
        << html.out;

    const ToolRun in_date =
        run_tool({"--format", "html", "--standard", folder.record(), "--date", "2026-04-15", "-"}, input);
    EXPECT_EQ(in_date.err, "");
    EXPECT_TRUE(contains(in_date.out, "2026-04-15"));
    EXPECT_FALSE(contains(in_date.out, "PAST DUE"));
}

// A standard that cannot be used stops the run before any row, with its sentence.
TEST(DmmVerify, RefusesAStandardThatCannotServeTheRun) {
    const StandardFolder folder;
    const std::string input = "instrument,function,range,reading\nKV7140,DC Voltage,4 V,1.5\n";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--standard", folder.record(), "--date", "2026-01-30", "-"},
         "dmm-verify: --standard: The run's date 2026-01-30 is before the calibration of 'SN 4711' on "
         "2026-01-31.\n"},
        {{"--standard", folder.record(), "--date", "2026-05-02", "-"},
         "dmm-verify: --standard: The standard 'SN 4711' was calibrated 91 days before the run; the longest "
         "period of its profile, '90 days', covers 90.\n"},
        {{"plan", "KV7140", "--standard", folder.record(), "--date", "2026-06-01"},
         "dmm-verify: plan: --standard: The standard 'SN 4711' was calibrated 121 days before the run; the "
         "longest period of its profile, '90 days', covers 90.\n"},
        {{"--standard", folder.record() + ".missing", "-"}, ""},
        {{"--date", "2026-03-01", "-"},
         "dmm-verify: --date needs --standard FILE\nTry 'dmm-verify --help' for more information.\n"},
        {{"--standard", folder.record(), "--date", "2026-02-30", "-"},
         "dmm-verify: the option --date needs a date written YYYY-MM-DD, not '2026-02-30'\nTry 'dmm-verify "
         "--help' for more information.\n"},
        {{"plan", "KV7140", "--min-tur", "4"},
         "dmm-verify: --min-tur needs --standard FILE\nTry 'dmm-verify --help' for more information.\n"},
        {{"plan", "KV7140", "--standard", folder.record(), "--min-tur", "0"},
         "dmm-verify: the option --min-tur needs a number above 0, not '0'\nTry 'dmm-verify --help' for more "
         "information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
        const ToolRun run = run_tool(c.arguments, input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        if (c.message.empty()) {
            EXPECT_TRUE(run.err.starts_with("dmm-verify: --standard: ")) << run.err;
            EXPECT_TRUE(contains(run.err, "record.json.missing")) << run.err;
        } else {
            EXPECT_EQ(run.err, c.message);
        }
    }
}

// A plan with the standard: each point's calibrator range, the profile's ± a, U and TUR, the very ones
// dmm-verify states for the filled-in plan measured with the same standard, and flags for the points
// the calibrator cannot source or whose TUR falls short. Without it a plan carries the resolution only.
TEST(DmmVerify, PlansWithTheStandardAsTheRunWillState) {
    const StandardFolder folder;
    const ToolRun plan = run_tool({"plan", "KV7140", "--range", "4V", "--range", "40V", "--function",
                                   "DC Voltage", "--function", "AC Voltage", "--standard", folder.record(),
                                   "--date", "2026-03-01", "--min-tur", "15"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    const auto rows = csv_rows(plan.out);
    ASSERT_EQ(rows.size(), 13u);  // 3 points on each of 2 ranges of 2 functions
    const std::vector<std::string>& header = rows[0];
    EXPECT_EQ(std::vector<std::string>(header.begin() + 10, header.end()),
              (std::vector<std::string>{"resolution", "calibrator_range", "calibrator_uncertainty",
                                        "planned_uncertainty", "planned_tur", "plan_flag"}));
    std::string filled;
    for (std::size_t i = 0; i < header.size(); ++i) filled += (i ? "," : "") + header[i];
    filled += '\n';
    std::size_t low_tur = 0, unsourced = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> row = rows[r];
        ASSERT_EQ(row.size(), header.size());
        const std::string& flag = row[15];
        if (row[1] == "AC Voltage") {
            EXPECT_EQ(flag,
                      "cannot source: The calibrator profile 'Example DC voltage calibrator' has no AC "
                      "Voltage function.");
            EXPECT_EQ(row[11] + row[12] + row[13] + row[14], "");
            ++unsourced;
        } else {
            EXPECT_FALSE(row[11].empty());
            EXPECT_EQ(row[10], row[2] == "4 V" ? "0.00001" : "0.0001");
            const double tur = std::stod(row[14]);
            EXPECT_EQ(flag, tur < 15 ? "TUR " + row[14] + " below 15" : "") << row[4];
            low_tur += tur < 15;
        }
        row[5] = row[4];
        for (std::size_t i = 0; i < row.size(); ++i) filled += (i ? "," : "") + row[i];
        filled += '\n';
    }
    EXPECT_EQ(unsourced, 6u);
    EXPECT_GT(low_tur, 0u);
    EXPECT_LT(low_tur, 6u);

    // The filled-in plan reads back, and the run states the same figures.
    const ToolRun run =
        run_tool({"--format", "csv", "--standard", folder.record(), "--date", "2026-03-01", "-"}, filled);
    EXPECT_EQ(run.status, 2) << run.err;  // the AC points
    const auto results = csv_rows(run.out);
    ASSERT_EQ(results.size(), rows.size());
    const std::size_t u = column_named(results[0], "expanded_uncertainty");
    const std::size_t range = column_named(results[0], "reference_range");
    const std::size_t tur = column_named(results[0], "tur");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r][1] + " " + rows[r][4]);
        if (rows[r][1] == "AC Voltage") {
            EXPECT_EQ("cannot source: " + results[r][12], rows[r][15]);
            continue;
        }
        EXPECT_EQ(results[r][6], "PASS");
        EXPECT_EQ(results[r][range], rows[r][11]);
        EXPECT_EQ(results[r][u], rows[r][13]);
        EXPECT_NEAR(std::stod(results[r][tur]), std::stod(rows[r][14]), 0.05 + 1e-9);
    }

    const auto plain =
        csv_rows(run_tool({"plan", "KV7140", "--range", "4V", "--function", "DC Voltage"}).out);
    EXPECT_EQ(plain[0].back(), "resolution");
    EXPECT_EQ(plain[1].back(), "0.00001");
}

// A plan opens in the worksheet window as a template; a template is a file like any other worksheet
// here: every row listed and named, none measured, and nothing of the template's mark in the output.
TEST(DmmVerify, ReadsTemplatesAndPlansAsWorksheetsNotYetMeasured) {
    const ToolRun plan = run_tool({"plan", "KV7140", "--function", "DC Voltage", "--range", "4V"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    const Worksheet from_plan = read_worksheet_file(plan.out);
    EXPECT_TRUE(from_plan.is_template);
    ASSERT_EQ(from_plan.rows.size() + 1, csv_rows(plan.out).size());
    EXPECT_EQ(from_plan.header.instrument, "KV7140");

    Worksheet run = from_plan;
    run.header.serial_number = "SN21-0457";
    run.header.procedure = "WI-DMM-07";
    for (WorksheetRow& row : run.rows) row.reading = row.reference;
    TemporaryFile file;
    std::ofstream(file.path(), std::ios::binary) << worksheet_file_text(template_of(run));

    const ToolRun table = run_tool({"--format", "table", file.path()});
    EXPECT_EQ(table.status, 2) << table.err;  // no row passed: none is measured
    const std::vector<std::string> lines = lines_of(table.out);
    ASSERT_EQ(lines.size(), run.rows.size() + 2) << table.out;
    for (std::size_t i = 1; i <= run.rows.size(); ++i) {
        EXPECT_TRUE(contains(lines[i], "DC Voltage") &&
                    contains(lines[i], "The KV7140 reading field is empty."))
            << lines[i];
    }
    const std::string count = std::to_string(run.rows.size());
    EXPECT_TRUE(contains(lines.back(),
                         "Summary: " + count + " rows, 0 PASS, 0 FAIL, 0 CALCULATED, " + count + " ERROR"))
        << lines.back();

    for (const std::string format : {"table", "csv", "html", "jsonl"}) {
        const ToolRun output = run_tool({"--format", format, file.path()});
        EXPECT_FALSE(contains(output.out + output.err, "template")) << format;
        EXPECT_FALSE(contains(output.out + output.err, "SN21-0457")) << format;
    }
}

}  // namespace
}  // namespace dmm
