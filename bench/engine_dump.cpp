// Every field of calculate_accuracy's result (or its refusal) over every instrument, function and range,
// for a grid of readings, references, temperatures, frequencies and the crest-factor flag: one line a
// call, doubles as hexadecimal floats. Not a test: a change of the engine that should leave its results
// alone is checked by comparing this output before and after, byte for byte.
//
//   build/bench/engine_dump > before.txt; ...; build/bench/engine_dump | cmp - before.txt

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "calculator/calculator.h"

namespace {

void print_double(double value) { std::printf(" %a", value); }

void print_optional(const std::optional<double>& value) {
    if (value) {
        print_double(*value);
    } else {
        std::printf(" -");
    }
}

void print_result(const dmm::AccuracyResult& result) {
    for (double value : {result.reading_error, result.range_error, result.temperature_reading_error,
                         result.temperature_range_error, result.additional_error, result.total_error,
                         result.minimum_value, result.maximum_value, result.temperature_deviation,
                         result.reference_temperature_min_c, result.reference_temperature_max_c,
                         result.effective_reading_accuracy, result.effective_range_accuracy}) {
        print_double(value);
    }
    print_optional(result.difference);
    std::printf(" passed=%d", result.passed ? (*result.passed ? 1 : 0) : -1);
    std::printf(" unit=%s band=%s key=%s name=%s low=%d", result.unit.c_str(),
                result.frequency_band ? result.frequency_band->c_str() : "-", result.instrument_key.c_str(),
                result.instrument_display_name.c_str(), result.low_level_rule_applied ? 1 : 0);
    for (const std::string& warning : result.warnings) std::printf(" [%s]", warning.c_str());
}

}  // namespace

int main() {
    const std::vector<double> temperatures = {-20.0, 0.0, 17.5, 18.0, 23.0, 28.0, 31.5, 50.0, 60.0};
    const std::vector<std::optional<double>> frequencies = {std::nullopt, -1.0, 0.0, 10.0, 20.0, 45.0,
                                                            60.0,         1e3,  2e4, 5e4,  1e5,  3e5};
    const std::vector<double> fractions = {0.0, 0.001, -0.05, 0.1, 0.5, -0.999, 1.0, 1.0000001};
    const std::vector<std::optional<double>> reference_offsets = {std::nullopt, 0.0, 1e-4, -3e-3};
    long calls = 0;
    for (const auto& [instrument, profile] : dmm::INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            for (const auto& [range, record] : ranges) {
                // The counter has no range value: its readings come from its frequency limits.
                const double scale =
                    record.range_value ? *record.range_value : record.frequency_max_hz.value_or(1000.0);
                for (double fraction : fractions) {
                    const double reading = scale * fraction;
                    for (const auto& offset : reference_offsets) {
                        std::optional<double> reference;
                        if (offset) reference = reading + *offset * scale;
                        for (double temperature : temperatures) {
                            for (const auto& frequency : frequencies) {
                                for (bool crest : {false, true}) {
                                    ++calls;
                                    std::printf("%s|%s|%s|%a|", instrument.c_str(), function.c_str(),
                                                range.c_str(), reading);
                                    print_optional(reference);
                                    std::printf("|%a|", temperature);
                                    print_optional(frequency);
                                    std::printf("|%d:", crest ? 1 : 0);
                                    try {
                                        print_result(dmm::calculate_accuracy(reference, reading, temperature,
                                                                             record, range, frequency, crest,
                                                                             instrument));
                                    } catch (const std::exception& error) {
                                        std::printf(" error: %s", error.what());
                                    }
                                    std::printf("\n");
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    std::fprintf(stderr, "%ld calls\n", calls);
    return 0;
}
