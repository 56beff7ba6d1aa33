// The conformity record of one engine result: the decision under each rule and statement, the
// quantities it reports and the warnings it gives.

#include "conformity/conformity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "calculator/calculator.h"
#include "tests/test_support.h"

namespace dmm {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const RangeSpecification& four_volts() {
    return INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V");
}

AccuracyResult four_volt_result(std::optional<double> reference, double reading = 1.5) {
    return calculate_accuracy(reference, reading, 23.0, four_volts(), "4 V", std::nullopt, false, "KV7140");
}

UncertaintyInput expanded(double reference_uncertainty) {
    return {
        .reference_uncertainty = reference_uncertainty, .coverage_factor = 2.0, .resolution = std::nullopt};
}

// KV7140, 4 V range, reading 1.5 V: a = 305 µV; U_ref = 40 µV (k = 2): u = 20 µV, TUR 7.625.
TEST(ConformityRecord, WorkedExample) {
    const double reference = 1.50028;  // e = −280 µV
    const AccuracyResult result = four_volt_result(reference);
    ASSERT_EQ(result.total_error, 0.000305);

    const std::vector<std::tuple<std::string, double, Decision, Decision>> cases = {
        // rule, acceptance limit a − w, binary, non-binary
        {"simple", 0.000305, Decision::pass, Decision::pass},
        {"dobbert", 0.000305, Decision::pass, Decision::pass},
        {"rss", 0.000305 * std::sqrt(1 - 1 / (7.625 * 7.625)), Decision::pass, Decision::pass},
        {"guard", 0.000265, Decision::fail, Decision::conditional_pass},
        // Φ⁻¹(0.98) = 2.0537489106318225 standard deviations inside the tolerance.
        {"risk:2", 0.000305 - 20e-6 * 2.0537489106318225, Decision::fail, Decision::conditional_pass},
    };
    for (const auto& [text, limit, binary, non_binary] : cases) {
        SCOPED_TRACE(text);
        const DecisionRule rule = parse_decision_rule(text);
        const ConformityRecord record = assess_conformity(result, 1.5, reference, expanded(40e-6), rule);
        EXPECT_DOUBLE_EQ(record.standard_uncertainty, 20e-6);
        EXPECT_DOUBLE_EQ(record.expanded_uncertainty, 40e-6);
        EXPECT_DOUBLE_EQ(record.tur, 7.625);
        EXPECT_NEAR(record.tur, 7.625, 1e-12);
        EXPECT_NEAR(0.000305 - record.guard_band, limit, 1e-18);
        EXPECT_NEAR(*record.acceptance_minimum, 1.5 - limit, 1e-15);
        EXPECT_NEAR(*record.acceptance_maximum, 1.5 + limit, 1e-15);
        // p_c = Φ(1.25) − Φ(−29.25): the reference is 25 µV = 1.25 u inside the tolerance.
        EXPECT_NEAR(*record.conformance_probability, 0.8943502263331446, 1e-9);
        EXPECT_EQ(record.decision, binary);
        if (binary == Decision::pass) {
            EXPECT_NEAR(*record.false_accept_risk, 0.10564977366685535, 1e-9);
            EXPECT_FALSE(record.false_reject_risk);
        } else {
            EXPECT_NEAR(*record.false_reject_risk, 0.8943502263331446, 1e-9);
            EXPECT_FALSE(record.false_accept_risk);
        }
        EXPECT_FALSE(record.global_false_accept_risk || record.global_false_reject_risk);
        EXPECT_TRUE(record.warnings.empty());

        const ConformityRecord statement =
            assess_conformity(result, 1.5, reference, expanded(40e-6), rule, Statement::non_binary);
        EXPECT_EQ(statement.decision, non_binary);
        // A CONDITIONAL PASS accepts the meter, so its risk is the false-accept risk.
        EXPECT_NEAR(*statement.false_accept_risk, 0.10564977366685535, 1e-9);
    }
}

TEST(ConformityRecord, AccuracyOnly) {
    const AccuracyResult result = four_volt_result(std::nullopt);
    const ConformityRecord record =
        assess_conformity(result, 1.5, std::nullopt, expanded(40e-6), {DecisionRuleKind::guard, 1.0},
                          Statement::non_binary, in_tolerance_prior(0.95));
    EXPECT_DOUBLE_EQ(record.tur, 7.625);
    EXPECT_DOUBLE_EQ(record.guard_band, 40e-6);
    EXPECT_EQ(record.acceptance_minimum, 1.5 - (0.000305 - 40e-6));
    EXPECT_EQ(record.acceptance_maximum, 1.5 + (0.000305 - 40e-6));
    EXPECT_FALSE(record.conformance_probability || record.false_accept_risk || record.false_reject_risk ||
                 record.decision);
    // The global risks describe the process, not the row: they need no reference.
    ASSERT_TRUE(record.global_false_accept_risk && record.global_false_reject_risk);
    const GlobalRisks expected = global_risks(in_tolerance_prior(0.95), 0.000305, 0.000265, 20e-6);
    EXPECT_EQ(*record.global_false_accept_risk, expected.false_accept);
    EXPECT_EQ(*record.global_false_reject_risk, expected.false_reject);
}

TEST(ConformityRecord, NoUncertaintyMeansInfiniteTurAndTheEngineVerdict) {
    for (const double reference : {1.5002, 1.500305, std::nextafter(1.500305, 2.0), 1.6}) {
        const AccuracyResult result = four_volt_result(reference);
        for (const char* text : {"simple", "guard:3", "rss", "dobbert", "risk:0.01"}) {
            SCOPED_TRACE(std::string(text) + " " + std::to_string(reference));
            const ConformityRecord record = assess_conformity(
                result, 1.5, reference, {}, parse_decision_rule(text), Statement::non_binary);
            EXPECT_EQ(record.standard_uncertainty, 0.0);
            EXPECT_EQ(record.tur, kInfinity);
            EXPECT_EQ(record.guard_band, 0.0);
            EXPECT_EQ(record.acceptance_minimum, result.minimum_value);
            EXPECT_EQ(record.acceptance_maximum, result.maximum_value);
            EXPECT_EQ(record.decision, *result.passed ? Decision::pass : Decision::fail);
            EXPECT_EQ(record.conformance_probability, *result.passed ? 1.0 : 0.0);
            EXPECT_EQ(record.false_accept_risk.value_or(0.0) + record.false_reject_risk.value_or(0.0), 0.0);
            EXPECT_TRUE(record.warnings.empty());
        }
    }
}

// Each boundary belongs to the inner zone; the next double outward belongs to the next zone.
TEST(ConformityRecord, NonBinaryBoundaries) {
    const double reading = 1.5;
    const AccuracyResult accuracy = four_volt_result(std::nullopt);
    const double a = accuracy.total_error;
    const double w = 40e-6;  // guard: w = U
    const std::vector<std::tuple<double, Decision, Decision>> boundaries = {
        {reading - (a - w), Decision::pass, Decision::conditional_pass},
        {accuracy.minimum_value, Decision::conditional_pass, Decision::conditional_fail},
        {reading - (a + w), Decision::conditional_fail, Decision::fail},
        {reading + (a - w), Decision::pass, Decision::conditional_pass},
        {accuracy.maximum_value, Decision::conditional_pass, Decision::conditional_fail},
        {reading + (a + w), Decision::conditional_fail, Decision::fail},
    };
    for (const auto& [boundary, inner, outer] : boundaries) {
        const double outward = boundary < reading ? -kInfinity : kInfinity;
        for (const auto& [reference, expected] :
             {std::pair{boundary, inner}, std::pair{std::nextafter(boundary, outward), outer}}) {
            const ConformityRecord record =
                assess_conformity(four_volt_result(reference), reading, reference, expanded(40e-6),
                                  {DecisionRuleKind::guard, 1.0}, Statement::non_binary);
            EXPECT_EQ(record.decision, expected) << std::hexfloat << reference;
            EXPECT_EQ(record.false_accept_risk.has_value(), accepts(expected));
            EXPECT_EQ(record.false_reject_risk.has_value(), !accepts(expected));
        }
    }
}

TEST(ConformityRecord, NoAcceptanceZoneIsAWarningNotAFailure) {
    // guard:2 at TUR 2.5: w = 2U = 244 µV is less than a; guard:3 leaves nothing (w = 366 µV > 305 µV).
    const double reference_uncertainty = 0.000305 / 2.5;
    const ConformityRecord record =
        assess_conformity(four_volt_result(1.5), 1.5, 1.5, expanded(reference_uncertainty),
                          {DecisionRuleKind::guard, 3.0}, Statement::non_binary, in_tolerance_prior(0.9));
    EXPECT_FALSE(record.acceptance_minimum || record.acceptance_maximum);
    EXPECT_EQ(record.decision, Decision::conditional_pass);
    EXPECT_EQ(record.global_false_accept_risk, 0.0);
    EXPECT_EQ(record.global_false_reject_risk, 0.9);
    EXPECT_EQ(record.warnings,
              (std::vector<std::string>{"TUR 2.5:1 is below 4:1",
                                        "Nothing can pass under the decision rule guard:3: its guard band of "
                                        "366.000000 µV leaves no acceptance zone within the total error of "
                                        "305.000000 µV."}));
    const ConformityRecord binary = assess_conformity(
        four_volt_result(1.5), 1.5, 1.5, expanded(reference_uncertainty), {DecisionRuleKind::guard, 3.0});
    EXPECT_EQ(binary.decision, Decision::fail);
    EXPECT_EQ(binary.false_reject_risk, binary.conformance_probability);
}

TEST(ConformityRecord, TurWarningNeverRoundsUpToFour) {
    const std::vector<std::pair<double, std::optional<std::string>>> cases = {
        {2.7, "TUR 2.7:1 is below 4:1"},
        {3.96, "TUR 3.96:1 is below 4:1"},
        {3.999, "TUR 3.999:1 is below 4:1"},
        {0.27, "TUR 0.27:1 is below 4:1"},
        {0.5, "TUR 0.50:1 is below 4:1"},
        {4.0, std::nullopt},
        {40.0, std::nullopt},
    };
    for (const auto& [tur, warning] : cases) {
        const double a = four_volt_result(std::nullopt).total_error;
        const ConformityRecord record =
            assess_conformity(four_volt_result(std::nullopt), 1.5, std::nullopt, expanded(a / tur), {});
        EXPECT_EQ(record.warnings, warning ? std::vector<std::string>{*warning} : std::vector<std::string>{})
            << tur;
    }
}

TEST(Uncertainty, StandardUncertaintyAndRefusals) {
    EXPECT_EQ(
        standard_uncertainty({.reference_uncertainty = 40e-6, .coverage_factor = 2.0, .resolution = {}}),
        20e-6);
    // A digit of 100 µV adds 100/√12 µV in quadrature; k = 1 takes U_ref as it is.
    EXPECT_NEAR(
        standard_uncertainty({.reference_uncertainty = 40e-6, .coverage_factor = 1.0, .resolution = 100e-6}),
        std::sqrt(40e-6 * 40e-6 + 100e-6 * 100e-6 / 12), 1e-20);
    EXPECT_EQ(standard_uncertainty({.reference_uncertainty = 0.0, .coverage_factor = 2.0, .resolution = 0.0}),
              0.0);
    EXPECT_EQ(test_uncertainty_ratio(0.000305, 0.0), kInfinity);

    const std::vector<std::pair<UncertaintyInput, std::string>> cases = {
        {{-1e-6, 2.0, {}}, "The reference uncertainty is negative."},
        {{kNaN, 2.0, {}}, "The reference uncertainty is not a finite number."},
        {{kInfinity, 2.0, {}}, "The reference uncertainty is not a finite number."},
        {{1e-6, 0.0, {}}, "The coverage factor must be greater than 0."},
        {{1e-6, -2.0, {}}, "The coverage factor must be greater than 0."},
        {{1e-6, kNaN, {}}, "The coverage factor is not a finite number."},
        {{1e-6, kInfinity, {}}, "The coverage factor is not a finite number."},
        {{1e-6, 2.0, -1e-6}, "The resolution is negative."},
        {{1e-6, 2.0, kInfinity}, "The resolution is not a finite number."},
        // Below the smallest normal double a coverage factor divides into infinity or into digits that
        // are no longer there; a standard uncertainty or its double beyond the doubles makes every rule
        // meaningless (guard:0 took 0 × ∞ as its band).
        {{2e-5, 5e-324, {}}, "The coverage factor is too close to 0 to divide the reference uncertainty by."},
        {{0.0, 1e-310, {}}, "The coverage factor is too close to 0 to divide the reference uncertainty by."},
        {{1e300, 1e-10, {}},
         "The reference uncertainty divided by the coverage factor is too large a number to compute with."},
        {{1.7e308, 1.0, {}},
         "The reference uncertainty divided by the coverage factor is too large a number to compute with."},
        {{1e308, 1.0, 1e308},
         "The reference uncertainty divided by the coverage factor is too large a number to compute with."},
    };
    for (const auto& [input, message] : cases) {
        EXPECT_EQ(message_of([&] { validate_uncertainty(input); }), message);
        EXPECT_EQ(message_of([&] { assess_conformity(four_volt_result(1.5), 1.5, 1.5, input, {}); }),
                  message);
    }
    EXPECT_EQ(message_of([] { validate_uncertainty({0.0, 2.0, -0.0}); }), "<no InvalidValueError>");
    EXPECT_EQ(
        message_of([] {
            assess_conformity(four_volt_result(1.5), 1.5, 1.5, {}, {DecisionRuleKind::risk, 0.0});
        }),
        "The risk of the decision rule 'risk:0' must be a percentage above 0 and below 100, for example "
        "risk:2.");
}

TEST(ConformityRecord, NanReadingFailsLikeTheEngine) {
    const AccuracyResult result =
        calculate_accuracy(1.0, kNaN, 23.0, four_volts(), "4 V", std::nullopt, false, "KV7140");
    for (const char* text : {"simple", "guard", "rss", "dobbert", "risk:2"}) {
        const ConformityRecord record =
            assess_conformity(result, kNaN, 1.0, expanded(40e-6), parse_decision_rule(text),
                              Statement::non_binary, in_tolerance_prior(0.9));
        EXPECT_EQ(record.decision, Decision::fail) << text;
        EXPECT_TRUE(std::isnan(*record.conformance_probability)) << text;
    }
}

// Every range of every instrument, readings across the range and references on both sides of the
// engine's limits, to the last bit: `simple` gives the engine's verdict, whatever the uncertainty, and
// no guard band accepts what the engine rejects.
TEST(ConformityRecord, SimpleReproducesEveryEngineVerdict) {
    std::mt19937_64 random(20240612);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<DecisionRule> guarded = {{DecisionRuleKind::guard, 1.0},
                                               {DecisionRuleKind::rss},
                                               {DecisionRuleKind::dobbert},
                                               {DecisionRuleKind::risk, 2.0}};
    int rows = 0;

    const auto check = [&](const std::string& instrument, const RangeSpecification& record,
                           const std::string& label, double reading, double temperature,
                           std::optional<double> frequency) {
        const auto run = [&](std::optional<double> reference) {
            return calculate_accuracy(reference, reading, temperature, record, label, frequency, false,
                                      instrument);
        };
        AccuracyResult accuracy;
        try {
            accuracy = run(std::nullopt);
        } catch (const InvalidValueError&) {
            return;  // a band that excludes the range
        }
        const double low = accuracy.minimum_value;
        const double high = accuracy.maximum_value;
        const double a = accuracy.total_error;
        const std::vector<double> references = {low,
                                                std::nextafter(low, -kInfinity),
                                                std::nextafter(low, kInfinity),
                                                high,
                                                std::nextafter(high, -kInfinity),
                                                std::nextafter(high, kInfinity),
                                                reading,
                                                low - a * unit(random),
                                                high + a * unit(random),
                                                low + 2 * a * unit(random)};
        for (const double reference : references) {
            AccuracyResult result;
            try {
                result = run(reference);
            } catch (const InvalidValueError&) {
                continue;  // a reference past full scale
            }
            ++rows;
            const double uncertainty =
                unit(random) < 0.2 ? 0.0 : a * std::pow(10.0, -2.0 + 2.5 * unit(random));
            const UncertaintyInput input{uncertainty, 1.0 + unit(random), std::nullopt};
            for (const Statement statement : {Statement::binary, Statement::non_binary}) {
                const ConformityRecord simple =
                    assess_conformity(result, reading, reference, input, {}, statement);
                ASSERT_EQ(simple.decision, *result.passed ? Decision::pass : Decision::fail)
                    << instrument << " " << label << " " << std::hexfloat << reading << " " << reference;
            }
            for (const DecisionRule& rule : guarded) {
                const Decision binary = *assess_conformity(result, reading, reference, input, rule).decision;
                const Decision non_binary =
                    *assess_conformity(result, reading, reference, input, rule, Statement::non_binary)
                         .decision;
                ASSERT_TRUE(binary == Decision::fail || *result.passed) << decision_rule_text(rule);
                // The non-binary statement refines the binary one and splits exactly at the engine's verdict.
                ASSERT_EQ(non_binary == Decision::pass, binary == Decision::pass) << decision_rule_text(rule);
                ASSERT_EQ(accepts(non_binary), *result.passed) << decision_rule_text(rule);
            }
        }
    };

    for (const auto& [instrument, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [function, table] : profile.all_specifications) {
            for (const auto& [label, record] : table) {
                for (const double temperature : {23.0, 31.5}) {
                    if (!record.range_value) {
                        const double low = *record.frequency_min_hz;
                        const double high = *record.frequency_max_hz;
                        for (int i = 0; i < 12; ++i) {
                            check(instrument, record, label, low * std::pow(high / low, unit(random)),
                                  temperature, std::nullopt);
                        }
                        continue;
                    }
                    const double full_scale = *record.range_value;
                    std::vector<double> readings = {full_scale, -full_scale, 0.0};
                    for (int i = 0; i < 9; ++i) readings.push_back(full_scale * (2 * unit(random) - 1));
                    std::vector<std::optional<double>> frequencies = {std::nullopt};
                    if (record.frequency_bands) {
                        frequencies.clear();
                        for (const FrequencyBand& band : *record.frequency_bands) {
                            frequencies.emplace_back((band.frequency_min_hz + band.frequency_max_hz) / 2);
                        }
                    }
                    for (const std::optional<double> frequency : frequencies) {
                        for (const double reading : readings) {
                            check(instrument, record, label, reading, temperature, frequency);
                        }
                    }
                }
            }
        }
    }
    // The generator reached every kind of range rather than skipping them.
    EXPECT_GT(rows, 20000);
}

}  // namespace
}  // namespace dmm
