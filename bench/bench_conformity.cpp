// What the conformity record adds to the engine, rule by rule, and what one global-risk evaluation
// costs. Run: build/bench/bench_conformity

#include <benchmark/benchmark.h>

#include "calculator/calculator.h"
#include "conformity/conformity.h"

namespace {

using namespace dmm;

// KV7140, DC Voltage, 4 V, reading 1.5 V against 1.5002 V from a calibrator with U = 40 µV (k = 2):
// a = 305 µV, TUR 7.6:1.
const RangeSpecification& four_volts() {
    return INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V");
}
constexpr double kReading = 1.5;
constexpr double kReference = 1.5002;
const UncertaintyInput kUncertainty{.reference_uncertainty = 40e-6, .coverage_factor = 2.0, .resolution = {}};

void BM_CalculateAccuracy(benchmark::State& state) {
    const RangeSpecification& record = four_volts();
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(
            calculate_accuracy(kReference, kReading, 23.0, record, "4 V", std::nullopt, false, "KV7140"));
    }
}
BENCHMARK(BM_CalculateAccuracy);

// The record alone, for one engine result, under each rule (specific risk and decision included).
void assess(benchmark::State& state, const DecisionRule& rule, Statement statement) {
    const AccuracyResult result =
        calculate_accuracy(kReference, kReading, 23.0, four_volts(), "4 V", std::nullopt, false, "KV7140");
    double reference = kReference;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference);
        benchmark::DoNotOptimize(
            assess_conformity(result, kReading, reference, kUncertainty, rule, statement));
    }
}
BENCHMARK_CAPTURE(assess, simple, DecisionRule{DecisionRuleKind::simple}, Statement::binary);
BENCHMARK_CAPTURE(assess, guard, DecisionRule{DecisionRuleKind::guard, 1.0}, Statement::binary);
BENCHMARK_CAPTURE(assess, rss, DecisionRule{DecisionRuleKind::rss}, Statement::binary);
BENCHMARK_CAPTURE(assess, dobbert, DecisionRule{DecisionRuleKind::dobbert}, Statement::binary);
BENCHMARK_CAPTURE(assess, risk_2, DecisionRule{DecisionRuleKind::risk, 2.0}, Statement::binary);
BENCHMARK_CAPTURE(assess, guard_non_binary, DecisionRule{DecisionRuleKind::guard, 1.0},
                  Statement::non_binary);

// Engine and record together, as a batch row with an uncertainty runs them.
void BM_CalculateAccuracyWithConformity(benchmark::State& state) {
    const RangeSpecification& record = four_volts();
    const DecisionRule rule{DecisionRuleKind::guard, 1.0};
    for (auto _ : state) {
        benchmark::ClobberMemory();
        const AccuracyResult result =
            calculate_accuracy(kReference, kReading, 23.0, record, "4 V", std::nullopt, false, "KV7140");
        benchmark::DoNotOptimize(assess_conformity(result, kReading, kReference, kUncertainty, rule));
    }
}
BENCHMARK(BM_CalculateAccuracyWithConformity);

// The global risks alone, at the TUR of the row above and at the extremes of the useful range.
void BM_GlobalRisks(benchmark::State& state) {
    const InTolerancePrior prior = in_tolerance_prior(0.95);
    const double tur = static_cast<double>(state.range(0)) / 10.0;
    const double tolerance = 1.0;
    const double u = tolerance / (2.0 * tur);
    double limit = tolerance - 2.0 * u;
    for (auto _ : state) {
        benchmark::DoNotOptimize(limit);
        benchmark::DoNotOptimize(global_risks(prior, tolerance, limit, u));
    }
}
BENCHMARK(BM_GlobalRisks)->Arg(15)->Arg(40)->Arg(76)->Arg(1000)->Arg(100000);

// The whole record with the global risks, as a row under --itp computes it.
void BM_AssessWithGlobalRisks(benchmark::State& state) {
    const AccuracyResult result =
        calculate_accuracy(kReference, kReading, 23.0, four_volts(), "4 V", std::nullopt, false, "KV7140");
    const std::optional<InTolerancePrior> prior = in_tolerance_prior(0.95);
    const DecisionRule rule{DecisionRuleKind::guard, 1.0};
    double reference = kReference;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference);
        benchmark::DoNotOptimize(
            assess_conformity(result, kReading, reference, kUncertainty, rule, Statement::binary, prior));
    }
}
BENCHMARK(BM_AssessWithGlobalRisks);

}  // namespace
