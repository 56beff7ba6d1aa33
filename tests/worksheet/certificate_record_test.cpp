// The worksheet's record as a certificate: with every run field set and the laboratory issuing it,
// the html holds every item a certificate must, typed text stays text, and the csv carries the run's
// fields above its table where neither a reader nor a spreadsheet mistakes them for rows or formulas.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/html_record.h"
#include "tabular/byte_source.h"
#include "tabular/csv_reader.h"
#include "tests/certificate_run.h"
#include "worksheet/header_fields.h"
#include "worksheet/worksheet_file.h"
#include "worksheet/worksheet_record.h"

namespace dmm {
namespace {

std::string escaped(std::string_view text) {
    std::string out;
    append_html_escaped(out, text);
    return out;
}

std::string certificate_html(const Worksheet& worksheet, const LabProfile& lab) {
    RecordSettings settings{.format = OutputFormat::html};
    settings.lab = std::make_shared<const LabProfile>(lab);
    return worksheet_record(worksheet, settings, "run.csv");
}

TEST(CertificateRecord, HoldsEveryItemOfTheChecklistAndEndsWithItsEndMark) {
    const std::string html = certificate_html(certificate_run(), certificate_lab("\x89PNG-bytes"));
    for (const std::string& item : certificate_checklist())
        EXPECT_NE(html.find(escaped(item)), std::string::npos) << item;
    // The logo is embedded: the page refers to no file.
    EXPECT_NE(html.find("src=\"data:image/png;base64,iVBORy1ieXRlcw==\""), std::string::npos);
    // The number and date of issue stand under the title, not among the other fields.
    const std::size_t identity = html.find(
        "<p class=\"identity\">Certificate number <b>CAL-2026-0042</b> · "
        "Date of issue <b>2026-12-17</b></p>");
    EXPECT_NE(identity, std::string::npos) << html.substr(0, 6000);
    EXPECT_EQ(html.find("<th class=\"field\">Certificate number</th>"), std::string::npos);
    // The end mark is the page's last text.
    const std::size_t end = html.rfind("End of certificate");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(html.substr(end), "End of certificate</p>\n</section>\n</body>\n</html>\n");
    // Error is reading − reference for the mean of several readings, and the AC point its frequency.
    EXPECT_NE(html.find("<td class=\"number\">2<br><small class=\"muted\">1000 Hz</small></td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td class=\"number\">+0.00020 V<br><small class=\"muted\">± "), std::string::npos);
}

// The same record without a laboratory or certificate number is a record, as before: its title, no
// laboratory block, and its own end mark.
TEST(CertificateRecord, ARunWithoutItsCertificateFieldsStaysARecord) {
    Worksheet worksheet = certificate_run();
    worksheet.header.certificate_number.clear();
    const std::string html = worksheet_record(worksheet, OutputFormat::html);
    EXPECT_NE(html.find("<title>Calibration record</title>"), std::string::npos);
    EXPECT_EQ(html.find("class=\"laboratory\""), std::string::npos);
    EXPECT_EQ(html.find("End of certificate"), std::string::npos);
    EXPECT_NE(html.find("End of record"), std::string::npos);
    // A number alone makes it a certificate.
    worksheet.header.certificate_number = "CAL-1";
    EXPECT_NE(worksheet_record(worksheet, OutputFormat::html).find("End of certificate"), std::string::npos);
}

// Markup, quotes, right-to-left marks, emoji and a text as long as a field may be, in every text field of
// the run and the laboratory: each shows as typed, escaped, and none becomes markup.
TEST(CertificateRecord, ShowsHostileTextInEveryFieldLiterally) {
    std::string hostile = "<script>alert('x')</script> \"q\" & \u202Eevil\u202C 🔧 =1+1 ";
    hostile += std::string(4000 - hostile.size(), 'w');
    ASSERT_LE(hostile.size(), kMaxWorksheetTextBytes);
    Worksheet worksheet = certificate_run();
    for (const HeaderField& field : kWorksheetHeaderFields) {
        const bool free_text = field.check == HeaderFieldCheck::none &&
                               field.text != &WorksheetHeader::instrument &&
                               field.text != &WorksheetHeader::standard;
        if (free_text) worksheet.header.*field.text = hostile;
    }
    ASSERT_FALSE(worksheet_write_problem(worksheet));  // a run the window could save
    LabProfile lab = certificate_lab();
    for (std::string* text : {&lab.name, &lab.address, &lab.accreditation_body, &lab.accreditation_number,
                              &lab.traceability_statement, &lab.results_statement})
        *text = hostile;
    const std::string html = certificate_html(worksheet, lab);
    const std::string shown = escaped(hostile);
    std::size_t count = 0;
    for (std::size_t at = html.find(shown); at != std::string::npos; at = html.find(shown, at + 1)) ++count;
    // Each of the run's free-text fields and the laboratory's once, the number also in the title's line.
    std::size_t free_fields = 0;
    for (const HeaderField& field : kWorksheetHeaderFields)
        free_fields += worksheet.header.*field.text == hostile && !field.record_label.empty() ? 1 : 0;
    EXPECT_EQ(count, free_fields + 6);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("'x'"), std::string::npos);
}

// The certificate's fields are kept in the worksheet's file, an address with its lines; a file that
// has none of them reads as it did.
TEST(CertificateRecord, TheRunsCertificateFieldsSurviveItsFile) {
    const Worksheet worksheet = certificate_run();
    const std::string text = worksheet_file_text(worksheet);
    EXPECT_NE(text.find("# customer_address: 12 Harbour Road\\nPort Ellen\\nPA42 7AB\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("# relative_humidity: 41\n"), std::string::npos);
    EXPECT_EQ(read_worksheet_file(text), worksheet);

    Worksheet without = worksheet;
    for (const HeaderField& field : kWorksheetHeaderFields) {
        if (field.certificate) without.header.*field.text = {};
    }
    const std::string plain = worksheet_file_text(without);
    EXPECT_EQ(plain.find("customer"), std::string::npos) << plain;
    EXPECT_EQ(read_worksheet_file(plain), without);
    // A humidity that is no number is refused as the ambient temperature is.
    without.header.relative_humidity = "humid";
    const auto humidity =
        std::find_if(kWorksheetHeaderFields.begin(), kWorksheetHeaderFields.end(),
                     [](const HeaderField& field) { return field.key == "relative_humidity"; });
    EXPECT_TRUE(header_field_problem(without.header, *humidity).has_value());
}

// The csv record carries the run's fields as "#" lines before its header row: a reader skips them, the
// table's columns are unchanged, a value's line breaks never end its line, and a value that looks like a
// formula is a text.
TEST(CertificateRecord, CsvCarriesTheRunFieldsAsCommentLinesBeforeItsHeaderRow) {
    Worksheet worksheet = certificate_run();
    worksheet.header.customer = "=HYPERLINK(\"http://x\"),\"A; B\"";
    for (const char delimiter : {',', ';'}) {
        RecordSettings settings{
            .format = OutputFormat::csv, .delimiter = delimiter, .decimal_comma = delimiter == ';'};
        const std::string csv = worksheet_record(worksheet, settings, "run.csv");
        SCOPED_TRACE(csv.substr(0, 1500));
        const std::string d(1, delimiter);
        EXPECT_TRUE(csv.starts_with("#" + d + "Certificate number" + d + "CAL-2026-0042\n"));
        EXPECT_NE(csv.find("#" + d + "Customer's address" + d + "12 Harbour Road / Port Ellen / PA42 7AB\n"),
                  std::string::npos);
        EXPECT_NE(csv.find("#" + d + "Customer" + d + "\"'=HYPERLINK(\"\"http://x\"\"),\"\"A; B\"\"\"\n"),
                  std::string::npos);

        MemorySource source(csv);
        CsvReader reader(source);
        CsvRecord record;
        ASSERT_TRUE(reader.next(record));
        EXPECT_EQ(record.fields.front(), "file");  // the header row is the first row
        EXPECT_EQ(reader.leading_comments().size(), worksheet_record_fields(worksheet.header).size());
        std::size_t rows = 0;
        while (reader.next(record)) ++rows;
        EXPECT_EQ(rows, worksheet.rows.size());
    }
}

}  // namespace
}  // namespace dmm
