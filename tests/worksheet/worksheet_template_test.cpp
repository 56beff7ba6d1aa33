#include "worksheet/worksheet_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabular/byte_source.h"
#include "tests/worksheet/worksheet_rows.h"
#include "worksheet/header_fields.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// A finished, approved run: every header field given, readings in both phases.
Worksheet finished_run() {
    Worksheet run;
    for (const HeaderField& field : kWorksheetHeaderFields)
        run.header.*field.text = "given " + std::string(field.key);
    run.header.instrument = "KV7140";
    run.rows = {row("DC Voltage", "4 V", "V", "1", "1.0002"), row("AC Voltage", "4 V", "V", "2", "2.004"),
                row("DC Voltage", "4 V", "V", "1", "0.99995")};
    run.rows[1].frequency = "1000";
    run.rows[1].crest_factor = true;
    run.rows[1].reference_uncertainty = "0.0004";
    run.rows[1].coverage_factor = "2.1";
    run.rows[1].resolution = "0.0001";
    run.rows[2].phase = Phase::as_left;
    return run;
}

TEST(WorksheetTemplate, KeepsWhatEveryRunOfTheProcedureSharesAndClearsTheItemsAndTheDaysFields) {
    const std::vector<std::string_view> kept = {"instrument",
                                                "calibrator",
                                                "standard",
                                                "uncertainty_source",
                                                "decision_rule",
                                                "statement",
                                                "in_tolerance_probability",
                                                "coverage_probability",
                                                "procedure"};
    const Worksheet run = finished_run();
    const Worksheet made = template_of(run);
    EXPECT_TRUE(made.is_template);
    for (const HeaderField& field : kWorksheetHeaderFields) {
        const bool keep = std::find(kept.begin(), kept.end(), field.key) != kept.end();
        EXPECT_EQ(made.header.*field.text, keep ? run.header.*field.text : "") << field.key;
        EXPECT_EQ(kept_in_template(field.text), keep) << field.key;
    }
}

TEST(WorksheetTemplate, KeepsEachPointsPlanOnceWithItsReadingBlankAndItsPhaseAsFound) {
    Worksheet run = finished_run();
    // An as-left point that no as-found row measures is a point of the plan too.
    run.rows.push_back(row("DC Voltage", "4 V", "V", "3", "3.0001"));
    run.rows.back().phase = Phase::as_left;
    const Worksheet made = template_of(run);
    // Row 2 measures row 0's point again as left: the plan has it once.
    const std::vector<std::size_t> kept = {0, 1, 3};
    ASSERT_EQ(made.rows.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        WorksheetRow expected = run.rows[kept[i]];
        expected.reading.clear();
        expected.phase = Phase::as_found;
        EXPECT_EQ(made.rows[i], expected) << "row " << kept[i];
    }
    // A template of a template is the same template.
    EXPECT_EQ(template_of(made), made);
}

TEST(WorksheetTemplate, ARunStartsFromItUnmarkedAndDated) {
    Worksheet made = template_of(finished_run());
    made.rows[0].reading = "typed into the template by hand";
    const Worksheet run = run_of_template(made, "2026-12-16");
    EXPECT_FALSE(run.is_template);
    EXPECT_EQ(run.header.date, "2026-12-16");
    EXPECT_EQ(run.header.procedure, made.header.procedure);
    EXPECT_EQ(run.header.serial_number, "");
    EXPECT_EQ(run.rows.size(), made.rows.size());
    EXPECT_EQ(run.rows[0].reading, "");
}

TEST(WorksheetTemplate, IsMarkedInItsFileAndReadBackAsOne) {
    const Worksheet made = template_of(finished_run());
    const std::string text = worksheet_file_text(made);
    EXPECT_EQ(text.substr(0, text.find("# instrument")), "# dmm-worksheet: 1\n# template: yes\n");
    EXPECT_EQ(read_worksheet_file(text), made);

    // A run's file says nothing of templates, so that its bytes (and an approval's digest) stay as they were.
    const Worksheet run = finished_run();
    EXPECT_EQ(worksheet_file_text(run).find("template"), std::string::npos);
    EXPECT_FALSE(read_worksheet_file(worksheet_file_text(run)).is_template);
}

TEST(WorksheetTemplate, TheTemplateLineIsYesOrNoAndGivenOnce) {
    const std::string rows = "instrument,function,range,unit,reference,reading\nKV7140,DC Voltage,4 V,V,1,\n";
    EXPECT_TRUE(read_worksheet_file("# Template:  YES \n" + rows).is_template);
    EXPECT_FALSE(read_worksheet_file("# template: no\n" + rows).is_template);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"# template: maybe\n", "the template line says 'maybe'; it is yes or no"},
        {"# template: yes\n# template: yes\n", "the template line is given twice"},
    };
    for (const auto& [head, message] : refused) {
        try {
            read_worksheet_file(head + rows);
            ADD_FAILURE() << head << " is read";
        } catch (const InputError& refusal) {
            EXPECT_EQ(std::string(refusal.what()), message);
        }
    }
}

TEST(WorksheetTemplate, APlanWithoutReadingsReadsAsATemplate) {
    const std::string columns =
        "instrument;function;range;unit;reference;resolution;reading;temperature;frequency;"
        "reading_minimum;reading_maximum\n";
    const std::string point = "KV7140;DC Voltage;4 V;V;1;0,0001;%s;23;;0,9996;1,0004\n";
    const auto plan = [&](const std::string& reading) {
        std::string line = point;
        line.replace(line.find("%s"), 2, reading);
        return columns + line + line;
    };
    EXPECT_TRUE(read_worksheet_file(plan("")).is_template);
    EXPECT_TRUE(read_worksheet_file(plan("  ")).is_template);
    // Readings typed into a plan make it the run measured.
    EXPECT_FALSE(read_worksheet_file(plan("1,0001")).is_template);
    EXPECT_FALSE(read_worksheet_file("# template: no\n" + plan("")).is_template);
    // A worksheet without a reading is a run still to measure, not a plan.
    EXPECT_FALSE(
        read_worksheet_file("instrument,function,range,unit,reference,reading\nKV7140,DC Voltage,4 V,V,1,\n")
            .is_template);
}

TEST(WorksheetTemplate, ProposesTheRunsFileNameFromItsSerialNumberAndDate) {
    const std::string long_serial(150, 'S');
    struct Case {
        std::string serial;
        std::string date;
        std::string instrument;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"SN21-0457", "2026-12-16", "KV7140", "SN21-0457_2026-12-16.csv"},
        {"  SN 21 0457 ", "2026-12-16", "KV7140", "SN 21 0457_2026-12-16.csv"},
        {"A/B\\C:D*E?F\"G<H>I|J", "2026-12-16", "KV7140", "A-B-C-D-E-F-G-H-I-J_2026-12-16.csv"},
        {"tab\there\nand\x7f"
         "del",
         "2026-12-16", "KV7140", "tab-here-and-del_2026-12-16.csv"},
        {"C1\xc2\x85"
         "control",
         "", "KV7140", "C1-control.csv"},
        {"Ω-Müller", "2026-12-16", "KV7140", "Ω-Müller_2026-12-16.csv"},
        {"..hidden.", "2026-12-16.", "KV7140", "hidden_2026-12-16.csv"},
        {"SN1", "", "KV7140", "SN1.csv"},
        {"SN1", "16/12/2026", "KV7140", "SN1_16-12-2026.csv"},
        {"", "2026-12-16", "KV7140", "KV7140-worksheet.csv"},
        {"  ", "2026-12-16", "QMX300", "QMX300-worksheet.csv"},
        {"...", "2026-12-16", "QMX300", "QMX300-worksheet.csv"},
        {"", "", "", "worksheet.csv"},
        {long_serial, "2026-12-16", "KV7140", std::string(kMaxFileNamePartBytes, 'S') + "_2026-12-16.csv"},
        // Cut at a character's boundary: 99 bytes and a two-byte character do not fit in 100.
        {std::string(99, 'x') + "Ω", "", "KV7140", std::string(99, 'x') + ".csv"},
    };
    for (const Case& c : cases) {
        const WorksheetHeader header{.instrument = c.instrument, .serial_number = c.serial, .date = c.date};
        EXPECT_EQ(run_file_name(header), c.name) << c.serial << " / " << c.date;
    }
}

TEST(WorksheetTemplate, ProposesTheTemplatesFileNameFromItsProcedure) {
    EXPECT_EQ(template_file_name({.instrument = "KV7140", .procedure = " WI:DMM/07 "}), "WI-DMM-07.csv");
    EXPECT_EQ(template_file_name({.instrument = "KV7140", .procedure = ""}), "KV7140-template.csv");
    EXPECT_EQ(template_file_name({}), "worksheet-template.csv");
}

}  // namespace
}  // namespace dmm
