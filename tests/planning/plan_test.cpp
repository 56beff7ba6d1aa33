/*
 * Checks test plans from the decimal arithmetic underneath up to whole plans for the registered
 * instruments. The first tests pin the helpers that round decimals, choose display decimals and
 * test frequencies, and print reading limits. The TestPlan cases then pass a PlanRequest to
 * make_test_plan() and compare the points, notes and refusals that come back, with
 * count_test_plan_points() held to the same numbers. The last test closes the loop by feeding the
 * printed limits, as typed text, to verify_measurement() and expecting a pass at each limit and a
 * failure one step beyond it.
 */
#include "planning/plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "calculator/number_text.h"
#include "calculator/verification.h"
#include "planning/decimal_text.h"
#include "planning/display_resolution.h"
#include "planning/plan_frequency.h"
#include "planning/printed_limits.h"
#include "tests/registered_instruments.h"
#include "tests/test_support.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// The references come back in plan order, so a comparison with a list also pins the order of the
// points, such as 1 before -1.
std::vector<std::string> references_of(const TestPlan& plan, const std::string& function,
                                       const std::string& range) {
    std::vector<std::string> references;
    for (const PlanPoint& point : plan.points) {
        if (point.function == function && point.range == range) references.push_back(point.reference);
    }
    return references;
}

// The result refers into the plan, which therefore has to outlive it. Frequency is not part of the
// search: where a reference is planned at several frequencies, the first one is returned. A
// missing point throws, which ends the test with the point's name instead of going on with a wrong
// one.
const PlanPoint& point_at(const TestPlan& plan, const std::string& function, const std::string& range,
                          const std::string& reference) {
    for (const PlanPoint& point : plan.points) {
        if (point.function == function && point.range == range && point.reference == reference) return point;
    }
    throw std::out_of_range("no point " + function + " " + range + " " + reference);
}

TEST(DecimalText, RoundsToSignificantDigits) {
    struct Case {
        double value;
        std::size_t digits;
        const char* text;
    };
    // Zeros left at the end by rounding are dropped: 1.4997349999999998 to ten digits is
    // 1.499735000, printed as 1.499735. In 0.99999999999 the eleventh nine rounds the ten before
    // it up to 1.
    const Case cases[] = {
        {1.4997349999999998, 10, "1.499735"},  // a limit formed by subtraction
        {1.5, 10, "1.5"},                      // fewer digits: unchanged
        {0.99999999999, 10, "1"},              // the carry runs through every digit
        {-123.45, 4, "-123.5"},                // half rounds up, away from zero
        {123.44, 4, "123.4"},
        {0.0, 3, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain_text(round_to_significant(shortest_decimal(c.value), c.digits)), c.text) << c.value;
}

TEST(DecimalText, ExactDecimalsAndTheirTexts) {
    // A Decimal is a sign, its digits and the power of ten of the last digit: 0.4 is 4 × 10^-1,
    // and -1500 is 15 × 10^2 because trailing zeros move into the exponent. Zero has one form
    // only, so -0.0 must equal the default Decimal and lose its sign.
    EXPECT_EQ(shortest_decimal(0.4), (Decimal{false, "4", -1}));
    EXPECT_EQ(shortest_decimal(-1500.0), (Decimal{true, "15", 2}));
    EXPECT_EQ(shortest_decimal(-0.0), Decimal{});
    EXPECT_EQ(decimal_in_unit(0.4, 0.001), (Decimal{false, "4", 2}));  // 0.4 V is 400 mV exactly
    EXPECT_EQ(decimal_in_unit(5e-08, 1e-09), (Decimal{false, "5", 1}));

    const struct {
        double full_scale, percent;
        const char* text;
    } products[] = {
        {400, 10, "40"},      {4, 10, "0.4"},   {2.4, 33.3, "0.7992"},
        {0.2, 12.5, "0.025"}, {250, 90, "225"}, {5, 0, "0"},
    };
    // Takes a percentage of full scale without binary rounding: 2.4 × 33.3 is 79.92, and the shift
    // by -2 divides by 100 to give 0.7992. The same product in doubles could end in stray digits
    // that would then show in the plan's references.
    for (const auto& p : products) {
        EXPECT_EQ(
            plain_text(shift(multiply(shortest_decimal(p.full_scale), shortest_decimal(p.percent)), -2)),
            p.text);
    }
    EXPECT_EQ(plain_text(Decimal{true, "36", 1}), "-360");
    EXPECT_EQ(plain_text(Decimal{false, "5", -4}), "0.0005");

    const struct {
        std::int64_t count;
        int decimals;
        const char* text;
    } fixed[] = {
        {79604, 5, "0.79604"}, {-1, 3, "-0.001"}, {5, 0, "5"}, {123, 2, "1.23"}, {-200038, 5, "-2.00038"}};
    // The count is in steps of the last displayed digit, so 79604 with five decimals is 0.79604.
    // Small counts need zeros filled in before the point: -1 with three decimals is -0.001.
    for (const auto& f : fixed) EXPECT_EQ(fixed_text(f.count, f.decimals), f.text);
}

TEST(DisplayResolution, DecimalsFollowTheDigitsAndFullScale) {
    const struct {
        const char* digits;
        double range_value, unit_factor;
        int decimals;
    } cases[] = {
        {"5¾", 4.0, 1.0, 5},      // x.xxxxx V
        {"5¾", 0.4, 0.001, 3},    // xxx.xxx mV
        {"5¾", 0.4, 1.0, 6},      // 0.xxxxxx V, the same microvolt
        {"5¾", 1000.0, 1.0, 2},   // xxxx.xx V
        {"5¾", 5e-09, 1e-09, 5},  // x.xxxxx nF
        {"5¾", 2.5e8, 1e6, 3},    // xxx.xxx MΩ
        {"6½", 2.0, 1.0, 6},      // x.xxxxxx V
        {"6½", 0.2, 0.001, 4},    // xxx.xxxx mV
        {"5½", 0.2, 0.001, 3},    // xxx.xxx mV
        {"5½", 20.0, 1.0, 4},     // xx.xxxx V
    };
    // The range value is in the base unit, and dividing it by unit_factor gives the full scale as
    // displayed. The decimals are the digit positions less the digits before the point: "5¾" has
    // six positions, so 400 mV leaves three decimals and 1000 V leaves two. A full scale below
    // one, such as 0.4 V, uses none before the point and keeps six.
    for (const auto& c : cases) {
        EXPECT_EQ(display_decimals(c.digits, c.range_value, c.unit_factor), c.decimals)
            << c.digits << " " << c.range_value << " " << c.unit_factor;
    }
    // A label without a fraction counts just its whole digits. Text that is not a number, or a
    // fraction that is not known, must throw instead of yielding a guessed resolution, since the
    // printed limits are rounded to it.
    EXPECT_EQ(display_digit_positions("6"), 6);
    EXPECT_THROW(display_digit_positions("six"), DataDefectError);
    EXPECT_THROW(display_digit_positions("5⅞"), DataDefectError);
}

TEST(TestFrequencies, RoundFrequencyInTheMostAccurateBand) {
    // Runs over the registered instruments, so a newly registered one whose bands lead to another
    // default than 1000 Hz for voltage or 200 Hz for current fails here under its own name.
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [label, range] : profile.all_specifications.at("AC Voltage"))
            EXPECT_EQ(default_test_frequency(range, label), 1000.0) << key << " " << label;
        for (const auto& [label, range] : profile.all_specifications.at("AC Current"))
            EXPECT_EQ(default_test_frequency(range, label), 200.0) << key << " " << label;
    }
    // No 1-2-5 value strictly inside 10 Hz to 20 Hz: the centre 14.14 Hz to two digits.
    RangeSpecification narrow;
    narrow.range_value = 1.0;
    FrequencyBand band;
    band.label = "10 Hz - 20 Hz";
    band.frequency_min_hz = 10.0;
    band.frequency_max_hz = 20.0;
    band.reading_accuracy = 1.0;
    narrow.frequency_bands = FrequencyBands{band};
    // The centre is the geometric mean, the square root of 10 × 20, and not the arithmetic mean of
    // 15 Hz.
    EXPECT_EQ(default_test_frequency(narrow, "1 V"), 14.0);
    // A band excluded for the range is never chosen, however accurate.
    band.excluded_ranges = std::vector<std::string>{"1 V"};
    band.reading_accuracy = 0.0;
    narrow.frequency_bands->push_back(band);
    EXPECT_EQ(default_test_frequency(narrow, "1 V"), 14.0);
}

TEST(PrintedLimits, NoDisplayedValueBetweenCloseLimits) {
    const RangeSpecification& four_volts =
        INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V");
    // With five decimals the display moves in steps of 0.00001, and no such step lies between
    // 1.000001 and 1.000009, so there is nothing to print. Raising the upper limit to 1.00001 lets
    // in exactly one displayable value, which then serves as both limits.
    EXPECT_EQ(print_reading_limits({1.000001, 1.000009, std::nullopt}, 1.0, 5, four_volts), std::nullopt);
    EXPECT_EQ(print_reading_limits({1.000001, 1.00001, std::nullopt}, 1.0, 5, four_volts),
              (PrintedLimits{"1.00001", "1.00001"}));
    // Full scale typed in another unit converts to the range value itself, so it is printed.
    EXPECT_EQ(print_reading_limits({3.9, 4.0, std::nullopt}, 0.001, 2, four_volts),
              (PrintedLimits{"3900.00", "4000.00"}));
}

TEST(TestPlan, DefaultsCoverEveryFunctionWithARangeValue) {
    // Only the instrument is named, so the functions, ranges, percentages, temperature and
    // frequencies are the defaults. The second argument is the most points the plan may have.
    const TestPlan plan = make_test_plan({.instrument = "KV7140"}, kMaxWorksheetRows);
    EXPECT_EQ(plan.instrument, "KV7140");
    EXPECT_EQ(plan.temperature, "23");
    EXPECT_EQ(plan.notes,
              std::vector<std::string>{
                  "Frequency Counter is skipped: its ranges have no range value to take percentages of."});
    std::vector<std::string> functions;
    // Records a function only when it differs from the one before. A function whose points were
    // split into two groups would appear twice and fail the comparison, so this checks the
    // grouping as well as the order.
    for (const PlanPoint& point : plan.points) {
        if (functions.empty() || functions.back() != point.function) functions.push_back(point.function);
        EXPECT_GE(point.percent, 0);
    }
    EXPECT_EQ(functions,
              (std::vector<std::string>{"DC Voltage", "Resistance (2/4-wire)", "DC Current", "Continuity",
                                        "Diode Test", "AC Voltage", "AC Current", "Capacitance"}));
    // The default percentages are 10, 50 and 90, which on 400 mV give 40, 200 and 360. References
    // are written in the unit of the range's label, so 5 nF gives 0.5 and not a value in farads.
    EXPECT_EQ(references_of(plan, "DC Voltage", "400 mV"), (std::vector<std::string>{"40", "200", "360"}));
    EXPECT_EQ(references_of(plan, "DC Voltage", "4 V"), (std::vector<std::string>{"0.4", "2", "3.6"}));
    EXPECT_EQ(references_of(plan, "Capacitance", "5 nF"), (std::vector<std::string>{"0.5", "2.5", "4.5"}));

    // 4 V at 2 V: r ∓ (0.015 % of r + 0.002 % of 4 V) = 2 V gives 1.9996200570 V and 2.0003800570 V.
    const PlanPoint& two_volts = point_at(plan, "DC Voltage", "4 V", "2");
    EXPECT_EQ(two_volts.unit, "V");
    EXPECT_EQ(two_volts.reference_value, 2.0);
    EXPECT_EQ(two_volts.frequency, "");
    // The limits are rounded inward to the displayed digits: 1.9996200570 goes up to 1.99963 and
    // 2.0003800570 goes down to 2.00038. Rounding to the nearest would print 1.99962, a reading
    // that lies outside the tolerance.
    EXPECT_EQ(two_volts.reading_minimum, "1.99963");
    EXPECT_EQ(two_volts.reading_maximum, "2.00038");
    EXPECT_EQ(two_volts.resolution, "0.00001");  // one digit of x.xxxxx V
    EXPECT_TRUE(two_volts.warnings.empty());

    const PlanPoint& millivolts = point_at(plan, "DC Voltage", "400 mV", "40");
    EXPECT_EQ(millivolts.unit, "mV");
    // The reference text follows the point's unit, while reference_value is in the base unit: "40"
    // in mV is 0.04 V.
    EXPECT_EQ(millivolts.reference_value, 0.04);
    EXPECT_EQ(millivolts.reading_minimum, "39.987");
    EXPECT_EQ(millivolts.resolution, "0.001");

    // These frequencies come from the default choice, as the request names none. Functions without
    // a frequency, such as DC Voltage above, leave the text empty.
    EXPECT_EQ(point_at(plan, "AC Voltage", "4 V", "2").frequency, "1000");
    EXPECT_EQ(point_at(plan, "AC Current", "10 A", "5").frequency, "200");
    EXPECT_EQ(point_at(plan, "Resistance (2/4-wire)", "4 MΩ", "2").unit, "MΩ");
    EXPECT_EQ(point_at(plan, "Capacitance", "500 µF", "250").unit, "µF");
}

TEST(TestPlan, NegativePointsOnSignedFunctionsOnly) {
    const TestPlan plan =
        make_test_plan({.instrument = "qmx400", .percents = {0, 50}, .negative = true}, kMaxWorksheetRows);
    // Zero gets no negative twin, and each negative point follows its positive one. Resistance and
    // AC Voltage ignore the flag because they are not signed. The instrument's key is given in
    // lower case here and must still be found.
    EXPECT_EQ(references_of(plan, "DC Voltage", "2 V"), (std::vector<std::string>{"0", "1", "-1"}));
    EXPECT_EQ(references_of(plan, "DC Current", "20 mA"), (std::vector<std::string>{"0", "10", "-10"}));
    EXPECT_EQ(references_of(plan, "Resistance (2/4-wire)", "2 kΩ"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(references_of(plan, "AC Voltage", "2 V"), (std::vector<std::string>{"0", "1"}));
    const PlanPoint& negative = point_at(plan, "DC Voltage", "2 V", "-1");
    EXPECT_EQ(negative.percent, -50);
    EXPECT_EQ(negative.reference_value, -1.0);
    // The minimum is the lower number and not the smaller magnitude, so below zero it is the one
    // farther from zero. Inward rounding therefore moves the minimum towards zero and the maximum
    // away from it.
    EXPECT_EQ(negative.reading_minimum, "-1.000100");
    EXPECT_EQ(negative.reading_maximum, "-0.999901");
    EXPECT_EQ(negative.resolution, "0.000001");  // 6½ digits: x.xxxxxx V
}

TEST(TestPlan, FrequenciesOutsideTheRangesBandsAreSkippedWithANote) {
    // The names are typed loosely on purpose: case and missing spaces must not matter in "ac
    // current", "10A" and "4V". Each range belongs to just one of the two functions, and a range
    // that a function lacks is no error as long as another chosen function has it.
    const TestPlan plan = make_test_plan({.instrument = "KV7140",
                                          .functions = {"ac current", "AC Voltage"},
                                          .ranges = {"10A", "4V"},
                                          .percents = {50},
                                          .frequencies_hz = {1000, 7000, 30000}},
                                         kMaxWorksheetRows);
    // The two skips have different causes, and each note carries its own: 7000 Hz falls in a band
    // that is not valid for the 10 A range, while 30000 Hz is beyond the supported interval
    // altogether.
    EXPECT_EQ(plan.notes,
              (std::vector<std::string>{
                  "7000 Hz is skipped on the 10 A range of AC Current: The frequency band 5 kHz - 10 kHz is "
                  "not valid "
                  "for the 10 A range.",
                  "30000 Hz is skipped on the 10 A range of AC Current: The entered frequency is outside the "
                  "supported interval of 20 Hz to 10000 Hz.",
              }));
    std::vector<std::string> rows;
    for (const PlanPoint& point : plan.points)
        rows.push_back(point.function + " " + point.range + " " + point.reference + " at " + point.frequency);
    // AC Current comes first because the request names it first; the default plan has AC Voltage
    // before it. A skipped frequency drops only that point, and the rest of the range is still
    // planned.
    EXPECT_EQ(rows, (std::vector<std::string>{"AC Current 10 A 5 at 1000", "AC Voltage 4 V 2 at 1000",
                                              "AC Voltage 4 V 2 at 7000", "AC Voltage 4 V 2 at 30000"}));
    // 1 % of reading and 0.05 % of range at 30 kHz.
    const PlanPoint& fast = plan.points.back();
    // The range part is 0.05 % of 4 V, or 0.002 V. The lower limit is 1.998 / 1.01 = 1.978218,
    // rounded up to 1.97822, and the upper is 2.002 / 0.99 = 2.022222, rounded down to 2.02222.
    EXPECT_EQ(fast.reading_minimum, "1.97822");
    EXPECT_EQ(fast.reading_maximum, "2.02222");
}

TEST(TestPlan, SkippedFunctionsAndRefusedRequests) {
    const TestPlan counter =
        make_test_plan({.instrument = "QMX300", .functions = {"frequency counter"}}, kMaxWorksheetRows);
    // A function that cannot be planned gives an empty plan with a note, not an exception, so a
    // caller has to allow for a plan without points.
    EXPECT_TRUE(counter.points.empty());
    EXPECT_EQ(counter.notes,
              std::vector<std::string>{
                  "Frequency Counter is skipped: its ranges have no range value to take percentages of."});
    // A range filter leaves out the functions without that range, silently.
    const TestPlan filtered = make_test_plan({.instrument = "KV7140", .ranges = {"4 V"}}, kMaxWorksheetRows);
    EXPECT_TRUE(filtered.notes.empty());
    std::vector<std::string> functions;
    for (const PlanPoint& point : filtered.points) {
        if (functions.empty() || functions.back() != point.function) functions.push_back(point.function);
    }
    EXPECT_EQ(functions, (std::vector<std::string>{"DC Voltage", "AC Voltage"}));

    // An unknown range is reported against one function by name, or against the joined ranges of
    // several chosen functions. Negative percentages are refused because points below zero come
    // from the negative flag. The last request shows that a frequency is checked for being finite
    // even when DC Voltage, which has no use for one, is the only function chosen.
    const std::vector<std::pair<PlanRequest, std::string>> refused = {
        {{.instrument = "XYZ"},
         "Unknown instrument 'XYZ'. Available instruments: " + registered_instruments() + "."},
        {{.instrument = "KV7140", .functions = {"DC Voltage"}, .ranges = {"2 V"}},
         "Unknown range '2 V' for DC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V."},
        {{.instrument = "KV7140", .functions = {"DC Voltage", "Diode Test"}, .ranges = {"2 V"}},
         "Unknown range '2 V' for the chosen functions. Available ranges: 400 mV, 4 V, 40 V, 400 V, 1000 V, "
         "5 V."},
        {{.instrument = "KV7140", .functions = {"Ohms"}},
         "Unknown function 'Ohms' for Norvik KV7140. Available functions: DC Voltage, Resistance (2/4-wire), "
         "DC "
         "Current, Continuity, Diode Test, AC Voltage, AC Current, Frequency Counter, Capacitance."},
        {{.instrument = "KV7140", .percents = {10, 101}},
         "The test point 101% is outside 0% to 100% of the range."},
        {{.instrument = "KV7140", .percents = {-10}},
         "The test point -10% is outside 0% to 100% of the range."},
        {{.instrument = "KV7140", .temperature_c = 60},
         "The temperature is outside the Norvik KV7140 operating interval of 0 °C to 55 °C."},
        // Not finite: refused before any text of the plan is made of them.
        {{.instrument = "KV7140", .temperature_c = std::nan("")}, "The temperature is not a finite number."},
        {{.instrument = "KV7140", .temperature_c = -HUGE_VAL}, "The temperature is not a finite number."},
        {{.instrument = "KV7140", .frequencies_hz = {1000, std::nan("")}},
         "The test frequency is not a finite number."},
        {{.instrument = "KV7140", .functions = {"DC Voltage"}, .frequencies_hz = {HUGE_VAL}},
         "The test frequency is not a finite number."},
    };
    for (const auto& [request, message] : refused)
        EXPECT_EQ(message_of([&] { make_test_plan(request, kMaxWorksheetRows); }), message);
}

// "DC Voltage 4 V 2", "AC Voltage 4 V 2 at 1000": each point as a row of the plan shows it.
std::vector<std::string> rows_of(const TestPlan& plan) {
    std::vector<std::string> rows;
    for (const PlanPoint& point : plan.points) {
        // Leaves out " at " for points without a frequency, so that DC rows read without a
        // dangling word.
        rows.push_back(point.function + " " + point.range + " " + point.reference +
                       (point.frequency.empty() ? "" : " at " + point.frequency));
    }
    return rows;
}

TEST(TestPlan, EachFunctionTakesItsOwnSettingsElseTheRequests) {
    using Rows = std::vector<std::string>;
    // Without a functions list, just the functions named in function_settings are planned; with
    // one, the functions that have settings of their own are added after it. An empty percents
    // list means no points, which is why Capacitance has no rows, whereas an empty list of ranges
    // or frequencies brings back the defaults. In the last case the later range of 4 V replaces 40
    // V but the earlier 10 % stays, giving 0.4.
    const std::vector<std::pair<PlanRequest, Rows>> cases = {
        // The request's range applies to every function that has it...
        {{.instrument = "KV7140",
          .functions = {"DC Voltage", "AC Voltage"},
          .ranges = {"40 V"},
          .percents = {50}},
         {"DC Voltage 40 V 20", "AC Voltage 40 V 20 at 1000"}},
        // ...a function's own ranges to it alone; the other takes every range.
        {{.instrument = "KV7140",
          .function_settings = {{.function = "dc voltage", .ranges = std::vector<std::string>{"40V"}},
                                {.function = "Capacitance", .percents = std::vector<double>{}}},
          .percents = {50}},
         {"DC Voltage 40 V 20"}},
        {{.instrument = "KV7140",
          .function_settings = {{.function = "DC Voltage", .ranges = std::vector<std::string>{"4 V"}},
                                {.function = "AC Voltage",
                                 .ranges = std::vector<std::string>{"400 mV", "4 V"},
                                 .percents = std::vector<double>{10, 90},
                                 .frequencies_hz = std::vector<double>{60}}},
          .percents = {50},
          .negative = true},
         {"DC Voltage 4 V 2", "DC Voltage 4 V -2", "AC Voltage 400 mV 40 at 60",
          "AC Voltage 400 mV 360 at 60", "AC Voltage 4 V 0.4 at 60", "AC Voltage 4 V 3.6 at 60"}},
        // A function's own negative choice and frequencies; an empty list of its own is every range, or
        // each range's usual frequency.
        {{.instrument = "KV7140",
          .functions = {"AC Current"},
          .function_settings =
              {{.function = "DC Voltage", .ranges = std::vector<std::string>{"4 V"}, .negative = false},
               {.function = "AC Current",
                .ranges = std::vector<std::string>{},
                .frequencies_hz = std::vector<double>{}}},
          .ranges = {"10 A"},
          .percents = {50},
          .negative = true,
          .frequencies_hz = {400}},
         {"AC Current 20 mA 10 at 200", "AC Current 200 mA 100 at 200", "AC Current 2 A 1 at 200",
          "AC Current 10 A 5 at 200", "DC Voltage 4 V 2"}},
        // Named twice: the later settings take the place of the earlier, the rest stay.
        {{.instrument = "KV7140",
          .function_settings = {{.function = "DC Voltage",
                                 .ranges = std::vector<std::string>{"40 V"},
                                 .percents = std::vector<double>{10}},
                                {.function = "dc voltage", .ranges = std::vector<std::string>{"4 V"}}}},
         {"DC Voltage 4 V 0.4"}},
    };
    for (const auto& [request, rows] : cases) {
        const TestPlan plan = make_test_plan(request, kMaxWorksheetRows);
        EXPECT_EQ(rows_of(plan), rows);
        // Counting has to apply the same rules as building, down to settings that override the
        // request's, or the size check made before building would judge the wrong number.
        EXPECT_EQ(count_test_plan_points(request), rows.size());
    }

    // An error in a function's own settings starts with the function and the list at fault, as in
    // "AC Voltage, ranges:", while one in the request's lists has no such prefix. In the last
    // request 40 V would suit DC Voltage, but that function has its own ranges, so only Diode Test
    // is asked.
    const std::vector<std::pair<PlanRequest, std::string>> refused = {
        {{.instrument = "KV7140",
          .function_settings = {{.function = "AC Voltage",
                                 .ranges = std::vector<std::string>{"400 mV", "5 V"}}}},
         "AC Voltage, ranges: Unknown range '5 V' for AC Voltage. Available ranges: 400 mV, 4 V, 40 V, 400 "
         "V, "
         "750 V."},
        {{.instrument = "KV7140",
          .function_settings = {{.function = "DC Voltage", .percents = std::vector<double>{50, 150}}}},
         "DC Voltage, percentages: The test point 150% is outside 0% to 100% of the range."},
        {{.instrument = "KV7140",
          .function_settings = {{.function = "AC Current",
                                 .frequencies_hz = std::vector<double>{std::nan("")}}}},
         "AC Current, frequencies: The test frequency is not a finite number."},
        {{.instrument = "KV7140", .function_settings = {{.function = "Ohms"}}},
         "Unknown function 'Ohms' for Norvik KV7140. Available functions: DC Voltage, Resistance (2/4-wire), "
         "DC Current, Continuity, Diode Test, AC Voltage, AC Current, Frequency Counter, Capacitance."},
        // The request's range is checked against the functions that take it, not those with their own.
        {{.instrument = "KV7140",
          .functions = {"Diode Test"},
          .function_settings = {{.function = "DC Voltage", .ranges = std::vector<std::string>{"4 V"}}},
          .ranges = {"40 V"}},
         "Unknown range '40 V' for Diode Test. Available ranges: 5 V."},
    };
    // Only the count is taken here: a bad request must already be refused at that stage, before a
    // point is built.
    for (const auto& [request, message] : refused)
        EXPECT_EQ(message_of([&] { count_test_plan_points(request); }), message);
}

TEST(TestPlan, CountsItsPointsBeforeBuildingThemAndRefusesTooMany) {
    // The third request includes 5 Hz and 1 MHz, which the 10 A range skips, so the count has to
    // leave out skipped frequencies too. The last one has no points at all.
    const std::vector<PlanRequest> requests = {
        {.instrument = "KV7140"},
        {.instrument = "qmx400", .percents = {0, 50}, .negative = true},
        {.instrument = "KV7140", .percents = {10, 90}, .frequencies_hz = {5, 60, 1000, 1e6}},
        {.instrument = "QMX300", .functions = {"frequency counter"}},
    };
    for (const PlanRequest& request : requests) {
        const std::size_t count = count_test_plan_points(request);
        // The limit is inclusive: a plan with exactly as many points as allowed is built, and one
        // fewer allowed is refused with both numbers in the exception.
        EXPECT_EQ(make_test_plan(request, count).points.size(), count) << request.instrument;
        // With no points there is no smaller limit to try: count - 1 on an unsigned zero would
        // wrap to the largest value, and nothing would be refused.
        if (count == 0) continue;
        try {
            make_test_plan(request, count - 1);
            ADD_FAILURE() << "no refusal for " << request.instrument;
        } catch (const PlanTooLargeError& refusal) {
            EXPECT_EQ(refusal.points(), count);
            EXPECT_EQ(refusal.max_points(), count - 1);
        }
    }

    // 1,000 percentages at 200 frequencies: refused at once, with the count, where building them took
    // minutes and gigabytes. The limit here is a worksheet's rows.
    PlanRequest huge{.instrument = "KV7140", .functions = {"AC Voltage"}, .ranges = {"4 V"}};
    // A new request already holds the default percentages, which would otherwise be counted on top
    // of the thousand added here, running from 0 to 99.9.
    huge.percents.clear();
    for (int i = 0; i < 1000; ++i) huge.percents.push_back(i / 10.0);
    for (int i = 0; i < 200; ++i) huge.frequencies_hz.push_back(100.0 + i);
    // One range × 1,000 percentages × 200 frequencies. The frequencies, 100 to 299 Hz, are all
    // ones the range accepts, so none is skipped and the product is exact.
    EXPECT_EQ(count_test_plan_points(huge), 200'000u);
    EXPECT_EQ(message_of([&] { make_test_plan(huge, kMaxWorksheetRows); }),
              "The plan has 200000 points, more than the 100000 a worksheet has room for; choose fewer "
              "functions, ranges, percentages or frequencies.");
    // Half the frequencies bring the plan to exactly 100,000 points, the worksheet's limit, which
    // must still be accepted.
    huge.frequencies_hz.resize(100);
    EXPECT_EQ(make_test_plan(huge, kMaxWorksheetRows).points.size(), 100'000u);
}

TEST(TestPlan, NumbersFarFromOneKeepASensibleLength) {
    // Plain digits are kept at 1e-30 and at 1e29, and the exponent form takes over at 1e30. The
    // exponent counts from the first digit, so 125 × 10^38 is written as 1.25e+40.
    EXPECT_EQ(compact_text(Decimal{false, "4", -322}), "4e-322");
    EXPECT_EQ(compact_text(Decimal{true, "125", 38}), "-1.25e+40");
    EXPECT_EQ(compact_text(Decimal{false, "1", -30}), "0.000000000000000000000000000001");
    EXPECT_EQ(compact_text(Decimal{false, "1", 29}), "100000000000000000000000000000");
    EXPECT_EQ(compact_text(Decimal{false, "1", 30}), "1e+30");
    EXPECT_EQ(compact_text(Decimal{false, "36", -1}), "3.6");

    // 1e-320 % of 4 V, and a frequency of 1e-320 Hz in the note that skips it.
    const TestPlan plan = make_test_plan(
        {.instrument = "KV7140", .ranges = {"4 V"}, .percents = {1e-320}, .frequencies_hz = {1e-320, 1000}},
        kMaxWorksheetRows);
    // Stops the test when the plan is empty, because the loop below would then pass without
    // comparing anything.
    ASSERT_FALSE(plan.points.empty());
    for (const PlanPoint& point : plan.points) {
        // 4 × 1e-320 / 100 is 4e-322, which a double holds only as a subnormal number. The text
        // has to survive being typed back in, so the next check parses it to the same value.
        EXPECT_EQ(point.reference, "4e-322") << point.function;
        EXPECT_EQ(parse_number(point.reference, "reference"), 4e-322);
    }
    // The 4 V range belongs to DC Voltage and AC Voltage, and only the second uses frequencies, so
    // the tiny frequency is noted once.
    ASSERT_EQ(plan.notes.size(), 1u);
    EXPECT_TRUE(plan.notes[0].starts_with("1e-320 Hz is skipped on the 4 V range of AC Voltage"))
        << plan.notes[0];
}

// One displayed step beyond a printed limit: the last printed digit moved by one, outward.
std::string step_outward(const std::string& text, int direction) {
    // Works on the digits as a whole number to avoid binary rounding: "39.987" stepped by -1
    // becomes 39987, then 39986, then "39.986". The sign is set aside and put back at the end.
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    std::string digits = text;
    if (point != std::string::npos) digits.erase(point, 1);
    const std::int64_t count = std::stoll(digits) + direction;
    std::string result = std::to_string(count < 0 ? -count : count);
    // Restores the zeros lost in the conversion to a number, so that a digit is left before the
    // point: "-0.001" stepped by +1 gives 0, which is filled to "0000" and printed as "0.000".
    if (static_cast<int>(result.size()) <= decimals) result.insert(0, decimals + 1 - result.size(), '0');
    if (decimals > 0) result.insert(result.size() - decimals, ".");
    return (count < 0 ? "-" : "") + result;
}

// The verdict for a typed reading as the window gives it; a reading the engine refuses fails.
bool window_passes(const TestPlan& plan, const PlanPoint& point, const std::string& reading) {
    const Selection selection{plan.instrument, point.function, point.range, point.unit};
    // Passes the texts just as the plan prints them, with the plan's own temperature and the
    // point's frequency, so the check covers the parsing as well as the limits.
    const TypedValues values{.reference = point.reference,
                             .reading = reading,
                             .temperature = plan.temperature,
                             .frequency = point.frequency};
    try {
        return verify_measurement(selection, values).passed.value();
    } catch (const InvalidValueError& refusal) {
        // One step above a limit at full scale is not judged but refused as outside the range,
        // which counts as not passing. A refusal for another reason would hide a real fault behind
        // the expected false, so it is reported as a test failure.
        EXPECT_NE(std::string(refusal.what()).find("reading exceeds the selected range"), std::string::npos)
            << refusal.what();
        return false;
    }
}

// Every printed limit of every point of every instrument, typed back into the window's verification,
// passes, and one displayed step beyond it fails: the plain plan, the ends of each range, below zero,
// and AC at the frequencies where the low-level rule applies.
TEST(TestPlan, PrintedLimitsRoundTripThroughTheWindowsVerification) {
    std::size_t checked = 0;
    std::size_t split = 0;
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        // The second request gathers the edges: percentages just below, at and just above 20, both
        // ends of the range, negative points, and 41.5 °C, which lies outside the 18-28 °C
        // interval of KV7140 and so brings in its temperature coefficient.
        const std::vector<PlanRequest> requests = {
            {.instrument = key},
            {.instrument = key,
             .percents = {0, 19.9, 20, 20.5, 100},
             .negative = true,
             .frequencies_hz = {20, 1000, 30000, 60000},
             .temperature_c = 41.5},
        };
        for (const PlanRequest& request : requests) {
            const TestPlan plan = make_test_plan(request, kMaxWorksheetRows);
            for (const PlanPoint& point : plan.points) {
                SCOPED_TRACE(key + " " + point.function + " " + point.range + " " + point.reference + " " +
                             point.unit + " at " + point.frequency + " Hz: " + point.reading_minimum +
                             " to " + point.reading_maximum);
                // Each point must have limits to print. An empty text would otherwise make the
                // number conversion in step_outward() throw and hide which point was at fault.
                ASSERT_FALSE(point.reading_minimum.empty());
                EXPECT_TRUE(window_passes(plan, point, point.reading_minimum));
                EXPECT_TRUE(window_passes(plan, point, point.reading_maximum));
                // Outward means down for the minimum and up for the maximum, also for negative
                // references, since the minimum is the lower number there too. These two checks
                // catch limits printed too tight, while the two above catch limits printed too
                // wide.
                EXPECT_FALSE(window_passes(plan, point, step_outward(point.reading_minimum, -1)));
                EXPECT_FALSE(window_passes(plan, point, step_outward(point.reading_maximum, +1)));
                ++checked;
                // Adds one for a point whose limits carry a split warning, and nothing when it has
                // no limits or no warning.
                split += point.limits && point.limits->split_warning;
            }
        }
    }
    // Guards against a loop that checked little or nothing: if plans came back nearly empty, the
    // expectations inside would pass unnoticed.
    EXPECT_GT(checked, 1000U);
    EXPECT_GT(split, 0U);  // 20.5 % at 30 kHz and 60 kHz lies above a gap
}

}  // namespace
}  // namespace dmm
