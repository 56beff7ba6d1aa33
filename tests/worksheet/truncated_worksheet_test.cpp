// A worksheet file cut off midway (a copy or a disk that stopped) is refused, never read as other rows.

#include <gtest/gtest.h>

#include <string>

#include "tabular/byte_source.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

TEST(TruncatedWorksheet, EveryCutInTheLastRowIsRefusedOrLosesNothing) {
    // Blank shared fields (temperature, rule, statement): the cells a cut removes first are blank too,
    // so only the row's length can tell that it was cut.
    Worksheet worksheet;
    worksheet.header.instrument = "KV7140";
    worksheet.rows = {
        {.function = "DC Voltage", .range = "4 V", .unit = "V", .reference = "0.4", .reading = "0.39995"},
        {.function = "AC Voltage",
         .range = "4 V",
         .unit = "V",
         .reference = "3.6",
         .reference_uncertainty = "0.0004",
         .coverage_factor = "2",
         .frequency = "1000",
         .reading = "3.60123"},
    };
    const std::string text = worksheet_file_text(worksheet);
    ASSERT_EQ(read_worksheet_file(text), worksheet);
    const std::size_t last_row = text.rfind('\n', text.size() - 2) + 1;
    int refused = 0;
    for (std::size_t length = last_row + 1; length < text.size(); ++length) {
        const std::string cut = text.substr(0, length);
        try {
            EXPECT_EQ(read_worksheet_file(cut), worksheet) << cut.substr(last_row);
        } catch (const InputError& refusal) {
            EXPECT_EQ(std::string(refusal.what()).find("line 16: the row has "), 0u) << refusal.what();
            EXPECT_NE(std::string(refusal.what()).find("; the file looks cut off"), std::string::npos);
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);

    // A file without the format line (a plan, a file typed by hand) may still leave cells off.
    const Worksheet typed =
        read_worksheet_file("instrument,function,range,reference,reading\nKV7140,DC Voltage,4 V\n");
    ASSERT_EQ(typed.rows.size(), 1u);
    EXPECT_EQ(typed.rows[0].reference, "");
}

}  // namespace
}  // namespace dmm
