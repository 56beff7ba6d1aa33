#include "cli/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dmm {
namespace {

struct ReadRecord {
    std::size_t line;
    std::vector<std::string> fields;
    std::string error;
};

// Every record of the input, read with the source handing out chunk_size bytes at a time and the
// reader's own buffer at its smallest, so that quotes, CRLF pairs and multi-byte characters fall on
// buffer boundaries.
std::vector<ReadRecord> read_all(std::string_view input, std::size_t chunk_size, char* delimiter = nullptr) {
    MemorySource source(input, chunk_size);
    CsvReader reader(source, 16);
    std::vector<ReadRecord> records;
    CsvRecord record;
    while (reader.next(record)) {
        records.push_back({record.line, std::vector<std::string>(record.fields.begin(), record.fields.end()),
                           record.error});
    }
    if (delimiter) *delimiter = reader.delimiter();
    return records;
}

using Fields = std::vector<std::string>;

struct ReaderCase {
    const char* name;
    std::string input;
    char delimiter;
    std::vector<ReadRecord> expected;
};

TEST(CsvReader, ReadsEveryShapeOfInputAlikeWhateverTheChunkBoundaries) {
    const std::vector<ReaderCase> cases = {
        {"comma", "a,b,c\n1,2,3\n", ',', {{1, {"a", "b", "c"}, ""}, {2, {"1", "2", "3"}, ""}}},
        {"semicolon with unquoted decimal comma",
         "a;b\n1,5;2\n",
         ';',
         {{1, {"a", "b"}, ""}, {2, {"1,5", "2"}, ""}}},
        {"tab", "a\tb\n1,5\t2;3\n", '\t', {{1, {"a", "b"}, ""}, {2, {"1,5", "2;3"}, ""}}},
        {"quoted decimal comma", "a,b\n\"1,5\",2\n", ',', {{1, {"a", "b"}, ""}, {2, {"1,5", "2"}, ""}}},
        {"doubled quotes",
         "a,b\n\"say \"\"hi\"\"\",x\n",
         ',',
         {{1, {"a", "b"}, ""}, {2, {"say \"hi\"", "x"}, ""}}},
        {"line break inside quotes counts its line",
         "a,b\n\"one\ntwo\",x\nlast,y\n",
         ',',
         {{1, {"a", "b"}, ""}, {2, {"one\ntwo", "x"}, ""}, {4, {"last", "y"}, ""}}},
        {"CRLF and a final line without break",
         "a,b\r\n1,2\r\n3,4",
         ',',
         {{1, {"a", "b"}, ""}, {2, {"1", "2"}, ""}, {3, {"3", "4"}, ""}}},
        {"lone CR ends a line", "a,b\r1,2\r", ',', {{1, {"a", "b"}, ""}, {2, {"1", "2"}, ""}}},
        {"byte-order mark dropped",
         "\xEF\xBB\xBFinstrument;reading\nKV7140;1\n",
         ';',
         {{1, {"instrument", "reading"}, ""}, {2, {"KV7140", "1"}, ""}}},
        {"blank lines skipped but counted",
         "\n\na,b\n\n\r\n1,2\n\n",
         ',',
         {{3, {"a", "b"}, ""}, {6, {"1", "2"}, ""}}},
        {"empty fields kept",
         "a,b,c\n,,\nx,,\n",
         ',',
         {{1, {"a", "b", "c"}, ""}, {2, {"", "", ""}, ""}, {3, {"x", "", ""}, ""}}},
        {"quote after blanks opens a quoted field",
         "a, b\n1, \"2,5\"\n",
         ',',
         {{1, {"a", " b"}, ""}, {2, {"1", "2,5"}, ""}}},
        {"quote inside an unquoted field is a character",
         "a,b\n5\" disk,x\n",
         ',',
         {{1, {"a", "b"}, ""}, {2, {"5\" disk", "x"}, ""}}},
        {"a closed quoted field is not opened again",
         "a,b\n\" \" \"x\",y\n",
         ',',
         {{1, {"a", "b"}, ""}, {2, {"  \"x\"", "y"}, ""}}},
        {"text after the closing quote stays in the field",
         "a,b\n\"1\"5,x\n",
         ',',
         {{1, {"a", "b"}, ""}, {2, {"15", "x"}, ""}}},
        {"delimiters inside a quoted header do not count",
         "\"a,b,c\";d\n1;2\n",
         ';',
         {{1, {"a,b,c", "d"}, ""}, {2, {"1", "2"}, ""}}},
        {"multi-byte characters pass unchanged",
         "range;unit\n4 k\xCE\xA9;\xC2\xB5V\n",
         ';',
         {{1, {"range", "unit"}, ""}, {2, {"4 k\xCE\xA9", "\xC2\xB5V"}, ""}}},
        {"unterminated quote reported on its record",
         "a,b\n1,\"open\nrest",
         ',',
         {{1, {"a", "b"}, ""},
          {2, {"1", "open\nrest"}, "The quoted field that starts on line 2 has no closing quote."}}},
        {"single column", "reading\n1\n", ',', {{1, {"reading"}, ""}, {2, {"1"}, ""}}},
        {"empty input", "", ',', {}},
    };
    for (const ReaderCase& test : cases) {
        for (const std::size_t chunk_size :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(test.name) + ", chunks of " + std::to_string(chunk_size));
            char delimiter = 0;
            const std::vector<ReadRecord> records = read_all(test.input, chunk_size, &delimiter);
            if (!test.expected.empty()) {
                EXPECT_EQ(delimiter, test.delimiter);
            }
            ASSERT_EQ(records.size(), test.expected.size());
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(records[i].line, test.expected[i].line) << "record " << i;
                EXPECT_EQ(records[i].fields, test.expected[i].fields) << "record " << i;
                EXPECT_EQ(records[i].error, test.expected[i].error) << "record " << i;
            }
        }
    }
}

TEST(CsvReader, RefusesUtf16Input) {
    for (const std::string& input : {std::string("\xFF\xFEi\0n\0", 6), std::string("\xFE\xFF\0i\0n", 6)}) {
        MemorySource source(input);
        CsvReader reader(source);
        CsvRecord record;
        EXPECT_THROW(reader.next(record), InputError);
    }
}

TEST(CsvReader, CutsARunawayRecordAndGoesOnWithTheNext) {
    // An unterminated quote would swallow the rest of the file; past the limit the record is cut.
    std::string input = "a,b\n\"";
    input.append(CsvReader::kMaxRecordBytes + 10, 'x');
    input += "\"\nnext,row\n";
    const std::vector<ReadRecord> records = read_all(input, 4096);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].error, "The row is longer than 1048576 bytes.");
    EXPECT_EQ(records[2].fields, (Fields{"next", "row"}));
    EXPECT_EQ(records[2].line, 3u);
}

TEST(CsvReader, BoundsARowOfNothingButDelimiters) {
    std::string input = "a\n";
    input.append(100000, ',');
    input += "\nz\n";
    const std::vector<ReadRecord> records = read_all(input, 1 << 16);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].error, "The row has more than 4096 fields.");
    EXPECT_EQ(records[1].fields.size(), CsvReader::kMaxFields);
    EXPECT_EQ(records[2].fields, (Fields{"z"}));
}

}  // namespace
}  // namespace dmm
