#include "document/calculator_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "specifications/registry.h"

namespace dmm {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// The copied header line and value line as a map from column name to cell.
std::vector<std::pair<std::string, std::string>> copied_cells(const std::string& text) {
    const std::vector<std::string> lines = split(text, '\n');
    EXPECT_EQ(lines.size(), 2u) << text;
    if (lines.size() != 2) return {};
    const std::vector<std::string> names = split(lines[0], '\t');
    std::vector<std::string> values = split(lines[1], '\t');
    values.resize(names.size());  // getline drops a last empty cell
    std::vector<std::pair<std::string, std::string>> cells;
    for (std::size_t i = 0; i < names.size(); ++i) cells.emplace_back(names[i], values[i]);
    return cells;
}

std::string cell(const std::vector<std::pair<std::string, std::string>>& cells, std::string_view name) {
    for (const auto& [column, value] : cells) {
        if (column == name) return value;
    }
    ADD_FAILURE() << "no column " << name;
    return {};
}

ShownVerification verified(const Selection& selection, const TypedValues& values) {
    return {selection, values, verify_measurement(selection, values)};
}

// The window hides the frequency row and the crest-factor box by what the registry says of a function,
// and shows a line about each range: every function and range the lists offer must have both, or the
// window would quietly show the wrong rows or keep the previous range's line.
TEST(CalculatorState, EveryOfferedFunctionAndRangeIsDescribed) {
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            SCOPED_TRACE(key + " / " + function);
            const FunctionInformation* information = profile.function_information.find(function);
            ASSERT_NE(information, nullptr);
            const FunctionControls controls = function_controls(profile, function);
            EXPECT_EQ(controls.requires_frequency, information->requires_frequency);
            EXPECT_EQ(controls.crest_factor_available, information->crest_factor_available);
            const UnitTable* units = profile.unit_options.find(function);
            ASSERT_NE(units, nullptr);
            for (const auto& [unit, factor] : *units) {
                const InputHints hints = input_hints(profile, key, function, unit);
                EXPECT_NE(hints.unit_information.find(" entered in " + unit + ". " +
                                                      information->description + ". "),
                          std::string::npos)
                    << hints.unit_information;
            }
            for (const auto& [range, record] : ranges) {
                const std::optional<std::string> line = range_information(profile, function, range);
                ASSERT_TRUE(line.has_value()) << range;
                EXPECT_EQ(line->rfind("Selected range: " + range, 0), 0u) << *line;
            }
        }
    }
}

TEST(CalculatorState, ChoicesTheInstrumentLacksGiveNothing) {
    const InstrumentProfile& profile = INSTRUMENT_PROFILES.begin()->second;
    const std::string function = profile.all_specifications.begin()->first;
    EXPECT_EQ(range_information(profile, function, "no such range"), std::nullopt);
    EXPECT_EQ(range_information(profile, "no such function", "4 V"), std::nullopt);
    const FunctionControls none = function_controls(profile, "no such function");
    EXPECT_FALSE(none.requires_frequency);
    EXPECT_FALSE(none.crest_factor_available);

    // Without a profile the titles are the neutral ones, whatever key is passed.
    const InstrumentTexts neutral = instrument_texts(nullptr, INSTRUMENT_PROFILES.begin()->first);
    EXPECT_EQ(neutral.header_title, calculator_texts::kNeutralHeaderTitle);
    EXPECT_EQ(neutral.reading_label, calculator_texts::kNeutralReadingLabel);
}

TEST(CalculatorState, BannerStyleOfEachVerdict) {
    const std::pair<Verdict, std::string_view> cases[] = {{Verdict::pass, "PassResult"},
                                                          {Verdict::fail, "FailResult"},
                                                          {Verdict::calculated, "WaitingResult"},
                                                          {Verdict::error, "WaitingResult"}};
    for (const auto& [verdict, name] : cases)
        EXPECT_EQ(status_style_name(verdict), name) << verdict_name(verdict);
}

// The copied numbers are those the csv record writes: the shortest decimal of the base value with its
// point moved into the typed unit, so that the cell read back in the base unit is the very same double.
// Twelve significant digits lose what the limits hold beyond them.
TEST(ResultCopyText, NumbersAreTheExactValuesInTheTypedUnit) {
    struct Case {
        Selection selection;
        std::string reading;
        const char* to_base;  // appended to a cell, reads it in the base unit
    };
    const Case cases[] = {
        {{"KV7140", "DC Voltage", "4 V", "V"}, "1.4997351", ""},
        {{"KV7140", "DC Voltage", "4 V", "V"}, "3.3333333", ""},
        {{"KV7140", "DC Voltage", "400 mV", "mV"}, "123.456789", "e-3"},
        {{"QMX400", "DC Voltage", "2 V", "mV"}, "1499.6951", "e-3"},
    };
    bool twelve_digits_fall_short = false;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.selection.range + " " + test.reading + " " + test.selection.unit);
        const ShownVerification shown =
            verified(test.selection, {.reference = test.reading, .reading = test.reading});
        const auto cells = copied_cells(result_copy_text(shown));
        const std::pair<const char*, double> numbers[] = {{"Minimum", shown.result.minimum_value},
                                                          {"Maximum", shown.result.maximum_value},
                                                          {"Total error", shown.result.total_error},
                                                          {"Difference", *shown.result.difference}};
        for (const auto& [name, base] : numbers) {
            const std::string text = cell(cells, name);
            EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << name << ": " << text;
            EXPECT_EQ(std::strtod((text + test.to_base).c_str(), nullptr), base) << name << ": " << text;
            char twelve[40];
            std::snprintf(twelve, sizeof twelve, "%.12g", std::strtod(text.c_str(), nullptr));
            if (text != twelve) twelve_digits_fall_short = true;
        }
    }
    // The cases above include values that need more than twelve digits.
    EXPECT_TRUE(twelve_digits_fall_short);
}

TEST(ResultCopyText, EveryCellStaysInItsPlace) {
    ShownVerification shown =
        verified({"KV7140", "DC Voltage", "4 V", "V"}, {.reference = "1.5", .reading = "1.5"});
    shown.values.temperature = "2\t3\r\n";
    shown.values.accuracy_only = true;  // the reference is not part of an accuracy-only result
    shown.result.warnings = {"first\tline", "second\nline"};
    const std::string text = result_copy_text(shown);
    const auto cells = copied_cells(text);
    ASSERT_EQ(cells.size(), 15u) << text;
    EXPECT_EQ(cells.front().first, "Instrument");
    EXPECT_EQ(cells.back().first, "Warnings");
    EXPECT_EQ(cell(cells, "Temperature (°C)"), "2 3  ");
    EXPECT_EQ(cell(cells, "Reference"), "");
    EXPECT_EQ(cell(cells, "Frequency (Hz)"), "");  // DC has no frequency band
    EXPECT_EQ(cell(cells, "Warnings"), "first line; second line");
    EXPECT_EQ(cell(cells, "Verdict"), "PASS");
}

// What the form hides or switches off never reaches the worksheet, whatever its field still holds.
TEST(WorksheetPoint, TakesOnlyWhatTheFormReads) {
    const Selection selection{"KV7140", "AC Voltage", "4 V", "V"};
    const TypedValues typed{.reference = "1.5",
                            .reading = "1.5001",
                            .temperature = "24",
                            .frequency = "50",
                            .crest_factor = true};
    struct Case {
        bool accuracy_only;
        FunctionControls shown_rows;
        WorksheetRow expected;
    };
    const Case cases[] = {
        {false, {true, true}, {"AC Voltage", "4 V", "V", "1.5", "", "", "0.00001", "50", true, "1.5001"}},
        {true, {true, true}, {"AC Voltage", "4 V", "V", "", "", "", "0.00001", "50", true, "1.5001"}},
        {false, {false, false}, {"AC Voltage", "4 V", "V", "1.5", "", "", "0.00001", "", false, "1.5001"}},
    };
    for (const Case& test : cases) {
        TypedValues values = typed;
        values.accuracy_only = test.accuracy_only;
        const WorksheetPoint point = worksheet_point(selection, values, test.shown_rows);
        EXPECT_EQ(point.row, test.expected) << test.accuracy_only << test.shown_rows.requires_frequency;
        EXPECT_EQ(point.temperature, "24");
        EXPECT_EQ(worksheet_point_problem(point), std::nullopt);
    }

    // The temperature goes into the worksheet's header, which a file keeps no longer than its cells.
    TypedValues long_temperature = typed;
    long_temperature.temperature = std::string(5000, '2');
    const std::optional<std::string> problem =
        worksheet_point_problem(worksheet_point(selection, long_temperature, {true, true}));
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("temperature"), std::string::npos) << *problem;
}

}  // namespace
}  // namespace dmm
