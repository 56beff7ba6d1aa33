// The engine's cost against the arithmetic it cannot avoid. Run: build/bench/bench_engine

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <string_view>

#include "calculator/calculator.h"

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

// What filling and dropping the result record alone costs, filled as the engine fills it (member by
// member, without value-initialising it first): its texts are copies by design.
void BM_ResultRecordOnly(benchmark::State& state) {
    const dmm::GeneralSpecification& general = dmm::KV7140_GENERAL_SPECIFICATIONS;
    const std::string_view instrument = "KV7140";
    const std::string unit = "V";
    double value = 0.0;
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(value);
        dmm::AccuracyResult result;
        result.reading_error = value;
        result.range_error = value;
        result.temperature_reading_error = value;
        result.temperature_range_error = value;
        result.additional_error = value;
        result.total_error = value;
        result.minimum_value = value;
        result.maximum_value = value;
        result.difference = value;
        result.passed = true;
        result.temperature_deviation = value;
        result.unit = unit;
        result.instrument_key = instrument;
        result.instrument_display_name = general.display_name;
        result.reference_temperature_min_c = general.valid_temperature_min_c;
        result.reference_temperature_max_c = general.valid_temperature_max_c;
        result.effective_reading_accuracy = value;
        result.effective_range_accuracy = value;
        result.low_level_rule_applied = false;
        benchmark::DoNotOptimize(result);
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
