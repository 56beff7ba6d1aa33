#include "tabular/delimited_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace dmm {
namespace {

std::string row_text(char delimiter, bool decimal_comma, const std::function<void(DelimitedRow&)>& fill) {
    OutputBuffer out(-1);
    DelimitedRow row(out, delimiter, decimal_comma);
    fill(row);
    row.end();
    return std::string(out.text());
}

// Fields are separated by the delimiter and quoted, with doubled quotes, only where a reader would
// otherwise split or trim them.
TEST(DelimitedRow, FieldsAreQuotedWhereTheyMustBe) {
    EXPECT_EQ(row_text(',', false,
                       [](DelimitedRow& r) { r.field("a").field("b c").field("x,y").field("say \"hi\""); }),
              "a,b c,\"x,y\",\"say \"\"hi\"\"\"\n");
    EXPECT_EQ(row_text(';', false, [](DelimitedRow& r) { r.field("x,y").field("x;y").field("two\nlines"); }),
              "x,y;\"x;y\";\"two\nlines\"\n");
    EXPECT_EQ(row_text('\t', false, [](DelimitedRow& r) { r.field(" padded").field("a\tb"); }),
              "\" padded\"\t\"a\tb\"\n");
}

// A typed text that a spreadsheet would evaluate gets an apostrophe, inside the quotes it needs; the
// program's own texts and numbers never do.
TEST(DelimitedRow, TypedTextsAreNeverFormulas) {
    EXPECT_EQ(
        row_text(',', false,
                 [](DelimitedRow& r) { r.text("=1+1").text("+x,y").text("-").text("plain").field("-5 V"); }),
        "'=1+1,\"'+x,y\",-,plain,-5 V\n");
}

// Empty fields keep their places; a count and numbers go in as digits.
TEST(DelimitedRow, EmptyFieldsCountsAndNumbers) {
    EXPECT_EQ(
        row_text(',', false, [](DelimitedRow& r) { r.empty(2).count(17).empty().number(0.1).number(""); }),
        ",,17,,0.1,\n");
    EXPECT_EQ(row_text(',', false,
                       [](DelimitedRow& r) {
                           r.number(std::numeric_limits<double>::quiet_NaN())
                               .number(-std::numeric_limits<double>::infinity())
                               .number(1e300)
                               .number(-2.5);
                       }),
              "nan,-inf,1e+300,-2.5\n");
}

// With a decimal comma every number field has a comma, quoted when the comma is also the delimiter;
// texts keep their points.
TEST(DelimitedRow, DecimalComma) {
    const auto fill = [](DelimitedRow& r) { r.number(1.5).number("-0.25").number("40").field("1.5 V"); };
    EXPECT_EQ(row_text(';', true, fill), "1,5;-0,25;40;1.5 V\n");
    EXPECT_EQ(row_text('\t', true, fill), "1,5\t-0,25\t40\t1.5 V\n");
    EXPECT_EQ(row_text(',', true, fill), "\"1,5\",\"-0,25\",40,1.5 V\n");
    EXPECT_EQ(row_text(';', false, fill), "1.5;-0.25;40;1.5 V\n");
}

}  // namespace
}  // namespace dmm
