// What an uncertainty budget with Type A costs beside the conformity record it will feed. Run:
// build/bench/bench_budget

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "calculator/calculator.h"
#include "conformity/conformity.h"
#include "evaluation/point_evaluation.h"
#include "uncertainty/budget.h"
#include "uncertainty/repeated_readings.h"

namespace {

using namespace dmm;

// KV7140, DC Voltage, 4 V, reading 1.5 V against 1.5002 V, U_ref = 40 µV (k = 2): the row
// bench_conformity measures.
const RangeSpecification& four_volts() {
    return INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V");
}
constexpr double kReading = 1.5;
constexpr double kReference = 1.5002;
const UncertaintyInput kUncertainty{.reference_uncertainty = 40e-6, .coverage_factor = 2.0, .resolution = {}};
// Five readings around 1.5 V, 10 µV apart: ν = 4.
constexpr std::array<double, 5> kReadings = {1.49998, 1.49999, 1.5, 1.50001, 1.50002};

// Today's record for one engine result (guard band, binary), as a batch row computes it.
void BM_ConformityRecord(benchmark::State& state) {
    const AccuracyResult result =
        calculate_accuracy(kReference, kReading, 23.0, four_volts(), "4 V", std::nullopt, false, "KV7140");
    const DecisionRule rule{DecisionRuleKind::guard, 1.0};
    double reference = kReference;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference);
        benchmark::DoNotOptimize(assess_conformity(result, kReading, reference, kUncertainty, rule));
    }
}
BENCHMARK(BM_ConformityRecord);

// The budget of the same row with Type A from five readings: the summary of the readings, the
// reference, the resolution and the repeatability, Welch–Satterthwaite and Student's t.
void BM_BudgetWithTypeA(benchmark::State& state) {
    std::array<double, 5> readings = kReadings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readings.data());
        const RepeatedReadings summary = summarise_readings(readings);
        benchmark::DoNotOptimize(
            evaluate_budget({reference_component(40e-6, 2.0), resolution_component(10e-6),
                             repeatability_component(summary)}));
    }
}
BENCHMARK(BM_BudgetWithTypeA);

// The same at 95 %, where Student's t is not remembered: the Boost.Math quantile on every call, as the
// first row of each ν pays at the default probability.
void BM_BudgetWithTypeAAt95(benchmark::State& state) {
    std::array<double, 5> readings = kReadings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readings.data());
        const RepeatedReadings summary = summarise_readings(readings);
        benchmark::DoNotOptimize(evaluate_budget(
            {reference_component(40e-6, 2.0), resolution_component(10e-6), repeatability_component(summary)},
            0.95));
    }
}
BENCHMARK(BM_BudgetWithTypeAAt95);

// The budget without Type A (ν_eff infinite: no t quantile), for comparison.
void BM_BudgetReferenceAndResolution(benchmark::State& state) {
    double expanded = 40e-6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(expanded);
        benchmark::DoNotOptimize(
            evaluate_budget({reference_component(expanded, 2.0), resolution_component(10e-6)}));
    }
}
BENCHMARK(BM_BudgetReferenceAndResolution);

// A batch row as it runs today: engine and record (bench_conformity's
// BM_CalculateAccuracyWithConformity).
void BM_RowToday(benchmark::State& state) {
    const RangeSpecification& record = four_volts();
    const DecisionRule rule{DecisionRuleKind::guard, 1.0};
    for (auto _ : state) {
        benchmark::ClobberMemory();
        const AccuracyResult result =
            calculate_accuracy(kReference, kReading, 23.0, record, "4 V", std::nullopt, false, "KV7140");
        benchmark::DoNotOptimize(assess_conformity(result, kReading, kReference, kUncertainty, rule));
    }
}
BENCHMARK(BM_RowToday);

// The same row with the budget of five readings in front of the record: the record takes u_c as
// U/k with the budget's own k.
void BM_RowWithBudget(benchmark::State& state) {
    const RangeSpecification& record = four_volts();
    const DecisionRule rule{DecisionRuleKind::guard, 1.0};
    std::array<double, 5> readings = kReadings;
    for (auto _ : state) {
        benchmark::ClobberMemory();
        const RepeatedReadings summary = summarise_readings(readings);
        const UncertaintyBudget budget = evaluate_budget(
            {reference_component(40e-6, 2.0), resolution_component(10e-6), repeatability_component(summary)});
        const AccuracyResult result =
            calculate_accuracy(kReference, summary.mean, 23.0, record, "4 V", std::nullopt, false, "KV7140");
        const UncertaintyInput input{.reference_uncertainty = budget.expanded_uncertainty,
                                     .coverage_factor = budget.coverage_factor,
                                     .resolution = {}};
        benchmark::DoNotOptimize(assess_conformity(result, summary.mean, kReference, input, rule));
    }
}
BENCHMARK(BM_RowWithBudget);

}  // namespace

namespace {

// One batch row as dmm-verify and the worksheet evaluate it, from its texts (evaluate_test_point):
// the typed U_ref only, as every record with an uncertainty was made before the budget ...
TestPointInput typed_point(std::string reading) {
    TestPointInput input;
    input.selection = {"KV7140", "DC Voltage", "4 V", "V"};
    input.values.reference = "1.5002";
    input.values.reading = std::move(reading);
    input.reference_uncertainty = "0.00004";
    input.decision_rule = "guard";
    return input;
}

void BM_PointWithTypedUncertainty(benchmark::State& state) {
    const TestPointInput input = typed_point("1.5");
    TestPointEvaluation evaluation;
    for (auto _ : state) {
        evaluate_test_point(input, {}, evaluation);
        benchmark::DoNotOptimize(evaluation.conformity);
    }
}
BENCHMARK(BM_PointWithTypedUncertainty);

// ... and with five readings listed in its reading cell: Type A, Welch–Satterthwaite and Student's t.
void BM_PointWithFiveReadings(benchmark::State& state) {
    const TestPointInput input = typed_point("1.49998 | 1.49999 | 1.5 | 1.50001 | 1.50002");
    TestPointEvaluation evaluation;
    for (auto _ : state) {
        evaluate_test_point(input, {}, evaluation);
        benchmark::DoNotOptimize(evaluation.conformity);
    }
}
BENCHMARK(BM_PointWithFiveReadings);

}  // namespace
