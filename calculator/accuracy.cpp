#include <cmath>
#include <string>

#include "calculator/calculator.h"
#include "specifications/text_format.h"

namespace dmm {
namespace {

constexpr double kCrestFactorPercent = 0.5;

bool within(double value, double minimum, double maximum) { return minimum <= value && value <= maximum; }

}  // namespace

double calculate_temperature_deviation(double temperature_c, double valid_temperature_min_c,
                                       double valid_temperature_max_c) {
    if (valid_temperature_min_c > valid_temperature_max_c) {
        throw InvalidValueError("Invalid reference-temperature interval.");
    }
    if (temperature_c < valid_temperature_min_c) return valid_temperature_min_c - temperature_c;
    if (temperature_c > valid_temperature_max_c) return temperature_c - valid_temperature_max_c;
    return 0.0;
}

void validate_measurement(std::optional<double> reference_value, double measured_value,
                          const RangeSpecification& specification, std::string_view instrument_display_name) {
    if (!specification.range_value) {
        // A counter reading has no range to exceed, only the frequency interval of the counter.
        if (specification.frequency_min_hz && specification.frequency_max_hz) {
            const double minimum = *specification.frequency_min_hz;
            const double maximum = *specification.frequency_max_hz;
            if (!within(measured_value, minimum, maximum)) {
                throw InvalidValueError("The " + std::string(instrument_display_name) +
                                        " frequency reading is outside the supported interval.");
            }
            if (reference_value && !within(*reference_value, minimum, maximum)) {
                throw InvalidValueError("The reference frequency is outside the supported interval.");
            }
        }
        return;
    }
    const double range_value = *specification.range_value;
    if (range_value <= 0) throw InvalidValueError("The selected measurement range is invalid.");
    // No over-range allowance: full scale itself is the last valid value.
    if (std::abs(measured_value) > range_value) {
        throw InvalidValueError("The " + std::string(instrument_display_name) +
                                " reading exceeds the selected range of " + format_general(range_value) +
                                " " + specification.unit + ".");
    }
    if (reference_value && std::abs(*reference_value) > range_value) {
        throw InvalidValueError("The reference value exceeds the selected range of " +
                                format_general(range_value) + " " + specification.unit + ".");
    }
}

void validate_measurement(std::optional<double> reference_value, double measured_value,
                          const EffectiveSpecification& specification,
                          std::string_view instrument_display_name) {
    validate_measurement(reference_value, measured_value, *specification.record, instrument_display_name);
}

AccuracyResult calculate_accuracy(std::optional<double> reference_value, double measured_value,
                                  double temperature_c, const RangeSpecification& specification,
                                  std::string_view selected_range, std::optional<double> frequency_hz,
                                  bool crest_factor_uncertainty, std::string_view instrument_name) {
    const GeneralSpecification& general = get_instrument_profile(instrument_name).general;
    if (!within(temperature_c, general.operating_temperature_min_c, general.operating_temperature_max_c)) {
        throw InvalidValueError("The temperature is outside the " + general.display_name +
                                " operating interval of " +
                                format_general(general.operating_temperature_min_c) + " °C to " +
                                format_general(general.operating_temperature_max_c) + " °C.");
    }
    const bool is_ac = specification.frequency_bands.has_value();
    if (crest_factor_uncertainty && !is_ac) {
        throw InvalidValueError("Crest-factor uncertainty is available only for AC measurements.");
    }

    const auto [effective, band_label] =
        build_effective_specification(specification, selected_range, frequency_hz, measured_value);
    if (effective.unit().empty()) {
        throw DataDefectError("the range specification of " + std::string(selected_range) + " has no unit");
    }
    validate_measurement(reference_value, measured_value, effective, general.display_name);

    const std::optional<double>& range_value = effective.range_value();
    const double reading_accuracy = effective.reading_accuracy;
    const double range_accuracy = effective.range_accuracy;
    const double temp_reading = effective.temp_reading;
    const double temp_range = effective.temp_range;
    const double magnitude = std::abs(measured_value);

    // The order of the operations is part of the result: it fixes the last bit.
    const double reading_error = (magnitude * reading_accuracy) / 100;
    const double range_error = range_value ? (*range_value * range_accuracy) / 100 : 0.0;
    const double deviation = calculate_temperature_deviation(temperature_c, general.valid_temperature_min_c,
                                                             general.valid_temperature_max_c);
    const double temperature_reading_error = ((magnitude * temp_reading) / 100) * deviation;
    const double temperature_range_error =
        range_value ? ((*range_value * temp_range) / 100) * deviation : 0.0;
    const double additional_error = crest_factor_uncertainty ? (magnitude * kCrestFactorPercent) / 100 : 0.0;
    const double total_error =
        reading_error + range_error + temperature_reading_error + temperature_range_error + additional_error;
    const double minimum_value = measured_value - total_error;
    const double maximum_value = measured_value + total_error;

    // Filled in place: the record is returned without a copy of its texts.
    AccuracyResult result{};
    result.reading_error = reading_error;
    result.range_error = range_error;
    result.temperature_reading_error = temperature_reading_error;
    result.temperature_range_error = temperature_range_error;
    result.additional_error = additional_error;
    result.total_error = total_error;
    result.minimum_value = minimum_value;
    result.maximum_value = maximum_value;
    if (reference_value) {
        result.difference = measured_value - *reference_value;
        result.passed = within(*reference_value, minimum_value, maximum_value);
    }
    result.temperature_deviation = deviation;
    result.unit = effective.unit();
    if (band_label) result.frequency_band.emplace(*band_label);

    std::vector<std::string>& warnings = result.warnings;
    if (const auto& warning = effective.warning(); warning && !warning->empty()) warnings.push_back(*warning);
    if (effective.low_level_rule_applied.value_or(false) && effective.low_level_note) {
        warnings.emplace_back(*effective.low_level_note);
    }
    if (deviation > 0) {
        warnings.push_back("Temperature coefficient applied for " + format_general(deviation) +
                           " K outside the " + format_general(general.valid_temperature_min_c) + "-" +
                           format_general(general.valid_temperature_max_c) + " °C interval of " +
                           general.display_name + ".");
    }
    if (crest_factor_uncertainty)
        warnings.emplace_back("An additional 0.5% crest-factor uncertainty was included.");

    result.instrument_key = instrument_name;
    result.instrument_display_name = general.display_name;
    result.reference_temperature_min_c = general.valid_temperature_min_c;
    result.reference_temperature_max_c = general.valid_temperature_max_c;
    result.effective_reading_accuracy = reading_accuracy;
    result.effective_range_accuracy = range_accuracy;
    result.low_level_rule_applied = effective.low_level_rule_applied.value_or(false);
    return result;
}

}  // namespace dmm
