// The output formats of dmm-verify run through run_batch on small files: the conformity fields of jsonl,
// the plain numbers of csv read back, the table's decision columns and the html record's escaping.

#include "records/row_writers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "batch/batch_input.h"
#include "calculator/number_text.h"
#include "cli/batch_run.h"
#include "conformity/risk.h"
#include "evaluation/conformity_texts.h"
#include "planning/reading_limits.h"
#include "records/html_record.h"
#include "specifications/registry.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "tabular/text_encoding.h"
#include "tests/cli/csv_rows.h"

namespace dmm {
namespace {

// A directory of its own for the input files of one test, removed with them.
class InputFiles {
  public:
    InputFiles() {
        char name[] = "/tmp/dmm_row_writers_XXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        directory_ = name;
    }
    ~InputFiles() {
        for (const std::string& path : paths_) std::remove(path.c_str());
        rmdir(directory_.c_str());
    }
    std::string add(const std::string& name, const std::string& text) {
        const std::string path = directory_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        paths_.push_back(path);
        return path;
    }

  private:
    std::string directory_;
    std::vector<std::string> paths_;
};

struct BatchRun {
    int status;
    std::string out;
};

BatchRun run(const std::vector<std::string>& inputs, const RecordSettings& settings) {
    OutputBuffer out(-1);
    std::FILE* errors = std::fopen("/dev/null", "w");
    const int status = run_batch(inputs, settings, out, errors);
    std::fclose(errors);
    return {status, std::string(out.text())};
}

BatchRun run_text(const std::string& csv, const RecordSettings& settings) {
    InputFiles files;
    return run({files.add("points.csv", csv)}, settings);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

QJsonObject json_object(const std::string& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

// The example of conformity.h: 4 V range, reading 1.5 V, a = 305 µV, U_ref = 40 µV (k = 2).
constexpr std::string_view kConformityHeader =
    "instrument,function,range,unit,reference,reading,temperature,reference_uncertainty,decision_rule,"
    "statement\n";

const RangeSpecification& four_volt_range() {
    return get_instrument_profile("KV7140").all_specifications.at("DC Voltage").at("4 V");
}

TEST(JsonLines, AddsReadingLimitsAndTheConformityDecision) {
    const std::string csv = std::string(kConformityHeader) +
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,,\n"        // 2: simple, PASS
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n"   // 3: guard, FAIL
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,,rss,non-binary\n"  // 4: u = 0
                            "KV7140,DC Voltage,400 mV,mV,100.02,100.05,23,0.05,,\n"     // 5: TUR < 4
                            "KV7140,DC Voltage,4 V,V,,1.5,23,0.00004,,\n"               // 6: no reference
                            "KV7140,DC Voltage,4 V,V,1.5002,1.5,23,,,\n"                // 7: plain
                            "KV7140,DC Voltage,4 V,V,0.5,1.5,23,0.00004,,\n"            // 8: far off
                            "KV7140,DC Voltage,5 V,V,1.5,1.5,23,,,\n";                  // 9: error
    RecordSettings settings;
    settings.format = OutputFormat::jsonl;
    const BatchRun plain = run_text(csv, settings);
    settings.decisions.prior = in_tolerance_prior(0.95);
    const BatchRun with_prior = run_text(csv, settings);

    const std::vector<std::string> lines = lines_of(plain.out);
    ASSERT_EQ(lines.size(), 8u);
    std::vector<QJsonObject> rows;
    for (const std::string& line : lines) rows.push_back(json_object(line));

    const std::vector<std::string> conformity_fields = {"standard_uncertainty",
                                                        "expanded_uncertainty",
                                                        "tur",
                                                        "conformance_probability",
                                                        "false_accept_risk",
                                                        "false_reject_risk",
                                                        "guard_band",
                                                        "acceptance_minimum",
                                                        "acceptance_maximum",
                                                        "decision",
                                                        "decision_rule"};
    // Every conformity field stands after the result's last field, the reading limits first.
    const std::size_t low_level = lines[0].find("\"low_level_rule_applied\"");
    EXPECT_LT(low_level, lines[0].find("\"reading_minimum\""));
    EXPECT_LT(lines[0].find("\"reading_maximum\""), lines[0].find("\"standard_uncertainty\""));
    for (const std::string& field : conformity_fields) {
        EXPECT_TRUE(rows[0].contains(QString::fromStdString(field))) << field;
        EXPECT_LT(low_level, lines[0].find("\"" + field + "\"")) << field;
        EXPECT_FALSE(rows[5].contains(QString::fromStdString(field))) << field;  // no uncertainty, simple
    }

    // Row 2: u = 20 µV, TUR 7.6, accepted with a false-accept risk of 10.6 %; its limits are the
    // engine's own, as calculate_reading_limits finds them without a guard band.
    const std::optional<ReadingLimits> limits =
        calculate_reading_limits(1.50028, 23, four_volt_range(), "4 V", std::nullopt, false, "KV7140");
    ASSERT_TRUE(limits);
    EXPECT_EQ(rows[0]["reading_minimum"].toDouble(), limits->minimum);
    EXPECT_EQ(rows[0]["reading_maximum"].toDouble(), limits->maximum);
    EXPECT_DOUBLE_EQ(rows[0]["standard_uncertainty"].toDouble(), 20e-6);
    EXPECT_DOUBLE_EQ(rows[0]["expanded_uncertainty"].toDouble(), 40e-6);
    EXPECT_NEAR(rows[0]["tur"].toDouble(), 7.625, 1e-12);
    EXPECT_NEAR(rows[0]["false_accept_risk"].toDouble(), 0.106, 0.001);
    EXPECT_TRUE(rows[0]["false_reject_risk"].isNull());
    EXPECT_NEAR(rows[0]["conformance_probability"].toDouble() + rows[0]["false_accept_risk"].toDouble(), 1.0,
                1e-12);
    EXPECT_EQ(rows[0]["guard_band"].toDouble(), 0.0);
    EXPECT_EQ(rows[0]["acceptance_minimum"].toDouble(), rows[0]["minimum_value"].toDouble());
    EXPECT_EQ(rows[0]["acceptance_maximum"].toDouble(), rows[0]["maximum_value"].toDouble());
    EXPECT_EQ(rows[0]["decision"].toString(), "PASS");
    EXPECT_EQ(rows[0]["decision_rule"].toString(), "simple");

    // Row 3: the guard band of U moves the acceptance and the reading limits inwards; the reading is
    // rejected with the false-reject risk instead.
    EXPECT_EQ(rows[1]["decision"].toString(), "FAIL");
    EXPECT_EQ(rows[1]["decision_rule"].toString(), "guard:1");
    EXPECT_DOUBLE_EQ(rows[1]["guard_band"].toDouble(), 40e-6);
    EXPECT_TRUE(rows[1]["false_accept_risk"].isNull());
    EXPECT_NEAR(rows[1]["false_reject_risk"].toDouble(), 0.894, 0.001);
    EXPECT_GT(rows[1]["reading_minimum"].toDouble(), limits->minimum);
    EXPECT_LT(rows[1]["reading_maximum"].toDouble(), limits->maximum);
    EXPECT_DOUBLE_EQ(rows[1]["acceptance_minimum"].toDouble(), 1.5 - 265e-6);

    // Row 4: no uncertainty, so an infinite TUR, which JSON cannot write: null.
    EXPECT_TRUE(contains(lines[2], "\"tur\":null,"));
    EXPECT_EQ(rows[2]["standard_uncertainty"].toDouble(), 0.0);
    EXPECT_EQ(rows[2]["decision"].toString(), "PASS");
    EXPECT_EQ(rows[2]["decision_rule"].toString(), "rss");

    // Row 5: the warning of the low TUR follows the engine's warnings, in the list and in its text.
    const QJsonArray warnings = rows[3]["warnings"].toArray();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].toString(), "TUR 0.46:1 is below 4:1");
    EXPECT_EQ(rows[3]["warnings_text"].toString(), "• TUR 0.46:1 is below 4:1");

    // Row 6: accuracy only: TUR and acceptance, but no limits, probability or decision.
    EXPECT_FALSE(rows[4].contains("reading_minimum"));
    EXPECT_NEAR(rows[4]["tur"].toDouble(), 7.625, 1e-12);
    EXPECT_TRUE(rows[4]["conformance_probability"].isNull());
    EXPECT_TRUE(rows[4]["decision"].isNull());
    EXPECT_FALSE(rows[4]["acceptance_minimum"].isNull());

    // Row 7: a plain row gains only its limits, before its phase.
    EXPECT_TRUE(
        lines[5].ends_with(",\"low_level_rule_applied\":false,\"reading_minimum\":1.4998950157476378,"
                           "\"reading_maximum\":1.5005050757613643,\"phase\":\"as found\"}"))
        << lines[5];

    // Row 8: a reference far outside the range of readings still has limits; row 9 is an error.
    EXPECT_EQ(rows[6]["decision"].toString(), "FAIL");
    EXPECT_FALSE(rows[7].contains("reading_minimum"));
    EXPECT_FALSE(rows[7].contains("decision"));

    // The global risks only with an in-tolerance probability, and only on rows with conformity.
    for (const QJsonObject& row : rows) EXPECT_FALSE(row.contains("global_false_accept_risk"));
    const std::vector<std::string> prior_lines = lines_of(with_prior.out);
    ASSERT_EQ(prior_lines.size(), 8u);
    for (const std::size_t i : {0, 1, 2, 3, 4, 6}) {
        const QJsonObject row = json_object(prior_lines[i]);
        ASSERT_TRUE(row.contains("global_false_reject_risk")) << i;
        // Without uncertainty (row 4) nothing is misjudged.
        const double false_accept = row["global_false_accept_risk"].toDouble();
        if (i == 2) {
            EXPECT_EQ(false_accept, 0.0);
        } else {
            EXPECT_GT(false_accept, 0.0) << i;
            EXPECT_LT(false_accept, 0.05) << i;
        }
        EXPECT_TRUE(prior_lines[i].ends_with("}"));
    }
}

// Reads csv output back as a spreadsheet would: the project's reader, then parse_number for numbers.
std::vector<std::vector<std::string>> csv_rows(const std::string& text, char expected_delimiter) {
    CsvRows read = read_csv_rows(text);
    EXPECT_EQ(read.delimiter, expected_delimiter);
    return std::move(read.rows);
}

TEST(Csv, PlainNumbersReadBackWithEveryDelimiterAndDecimalMark) {
    const std::string csv = std::string(kConformityHeader) +
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,,\n"
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n"
                            "KV7140,DC Voltage,400 mV,mV,100.02,100.05,23,0.05,,\n"
                            "QMX300,Resistance (2/4-wire),2 kΩ,kΩ,1.0001,1,23,,rss,\n"
                            "KV7140,DC Voltage,4 V,V,,1.5,23,,,\n"
                            "KV7140,DC Voltage,5 V,V,1.5,1.5,23,,,\n";
    struct Case {
        char delimiter;
        bool decimal_comma;
        bool byte_order_mark;
    };
    for (const Case& test : {Case{',', false, false}, Case{';', true, true}, Case{'\t', true, false},
                             Case{',', true, false}, Case{';', false, true}}) {
        SCOPED_TRACE(std::string("delimiter ") + test.delimiter + (test.decimal_comma ? " comma" : " point"));
        InputFiles files;
        // A file name with every delimiter in it: quoted where it holds the one in use.
        const std::string path = files.add("a,b;c\td.csv", csv);
        const RecordSettings settings{.format = OutputFormat::csv,
                                      .delimiter = test.delimiter,
                                      .decimal_comma = test.decimal_comma,
                                      .byte_order_mark = test.byte_order_mark};
        const BatchRun batch = run({path}, settings);
        EXPECT_EQ(batch.out.starts_with("\xEF\xBB\xBF"), test.byte_order_mark);
        const std::vector<std::vector<std::string>> rows = csv_rows(batch.out, test.delimiter);
        ASSERT_EQ(rows.size(), 7u);
        ASSERT_EQ(rows[0].size(), 43u);
        EXPECT_EQ(rows[0][0], "file");
        EXPECT_EQ(rows[0][12], "error");
        EXPECT_EQ(rows[0][27], "risk");
        const auto column = [&](std::string_view name) {
            return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                            rows[0].begin());
        };
        const auto number = [&](std::size_t row, std::string_view name) {
            const std::string& text = rows[row][column(name)];
            // The decimal mark asked for, and never the other one.
            EXPECT_FALSE(contains(text, test.decimal_comma ? "." : ",")) << name << " " << text;
            return parse_number(text, name);
        };
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].size(), 43u);
            EXPECT_EQ(rows[i][0], path);
        }

        // The rows again, through the engine, to compare with.
        InputFiles same;
        const std::vector<std::string> json =
            lines_of(run({same.add("p.csv", csv)}, RecordSettings{.format = OutputFormat::jsonl}).out);
        ASSERT_EQ(json.size(), 6u);
        for (std::size_t i = 1; i <= 4; ++i) {
            const QJsonObject row = json_object(json[i - 1]);
            const std::string& unit = rows[i][column("value_unit")];
            const double factor = unit == "mV" ? 1e-3 : unit == "kΩ" ? 1e3 : 1.0;
            EXPECT_EQ(rows[i][column("value_unit")], row["input_unit"].toString().toStdString());
            for (const auto& [csv_name, json_name] : std::vector<std::pair<std::string, QString>>{
                     {"specification_minimum_value", "minimum_value"},
                     {"specification_maximum_value", "maximum_value"},
                     {"total_error_value", "total_error"},
                     {"difference_value", "difference"},
                     {"reading_minimum", "reading_minimum"},
                     {"reading_maximum", "reading_maximum"}}) {
                if (!row.contains(json_name) || row[json_name].isNull()) {
                    EXPECT_EQ(rows[i][column(csv_name)], "") << csv_name;
                    continue;
                }
                const double base = row[json_name].toDouble();
                if (factor == 1.0) {
                    EXPECT_EQ(number(i, csv_name), base) << csv_name;  // the same double
                } else {
                    // In mV or kΩ, the decimal with its point moved: within rounding of the quotient.
                    EXPECT_NEAR(number(i, csv_name) * factor, base, 4e-16 * std::abs(base)) << csv_name;
                }
            }
            if (row.contains("tur")) {
                const double tur = number(i, "tur");
                if (row["tur"].isNull()) {
                    EXPECT_TRUE(std::isinf(tur));
                } else {
                    EXPECT_EQ(tur, row["tur"].toDouble());
                }
                EXPECT_EQ(rows[i][column("decision")], row["decision"].toString().toStdString());
                const QJsonValue risk =
                    row["false_accept_risk"].isNull() ? row["false_reject_risk"] : row["false_accept_risk"];
                EXPECT_EQ(number(i, "risk"), risk.toDouble());
            } else {
                EXPECT_EQ(rows[i][column("tur")], "");
                EXPECT_EQ(rows[i][column("risk")], "");
            }
            const double percent =
                100 * std::abs(row["difference"].toDouble()) / row["total_error"].toDouble();
            EXPECT_EQ(number(i, "percent_of_tolerance"), percent);
        }
        // The budget as reported, in the row's unit: U = 2·(U_ref/2) to two significant digits, k, and
        // the difference (reading − reference) rounded to U's last digit; empty without a budget.
        struct Reported {
            std::string_view uncertainty, coverage_factor, difference;
        };
        const Reported kReported[] = {{"0.000040", "2.00", "-0.000280"},  // 40 µV; −280 µV
                                      {"0.000040", "2.00", "-0.000280"},
                                      {"0.050", "2.00", "0.030"},  // 0.05 mV; 100.05 − 100.02
                                      {"", "", ""}};               // rss without an uncertainty
        for (std::size_t i = 1; i <= 4; ++i) {
            const Reported& expected = kReported[i - 1];
            for (const auto& [name, text] :
                 {std::pair{"expanded_uncertainty", expected.uncertainty},
                  std::pair{"uncertainty_coverage_factor", expected.coverage_factor},
                  std::pair{"difference_rounded", expected.difference}}) {
                std::string written = rows[i][column(name)];
                if (test.decimal_comma) std::replace(written.begin(), written.end(), ',', '.');
                if (!text.empty()) number(i, name);  // the decimal mark asked for
                EXPECT_EQ(written, text) << i << " " << name;
            }
            EXPECT_EQ(rows[i][column("uncertainty_degrees_of_freedom")], "") << i;  // ν infinite
        }
        // The typed values as the numbers they are, with the decimal mark asked for.
        const std::string mark = test.decimal_comma ? "," : ".";
        EXPECT_EQ(rows[3][column("reference")], "100" + mark + "02");
        EXPECT_EQ(rows[3][column("reading")], "100" + mark + "05");
        EXPECT_EQ(rows[3][column("temperature")], "23");
        EXPECT_EQ(rows[3][column("reference_uncertainty")], "0" + mark + "05");
        EXPECT_EQ(number(1, "reference"), 1.50028);
        EXPECT_EQ(number(1, "reference_uncertainty"), 0.00004);
        EXPECT_EQ(rows[1][column("decision_rule")], "simple");
        EXPECT_EQ(rows[2][column("decision_rule")], "guard:1");
        EXPECT_EQ(rows[3][column("decision")], "FAIL");
        EXPECT_EQ(rows[3][column("warnings")], "TUR 0.46:1 is below 4:1");
        EXPECT_EQ(rows[4][column("value_unit")], "kΩ");
        // No reference: no difference, limits, share of the tolerance, decision or risk.
        for (const std::string_view empty : {"reference", "difference_value", "reading_minimum",
                                             "reading_maximum", "percent_of_tolerance", "tur", "risk"})
            EXPECT_EQ(rows[5][column(empty)], "") << empty;
        EXPECT_EQ(rows[6][6], "ERROR");
        EXPECT_TRUE(rows[6][12].starts_with("Unknown range '5 V'"));
    }
}

TEST(Csv, KeepsTheDefaultOutputOfThePlainColumns) {
    const BatchRun batch =
        run_text("instrument,function,range,unit,reference,reading\nKV7140,DC Voltage,4 V,V,1.5002,1.5\n",
                 RecordSettings{.format = OutputFormat::csv});
    const std::string line = lines_of(batch.out).at(1);
    EXPECT_EQ(line.substr(line.find("/points.csv,") + 1),
              "points.csv,2,KV7140,DC Voltage,4 V,V,PASS,1.499695000 V,1.500305000 V,± 305.000000 µV,"
              "-200.000000 µV,,,1.5002,1.5,23,,1.499695,1.500305,0.000305,-0.00019999999999997797,"
              "1.4998950157476378,1.5005050757613643,65.57377049179605,V,,,,,,,,,,1,,,,,,,,as found")
        << batch.out;
}

// Each typed value arrives in a spreadsheet as the number the tool read from it, in the decimal mark
// of the file; what is no number stays the text typed, and text that a spreadsheet would evaluate
// arrives as text.
TEST(Csv, TypedValuesAreTheNumbersReadAndTextsNeverFormulas) {
    const std::string header =
        "instrument,function,range,unit,reference,reading,temperature,frequency,accuracy_only,"
        "reference_uncertainty,coverage_factor,resolution\n";
    struct Case {
        std::string name;
        std::string row;  // after the header
        // column: the cell with a decimal point, and with a decimal comma
        std::vector<std::tuple<std::string, std::string, std::string>> cells;
    };
    const std::vector<Case> cases = {
        {"decimal comma typed, blanks and exponents",
         "KV7140,DC Voltage,4 V,V,\"1,5002\", 1.5 ,\"31,5\",,,4e-5,2,1E-5\n",
         {{"reference", "1.5002", "1,5002"},
          {"reading", "1.5", "1,5"},
          {"temperature", "31.5", "31,5"},
          {"reference_uncertainty", "0.00004", "0,00004"},
          {"coverage_factor", "2", "2"},
          {"resolution", "0.00001", "0,00001"}}},
        {"negative numbers stay numbers",
         "KV7140,DC Voltage,4 V,V,-1.5002,-1.5,23,,,,,\n",
         {{"reference", "-1.5002", "-1,5002"}, {"reading", "-1.5", "-1,5"}}},
        {"a frequency read as a number",
         "KV7140,AC Voltage,4 V,V,,2,23,1e3,,,,\n",
         {{"frequency", "1000", "1000"}, {"reference", "", ""}}},
        // A DC row does not read its frequency; an accuracy-only row not its reference.
        {"texts typed where numbers go",
         "KV7140,DC Voltage,4 V,V,abc,1.5,23,\"=HYPERLINK(\"\"http://x\"\")\",yes,,,\n",
         {{"reference", "abc", "abc"},
          {"frequency", "'=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"}}},
        {"labels of an error row",
         "=2+5,+cmd,-x,@V,1,1,23,,,,,\n",
         {{"instrument", "'=2+5", "'=2+5"},
          {"function", "'+cmd", "'+cmd"},
          {"range", "'-x", "'-x"},
          {"unit", "'@V", "'@V"},
          {"specification_verdict", "ERROR", "ERROR"}}},
        {"a carriage return first",
         "KV7140,DC Voltage,4 V,V,1.5,1.5,23,\"\r=1\",,,,\n",
         {{"frequency", "'\r=1", "'\r=1"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const bool decimal_comma : {false, true}) {
            const char delimiter = decimal_comma ? ';' : ',';
            const BatchRun batch =
                run_text(header + test.row, RecordSettings{.format = OutputFormat::csv,
                                                           .delimiter = delimiter,
                                                           .decimal_comma = decimal_comma});
            const std::vector<std::vector<std::string>> rows = csv_rows(batch.out, delimiter);
            ASSERT_EQ(rows.size(), 2u) << batch.out;
            for (const auto& [name, point, comma] : test.cells) {
                const auto at = std::find(rows[0].begin(), rows[0].end(), name);
                ASSERT_NE(at, rows[0].end()) << name;
                EXPECT_EQ(rows[1][static_cast<std::size_t>(at - rows[0].begin())],
                          decimal_comma ? comma : point)
                    << name << (decimal_comma ? " with a decimal comma" : "");
            }
        }
    }

    // The same rule for every text cell; a lone "-", standard input's name, is no formula.
    for (const auto& [text, formula] : std::vector<std::pair<std::string, bool>>{{"=1", true},
                                                                                 {"+1", true},
                                                                                 {"-", false},
                                                                                 {"-x", true},
                                                                                 {"@x", true},
                                                                                 {"\tx", true},
                                                                                 {"\rx", true},
                                                                                 {"", false},
                                                                                 {" =1", false},
                                                                                 {"'=1", false},
                                                                                 {"a=1", false}})
        EXPECT_EQ(looks_like_formula(text), formula) << text;
    // A file named like a formula, and standard input.
    for (const std::string_view name : {"=1+1.csv", "-"}) {
        MemorySource source("instrument,function,range,reading\nKV7140,DC Voltage,4 V,1\n");
        OutputBuffer out(-1);
        const std::unique_ptr<RowWriter> writer =
            make_row_writer(RecordSettings{.format = OutputFormat::csv}, out);
        Tally tally;
        verify_input(source, name, false, {}, *writer, tally);
        const std::vector<std::vector<std::string>> rows = csv_rows(std::string(out.text()), ',');
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], name == "-" ? "-" : "'=1+1.csv");
    }
}

// A csv reader filtering one column cannot accept a reading the decision rule rejected: the engine's
// verdict is named for what it is, and the rule's decision stands in its own column with the rule.
TEST(Csv, NamesTheSpecificationVerdictApartFromTheDecision) {
    const BatchRun batch =
        run_text(std::string(kConformityHeader) + "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n",
                 RecordSettings{.format = OutputFormat::csv});
    const std::vector<std::vector<std::string>> rows = csv_rows(batch.out, ',');
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string>& names = rows[0];
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return contains(name, "verdict"); }),
              1);
    const auto cell = [&](std::string_view name) {
        const auto at = std::find(names.begin(), names.end(), name);
        EXPECT_NE(at, names.end()) << name;
        return at == names.end() ? std::string() : rows[1][static_cast<std::size_t>(at - names.begin())];
    };
    EXPECT_EQ(cell("specification_verdict"), "PASS");
    EXPECT_EQ(cell("decision"), "FAIL");
    EXPECT_EQ(cell("decision_rule"), "guard:1");
    // The two intervals under names that say which is which: the references the reading accepts
    // (reading ± total error), and the readings that pass for the reference.
    EXPECT_EQ(cell("specification_minimum"), "1.499695000 V");
    EXPECT_EQ(cell("specification_maximum"), "1.500305000 V");
    EXPECT_EQ(cell("specification_minimum_value"), "1.499695");
    EXPECT_EQ(cell("specification_maximum_value"), "1.500305");
    EXPECT_GT(parse_number(cell("reading_minimum"), "reading_minimum"), 1.50028 - 0.000305);
    for (const std::string_view old_name :
         {"verdict", "minimum", "maximum", "minimum_value", "maximum_value"})
        EXPECT_EQ(std::find(names.begin(), names.end(), old_name), names.end()) << old_name;
}

// With an in-tolerance probability the csv carries the global risks jsonl gives, as the same doubles.
TEST(Csv, CarriesTheGlobalRisksOfJsonLines) {
    const std::string csv = std::string(kConformityHeader) +
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,,\n"
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n"
                            "KV7140,DC Voltage,4 V,V,1.5002,1.5,23,,,\n"
                            "KV7140,DC Voltage,5 V,V,1.5,1.5,23,,,\n";
    for (const bool prior : {false, true}) {
        SCOPED_TRACE(prior ? "--itp 0.95" : "no prior");
        const DecisionDefaults decisions{.prior =
                                             prior ? std::optional(in_tolerance_prior(0.95)) : std::nullopt};
        const std::vector<std::vector<std::string>> rows =
            csv_rows(run_text(csv, RecordSettings{.format = OutputFormat::csv,
                                                  .delimiter = ';',
                                                  .decimal_comma = true,
                                                  .decisions = decisions})
                         .out,
                     ';');
        const std::vector<std::string> json = lines_of(
            run_text(csv, RecordSettings{.format = OutputFormat::jsonl, .decisions = decisions}).out);
        ASSERT_EQ(rows.size(), 5u);
        ASSERT_EQ(json.size(), 4u);
        const auto column = [&](std::string_view name) {
            return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                            rows[0].begin());
        };
        ASSERT_LT(column("global_false_reject_risk"), rows[0].size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            const QJsonObject row = json_object(json[i]);
            for (const std::string name : {"global_false_accept_risk", "global_false_reject_risk"}) {
                const std::string& cell = rows[i + 1][column(name)];
                if (!row.contains(QString::fromStdString(name))) {
                    EXPECT_EQ(cell, "") << i << " " << name;
                    continue;
                }
                EXPECT_FALSE(contains(cell, ".")) << cell;
                EXPECT_EQ(parse_number(cell, name), row[QString::fromStdString(name)].toDouble())
                    << i << name;
            }
        }
        // Every row with a decision has them with a prior: the accepted, the rejected, the plain one.
        for (const std::size_t i : {1u, 2u, 3u})
            EXPECT_EQ(rows[i][column("global_false_accept_risk")].empty(), !prior) << i;
    }
}

// The line from the code point at column on (µ and ± are two bytes but one column).
std::string from_column(const std::string& line, std::size_t column) {
    std::size_t byte = 0;
    for (std::size_t seen = 0; byte < line.size(); ++byte) {
        if ((static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80) continue;
        if (seen++ == column) break;
    }
    return line.substr(byte);
}

// GCC 12 at -O2 takes the empty shared_ptr in each case's DecisionDefaults for one that may be
// uninitialized when the table of cases is destroyed; it is constructed like every other member.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(Table, ShowsDecisionColumnsOnlyWhenConformityIsInUse) {
    const std::string plain_header = "instrument,function,range,unit,reference,reading\n";
    const std::string rows = "KV7140,DC Voltage,4 V,V,1.50028,1.5\nKV7140,DC Voltage,4 V,V,1.5,1.6\n";
    struct Case {
        std::string name;
        std::string csv;
        DecisionDefaults decisions;
        bool columns;
        std::string summary_end;
    };
    const std::string counts = "Summary: 2 rows, 1 PASS, 1 FAIL, 0 CALCULATED, 0 ERROR";
    const std::vector<Case> cases = {
        {"defaults", plain_header + rows, {}, false, counts},
        {"guard rule",
         plain_header + rows,
         {.rule = {DecisionRuleKind::guard, 1.0}},
         true,
         counts + "; 1 rejected by the decision rule"},
        // A statement or a prior asked for is answered: without an uncertainty or a guard band the
        // decision is the engine's verdict.
        {"non-binary",
         plain_header + rows,
         {.statement = Statement::non_binary},
         true,
         counts + "; 1 rejected by the decision rule"},
        {"prior",
         plain_header + rows,
         {.prior = in_tolerance_prior(0.9)},
         true,
         counts + "; 1 rejected by the decision rule"},
        {"resolution column",
         "resolution," + plain_header + ",KV7140,DC Voltage,4 V,V,1.5,1.5\n",
         {},
         true,
         "Summary: 1 row, 1 PASS, 0 FAIL, 0 CALCULATED, 0 ERROR; 0 rejected by the decision rule"},
        {"uncertainty column",
         "reference_uncertainty," + plain_header + "0.00004,KV7140,DC Voltage,4 V,V,1.50028,1.5\n" +
             "0.00004,KV7140,DC Voltage,4 V,V,1.5,1.6\n",
         {.rule = {DecisionRuleKind::guard, 1.0}},
         true,
         // The guard band rejects the reading the engine passes: two FAIL decisions.
         "Summary: 2 rows, 0 PASS, 2 FAIL, 0 CALCULATED, 0 ERROR; 2 rejected by the decision rule"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const BatchRun batch = run_text(test.csv, RecordSettings{.decisions = test.decisions});
        const std::vector<std::string> lines = lines_of(batch.out);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(contains(lines[0], "  TUR  "), test.columns) << lines[0];
        EXPECT_EQ(contains(lines[0], "  DECISION  "), test.columns);
        EXPECT_EQ(contains(lines[0], "  RISK  "), test.columns);
        if (test.columns) {
            // The values start under their headings.
            for (const std::string_view heading :
                 {"ACCEPTANCE MIN", "ACCEPTANCE MAX", "TUR", "DECISION", "RISK", "NOTES"}) {
                const std::size_t at = lines[0].find(heading);
                for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
                    const std::string rest = from_column(lines[i], at - 2);
                    if (rest.empty()) continue;  // nothing in the last columns: blanks trimmed
                    EXPECT_TRUE(rest.starts_with("  ") && rest[2] != ' ') << heading << "\n" << lines[i];
                }
            }
        }
        EXPECT_EQ(lines.back(), test.summary_end);
    }

    // The figures: TUR, decision and risk of the example in conformity.h, a dash where none applies.
    const BatchRun batch = run_text(std::string(kConformityHeader) +
                                        "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,,non-binary\n"
                                        "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n"
                                        "KV7140,DC Voltage,4 V,V,,1.5,23,,,\n",
                                    RecordSettings{});
    const std::vector<std::string> lines = lines_of(batch.out);
    ASSERT_EQ(lines.size(), 5u);
    const std::size_t tur = lines[0].find("TUR");
    EXPECT_TRUE(from_column(lines[1], tur).starts_with("7.6:1     PASS              10.6 %")) << lines[1];
    EXPECT_TRUE(from_column(lines[2], tur).starts_with("7.6:1     FAIL              89.4 %")) << lines[2];
    EXPECT_TRUE(from_column(lines[3], tur).starts_with("—         —                 —")) << lines[3];
    EXPECT_EQ(lines[4],
              "Summary: 3 rows, 1 PASS, 1 FAIL, 1 CALCULATED, 0 ERROR; 1 rejected by the decision rule");
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(ConformityTexts, RatiosAndRisks) {
    const std::vector<std::pair<double, std::string>> ratios = {
        {7.625, "7.6:1"}, {0.46015, "0.46:1"},     {3.96, "3.96:1"}, {3.999, "3.999:1"},
        {4.0, "4.0:1"},   {12345.67, "12345.7:1"}, {INFINITY, "∞"}};
    for (const auto& [tur, text] : ratios) EXPECT_EQ(tur_ratio_text(tur), text) << tur;
    const std::vector<std::pair<double, std::string>> risks = {
        {0.10565, "10.6 %"},
        {0.894, "89.4 %"},
        {0.0123, "1.2 %"},
        {0.0052, "0.52 %"},
        {3.1e-5, "0.0031 %"},
        {1e-9, "< 0.0001 %"},
        {1.0, "100.0 %"},
        // Never shown as none: a risk of zero, or one too small for a double, is below every figure.
        {0.0, "< 0.0001 %"},
        {4.9e-324, "< 0.0001 %"},
        // One percent and what rounds to it have one decimal; a value just below a power of ten that
        // rounds up to it keeps two significant digits.
        {0.01, "1.0 %"},
        {std::nextafter(0.01, 0.0), "1.0 %"},
        {0.0099996, "1.0 %"},
        {0.001, "0.10 %"},
        {0.00099996, "0.10 %"},
        {0.0009949, "0.099 %"},
        {1.2e-6, "0.00012 %"},
        {0.0994, "9.9 %"}};
    for (const auto& [risk, text] : risks) EXPECT_EQ(risk_percent_text(risk), text) << risk;
}

// The figures of a row as the table prints it: the words under each heading.
std::string table_cell(const std::vector<std::string>& lines, std::size_t row, std::string_view heading) {
    const std::size_t at = lines.at(0).find(heading);
    EXPECT_NE(at, std::string::npos) << heading;
    std::string rest = from_column(lines.at(row), at);
    return rest.substr(0, rest.find("  "));
}

// Under a decision rule the counts are of the decisions the rows show, in the table's summary line and
// in the html record's, and the record's result follows them.
TEST(Records, CountTheDecisionsTheRowsShow) {
    // Reading 1.5 V on the 4 V range: a = 305 µV; with U = 40 µV the guard band leaves ± 265 µV.
    const std::string csv =
        "instrument,function,range,unit,reference,reading,reference_uncertainty\n"
        "KV7140,DC Voltage,4 V,V,1.5,1.5,0.00004\n"      // inside the guarded limit
        "KV7140,DC Voltage,4 V,V,1.50028,1.5,0.00004\n"  // within a, beyond a − w
        "KV7140,DC Voltage,4 V,V,1.50033,1.5,0.00004\n"  // beyond a, within a + w
        "KV7140,DC Voltage,4 V,V,1.5,1.6,0.00004\n"      // far off
        "KV7140,DC Voltage,4 V,V,,1.5,0.00004\n";        // no reference
    struct Case {
        std::string name;
        Statement statement;
        std::vector<std::string> decisions;
        std::string counts;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"binary",
         Statement::binary,
         {"PASS", "FAIL", "FAIL", "FAIL", "—"},
         "1 PASS, 3 FAIL, 1 CALCULATED, 0 ERROR",
         "FAIL"},
        {"non-binary",
         Statement::non_binary,
         {"PASS", "CONDITIONAL PASS", "CONDITIONAL FAIL", "FAIL", "—"},
         "1 PASS, 1 CONDITIONAL PASS, 1 CONDITIONAL FAIL, 1 FAIL, 1 CALCULATED, 0 ERROR",
         "FAIL"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const DecisionDefaults decisions{.rule = {DecisionRuleKind::guard, 1.0}, .statement = test.statement};
        const BatchRun table = run_text(csv, RecordSettings{.decisions = decisions});
        const std::vector<std::string> lines = lines_of(table.out);
        ASSERT_EQ(lines.size(), 7u) << table.out;
        for (std::size_t row = 1; row <= 5; ++row)
            EXPECT_EQ(table_cell(lines, row, "DECISION"), test.decisions[row - 1]) << lines[row];
        const std::size_t rejected = test.statement == Statement::binary ? 3 : 2;
        EXPECT_EQ(lines[6], "Summary: 5 rows, " + test.counts + "; " + std::to_string(rejected) +
                                " rejected by the decision rule");
        EXPECT_EQ(table.status, 1);

        const BatchRun html =
            run_text(csv, RecordSettings{.format = OutputFormat::html, .decisions = decisions});
        EXPECT_TRUE(contains(html.out, "<p>5 points: " + test.counts + ".</p>")) << html.out;
        EXPECT_TRUE(contains(html.out, "<p>Decision rule: " + std::to_string(4 - rejected) + " accepted, " +
                                           std::to_string(rejected) + " rejected.</p>"));
        EXPECT_TRUE(contains(html.out, "Result: <span class=\"verdict fail\">" + test.result + "</span>"));
    }

    // Without a rule that decides, the counts are the verdicts as before.
    const BatchRun plain = run_text(
        "instrument,function,range,unit,reference,reading\n"
        "KV7140,DC Voltage,4 V,V,1.50028,1.5\nKV7140,DC Voltage,4 V,V,1.5,1.6\n",
        RecordSettings{});
    EXPECT_EQ(lines_of(plain.out).back(), "Summary: 2 rows, 1 PASS, 1 FAIL, 0 CALCULATED, 0 ERROR");
}

// A risk is never shown as zero, in any record: without an uncertainty the specific risk is exactly 0,
// and a tiny uncertainty makes it underflow.
TEST(Records, ShowNoRiskAsZero) {
    const std::string csv =
        "instrument,function,range,unit,reference,reading,reference_uncertainty\n"
        "KV7140,DC Voltage,4 V,V,1.5,1.5,\n"
        "KV7140,DC Voltage,4 V,V,1.5,1.5,0.0000001\n";
    const DecisionDefaults decisions{.statement = Statement::non_binary};
    const BatchRun table = run_text(csv, RecordSettings{.decisions = decisions});
    const std::vector<std::string> lines = lines_of(table.out);
    ASSERT_EQ(lines.size(), 4u) << table.out;
    EXPECT_EQ(table_cell(lines, 1, "RISK"), "< 0.0001 %") << lines[1];
    EXPECT_EQ(table_cell(lines, 2, "RISK"), "< 0.0001 %") << lines[2];
    const BatchRun html = run_text(csv, RecordSettings{.format = OutputFormat::html, .decisions = decisions});
    EXPECT_FALSE(contains(html.out, ">0 %")) << html.out;
    std::size_t shown = 0;
    for (std::size_t at = html.out.find("&lt; 0.0001 %"); at != std::string::npos;
         at = html.out.find("&lt; 0.0001 %", at + 1))
        ++shown;
    EXPECT_EQ(shown, 2u);
}

// With an in-tolerance probability the html record prints it, and each point's global risks beside its
// specific risk, formatted as every risk is.
TEST(HtmlRecord, PrintsTheGlobalRisksWithTheInToleranceProbability) {
    const std::string csv = std::string(kConformityHeader) +
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n"
                            "KV7140,DC Voltage,4 V,V,1.5,1.5,23,0.0002,,\n";
    RecordSettings settings{.format = OutputFormat::jsonl};
    settings.decisions.prior = in_tolerance_prior(0.95);
    const std::vector<std::string> objects = lines_of(run_text(csv, settings).out);
    ASSERT_EQ(objects.size(), 2u);
    settings.format = OutputFormat::html;
    const std::string page = run_text(csv, settings).out;
    EXPECT_TRUE(contains(page, "<b>In-tolerance probability 0.95</b>")) << page;
    EXPECT_TRUE(contains(page, ">Global risks</th>"));
    for (const std::string& object : objects) {
        const QJsonObject row = json_object(object);
        const std::string accept = risk_percent_text(row["global_false_accept_risk"].toDouble());
        const std::string reject = risk_percent_text(row["global_false_reject_risk"].toDouble());
        EXPECT_TRUE(contains(page, "<td class=\"number\">" + accept +
                                       "<small class=\"muted\"> FA</small><br>" + reject +
                                       "<small class=\"muted\"> FR</small></td>"))
            << accept << " " << reject;
    }

    // Without one, neither.
    settings.decisions.prior.reset();
    const std::string without = run_text(csv, settings).out;
    EXPECT_FALSE(contains(without, "In-tolerance probability"));
    EXPECT_FALSE(contains(without, "Global risks"));
}

// Under a guard band the record prints the specification limits (reading ± tolerance) and the narrower
// limits the rule accepts; the table prints the acceptance limits beside its minimum and maximum.
TEST(Records, PrintTheSpecificationAndTheAcceptanceLimits) {
    const std::string csv = std::string(kConformityHeader) +
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,guard,\n"
                            "KV7140,DC Voltage,4 V,V,1.50028,1.5,23,0.00004,,\n"
                            "KV7140,DC Voltage,4 V,V,1.5,1.5,23,1,guard,\n";
    const std::string page = run_text(csv, RecordSettings{.format = OutputFormat::html}).out;
    EXPECT_TRUE(
        contains(page,
                 "<td class=\"limits\">1.499695 to 1.500305<br><small class=\"muted\">accepted:</small><br>"
                 "1.499735 to 1.500265</td>"))
        << page;
    // No guard band: the two are one.
    EXPECT_TRUE(contains(page, "<td class=\"limits\">1.499695 to 1.500305</td>"));
    // A guard band wider than the tolerance accepts nothing.
    EXPECT_TRUE(contains(page, "<small class=\"muted\">accepted:</small><br>none</td>"));

    const std::vector<std::string> lines = lines_of(run_text(csv, RecordSettings{}).out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(table_cell(lines, 1, "MINIMUM"), "1.499695000 V");
    EXPECT_EQ(table_cell(lines, 1, "ACCEPTANCE MIN"), "1.499735000 V");
    EXPECT_EQ(table_cell(lines, 1, "ACCEPTANCE MAX"), "1.500265000 V");
    EXPECT_EQ(table_cell(lines, 2, "ACCEPTANCE MIN"), "1.499695000 V");
    EXPECT_EQ(table_cell(lines, 3, "ACCEPTANCE MIN"), "none");
}

// Points are numbered 1, 2, ... among the data rows of their input, as the worksheet numbers them, in
// the table and the html record; csv and jsonl keep the file's line beside it.
TEST(Records, NumberThePointsAsTheWorksheetDoes) {
    const std::string csv =
        "# a note\ninstrument,function,range,unit,reference,reading\n\n"
        "KV7140,DC Voltage,4 V,V,1.5,1.5\n,,,,,\n"
        "KV7140,DC Voltage,4 V,V,\"1.5\n\",x\n"  // an error row
        "KV7140,DC Voltage,4 V,V,1.5,1.6\n";
    const std::vector<std::string> table = lines_of(run_text(csv, RecordSettings{}).out);
    ASSERT_EQ(table.size(), 5u);
    for (std::size_t point = 1; point <= 3; ++point)
        EXPECT_TRUE(table[point].starts_with("     " + std::to_string(point) + "  KV7140")) << table[point];
    EXPECT_TRUE(table[0].starts_with(" POINT  INSTRUMENT")) << table[0];

    const std::vector<std::string> objects =
        lines_of(run_text(csv, RecordSettings{.format = OutputFormat::jsonl}).out);
    ASSERT_EQ(objects.size(), 3u);
    const int lines[] = {4, 6, 8};
    for (int point = 1; point <= 3; ++point) {
        const QJsonObject row = json_object(objects[point - 1]);
        EXPECT_EQ(row["point"].toInt(), point);
        EXPECT_EQ(row["line"].toInt(), lines[point - 1]);
    }
    const std::vector<std::vector<std::string>> rows =
        csv_rows(run_text(csv, RecordSettings{.format = OutputFormat::csv}).out, ',');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], "line");
    // Before the budget's four columns, the standard's and coverage probability's three and the phase.
    const std::size_t point_column = rows[0].size() - 9;
    EXPECT_EQ(rows[0][point_column], "point");
    for (int point = 1; point <= 3; ++point) {
        EXPECT_EQ(rows[point][1], std::to_string(lines[point - 1]));
        EXPECT_EQ(rows[point][point_column], std::to_string(point));
        EXPECT_EQ(rows[point].size(), rows[0].size());
    }

    const std::string page = run_text(csv, RecordSettings{.format = OutputFormat::html}).out;
    std::vector<std::string> numbers;
    const std::regex point_row("<tr(?: class=\"noted\")?><td class=\"number\">([0-9]+)");
    for (auto match = std::sregex_iterator(page.begin(), page.end(), point_row);
         match != std::sregex_iterator(); ++match)
        numbers.push_back((*match)[1]);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(contains(page, ">Point</th>"));
}

// Every format gives each evaluated row's phase, as found for a blank cell and for a file without the
// column; a phase that is neither is the row's error, named by its column.
TEST(Formats, GiveEachEvaluatedRowsPhase) {
    const std::string csv =
        "instrument,function,range,unit,reference,reading,phase\n"
        "KV7140,DC Voltage,4 V,V,1.5,1.5003,\n"            // as found, 98 % of the tolerance
        "KV7140,DC Voltage,4 V,V,1.5,1.50001, As Left \n"  // after adjustment
        "KV7140,DC Voltage,4 V,V,1.5,1.5,before\n";
    const std::vector<std::string> phases = {"as found", "as left"};

    const std::vector<std::vector<std::string>> rows =
        csv_rows(run_text(csv, RecordSettings{.format = OutputFormat::csv}).out, ',');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].back(), "phase");
    EXPECT_EQ(rows[1].back(), "as found");
    EXPECT_EQ(rows[2].back(), "as left");
    EXPECT_EQ(rows[3].back(), "");
    EXPECT_EQ(rows[3][12], "The phase value 'before' is not one of as found, as left or blank (as found).");
    for (const std::vector<std::string>& row : rows) EXPECT_EQ(row.size(), rows[0].size());

    const std::vector<std::string> objects =
        lines_of(run_text(csv, RecordSettings{.format = OutputFormat::jsonl}).out);
    ASSERT_EQ(objects.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(json_object(objects[i])["phase"].toString().toStdString(), phases[i]);
    EXPECT_FALSE(json_object(objects[2]).contains("phase"));
    EXPECT_TRUE(json_object(objects[2])["error"].toString().startsWith("The phase value 'before'"));

    const std::vector<std::string> table = lines_of(run_text(csv, RecordSettings{}).out);
    ASSERT_EQ(table.size(), 5u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(table_cell(table, i + 1, "PHASE"), phases[i]);
    EXPECT_EQ(table_cell(table, 3, "VERDICT"), "ERROR");
    // Without the column every row is as found, and the table has no room for it.
    const std::string without =
        "instrument,function,range,unit,reference,reading\nKV7140,DC Voltage,4 V,V,1.5,1.5\n";
    EXPECT_FALSE(contains(run_text(without, RecordSettings{}).out, "PHASE"));
    EXPECT_EQ(csv_rows(run_text(without, RecordSettings{.format = OutputFormat::csv}).out, ',')[1].back(),
              "as found");

    // The html record names each point's phase once a point is as left, and only then.
    const std::string page = run_text(csv, RecordSettings{.format = OutputFormat::html}).out;
    EXPECT_TRUE(contains(page, "1<br><small class=\"muted\">as found</small></td>")) << page;
    EXPECT_TRUE(contains(page, "2<br><small class=\"muted\">as left</small></td>"));
    EXPECT_FALSE(contains(page, "3<br><small"));
    const std::string found_only = run_text(without, RecordSettings{.format = OutputFormat::html}).out;
    EXPECT_FALSE(contains(found_only, "as found"));
}

// The record's result cannot be PASS when less was checked than given: an input that could not be read
// or whose header was refused, or a row that could not be evaluated. A failure still says FAIL.
TEST(HtmlRecord, ARunThatCheckedLessThanItWasGivenIsIncomplete) {
    InputFiles files;
    const std::string header = "instrument,function,range,unit,reference,reading\n";
    const std::string passing = files.add("pass.csv", header + "KV7140,DC Voltage,4 V,V,1.5,1.5\n");
    const std::string failing = files.add("fail.csv", header + "KV7140,DC Voltage,4 V,V,1.5,1.6\n");
    const std::string refused_row = files.add("row.csv", header + "KV7140,DC Voltage,5 V,V,1.5,1.5\n");
    const std::string refused_header = files.add("header.csv", "instrument,nonsense\nKV7140,1\n");
    const std::string directory = files.add("directory", "");
    std::remove(directory.c_str());
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    struct Case {
        std::vector<std::string> inputs;
        std::string result;
    };
    const std::vector<Case> cases = {
        {{passing}, "PASS"},
        {{passing, "/nonexistent/points.csv"}, "INCOMPLETE"},
        {{"/nonexistent/points.csv", passing}, "INCOMPLETE"},
        {{passing, directory}, "INCOMPLETE"},
        {{passing, refused_header}, "INCOMPLETE"},
        {{passing, refused_row}, "INCOMPLETE"},
        {{failing, "/nonexistent/points.csv"}, "FAIL"},
    };
    for (const Case& test : cases) {
        const BatchRun batch = run(test.inputs, RecordSettings{.format = OutputFormat::html});
        const std::size_t at = batch.out.find("Result: <span class=\"verdict ");
        ASSERT_NE(at, std::string::npos) << batch.out;
        const std::size_t word = batch.out.find('>', at + 20) + 1;
        EXPECT_EQ(batch.out.substr(word, batch.out.find('<', word) - word), test.result)
            << test.inputs.back();
        EXPECT_EQ(batch.status, test.result == "PASS" ? 0 : 2);
    }
    rmdir(directory.c_str());
}

TEST(HtmlRecord, EscapesEveryTextAndRefersToNothingOutside) {
    const std::string hostile = "<script>alert('x')</script> \"Q\" & R";
    RecordSettings settings{.format = OutputFormat::html};
    settings.meta = {{"Serial number", hostile}, {hostile, "SN 42"}, {"Technician", "A. O'Neil & Sons"}};
    InputFiles files;
    const std::string second =
        files.add("a<b>.csv", "instrument,function,range,reading\nKV7140,DC Voltage,4 V,1\n");
    const std::string path = files.add("points.csv",
                                       "instrument,function,range,unit,reference,reading,temperature\n"
                                       "KV7140,DC Voltage,4 V,V,1.5002,1.5,23\n"
                                       "KV7140,DC Voltage,4 V,V,1.5,1.6,23\n"
                                       "KV7140,DC Voltage,<b>4 V</b>,V,1.5,\"<img src=x onerror='y'>\",23\n"
                                       "QMX300,DC Voltage,200 mV,mV,100,100.001,23\n");
    const BatchRun batch = run({path, second, path}, settings);
    const std::string& page = batch.out;
    ASSERT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 100);
    EXPECT_TRUE(page.ends_with("</html>\n"));
    for (const std::string_view forbidden :
         {"<script", "<img", "<b>4", "@import", "url(", "'x'", "\"Q\"", "& R", "O'Neil", "<link", "<iframe"})
        EXPECT_FALSE(contains(page, forbidden)) << forbidden;
    // No element refers to another file.
    for (std::size_t open = page.find('<'); open != std::string::npos; open = page.find('<', open + 1)) {
        const std::string tag = page.substr(open, page.find('>', open) - open);
        EXPECT_FALSE(contains(tag, "src=") || contains(tag, "href=") || contains(tag, "srcset=")) << tag;
    }
    EXPECT_TRUE(contains(page, "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &quot;Q&quot; &amp; R"));
    EXPECT_TRUE(contains(page, "A. O&#39;Neil &amp; Sons"));
    EXPECT_TRUE(contains(page, "&lt;img src=x onerror=&#39;y&#39;&gt;"));
    EXPECT_TRUE(contains(page, "a&lt;b&gt;.csv"));  // two inputs: each line names its file
    EXPECT_TRUE(contains(page, "<title>Calibration record</title>"));
    EXPECT_TRUE(contains(page, "Norvik KV7140, Norvik QMX300"));

    // One table per instrument, function and range, in the order first seen; rows of both files in each.
    const std::size_t kv = page.find("<h2>Norvik KV7140 · DC Voltage · 4 V</h2>");
    const std::size_t error_group = page.find("<h2>KV7140 · DC Voltage · &lt;b&gt;4 V&lt;/b&gt;</h2>");
    const std::size_t qmx = page.find("<h2>Norvik QMX300 · DC Voltage · 200 mV</h2>");
    ASSERT_NE(kv, std::string::npos);
    ASSERT_NE(error_group, std::string::npos);
    ASSERT_NE(qmx, std::string::npos);
    EXPECT_LT(kv, error_group);
    EXPECT_LT(error_group, qmx);
    std::size_t tables = 0;
    const std::string_view points_table = "<table width=\"100%\">";
    for (std::size_t at = page.find(points_table); at != std::string::npos;
         at = page.find(points_table, at + 1))
        ++tables;
    EXPECT_EQ(tables, 3u);

    EXPECT_TRUE(contains(page, "<span class=\"verdict pass\">PASS</span>"));
    EXPECT_TRUE(contains(page, "<span class=\"verdict fail\">FAIL</span>"));
    EXPECT_TRUE(contains(page, "<span class=\"verdict error\">ERROR</span>"));
    // The limits at the display's resolution, rounded inward: 1.499895 V to 1.500505 V on x.xxxxx V.
    EXPECT_TRUE(contains(page, "<td class=\"limits\">1.49990 to 1.50050</td>")) << page;
    EXPECT_TRUE(contains(page, "<b>simple</b>, binary statement: Simple acceptance"));
    EXPECT_TRUE(contains(page, "9 points: 4 PASS, 2 FAIL, 1 CALCULATED, 2 ERROR."));
    EXPECT_TRUE(contains(page, "Result: <span class=\"verdict fail\">FAIL</span>"));
}

// A table pasted from the page into a spreadsheet (or the page opened there) evaluates cells that look
// like formulas: such texts get an invisible word joiner first, numbers stay numbers.
TEST(HtmlRecord, NoTextBecomesAFormulaInASpreadsheet) {
    const std::string joiner = "\xE2\x81\xA0";
    RecordSettings settings{.format = OutputFormat::html};
    settings.meta = {{"Technician", "=2+5"},
                     {"Serial number", " =HYPERLINK(\"http://x\")"},
                     {"Calibrator", "-3+4"},
                     {"@x", "SN -1"}};
    const std::string page = run_text(
                                 "instrument,function,range,unit,reference,reading\n"
                                 "KV7140,DC Voltage,4 V,V,-1.5002,-1.5\n",
                                 settings)
                                 .out;
    for (const std::string_view cell :
         {"=2+5</td>", " =HYPERLINK(&quot;http://x&quot;)</td>", "-3+4</td>", "@x</th>"})
        EXPECT_TRUE(contains(page, joiner + std::string(cell))) << cell;
    EXPECT_TRUE(contains(page, ">SN -1</td>"));
    EXPECT_TRUE(contains(page, "\">-1.5002</td>")) << page;  // the typed numbers, as numbers
    EXPECT_TRUE(contains(page, "\">-1.5</td>"));
}

// Several readings of one point go one a line, each escaped, with the mean the point was judged by
// under them; kept on one line they ran into the next column.
TEST(HtmlRecord, PutsSeveralReadingsOneALine) {
    const std::string page = run_text(
                                 "instrument,function,range,unit,reference,reading,reference_uncertainty\n"
                                 "KV7140,DC Voltage,4 V,V,1.5,1.50010 | 1.50030|1.50020,0.00004\n"
                                 "KV7140,DC Voltage,4 V,V,1.5,<b>|&,0.00004\n",
                                 RecordSettings{.format = OutputFormat::html})
                                 .out;
    EXPECT_TRUE(contains(
        page, "\">1.50010 |<br> 1.50030|<br>1.50020<br><small class=\"muted\">mean 1.5002</small></td>"))
        << page;
    EXPECT_TRUE(contains(page, "\">&lt;b&gt;|<br>&amp;</td>")) << page;
}

TEST(HtmlRecord, EscapesBytesThatAreNotTextAndWritesNothingWithoutInput) {
    std::string escaped;
    append_html_escaped(escaped, "a\x01\x1b[31m\xff\xc2\x85 µΩ\tb\n<&>\"'");
    EXPECT_EQ(escaped, "a  [31m\xEF\xBF\xBD  µΩ\tb\n&lt;&amp;&gt;&quot;&#39;");

    // No input read: not even the page's frame.
    const BatchRun batch = run({"/nonexistent/points.csv"}, RecordSettings{.format = OutputFormat::html});
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.status, 2);
}

// The budget table of one point in the record's appendix, from its title to its end; empty when the
// point has none.
std::string budget_table(const std::string& page, const std::string& title) {
    const std::size_t at = page.find("<th colspan=\"8\" class=\"budget-title\">" + title);
    if (at == std::string::npos) return {};
    return page.substr(at, page.find("</table>", at) - at);
}

std::string budget_row(std::string_view label, std::string_view value) {
    return "<th colspan=\"5\">" + std::string(label) + "</th><td colspan=\"3\">" + std::string(value) +
           "</td>";
}

// The appendix holds the budget of each point with an uncertainty, its lines and what they combine to,
// and its U is the points table's. Three readings 1.5001, 1.5003, 1.5002 V: s = 100 µV, u = 57.7 µV
// with ν = 2; U_ref = 40 µV (k = 2) gives 20 µV; u_c = 61.1 µV, ν_eff = 2.51, k = t(2) = 4.53,
// U = 0.28 mV.
TEST(HtmlRecord, AppendsTheBudgetOfEachPointThatHasOne) {
    const std::string page =
        run_text(
            "instrument,function,range,unit,reference,reading,temperature,reference_uncertainty,resolution\n"
            "KV7140,DC Voltage,4 V,V,1.5002,1.50010 | 1.50030 | 1.50020,23,0.00004,\n"
            "KV7140,DC Voltage,4 V,V,1.5,1.5001,23,,\n"
            "KV7140,DC Voltage,4 V,V,1.5,1.5001,23,0.00004,\n"
            "KV7140,DC Voltage,400 mV,mV,100,100.01,23,0.02,1\n",
            RecordSettings{.format = OutputFormat::html})
            .out;
    const std::size_t appendix = page.find("<h2>Appendix: uncertainty budgets</h2>");
    ASSERT_NE(appendix, std::string::npos) << page;
    EXPECT_LT(page.find("<h2>Summary</h2>"), appendix);

    const std::string repeated =
        budget_table(page, "Point 1 — Norvik KV7140 · DC Voltage · 4 V · reference 1.5002 V");
    ASSERT_FALSE(repeated.empty()) << page;
    EXPECT_TRUE(
        contains(repeated,
                 "<tr><td>Reference</td><td class=\"number\">0.00004 V</td><td>normal</td>"
                 "<td class=\"number\">2</td><td class=\"number\">1</td><td class=\"number\">0.00002 V</td>"
                 "<td class=\"number\">∞</td><td class=\"number\">10.7 %</td></tr>"))
        << repeated;
    EXPECT_TRUE(contains(repeated,
                         "<tr><td>Repeatability</td><td class=\"number\">0.00005774 V</td><td>normal</td>"
                         "<td class=\"number\">1</td><td class=\"number\">1</td>"
                         "<td class=\"number\">0.00005774 V</td><td class=\"number\">2</td>"
                         "<td class=\"number\">89.3 %</td></tr>"));
    EXPECT_FALSE(contains(repeated, "Resolution"));
    // The main table reports the same U with its k and ν.
    EXPECT_TRUE(contains(page, "0.00028 V<br><small class=\"muted\">k = 4.53<br>ν = 2</small>"));

    // What the lines combine to, for a Student's t, a normal and a rectangular k.
    struct Case {
        std::string title;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"Point 1 — ",
         {budget_row("Combined standard uncertainty u<sub>c</sub>", "0.0000611 V"),
          budget_row("Effective degrees of freedom ν<sub>eff</sub>", "2.50; k taken at ν = 2"),
          budget_row("Coverage factor k", "4.53 (Student&#39;s t at ν = 2, p = 95.45 %)"),
          budget_row("Expanded uncertainty U = k·u<sub>c</sub>", "0.00028 V")}},
        {"Point 3 — ",
         {budget_row("Combined standard uncertainty u<sub>c</sub>", "0.00002 V"),
          budget_row("Effective degrees of freedom ν<sub>eff</sub>", "∞"),
          budget_row("Coverage factor k", "2.00 (normal distribution, p = 95.45 %)"),
          budget_row("Expanded uncertainty U = k·u<sub>c</sub>", "0.000040 V")}},
        // A 1 mV digit (half-width 0.5 mV, u = 0.289 mV) against u_ref = 0.01 mV: the resolution dominates.
        {"Point 4 — Norvik KV7140 · DC Voltage · 400 mV · reference 100 mV",
         {"<tr><td>Resolution</td><td class=\"number\">0.5 mV</td><td>rectangular</td><td "
          "class=\"number\">√3</td>"
          "<td class=\"number\">1</td><td class=\"number\">0.2887 mV</td><td class=\"number\">∞</td>"
          "<td class=\"number\">99.9 %</td></tr>",
          budget_row("Combined standard uncertainty u<sub>c</sub>", "0.2888 mV"),
          budget_row("Coverage factor k", "1.65 (one rectangular component dominates, p = 95.45 %)"),
          budget_row("Expanded uncertainty U = k·u<sub>c</sub>", "0.48 mV")}},
    };
    for (const Case& test : cases) {
        const std::string table = budget_table(page, test.title);
        ASSERT_FALSE(table.empty()) << test.title;
        for (const std::string& row : test.rows)
            EXPECT_TRUE(contains(table, row)) << test.title << "\n" << table;
    }
    // The point without an uncertainty has no budget, and each other point one.
    EXPECT_TRUE(budget_table(page, "Point 2 — ").empty());
    std::size_t tables = 0;
    for (std::size_t at = page.find("<table class=\"budget\""); at != std::string::npos;
         at = page.find("<table class=\"budget\"", at + 1))
        ++tables;
    EXPECT_EQ(tables, 3u);

    // A record without any budget has no appendix.
    const std::string plain =
        run_text("instrument,function,range,unit,reference,reading\nKV7140,DC Voltage,4 V,V,1.5,1.5001\n",
                 RecordSettings{.format = OutputFormat::html})
            .out;
    EXPECT_FALSE(contains(plain, "Appendix"));
    EXPECT_FALSE(contains(plain, "class=\"budget"));
    EXPECT_TRUE(plain.ends_with("</section>\n</body>\n</html>\n"));
}

// What a user typed reaches the appendix as text: a component's name and the file a point came from.
TEST(HtmlRecord, TheAppendixKeepsTypedTextLiteral) {
    const std::string hostile = "<script>alert('x')</script> & \"EMF\"";
    TestPointInput input;
    input.selection = {"KV7140", "DC Voltage", "4 V", "V"};
    input.values.reference = "1.5";
    input.values.reading = "1.5001";
    input.reference_uncertainty = "0.00004";
    CalibrationRecord record;
    for (const std::string& source : {hostile, std::string("=HYPERLINK(\"x\")")}) {
        RecordPoint& point = record.points.emplace_back();
        point.source = source;
        point.number = 1;
        point.input = input;
        point.evaluation = evaluate_test_point(input);
        point.evaluation->budget =
            evaluate_budget({reference_component(40e-6, 2.0), rectangular_component(source, 2e-6),
                             normal_component("-1+2", 0, 2)});
    }
    const std::string page = html_record(record);
    const std::string appendix = page.substr(page.find("<h2>Appendix"));
    EXPECT_FALSE(contains(appendix, "<script")) << appendix;
    EXPECT_FALSE(contains(appendix, "'x'"));
    EXPECT_FALSE(contains(appendix, "\"EMF\""));
    const std::string escaped = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;EMF&quot;";
    // In the title of the point from that file and as the name of the component.
    EXPECT_TRUE(contains(appendix, "Point 1 of " + escaped + " — Norvik KV7140")) << appendix;
    EXPECT_TRUE(contains(appendix, "<tr><td>" + escaped + "</td>"));
    // Names a spreadsheet would take for a formula stay texts there; "-1+2" is no number either.
    const std::string joiner = "\xE2\x81\xA0";
    EXPECT_TRUE(contains(appendix, "<tr><td>" + joiner + "=HYPERLINK(&quot;x&quot;)</td>"));
    EXPECT_TRUE(contains(appendix, "<tr><td>" + joiner + "-1+2</td>"));
}

// Where the readings that pass are not one interval, every format says so beside the limits it gives.
TEST(Formats, SayWhenThePassingReadingsAreNotOneInterval) {
    const std::string csv =
        "instrument,function,range,unit,reference,reading,frequency\nKV7140,AC Voltage,4 "
        "V,V,0.82,0.815,30000\n";
    const std::string warning = "The passing readings are not one interval";
    for (const OutputFormat format :
         {OutputFormat::jsonl, OutputFormat::csv, OutputFormat::table, OutputFormat::html}) {
        const BatchRun batch = run_text(csv, RecordSettings{.format = format});
        EXPECT_NE(batch.out.find(warning), std::string::npos) << batch.out;
        // jsonl has it in the list and in the list's text; the others once.
        if (format != OutputFormat::jsonl) {
            EXPECT_EQ(batch.out.find(warning), batch.out.rfind(warning)) << "said twice: " << batch.out;
        }
    }
}

}  // namespace
}  // namespace dmm
