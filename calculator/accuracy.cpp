#include <cmath>
#include <string>

#include "calculator/calculator.h"
#include "calculator/frequency_band_selection.h"
#include "calculator/result_record.h"
#include "text/text_format.h"

namespace dmm {
namespace {

bool within(double value, double minimum, double maximum) { return minimum <= value && value <= maximum; }

// The refusals, out of line: building a sentence is rare, and keeping it out of the checks lets them be
// inlined into calculate_accuracy.
[[noreturn, gnu::cold, gnu::noinline]] void refuse(const char* sentence) {
    throw InvalidValueError(sentence);
}

[[noreturn, gnu::cold, gnu::noinline]] void refuse_counter_reading(std::string_view instrument_display_name) {
    throw InvalidValueError("The " + std::string(instrument_display_name) +
                            " frequency reading is outside the supported interval.");
}

[[noreturn, gnu::cold, gnu::noinline]] void refuse_reading_over_range(
    std::string_view instrument_display_name, double range_value, const std::string& unit) {
    throw InvalidValueError("The " + std::string(instrument_display_name) +
                            " reading exceeds the selected range of " + format_general(range_value) + " " +
                            unit + ".");
}

[[noreturn, gnu::cold, gnu::noinline]] void refuse_reference_over_range(double range_value,
                                                                        const std::string& unit) {
    throw InvalidValueError("The reference value exceeds the selected range of " +
                            format_general(range_value) + " " + unit + ".");
}

[[noreturn, gnu::cold, gnu::noinline]] void refuse_operating_temperature(
    const GeneralSpecification& general) {
    throw InvalidValueError("The temperature is outside the " + general.display_name +
                            " operating interval of " + format_general(general.operating_temperature_min_c) +
                            " °C to " + format_general(general.operating_temperature_max_c) + " °C.");
}

[[noreturn, gnu::cold, gnu::noinline]] void refuse_record_without_unit(std::string_view selected_range) {
    throw DataDefectError("the range specification of " + std::string(selected_range) + " has no unit");
}

inline double temperature_deviation(double temperature_c, double valid_temperature_min_c,
                                    double valid_temperature_max_c) {
    if (valid_temperature_min_c > valid_temperature_max_c) refuse("Invalid reference-temperature interval.");
    if (temperature_c < valid_temperature_min_c) return valid_temperature_min_c - temperature_c;
    if (temperature_c > valid_temperature_max_c) return temperature_c - valid_temperature_max_c;
    return 0.0;
}

inline void check_range(std::optional<double> reference_value, double measured_value,
                        const RangeSpecification& specification, std::string_view instrument_display_name) {
    if (!specification.range_value) {
        // A counter reading has no range to exceed, only the frequency interval of the counter.
        if (specification.frequency_min_hz && specification.frequency_max_hz) {
            const double minimum = *specification.frequency_min_hz;
            const double maximum = *specification.frequency_max_hz;
            if (!within(measured_value, minimum, maximum)) refuse_counter_reading(instrument_display_name);
            if (reference_value && !within(*reference_value, minimum, maximum)) {
                refuse("The reference frequency is outside the supported interval.");
            }
        }
        return;
    }
    const double range_value = *specification.range_value;
    if (range_value <= 0) refuse("The selected measurement range is invalid.");
    // No over-range allowance: full scale itself is the last valid value.
    if (std::abs(measured_value) > range_value) {
        refuse_reading_over_range(instrument_display_name, range_value, specification.unit);
    }
    if (reference_value && std::abs(*reference_value) > range_value) {
        refuse_reference_over_range(range_value, specification.unit);
    }
}

inline ErrorContributions contributions(const EffectiveSpecification& effective, double measured_value,
                                        double temperature_deviation, bool crest_factor_uncertainty) {
    const std::optional<double>& range_value = effective.range_value();
    const double magnitude = std::abs(measured_value);
    // The order of the operations is part of the result: it fixes the last bit.
    ErrorContributions errors;
    errors.reading = (magnitude * effective.reading_accuracy) / 100;
    errors.range = range_value ? (*range_value * effective.range_accuracy) / 100 : 0.0;
    errors.temperature_reading = ((magnitude * effective.temp_reading) / 100) * temperature_deviation;
    errors.temperature_range =
        range_value ? ((*range_value * effective.temp_range) / 100) * temperature_deviation : 0.0;
    errors.additional = crest_factor_uncertainty ? (magnitude * kCrestFactorPercent) / 100 : 0.0;
    errors.total = errors.reading + errors.range + errors.temperature_reading + errors.temperature_range +
                   errors.additional;
    return errors;
}

inline void check_conditions(const GeneralSpecification& general, double temperature_c,
                             const RangeSpecification& specification, bool crest_factor_uncertainty) {
    if (!within(temperature_c, general.operating_temperature_min_c, general.operating_temperature_max_c)) {
        refuse_operating_temperature(general);
    }
    // Its band list, whatever it holds, makes a record an AC one.
    const bool is_ac = specification.frequency_bands.has_value();
    if (crest_factor_uncertainty && !is_ac)
        refuse("Crest-factor uncertainty is available only for AC measurements.");
}

}  // namespace

double calculate_temperature_deviation(double temperature_c, double valid_temperature_min_c,
                                       double valid_temperature_max_c) {
    return temperature_deviation(temperature_c, valid_temperature_min_c, valid_temperature_max_c);
}

void validate_measurement(std::optional<double> reference_value, double measured_value,
                          const RangeSpecification& specification, std::string_view instrument_display_name) {
    check_range(reference_value, measured_value, specification, instrument_display_name);
}

void validate_measurement(std::optional<double> reference_value, double measured_value,
                          const EffectiveSpecification& specification,
                          std::string_view instrument_display_name) {
    check_range(reference_value, measured_value, *specification.record, instrument_display_name);
}

ErrorContributions calculate_error_contributions(const EffectiveSpecification& effective,
                                                 double measured_value, double temperature_deviation,
                                                 bool crest_factor_uncertainty) {
    return contributions(effective, measured_value, temperature_deviation, crest_factor_uncertainty);
}

std::string crest_factor_percent_text() { return format_general(kCrestFactorPercent) + "%"; }

void check_measurement_conditions(const GeneralSpecification& general, double temperature_c,
                                  const RangeSpecification& specification, bool crest_factor_uncertainty) {
    check_conditions(general, temperature_c, specification, crest_factor_uncertainty);
}

namespace {

// Out of line: the calls that build its sentences gave calculate_accuracy a frame three times the size
// for a path that a call at the reference temperature never takes.
[[gnu::noinline]] void collect_warnings(const EffectiveSpecification& effective,
                                        const GeneralSpecification& general, double deviation,
                                        bool crest_factor_uncertainty, std::vector<std::string>& warnings) {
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
    if (crest_factor_uncertainty) {
        warnings.push_back("An additional " + crest_factor_percent_text() +
                           " crest-factor uncertainty was included.");
    }
}

bool has_warnings(const EffectiveSpecification& effective, double deviation, bool crest_factor_uncertainty) {
    return effective.warning() || effective.low_level_rule_applied.value_or(false) || deviation > 0 ||
           crest_factor_uncertainty;
}

}  // namespace

AccuracyResult calculate_accuracy(std::optional<double> reference_value, double measured_value,
                                  double temperature_c, const RangeSpecification& specification,
                                  std::string_view selected_range, std::optional<double> frequency_hz,
                                  bool crest_factor_uncertainty, std::string_view instrument_name) {
    const GeneralSpecification& general = get_instrument_profile(instrument_name).general;
    check_conditions(general, temperature_c, specification, crest_factor_uncertainty);
    // The effective specification, filled in place: a record without bands is its own, an AC record
    // takes its band's coefficients (build_effective_specification's two steps, without the pair). An
    // AC record's own coefficients are not read: its band replaces every one of them.
    EffectiveSpecification effective = specification.frequency_bands
                                           ? EffectiveSpecification{.record = &specification}
                                           : effective_specification_without_bands(specification);
    std::optional<std::string_view> band_label;
    if (specification.frequency_bands) {
        band_label = detail::apply_band(effective, selected_range, frequency_hz, measured_value);
    }
    if (effective.unit().empty()) refuse_record_without_unit(selected_range);
    check_range(reference_value, measured_value, *effective.record, general.display_name);

    const double deviation = temperature_deviation(temperature_c, general.valid_temperature_min_c,
                                                   general.valid_temperature_max_c);
    const ErrorContributions errors =
        contributions(effective, measured_value, deviation, crest_factor_uncertainty);

    AccuracyResult result = detail::result_record(errors, measured_value, reference_value, deviation,
                                                  effective, general, band_label);
    if (has_warnings(effective, deviation, crest_factor_uncertainty)) {
        collect_warnings(effective, general, deviation, crest_factor_uncertainty, result.warnings);
    }
    return result;
}

}  // namespace dmm
