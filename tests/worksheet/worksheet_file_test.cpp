/*
 * Checks the worksheet file format from both ends: worksheet_file_text writes a worksheet as
 * comment lines followed by CSV, and read_worksheet_file turns such text, a plan or a hand-typed
 * file back into a worksheet or refuses it with an InputError. The tests work on text in memory
 * and often compare whole worksheets, so a field lost on either side shows up. The checks made
 * before writing must agree with what the reader accepts. The last test passes the written text to
 * the batch reader's functions and compares the results row by row with evaluate_worksheet_row.
 */
#include "worksheet/worksheet_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/columns.h"
#include "specifications/errors.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "tests/worksheet/worksheet_rows.h"

namespace dmm {
namespace {

// Leaves standard and coverage_probability unset; a test that needs them sets them itself.
WorksheetHeader kv7140_header() {
    return {.instrument = "KV7140",
            .serial_number = "SN 4711",
            .calibrator = "Multifunction calibrator",
            .uncertainty_source = "certificate 2024-117",
            .technician = "A. Müller",
            .date = "2024-05-02",
            .ambient_temperature = "23.4",
            .decision_rule = "guard:1.5",
            .statement = "non-binary",
            .in_tolerance_probability = "0.95"};
}

// The refusal's sentence, or a marker when the bytes are read.
std::string refusal_of(std::string_view bytes) {
    // Only InputError counts as a refusal. Another exception passes through and fails the calling
    // test, so a case cannot match by an error of the wrong kind.
    try {
        read_worksheet_file(bytes);
    } catch (const InputError& refusal) {
        return refusal.what();
    }
    return "<read>";
}

// The text of a plan as `dmm-verify plan` writes it, with its delimiter and decimal separator.
std::string plan_file_text(const TestPlan& plan, char delimiter, bool decimal_comma) {
    const auto number = [&](std::string text) {
        if (decimal_comma) {
            for (char& c : text) c = c == '.' ? ',' : c;
        }
        return text;
    };
    std::string text =
        "instrument,function,range,unit,reference,resolution,reading,temperature,frequency,"
        "reading_minimum,reading_maximum\n";
    for (char& c : text) c = c == ',' ? delimiter : c;
    for (const PlanPoint& point : plan.points) {
        // The order must follow the column names above, since cells are matched to columns by
        // position. The empty seventh field is the reading, which a plan does not have yet.
        const std::vector<std::string> fields = {plan.instrument,
                                                 point.function,
                                                 point.range,
                                                 point.unit,
                                                 number(point.reference),
                                                 number(point.resolution),
                                                 "",
                                                 number(plan.temperature),
                                                 number(point.frequency),
                                                 number(point.reading_minimum),
                                                 number(point.reading_maximum)};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) text += delimiter;
            // A field is quoted only when it holds the delimiter, such as 1,5 in a comma file.
            // Quotes inside a field are not doubled, so this suits plans whose fields hold no
            // quotes or line breaks.
            const bool quote = fields[i].find(delimiter) != std::string::npos;
            text += quote ? '"' + fields[i] + '"' : fields[i];
        }
        text += '\n';
    }
    return text;
}

TEST(WorksheetFile, WritesTheHeaderAsCommentsAndRepeatsItsSharedFieldsInEveryRow) {
    Worksheet worksheet{.header = kv7140_header(), .rows = {row("DC Voltage", "4 V", "V", "0.4", "0.39995")}};
    worksheet.header.calibrator.clear();
    worksheet.rows[0].reference_uncertainty = "0.00002";
    worksheet.rows[0].coverage_factor = "2";
    worksheet.rows[0].resolution = "0.00001";
    // kv7140_header leaves these two out. coverage_probability is written both as a comment and in
    // the row's last cell, standard only as a comment.
    worksheet.header.standard = "bench-5520.json";
    worksheet.header.coverage_probability = "95";
    // The whole text is compared, which fixes the column order, the empty frequency cell,
    // crest_factor as 'no' and the phase in words. The header's ambient_temperature goes into a
    // column named temperature, while in_tolerance_probability has no column.
    EXPECT_EQ(
        worksheet_file_text(worksheet),
        "# dmm-worksheet: 1\n"
        "# instrument: KV7140\n"
        "# serial_number: SN 4711\n"
        "# calibrator:\n"
        "# standard: bench-5520.json\n"
        "# uncertainty_source: certificate 2024-117\n"
        "# technician: A. Müller\n"
        "# date: 2024-05-02\n"
        "# ambient_temperature: 23.4\n"
        "# decision_rule: guard:1.5\n"
        "# statement: non-binary\n"
        "# in_tolerance_probability: 0.95\n"
        "# coverage_probability: 95\n"
        "instrument,function,range,unit,reference,reference_uncertainty,coverage_factor,resolution,"
        "frequency,crest_factor,reading,phase,temperature,decision_rule,statement,coverage_probability\n"
        "KV7140,DC Voltage,4 V,V,0.4,0.00002,2,0.00001,,no,0.39995,as found,23.4,guard:1.5,non-binary,95\n");
}

TEST(WorksheetFile, WhatIsWrittenReadsBackExactly) {
    Worksheet typical{.header = kv7140_header(),
                      .rows = {row("DC Voltage", "400 mV", "mV", "-360", "-359.97"),
                               row("DC Current", "400 µA", "µA", "200", ""),
                               row("Resistance (2/4-wire)", "4 kΩ", "kΩ", "3,6", "3.5991"),
                               row("AC Voltage", "4 V", "V", "2", "2.0011")}};
    typical.rows[3].frequency = "1000";
    typical.rows[3].crest_factor = true;
    typical.rows[3].reference_uncertainty = "0.0004";
    typical.rows[3].coverage_factor = "2";
    typical.rows[0].resolution = "0.001";
    typical.rows[1].phase = Phase::as_left;
    typical.rows[3].phase = Phase::as_left;

    // Every character the CSV format and the comment lines treat specially, at either end too.
    Worksheet awkward{.header = {}, .rows = {}};
    awkward.header.instrument = " KV 7140 ";  // names no instrument: kept as it stands
    // Line breaks inside cells must keep their own form, LF, CR or CRLF, and blanks at the ends
    // must not be trimmed. The row of empty strings is not skipped as an empty line, because its
    // line in the file still carries the instrument, 'no' and 'as found'.
    awkward.rows = {row("say \"hi\"", "a,b", "c;d", "  1,5  ", "\t2\t"),
                    row("two\nlines", "cr\rhere", "crlf\r\nthere", "\"", ""), row("", "", "", "", ""),
                    row("#not a comment", "\\", "—", "°C", "Ω µ")};

    Worksheet hostile_header{.header = kv7140_header(), .rows = {row("DC Voltage", "4 V", "V", "1", "1")}};
    hostile_header.header.serial_number = "line one\nline two\r\nline three\rend";
    // Here a backslash and an n are plain characters. The line breaks of serial_number have to be
    // escaped to fit on one comment line, so the writer must mark this backslash too, or the
    // reader would take it for a line break.
    hostile_header.header.calibrator = "\\n is not a line break, nor \\\\n";
    hostile_header.header.uncertainty_source = "C:\\certs\\";
    hostile_header.header.technician = "  blanks around  ";
    // Looks like the header line of another instrument, yet must stay the date's value. The colons
    // in the statement are a similar trap: only the first colon on a comment line ends the key.
    hostile_header.header.date = "# instrument: QMX400";
    hostile_header.header.in_tolerance_probability = " ";
    hostile_header.header.statement = "key: value: more";

    Worksheet no_rows{.header = kv7140_header(), .rows = {}};
    Worksheet nothing{};

    for (const Worksheet& worksheet : {typical, awkward, hostile_header, no_rows, nothing}) {
        const std::string text = worksheet_file_text(worksheet);
        SCOPED_TRACE(text);
        EXPECT_EQ(read_worksheet_file(text), worksheet);
        // One comment line per header field and the version, whatever the values hold.
        std::size_t comment_lines = 0;
        // Steps from line start to line start while the line begins with '#', and stops at the
        // column names, which begin with 'instrument'. A '#' in a cell further down is therefore
        // not counted.
        for (std::size_t at = 0; at < text.size() && text[at] == '#'; at = text.find('\n', at) + 1)
            ++comment_lines;
        // Twelve header fields and the version line. A line break written raw into a value would
        // end the loop early and give fewer.
        EXPECT_EQ(comment_lines, 13U);
    }
}

// The header fields that rows repeat come from the first row of a plan, and its rows are the plan's
// points with blank readings.
TEST(WorksheetFile, OpensAPlanFile) {
    const TestPlan plan = make_test_plan({.instrument = "KV7140",
                                          .functions = {"DC Voltage", "AC Voltage", "Resistance (2/4-wire)"},
                                          .negative = true},
                                         kMaxWorksheetRows);
    ASSERT_GT(plan.points.size(), 20U);
    const Worksheet worksheet = read_worksheet_file(plan_file_text(plan, ',', false));
    EXPECT_EQ(worksheet.header, (WorksheetHeader{.instrument = "KV7140", .ambient_temperature = "23"}));
    EXPECT_EQ(worksheet.rows, rows_of_plan(plan));

    // With semicolons as delimiter the decimal commas stand unquoted, and the reader is given only
    // the bytes, so it has to find the delimiter from the text itself.
    const Worksheet semicolons = read_worksheet_file(plan_file_text(plan, ';', true));
    ASSERT_EQ(semicolons.rows.size(), plan.points.size());
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        // Cells keep the file's spelling, so a reference of 0.4 in the plan is expected back as
        // 0,4. The rows can't be compared with rows_of_plan here, as that keeps the points.
        std::string reference = plan.points[i].reference;
        for (char& c : reference) c = c == '.' ? ',' : c;
        EXPECT_EQ(semicolons.rows[i].reference, reference);
        EXPECT_EQ(semicolons.rows[i].range, plan.points[i].range);
    }
}

// Files written by hand: notes and fields of later versions are passed over, keys in any case, a
// backslash before an ordinary character kept, cells kept as typed, empty rows skipped and short rows
// read with their missing cells empty.
TEST(WorksheetFile, ReadsHandWrittenFiles) {
    const Worksheet worksheet = read_worksheet_file(
        "\xEF\xBB\xBF# a note about this run\r\n"
        "# Technician: Jo\r\n"
        "# uncertainty_source: C:\\certs\\cal.pdf\r\n"
        "# humidity: 40 %\r\n"
        "\r\n"
        "instrument;function;range;unit;reading;reference;crest_factor;reading_minimum\r\n"
        "kv7140; DC Voltage ;4V;;1,5;\" 1,5002 \";yes;1,4\r\n"
        ";;;;;\r\n"
        "KV7140;dc voltage;4 V\r\n");
    // No comment line names the instrument, so it comes from the first row, where kv7140 is
    // resolved to KV7140.
    EXPECT_EQ(worksheet.header,
              (WorksheetHeader{
                  .instrument = "KV7140", .uncertainty_source = "C:\\certs\\cal.pdf", .technician = "Jo"}));
    // The file has the reading before the reference, while row() takes the reference first: the
    // reading is 1,5 and the reference is ' 1,5002 ' with its blanks. The reading_minimum of 1,4
    // leaves no trace in the row.
    WorksheetRow first = row(" DC Voltage ", "4V", "", " 1,5002 ", "1,5");
    first.crest_factor = true;
    EXPECT_EQ(worksheet.rows, (std::vector<WorksheetRow>{first, row("dc voltage", "4 V", "", "", "")}));
}

TEST(WorksheetFile, RefusalsNameWhatIsWrong) {
    const std::string columns = "instrument,function,range,reading,temperature\n";
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The messages are compared whole. A blank shared cell counts as a different value, as with
    // decision_rule '' against 'guard'. The texts of 4097 bytes are one byte over the limit. The
    // UTF-16 case passes its length of 6 because a C string would end at its first zero byte. A
    // row whose quoted cell spans two lines is named by the line it starts on.
    const std::vector<Case> cases = {
        {"", "the file is empty; a worksheet has a header row naming its columns"},
        {"\n\n", "the file is empty; a worksheet has a header row naming its columns"},
        {"# dmm-worksheet: 1\n# instrument: KV7140\n",
         "the file has no header row naming its columns after its comment lines"},
        {"# dmm-worksheet: 2\n" + columns,
         "the worksheet's format version is '2'; this program reads version 1"},
        {"# instrument: KV7140\n# INSTRUMENT: KV7140\n" + columns,
         "the header field instrument is given twice"},
        {"# technician: \xFF\n" + columns, "the header field technician is not UTF-8 text"},
        {"# date: " + std::string(4097, '1') + "\n" + columns,
         "the header field date is longer than 4096 bytes"},
        {"instrument,function,range,value\n",
         "line 1: this is not a worksheet: unknown column 'value' in the header row (known columns: "
         "instrument, function, range, unit, reading, reference, temperature, frequency, crest_factor, "
         "accuracy_only, reference_uncertainty, coverage_factor, resolution, coverage_probability, "
         "decision_rule, statement, phase, reading_minimum, reading_maximum, calibrator_range, "
         "calibrator_uncertainty, planned_uncertainty, planned_tur, plan_flag)"},
        {"instrument,function,range\n",
         "line 1: this is not a worksheet: the header row lacks the required column(s) reading"},
        {"\"instrument,function\nrange,reading\n",
         "line 1: the header row is damaged: The quoted field that starts on line 1 has no closing quote."},
        {columns + "KV7140,DC Voltage,4 V,1,23\nQMX400,DC Voltage,2 V,1,23\n",
         "line 3: the rows are of several instruments: 'QMX400' after 'KV7140'"},
        {"# instrument: QMX400\n" + columns + "KV7140,DC Voltage,4 V,1,23\n",
         "line 3: the rows are of several instruments: 'KV7140' after 'QMX400'"},
        {columns + "KV7140,DC Voltage,4 V,1,23\nKV7140,DC Voltage,4 V,1,25\n",
         "line 3: the temperature '25' differs from the worksheet's '23'; a worksheet has one for all its "
         "rows"},
        {"# decision_rule: guard\ninstrument,function,range,reading,decision_rule\nKV7140,DC Voltage,4 "
         "V,1,\n",
         "line 3: the decision_rule '' differs from the worksheet's 'guard'; a worksheet has one for all "
         "its rows"},
        {columns + "KV7140,DC Voltage,4 V,\"1\n",
         "line 2: The quoted field that starts on line 2 has no closing quote."},
        {columns + "KV7140,DC Voltage,4 V,1,23,extra\n",
         "line 2: the row has 6 fields, but the header row has 5"},
        {"instrument,function,range,reading,accuracy_only\nKV7140,DC Voltage,4 V,1,yes\n",
         "line 2: a worksheet row is always verified against its reference; accuracy_only must be no"},
        {"instrument,function,range,reading,crest_factor\nKV7140,DC Voltage,4 V,1,maybe\n",
         "line 2: The crest_factor value 'maybe' is not one of yes, no, true, false, 1 or 0."},
        {columns + "KV7140,DC Voltage,4 V,\xC3\x28,23\n", "line 2: the reading cell is not UTF-8 text"},
        {columns + "KV7140,DC Voltage,4 V," + std::string(4097, '1') + ",23\n",
         "line 2: the reading cell is longer than 4096 bytes"},
        {std::string("\xFF\xFEi\0n\0", 6), "the input is encoded in UTF-16; save it as UTF-8"},
        // A refusal quoting a line break from the file stays on one line.
        {"# dmm-worksheet: 1\r\n"
         "instrument,function,range,reading,statement\n"
         "KV7140,DC Voltage,4 V,1,binary\n"
         "KV7140,DC Voltage,4 V,1,\"non-\nbinary\"\n",
         "line 4: the statement 'non-\\nbinary' differs from the worksheet's 'binary'; a worksheet has one "
         "for all its rows"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.bytes.substr(0, 200));
        EXPECT_EQ(refusal_of(bad.bytes), bad.message);
    }
}

// An instrument is read as dmm-verify resolves it, so that the worksheet names the registry's key; one
// that names nothing stays as written, for its rows to say so.
// A file saved before phases were kept has no phase column: every row is as found. A phase is read as
// dmm-verify reads it, and one that is neither is refused with its line.
TEST(WorksheetFile, ReadsPhasesAndOldFilesAsFound) {
    const std::string head =
        "# dmm-worksheet: 1\n# instrument: KV7140\n"
        "instrument,function,range,unit,reference,reading";
    const Worksheet old_file = read_worksheet_file(head +
                                                   "\nKV7140,DC Voltage,4 V,V,1.5,1.5001\n"
                                                   "KV7140,DC Voltage,4 V,V,1.5,\n");
    ASSERT_EQ(old_file.rows.size(), 2U);
    for (const WorksheetRow& read : old_file.rows) EXPECT_EQ(read.phase, Phase::as_found);

    // The first row's trailing comma gives it a blank seventh cell, which reads as found. The
    // other two show that letter case and a blank in front do not matter.
    const Worksheet phases = read_worksheet_file(head +
                                                 ",phase\nKV7140,DC Voltage,4 V,V,1.5,1.5001,\n"
                                                 "KV7140,DC Voltage,4 V,V,1.5,1.5, AS LEFT\n"
                                                 "KV7140,DC Voltage,4 V,V,1.5,1.5,As Found\n");
    ASSERT_EQ(phases.rows.size(), 3U);
    EXPECT_EQ(phases.rows[0].phase, Phase::as_found);
    EXPECT_EQ(phases.rows[1].phase, Phase::as_left);
    EXPECT_EQ(phases.rows[2].phase, Phase::as_found);
    // Saved again, each row says its phase in the file's own words.
    const std::string saved = worksheet_file_text(phases);
    EXPECT_NE(saved.find(",1.5001,as found,"), std::string::npos) << saved;
    EXPECT_NE(saved.find(",1.5,as left,"), std::string::npos) << saved;
    EXPECT_EQ(read_worksheet_file(saved), phases);

    EXPECT_EQ(refusal_of(head + ",phase\nKV7140,DC Voltage,4 V,V,1.5,1.5,as left\n"
                                "KV7140,DC Voltage,4 V,V,1.5,1.5,adjusted\n"),
              "line 5: The phase value 'adjusted' is not one of as found, as left or blank (as found).");
}

TEST(WorksheetFile, ReadsTheInstrumentAsTheRegistrysKey) {
    const std::string columns = "instrument,function,range,reading\n";
    // Letter case and blanks around the name do not matter when it is looked up, so ' qmx400 ' and
    // 'QMX400' in two rows are one instrument, not several. 'KV 7140' with a blank inside matches
    // nothing and is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"# instrument: kv7140\n" + columns, "KV7140"},
        {"# instrument:  Kv7140 \n" + columns + "KV7140,DC Voltage,4 V,1\n", "KV7140"},
        {columns + " qmx400 ,DC Voltage,2 V,1\nQMX400,DC Voltage,2 V,1\n", "QMX400"},
        {"# instrument: KV 7140\n" + columns, "KV 7140"},
        {"# instrument: \n" + columns, ""},
    };
    for (const auto& [text, instrument] : cases) {
        SCOPED_TRACE(text);
        const Worksheet worksheet = read_worksheet_file(text);
        EXPECT_EQ(worksheet.header.instrument, instrument);
        EXPECT_EQ(read_worksheet_file(worksheet_file_text(worksheet)), worksheet);
    }
}

// worksheet_write_problem refuses exactly what read_worksheet_file would refuse of the written file,
// with the limits counted in bytes of UTF-8, and names the field or cell.
TEST(WorksheetFile, WritesOnlyWhatReadsBack) {
    // 1365 characters of three bytes make 4095 bytes, just inside the limit of 4096; one more
    // makes 4098. A limit counted in characters would let both through.
    const std::string cjk_1365 = [] {
        std::string text;
        for (int i = 0; i < 1365; ++i) text += "\xE4\xB8\x80";  // U+4E00: three bytes
        return text;
    }();
    struct Case {
        const char* name;
        Worksheet worksheet;
        std::string problem;  // empty: written and read back
    };
    const Worksheet base{.header = kv7140_header(), .rows = {row("DC Voltage", "4 V", "V", "1.5", "1.5001")}};
    std::vector<Case> cases;
    const auto with = [&](const char* name, auto change, std::string problem) {
        Case c{name, base, std::move(problem)};
        change(c.worksheet);
        cases.push_back(std::move(c));
    };
    // The limits are inclusive: 4096 bytes here and 100,000 rows further down still pass.
    with(
        "a reading of 4096 digits", [](Worksheet& w) { w.rows[0].reading = std::string(4096, '1'); }, "");
    with(
        "a reading of 30,000 digits", [](Worksheet& w) { w.rows[0].reading = std::string(30'000, '1'); },
        "row 1: the reading cell is longer than 4096 bytes");
    with(
        "a technician of 5,000 characters",
        [](Worksheet& w) { w.header.technician = std::string(5'000, 'x'); },
        "the header field technician is longer than 4096 bytes");
    with(
        "1,365 CJK characters", [&](Worksheet& w) { w.header.serial_number = cjk_1365; }, "");
    with(
        "1,366 CJK characters", [&](Worksheet& w) { w.header.serial_number = cjk_1365 + "\xE4\xB8\x80"; },
        "the header field serial_number is longer than 4096 bytes");
    with(
        "a cell that is not UTF-8", [](Worksheet& w) { w.rows[0].frequency = "50\xFF"; },
        "row 1: the frequency cell is not UTF-8 text");
    with(
        "100,000 rows", [](Worksheet& w) { w.rows.assign(kMaxWorksheetRows, w.rows[0]); }, "");
    with(
        "100,001 rows", [](Worksheet& w) { w.rows.assign(kMaxWorksheetRows + 1, w.rows[0]); },
        "a worksheet has at most 100000 rows; this one has 100001");
    // Every cell within its limit, but more bytes than a worksheet file may have.
    with(
        "a file over 64 MiB",
        [](Worksheet& w) {
            // 16,400 readings of 4096 bytes are 67,174,400 bytes, over the 67,108,864 allowed
            // before the other cells are counted, while the row count stays far below its own
            // limit.
            w.rows.assign(16'400, w.rows[0]);
            for (WorksheetRow& r : w.rows) r.reading = std::string(4096, '1');
        },
        "the file would be {size} bytes; a worksheet file has at most 67108864");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The writer itself does not refuse: it gives text even for a worksheet that breaks a
        // limit. A caller who needs a file that can be read back has to ask
        // worksheet_write_problem.
        const std::string text = worksheet_file_text(c.worksheet);
        std::string problem = c.problem;
        if (const std::size_t at = problem.find("{size}"); at != std::string::npos)
            problem.replace(at, 6, std::to_string(text.size()));
        EXPECT_EQ(worksheet_write_problem(c.worksheet).value_or(""), problem);
        const bool readable = text.size() <= kMaxWorksheetFileBytes && refusal_of(text) == "<read>";
        // Ties the two sides together: a limit changed only in the reader or only in the check
        // before writing fails here.
        EXPECT_EQ(readable, problem.empty());
    }
    // Rows to be added are counted with those the worksheet has.
    EXPECT_EQ(worksheet_rows_problem({base.rows[0]}, kMaxWorksheetRows - 1), std::nullopt);
    EXPECT_EQ(worksheet_rows_problem({base.rows[0], base.rows[0]}, kMaxWorksheetRows - 1).value_or(""),
              "a worksheet has at most 100000 rows; 99999 and 2 more would be 100001");
    // Rows are numbered as they would stand in the worksheet: after 7 existing rows, the second
    // added one is row 9.
    EXPECT_EQ(
        worksheet_rows_problem({base.rows[0], row("", "", "", "", std::string(4097, '2'))}, 7).value_or(""),
        "row 9: the reading cell is longer than 4096 bytes");
}

TEST(WorksheetFile, RefusesMoreRowsThanAWorksheetHolds) {
    std::string text = "instrument,function,range,reading\n";
    for (std::size_t i = 0; i < kMaxWorksheetRows; ++i) text += "KV7140,DC Voltage,4 V,1\n";
    EXPECT_EQ(read_worksheet_file(text).rows.size(), kMaxWorksheetRows);
    text += "KV7140,DC Voltage,4 V,1\n";
    EXPECT_EQ(refusal_of(text), "line 100002: a worksheet has at most 100000 rows");
}

// dmm-verify reads the saved file on its own, with no options: each row comes to the same verdict and
// decision, and each row the worksheet refuses or has not measured is an error row there.
TEST(WorksheetFile, DmmVerifyGivesTheWorksheetsVerdicts) {
    // The first six rows can be evaluated. The last four cannot: a blank reading, 'x', a 5 V range
    // the instrument lacks, and a row without range, reference or reading. The six vary the
    // spellings that both sides must take alike: '4V' without a unit, 'kOhm' beside 'kΩ', a
    // decimal comma, and 360000 uV, which is 360 mV on the 400 mV range.
    Worksheet worksheet{
        .header = {.instrument = "KV7140",
                   .ambient_temperature = "25",
                   .decision_rule = "guard",
                   .statement = "non-binary",
                   .in_tolerance_probability = "0.9"},
        .rows = {row("DC Voltage", "4 V", "V", "1.5", "1.5001"), row("dc voltage", "4V", "", "1.5", "1.5006"),
                 row("DC Voltage", "400 mV", "mV", "360", "359.93"),
                 row("DC Voltage", "400 mV", "uV", "360000", "359990"),
                 row("Resistance (2/4-wire)", "4 kOhm", "kΩ", "3,6", "3.5991"),
                 row("AC Voltage", "4 V", "V", "2", "2.0011"), row("DC Voltage", "4 V", "V", "1.5", ""),
                 row("DC Voltage", "4 V", "V", "1.5", "x"), row("DC Voltage", "5 V", "V", "1.5", "1.5"),
                 row("DC Voltage", "", "V", "", "")}};
    worksheet.rows[0].reference_uncertainty = "0.00004";
    worksheet.rows[2].reference_uncertainty = "0.01";
    worksheet.rows[2].coverage_factor = "3";
    worksheet.rows[0].resolution = "0.00001";
    worksheet.rows[2].resolution = "0.001";
    // Several readings in one cell, split at '|' with or without blanks around it. They replace
    // the single reading given above and bring repeatability into the budget.
    worksheet.rows[2].reading = "359.93 | 359.95|359.94";
    worksheet.rows[5].frequency = "1000";
    worksheet.rows[5].crest_factor = true;
    worksheet.rows[1].phase = Phase::as_left;
    worksheet.rows[5].phase = Phase::as_left;
    const std::string text = worksheet_file_text(worksheet);

    // dmm-verify's reading of one input, as cli/batch_run.cpp does it.
    MemorySource source(text);
    // The reader passes over the comment lines: its first record is the row of column names. The
    // temperature, decision rule and statement therefore reach this side only through the cells
    // repeated in each row.
    CsvReader reader(source);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    const ColumnLayout layout = read_header(record.fields);
    DefaultUnits default_units;
    // One point is reused for all rows, so read_row has to replace what the row before left in it;
    // a leftover uncertainty or phase could show up as a difference below.
    TestPointInput point;
    std::size_t index = 0;
    std::size_t verdicts = 0;
    while (reader.next(record)) {
        ASSERT_LT(index, worksheet.rows.size());
        SCOPED_TRACE(index);
        // The index moves on here, which is why the phase below is compared at index - 1.
        const WorksheetRowResult ours = evaluate_worksheet_row(worksheet.header, worksheet.rows[index++]);
        try {
            read_row(layout, record.fields, default_units, point);
            const TestPointEvaluation theirs = evaluate_test_point(point, DecisionDefaults{});
            EXPECT_EQ(point.phase, worksheet.rows[index - 1].phase);
            ASSERT_TRUE(ours.measured) << ours.error;
            EXPECT_EQ(ours.evaluation->verdict(), theirs.verdict());
            EXPECT_EQ(ours.evaluation->decision(), theirs.decision());
            EXPECT_EQ(ours.evaluation->reading_limits, theirs.reading_limits);
            EXPECT_EQ(ours.evaluation->budget, theirs.budget);
            ++verdicts;
        } catch (const InvalidValueError& refusal) {
            // A row refused here must not count as measured in the worksheet. Its error may be
            // empty, since a row not yet measured is no mistake there; when there is a text, it
            // must be the same sentence.
            EXPECT_FALSE(ours.measured);
            if (!ours.error.empty()) {
                EXPECT_EQ(ours.error, refusal.what());
            }
        }
    }
    EXPECT_EQ(index, worksheet.rows.size());
    // These are the first six rows. Without this count the loop would also pass if both sides
    // refused every row.
    EXPECT_EQ(verdicts, 6U);
    // The third row's budget holds its reference, its resolution and the repeatability of its readings.
    const WorksheetRowResult third = evaluate_worksheet_row(worksheet.header, worksheet.rows[2]);
    ASSERT_TRUE(third.evaluation && third.evaluation->budget);
    EXPECT_EQ(third.evaluation->budget->lines.size(), 3U);
}

}  // namespace
}  // namespace dmm
