// The engine's cost against the arithmetic it cannot avoid. Run: build/bench/bench_engine

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <string_view>

#include "calculator/calculator.h"
#include "calculator/result_record.h"

namespace {

using dmm::calculate_accuracy;
using dmm::INSTRUMENT_PROFILES;

// The same formula on the same record, with none of the engine's lookups, checks or result record.
// The coefficients are read from the record as the engine must, so the compiler cannot fold them.
void BM_BareFormula(benchmark::State& state) {
    const dmm::RangeSpecification& record =
        INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V");
    const double reading = 1.0;
    const double reference = 1.00025;
    const double temperature = 31.0;
    for (auto _ : state) {
        benchmark::ClobberMemory();
        const double range_value = *record.range_value;
        const double magnitude = std::abs(reading);
        const double deviation =
            temperature > 28.0 ? temperature - 28.0 : (temperature < 18.0 ? 18.0 - temperature : 0.0);
        const double total = (magnitude * *record.reading_accuracy) / 100 +
                             (range_value * *record.range_accuracy) / 100 +
                             ((magnitude * *record.temp_reading) / 100) * deviation +
                             ((range_value * *record.temp_range) / 100) * deviation;
        const bool passed = reading - total <= reference && reference <= reading + total;
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(passed);
    }
}
BENCHMARK(BM_BareFormula);

// What building and dropping the result record alone costs: the record of the DC call below, built by
// the function calculate_accuracy builds its record with, from numbers the compiler cannot fold. Its
// texts are copies by design. No lookup, check, band or arithmetic of the engine is in it, so the
// engine's time less this one is what everything but the record costs.
void BM_ResultRecordOnly(benchmark::State& state) {
    const dmm::GeneralSpecification& general = dmm::get_instrument_profile("KV7140").general;
    const dmm::EffectiveSpecification effective = dmm::effective_specification_without_bands(
        INSTRUMENT_PROFILES.at("KV7140").all_specifications.at("DC Voltage").at("4 V"));
    double value = 0.0;
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(value);
        const dmm::ErrorContributions errors{value, value, value, value, value, value};
        benchmark::DoNotOptimize(
            dmm::detail::result_record(errors, 1.0, 1.00025, value, effective, general, std::nullopt));
    }
}
BENCHMARK(BM_ResultRecordOnly);

// The labels are handed over as views made once, as the window and dmm-verify hold them: measuring the
// length of a C string on every call would be the benchmark's cost, not the engine's.
void run(benchmark::State& state, std::string_view function, std::string_view range,
         std::optional<double> reference, double reading, std::optional<double> frequency) {
    const std::string_view instrument = "KV7140";
    const dmm::RangeSpecification& record =
        INSTRUMENT_PROFILES.at(instrument).all_specifications.at(function).at(range);
    double temperature = 23.0;
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(
            calculate_accuracy(reference, reading, temperature, record, range, frequency, false, instrument));
    }
}

void BM_CalculateAccuracyDc(benchmark::State& state) {
    run(state, "DC Voltage", "4 V", 1.00025, 1.0, std::nullopt);
}
BENCHMARK(BM_CalculateAccuracyDc);

void BM_CalculateAccuracyAc(benchmark::State& state) { run(state, "AC Voltage", "4 V", 2.001, 2.0, 1000.0); }
BENCHMARK(BM_CalculateAccuracyAc);

void BM_CalculateAccuracyCounter(benchmark::State& state) {
    run(state, "Frequency Counter", "AC Voltage - all ranges", 1000.05, 1000.0, std::nullopt);
}
BENCHMARK(BM_CalculateAccuracyCounter);

}  // namespace
