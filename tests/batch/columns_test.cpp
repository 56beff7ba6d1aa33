#include "batch/columns.h"

#include <gtest/gtest.h>

#include "evaluation/phase.h"
#include "specifications/errors.h"
#include "tabular/byte_source.h"
#include "text/text_format.h"

namespace dmm {
namespace {

using Fields = std::vector<std::string_view>;

std::string header_error(const Fields& header) {
    try {
        read_header(header);
    } catch (const InputError& error) {
        return error.what();
    }
    return "no error";
}

TEST(BatchColumns, FindsColumnsByNameInAnyOrderIgnoringCaseAndBlanks) {
    const ColumnLayout layout =
        read_header({" Reading", "RANGE ", "temperature", "instrument", "Function", "", ""});
    EXPECT_EQ(layout.width, 5u);
    EXPECT_EQ(layout.position[static_cast<std::size_t>(Column::reading)], 0u);
    EXPECT_EQ(layout.position[static_cast<std::size_t>(Column::range)], 1u);
    EXPECT_EQ(layout.position[static_cast<std::size_t>(Column::instrument)], 3u);
    EXPECT_FALSE(layout.position[static_cast<std::size_t>(Column::unit)]);
}

TEST(BatchColumns, RefusesAHeaderWithUnknownRepeatedOrMissingColumns) {
    EXPECT_EQ(
        header_error({"instrument", "function", "range", "reading", "readng"}),
        "unknown column 'readng' in the header row (known columns: instrument, function, range, unit, "
        "reading, reference, temperature, frequency, crest_factor, accuracy_only, reference_uncertainty, "
        "coverage_factor, resolution, coverage_probability, decision_rule, statement, phase, "
        "reading_minimum, "
        "reading_maximum, calibrator_range, calibrator_uncertainty, planned_uncertainty, planned_tur, "
        "plan_flag)");
    EXPECT_EQ(header_error({"instrument", "function", "range", "reading", "Range"}),
              "the column 'Range' appears twice");
    EXPECT_EQ(header_error({"function", "reference", "range"}),
              "the header row lacks the required column(s) instrument, reading");
    // A nameless column between named ones is not a trailing delimiter.
    EXPECT_EQ(header_error({"instrument", "", "function", "range", "reading"}).substr(0, 17),
              "unknown column ''");
}

TEST(BatchColumns, ReadsYesNoCells) {
    for (const std::string_view yes : {"yes", "YES", "true", "True", "1", " yes "}) {
        EXPECT_TRUE(read_yes_no(yes, "crest_factor")) << yes;
    }
    for (const std::string_view no : {"no", "No", "false", "FALSE", "0", "", "  "}) {
        EXPECT_FALSE(read_yes_no(no, "crest_factor")) << no;
    }
    try {
        read_yes_no("maybe", "accuracy_only");
        FAIL() << "no error";
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(),
                     "The accuracy_only value 'maybe' is not one of yes, no, true, false, 1 or 0.");
    }
}

TEST(BatchColumns, ReadsPhaseCellsAsLabelsAreRead) {
    const std::pair<std::string_view, Phase> cases[] = {
        {"", Phase::as_found},         {" \t", Phase::as_found},         {"as found", Phase::as_found},
        {"AS FOUND", Phase::as_found}, {" As Found\t", Phase::as_found}, {"as left", Phase::as_left},
        {"As Left", Phase::as_left},   {"\tas left ", Phase::as_left},
    };
    const ColumnLayout layout = read_header({"instrument", "function", "range", "reading", "phase"});
    DefaultUnits units;
    TestPointInput request;
    for (const auto& [text, phase] : cases) {
        EXPECT_EQ(read_phase(text), phase) << text;
        request.phase = phase == Phase::as_found ? Phase::as_left : Phase::as_found;
        read_row(layout, {"KV7140", "DC Voltage", "4 V", "1", text}, units, request);
        EXPECT_EQ(request.phase, phase) << text;
    }
    for (const Phase phase : {Phase::as_found, Phase::as_left})
        EXPECT_EQ(phase_named(phase_text(phase)), phase);
    // Neither text, nor a blank between the words doubled, nor another spelling.
    for (const std::string_view refused : {"before", "as  found", "as_left", "asleft", "left", "as found."}) {
        EXPECT_FALSE(phase_named(refused)) << refused;
        try {
            read_row(layout, {"KV7140", "DC Voltage", "4 V", "1", refused}, units, request);
            ADD_FAILURE() << refused << ": no error";
        } catch (const InvalidValueError& error) {
            EXPECT_EQ(std::string(error.what()), "The phase value " + quoted(refused) +
                                                     " is not one of as found, as left or blank (as found).");
        }
    }
    // A file without the column is as found throughout.
    request.phase = Phase::as_left;
    read_row(read_header({"instrument", "function", "range", "reading"}),
             {"KV7140", "DC Voltage", "4 V", "1"}, units, request);
    EXPECT_EQ(request.phase, Phase::as_found);
}

struct DefaultUnitCase {
    std::string_view instrument, function, range, unit;
};

TEST(BatchColumns, GivesARowWithoutUnitTheRecommendedOrFirstUnit) {
    const std::vector<DefaultUnitCase> cases = {
        {"KV7140", "DC Voltage", "400 mV", "mV"},
        {"KV7140", "DC Voltage", "4 V", "V"},
        {"QMX300", "AC Current", "20 mA", "mA"},
        {"KV7140", "Resistance (2/4-wire)", "4 MΩ", "MΩ"},
        {"KV7140", "Continuity", "4000 Ω", "Ω"},
        {"KV7140", "Diode Test", "5 V", "V"},  // although "mV" comes first
        {"QMX400", "Capacitance", "500 µF", "µF"},
        {"KV7140", "Frequency Counter", "AC Current - 20 mA / 200 mA", "Hz"},
        // An unknown range still gets the function's unit; the verification then names the range.
        {"KV7140", "DC Voltage", "7 mV", "mV"},
        {"KV7140", "DC Voltage", "7 kV", "V"},
        // Unknown instrument or function: no unit, left to the verification's message.
        {"XYZ", "DC Voltage", "4 V", ""},
        {"KV7140", "Temperature", "any", ""},
    };
    DefaultUnits units;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the kept entries
        for (const DefaultUnitCase& test : cases) {
            EXPECT_EQ(units.find(test.instrument, test.function, test.range), test.unit)
                << test.instrument << " " << test.function << " " << test.range << " pass " << pass;
        }
    }
}

TEST(BatchColumns, FillsARequestWithDefaultsForCellsLeftOut) {
    const ColumnLayout layout =
        read_header({"instrument", "function", "range", "reading", "temperature", "crest_factor"});
    DefaultUnits units;
    TestPointInput request;
    read_row(layout, {" KV7140 ", "AC Voltage", "4 V", " 1,5 ", "", "yes"}, units, request);
    EXPECT_EQ(request.selection.instrument_key, "KV7140");
    EXPECT_EQ(request.selection.unit, "V");
    EXPECT_EQ(request.values.reading, " 1,5 ");  // the number reader trims by its own rules
    EXPECT_EQ(request.values.temperature, "23");
    EXPECT_EQ(request.values.reference, "");
    EXPECT_EQ(request.values.frequency, "");
    EXPECT_TRUE(request.values.crest_factor);
    EXPECT_FALSE(request.values.accuracy_only);

    // A short row leaves the missing cells empty; values of the row before do not leak into it.
    read_row(layout, {"QMX400", "DC Voltage", "200 mV", "12", "31"}, units, request);
    EXPECT_EQ(request.selection.unit, "mV");
    EXPECT_EQ(request.values.temperature, "31");
    EXPECT_FALSE(request.values.crest_factor);
}

TEST(BatchColumns, ReadsTheUncertaintyCellsAndResolvesTypedLabels) {
    const ColumnLayout layout =
        read_header({"Instrument", "FUNCTION", "range", "unit", "reading", "reference_uncertainty",
                     "coverage_factor", "resolution", "decision_rule", "statement", "reading_minimum",
                     "coverage_probability", "calibrator_uncertainty"});
    DefaultUnits units;
    TestPointInput request;
    read_row(layout,
             {"kv7140", "dc voltage", "4V", "uV", "1", "40", "2", "10", " guard:1.5 ", "non-binary", "9",
              "99 %", "12"},
             units, request);
    EXPECT_EQ(request.selection.instrument_key, "KV7140");
    EXPECT_EQ(request.selection.function, "DC Voltage");
    EXPECT_EQ(request.selection.range, "4 V");
    EXPECT_EQ(request.selection.unit, "µV");
    EXPECT_EQ(request.reference_uncertainty, "40");
    EXPECT_EQ(request.coverage_factor, "2");
    EXPECT_EQ(request.resolution, "10");
    EXPECT_EQ(request.decision_rule, "guard:1.5");
    EXPECT_EQ(request.statement, "non-binary");
    EXPECT_EQ(request.coverage_probability, "99 %");

    // An unknown label is the row's error, and the row shows it as typed.
    EXPECT_THROW(read_row(layout, {"kv7140", "dc voltage", "5V", "", "1"}, units, request),
                 InvalidValueError);
    EXPECT_EQ(request.selection.range, "5V");
}

TEST(BatchColumns, RefusesARowThatEndsBeforeARequiredColumn) {
    const ColumnLayout layout =
        read_header({"instrument", "function", "range", "unit", "reading", "reference"});
    DefaultUnits units;
    TestPointInput request;
    // Only optional cells missing at the end: they are empty.
    EXPECT_NO_THROW(read_row(layout, {"KV7140", "DC Voltage", "4 V", "V", "1"}, units, request));
    EXPECT_EQ(request.values.reference, "");
    try {
        read_row(layout, {"KV7140", "DC Voltage", "4 V"}, units, request);
        FAIL() << "no error";
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(
            error.what(),
            "The row has 3 fields, but the header has 6: the required column(s) reading are missing.");
    }
}

TEST(BatchColumns, RefusesFilledCellsBeyondTheHeaderButNotTrailingDelimiters) {
    const ColumnLayout layout = read_header({"instrument", "function", "range", "reading"});
    DefaultUnits units;
    TestPointInput request;
    EXPECT_NO_THROW(read_row(layout, {"KV7140", "DC Voltage", "4 V", "1", "", " "}, units, request));
    try {
        read_row(layout, {"KV7140", "DC Voltage", "4 V", "1", "", "stray"}, units, request);
        FAIL() << "no error";
    } catch (const InvalidValueError& error) {
        EXPECT_STREQ(error.what(), "The row has 6 fields, but the header has 4.");
    }
    // The selection is filled before the refusal, so the error row shows what it was about.
    EXPECT_EQ(request.selection.range, "4 V");
}

TEST(BatchColumns, TellsEmptyRowsApart) {
    EXPECT_TRUE(is_empty_row({""}));
    EXPECT_TRUE(is_empty_row({"", " ", "\t"}));
    EXPECT_FALSE(is_empty_row({"", "x"}));
}

}  // namespace
}  // namespace dmm
