#include "planning/reading_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "calculator/calculator.h"
#include "conformity/conformity.h"
#include "planning/guarded_acceptance.h"
#include "tests/registered_instruments.h"
#include "tests/test_support.h"

namespace dmm {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One engine call, as the user would make it, for every reading and reference of a case.
struct Conditions {
    std::string instrument;
    std::string function;
    std::string range;
    const RangeSpecification* record;
    std::optional<double> frequency_hz;
    double temperature_c;
    bool crest_factor;

    std::string describe(double reference) const {
        std::ostringstream text;
        text.precision(17);
        text << instrument << " " << function << " " << range << " reference " << reference << " at "
             << temperature_c << " °C";
        if (frequency_hz) text << ", " << *frequency_hz << " Hz";
        if (crest_factor) text << ", crest factor";
        return text.str();
    }

    std::optional<ReadingLimits> limits(double reference, const AcceptanceHalfWidth& acceptance = {}) const {
        return calculate_reading_limits(reference, temperature_c, *record, range, frequency_hz, crest_factor,
                                        instrument, acceptance);
    }

    // Whether the engine takes the reading at all: inside the range, or the counter's interval.
    bool valid(double reading) const {
        if (record->range_value) return std::abs(reading) <= *record->range_value;
        return *record->frequency_min_hz <= reading && reading <= *record->frequency_max_hz;
    }

    // The engine's verdict; a reading the engine refuses passes nothing.
    bool passes(double reference, double reading) const {
        if (!valid(reading)) return false;
        return calculate_accuracy(reference, reading, temperature_c, *record, range, frequency_hz,
                                  crest_factor, instrument)
            .passed.value();
    }

    // The binary decision of assess_conformity on the engine's result for the reading.
    bool conforms(double reference, double reading, const UncertaintyInput& uncertainty,
                  const DecisionRule& rule) const {
        if (!valid(reading)) return false;
        const AccuracyResult result = calculate_accuracy(reference, reading, temperature_c, *record, range,
                                                         frequency_hz, crest_factor, instrument);
        return assess_conformity(result, reading, reference, uncertainty, rule).decision == Decision::pass;
    }

    // The guarded verdict with half-width h(a), from the engine's total error and nothing of the solver.
    bool passes_guarded(double reference, double reading, const AcceptanceHalfWidth& acceptance) const {
        if (!valid(reading)) return false;
        const double total = calculate_accuracy(std::nullopt, reading, temperature_c, *record, range,
                                                frequency_hz, crest_factor, instrument)
                                 .total_error;
        const double half_width = acceptance(total);
        return reading - half_width <= reference && reference <= reading + half_width;
    }
};

double below(double value) { return std::nextafter(value, -kInfinity); }
double above(double value) { return std::nextafter(value, kInfinity); }

// Every range of every instrument, each AC band valid for the range (at its centre), inside and on
// both sides outside the reference-temperature interval, on AC once with the crest factor.
std::vector<Conditions> every_range_condition() {
    std::vector<Conditions> all;
    for (const auto& [instrument, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            for (const auto& [label, record] : ranges) {
                std::vector<std::optional<double>> frequencies = {std::nullopt};
                if (record.frequency_bands) {
                    frequencies.clear();
                    for (const FrequencyBand& band : *record.frequency_bands) {
                        const auto& excluded = band.excluded_ranges.value_or(std::vector<std::string>{});
                        if (std::find(excluded.begin(), excluded.end(), label) != excluded.end()) continue;
                        frequencies.push_back((band.frequency_min_hz + band.frequency_max_hz) / 2);
                    }
                }
                for (const auto& frequency : frequencies) {
                    for (const double temperature : {23.0, 4.0, 41.5}) {
                        const bool crest_factor = record.frequency_bands && temperature == 4.0;
                        all.push_back(
                            {instrument, function, label, &record, frequency, temperature, crest_factor});
                    }
                }
            }
        }
    }
    return all;
}

// Near zero, small, on and around the low-level threshold (20 % of the range), mid and near full scale,
// and the same below zero; the counter at the ends and inside of its interval.
std::vector<double> references_for(const RangeSpecification& record) {
    if (!record.range_value) {
        const double low = *record.frequency_min_hz;
        const double high = *record.frequency_max_hz;
        return {low, low * 1.5, 1000.0, high / 3, high};
    }
    const double full = *record.range_value;
    const double threshold = full * 0.2;
    std::vector<double> references = {0.0,
                                      full * 1e-9,
                                      full * 0.001,
                                      full * 0.1,
                                      threshold,
                                      below(threshold),
                                      above(threshold),
                                      threshold * 1.004,
                                      threshold * 1.02,
                                      threshold * 0.99,
                                      full * 0.5,
                                      full * 0.9,
                                      full * 0.9995,
                                      full};
    const std::size_t positive = references.size();
    for (std::size_t i = 1; i < positive; ++i) references.push_back(-references[i]);
    return references;
}

// What a case breaks of the limits' promise, as text; empty when it keeps it. The texts are built only
// for a broken promise, so the sweep stays quick.
class Findings {
  public:
    void expect(bool holds, const char* what, double value = kNaN) {
        if (holds) return;
        std::ostringstream text;
        text.precision(17);
        text << what;
        if (!std::isnan(value)) text << " " << value;
        text << "; ";
        text_ += text.str();
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The property the limits promise: the engine passes at each limit and fails one unit in the last place
// beyond it, the reference lies between them, readings between them pass, and readings beyond them
// fail, except closer to zero past a gap when the limits say so.
std::string check_limits(const Conditions& conditions, double reference) {
    Findings findings;
    const std::optional<ReadingLimits> limits = conditions.limits(reference);
    if (!limits) return "no limits";
    const double minimum = limits->minimum;
    const double maximum = limits->maximum;
    findings.expect(minimum <= reference && reference <= maximum, "reference outside", minimum);
    findings.expect(conditions.passes(reference, minimum), "fails at the minimum", minimum);
    findings.expect(conditions.passes(reference, maximum), "fails at the maximum", maximum);
    findings.expect(!conditions.passes(reference, below(minimum)), "passes below the minimum", minimum);
    findings.expect(!conditions.passes(reference, above(maximum)), "passes above the maximum", maximum);
    const double middle = minimum + 0.5 * (maximum - minimum);
    findings.expect(conditions.passes(reference, middle), "fails inside", middle);
    const double span = maximum - minimum;
    const bool gap_below = limits->split_warning && minimum > 0;
    const bool gap_above = limits->split_warning && maximum < 0;
    for (const double outside : {0.01, 2.0}) {
        const double lower = minimum - outside * span;
        const double upper = maximum + outside * span;
        findings.expect(gap_below || !conditions.passes(reference, lower), "passes below", lower);
        findings.expect(gap_above || !conditions.passes(reference, upper), "passes above", upper);
    }
    // Stated as h(a) = a, the acceptance gives the same limits to the bit.
    findings.expect(conditions.limits(reference, [](double total) { return total; }) == limits,
                    "explicit h(a) = a differs");
    return findings.text();
}

TEST(ReadingLimits, EngineTurnsAtEachLimitOnEveryRange) {
    std::size_t checked = 0;
    std::size_t split = 0;
    for (const Conditions& conditions : every_range_condition()) {
        for (const double reference : references_for(*conditions.record)) {
            const std::string findings = check_limits(conditions, reference);
            EXPECT_EQ(findings, "") << conditions.describe(reference);
            const auto limits = conditions.limits(reference);
            split += limits && limits->split_warning;
            ++checked;
        }
    }
    EXPECT_GT(split, 0U);  // the sweep reaches the gap of the low-level rule
    EXPECT_GT(checked, 1000U);
}

// A guarded acceptance narrows the limits, and the guarded verdict turns at them exactly: with a guard
// band proportional to the tolerance and with one fixed from the tolerance at the reference.
TEST(ReadingLimits, GuardedAcceptanceTurnsAtEachLimit) {
    for (const Conditions& conditions : every_range_condition()) {
        if (conditions.temperature_c != 41.5) continue;
        for (const double reference : references_for(*conditions.record)) {
            const double tolerance_at_reference =
                calculate_accuracy(std::nullopt, reference, conditions.temperature_c, *conditions.record,
                                   conditions.range, conditions.frequency_hz, conditions.crest_factor,
                                   conditions.instrument)
                    .total_error;
            const double guard = 0.3 * tolerance_at_reference;
            const std::vector<AcceptanceHalfWidth> acceptances = {
                [](double total) { return 0.8 * total; },
                [guard](double total) { return total - guard; },
            };
            const std::optional<ReadingLimits> simple = conditions.limits(reference);
            Findings findings;
            for (const AcceptanceHalfWidth& acceptance : acceptances) {
                const std::optional<ReadingLimits> limits = conditions.limits(reference, acceptance);
                findings.expect(limits.has_value(), "no limits");
                if (!limits) continue;
                const double minimum = limits->minimum;
                const double maximum = limits->maximum;
                findings.expect(conditions.passes_guarded(reference, minimum, acceptance), "fails at",
                                minimum);
                findings.expect(conditions.passes_guarded(reference, maximum, acceptance), "fails at",
                                maximum);
                findings.expect(!conditions.passes_guarded(reference, below(minimum), acceptance),
                                "passes below", minimum);
                findings.expect(!conditions.passes_guarded(reference, above(maximum), acceptance),
                                "passes above", maximum);
                findings.expect(simple->minimum <= minimum && maximum <= simple->maximum,
                                "wider than simple");
            }
            EXPECT_EQ(findings.text(), "") << conditions.describe(reference);
        }
    }
}

// Under each decision rule the guarded limits are where assess_conformity's binary decision turns, at
// test uncertainty ratios from below 2:1 to 10:1, on DC, AC at and above the low-level threshold, and
// ranges of other units.
TEST(ReadingLimits, DecisionRulesTurnWhereConformityDecides) {
    const auto& profiles = INSTRUMENT_PROFILES;
    const std::vector<Conditions> ranges = {
        {"KV7140", "DC Voltage", "4 V", &profiles.at("KV7140").all_specifications.at("DC Voltage").at("4 V"),
         std::nullopt, 23.0, false},
        {"KV7140", "AC Voltage", "4 V", &profiles.at("KV7140").all_specifications.at("AC Voltage").at("4 V"),
         30000.0, 23.0, false},
        {"QMX400", "Resistance (2/4-wire)", "20 kΩ",
         &profiles.at("QMX400").all_specifications.at("Resistance (2/4-wire)").at("20 kΩ"), std::nullopt,
         35.0, false},
        {"QMX300", "AC Current", "2 A", &profiles.at("QMX300").all_specifications.at("AC Current").at("2 A"),
         1000.0, 23.0, true},
    };
    std::size_t without_zone = 0;
    for (const Conditions& conditions : ranges) {
        const double full_scale = *conditions.record->range_value;
        for (const double fraction : {0.1, 0.21, 0.5, 0.9}) {
            const double reference = fraction * full_scale;
            const double tolerance =
                calculate_accuracy(std::nullopt, reference, conditions.temperature_c, *conditions.record,
                                   conditions.range, conditions.frequency_hz, conditions.crest_factor,
                                   conditions.instrument)
                    .total_error;
            for (const double tur : {1.02, 1.7, 3.0, 10.0}) {
                const double u = tolerance / (2 * tur);
                const UncertaintyInput uncertainty{
                    .reference_uncertainty = 2 * u, .coverage_factor = 2.0, .resolution = {}};
                for (const char* rule_text : {"simple", "guard", "guard:0.5", "rss", "dobbert", "risk:2"}) {
                    const DecisionRule rule = parse_decision_rule(rule_text);
                    const std::optional<ReadingLimits> limits = conditions.limits(
                        reference, decision_rule_acceptance(rule, standard_uncertainty(uncertainty)));
                    Findings findings;
                    if (!limits) {
                        findings.expect(!conditions.conforms(reference, reference, uncertainty, rule),
                                        "no limits, yet the reference itself conforms");
                        ++without_zone;
                    } else {
                        const double minimum = limits->minimum;
                        const double maximum = limits->maximum;
                        findings.expect(conditions.conforms(reference, minimum, uncertainty, rule),
                                        "fails at", minimum);
                        findings.expect(conditions.conforms(reference, maximum, uncertainty, rule),
                                        "fails at", maximum);
                        findings.expect(!conditions.conforms(reference, below(minimum), uncertainty, rule),
                                        "passes below", minimum);
                        findings.expect(!conditions.conforms(reference, above(maximum), uncertainty, rule),
                                        "passes above", maximum);
                    }
                    EXPECT_EQ(findings.text(), "")
                        << conditions.describe(reference) << ", " << rule_text << ", TUR " << tur;
                }
            }
        }
    }
    EXPECT_GT(without_zone, 0U);  // risk:2 at TUR 1.02 leaves none
}

// The limits are the solutions of r ∓ (0.015 % of r + 0.002 % of 4 V) = reference, to rounding.
TEST(ReadingLimits, SolveTheTolerancesLine) {
    const Conditions four_volts{
        "KV7140",     "DC Voltage",
        "4 V",        &INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V"),
        std::nullopt, 23.0,
        false};
    const auto limits = four_volts.limits(1.00025);
    ASSERT_TRUE(limits.has_value());
    EXPECT_NEAR(limits->maximum, (1.00025 + 0.00008) / (1 - 0.00015), 1e-15);
    EXPECT_NEAR(limits->minimum, (1.00025 - 0.00008) / (1 + 0.00015), 1e-15);
    EXPECT_EQ(limits->split_warning, std::nullopt);

    // Negative reference: |r| grows downward, so the slopes swap.
    const auto negative = four_volts.limits(-1.00025);
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(negative->minimum, -limits->maximum);
    EXPECT_EQ(negative->maximum, -limits->minimum);

    // Full scale: no reading above the range passes, so the maximum is the range value itself.
    EXPECT_EQ(four_volts.limits(4.0)->maximum, 4.0);
    EXPECT_EQ(four_volts.limits(-4.0)->minimum, -4.0);

    // The counter: 0.01 % of the reading and nothing of a range.
    const Conditions counter{"KV7140",
                             "Frequency Counter",
                             "AC Voltage - all ranges",
                             &INSTRUMENT_PROFILES.at("KV7140")
                                  .all_specifications.at("Frequency Counter")
                                  .at("AC Voltage - all ranges"),
                             std::nullopt,
                             23.0,
                             false};
    const auto frequency = counter.limits(1000.0);
    ASSERT_TRUE(frequency.has_value());
    EXPECT_NEAR(frequency->minimum, 1000.0 / 1.0001, 1e-10);
    EXPECT_NEAR(frequency->maximum, 1000.0 / 0.9999, 1e-10);
    EXPECT_EQ(counter.limits(5.0)->minimum, 5.0);
}

// 4 V AC at 30 kHz: 1 % of reading plus 0.05 % of range, or 0.4 % of range at readings at or below
// 0.8 V. For the reference 0.82 V the readings from 0.8099 V pass under the small tolerance, and below a
// gap the readings from 0.796 V up to 0.8 V pass under the large one.
TEST(ReadingLimits, LowLevelRuleLeavesAGap) {
    const Conditions ac{
        "KV7140", "AC Voltage",
        "4 V",    &INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("AC Voltage").at("4 V"),
        30000.0,  23.0,
        false};
    const auto limits = ac.limits(0.82);
    ASSERT_TRUE(limits.has_value());
    EXPECT_NEAR(limits->minimum, (0.82 - 0.002) / 1.01, 1e-15);
    EXPECT_NEAR(limits->maximum, (0.82 + 0.002) / 0.99, 1e-15);
    EXPECT_EQ(limits->split_warning,
              "The passing readings are not one interval: beyond a gap, readings closer to zero, at or below "
              "20% of the range, also pass under the low-level AC range contribution.");
    EXPECT_TRUE(ac.passes(0.82, 0.8));
    EXPECT_TRUE(ac.passes(0.82, 0.797));
    EXPECT_FALSE(ac.passes(0.82, 0.805));
    EXPECT_FALSE(ac.passes(0.82, 0.8099));
    EXPECT_TRUE(ac.passes(0.82, 0.81));

    // The mirror image below zero.
    const auto negative = ac.limits(-0.82);
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(negative->minimum, -limits->maximum);
    EXPECT_EQ(negative->maximum, -limits->minimum);
    EXPECT_EQ(negative->split_warning, limits->split_warning);

    // Just above the threshold the two stretches still touch: one interval across 0.8 V.
    const auto joined = ac.limits(0.805);
    ASSERT_TRUE(joined.has_value());
    EXPECT_LT(joined->minimum, 0.8);
    EXPECT_GT(joined->maximum, 0.805);
    EXPECT_EQ(joined->split_warning, std::nullopt);

    // Below the threshold the tolerance drops above 0.8 V: the limit stops at the threshold itself.
    const auto inner = ac.limits(0.79);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->maximum, 0.8);
    EXPECT_EQ(inner->split_warning, std::nullopt);
}

TEST(ReadingLimits, NoReadingPasses) {
    const RangeSpecification& four_volts =
        INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V");
    for (const double reference : {4.000001, -4.000001, kInfinity, kNaN}) {
        EXPECT_EQ(calculate_reading_limits(reference, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140"),
                  std::nullopt)
            << reference;
    }
    const RangeSpecification& counter = INSTRUMENT_PROFILES.at("KV7140")
                                            .all_specifications.at("Frequency Counter")
                                            .at("AC Voltage - all ranges");
    EXPECT_EQ(calculate_reading_limits(4.9, 23.0, counter, "AC Voltage - all ranges", std::nullopt, false,
                                       "KV7140"),
              std::nullopt);
    // A guard band wider than every tolerance on the range leaves nothing to accept.
    EXPECT_EQ(calculate_reading_limits(1.0, 23.0, four_volts, "4 V", std::nullopt, false, "KV7140",
                                       [](double total) { return total - 0.01; }),
              std::nullopt);
}

TEST(ReadingLimits, RefusesWhatTheEngineRefusesForEveryReading) {
    const auto& kv7140 = INSTRUMENT_PROFILES.at("KV7140").all_specifications;
    const RangeSpecification& dc = kv7140.at("DC Voltage").at("4 V");
    const RangeSpecification& ac = kv7140.at("AC Current").at("10 A");
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { calculate_reading_limits(1.0, 23.0, dc, "4 V", std::nullopt, false, "XYZ"); },
         "Unknown instrument 'XYZ'. Available instruments: " + registered_instruments() + "."},
        {[&] { calculate_reading_limits(1.0, 56.0, dc, "4 V", std::nullopt, false, "KV7140"); },
         "The temperature is outside the Norvik KV7140 operating interval of 0 °C to 55 °C."},
        {[&] { calculate_reading_limits(1.0, 23.0, dc, "4 V", std::nullopt, true, "KV7140"); },
         "Crest-factor uncertainty is available only for AC measurements."},
        {[&] { calculate_reading_limits(1.0, 23.0, ac, "10 A", std::nullopt, false, "KV7140"); },
         "Frequency is required for AC measurements."},
        {[&] { calculate_reading_limits(1.0, 23.0, ac, "10 A", 7000.0, false, "KV7140"); },
         "The frequency band 5 kHz - 10 kHz is not valid for the 10 A range."},
        {[&] { calculate_reading_limits(1.0, 23.0, ac, "10 A", 19.0, false, "KV7140"); },
         "The entered frequency is outside the supported interval of 20 Hz to 10000 Hz."},
    };
    for (const auto& [action, message] : cases) EXPECT_EQ(message_of(action), message);
}

}  // namespace
}  // namespace dmm
