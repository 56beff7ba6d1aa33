#pragma once

// The accuracy engine: free functions from a range specification and the entered values to one
// AccuracyResult. It keeps no state and never changes the registry.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "specifications/specifications.h"

namespace dmm {

struct AccuracyResult {
    // Half-width contributions of the permitted interval, in the base unit of `unit`.
    double reading_error;
    double range_error;
    double temperature_reading_error;
    double temperature_range_error;
    double additional_error;
    double total_error;
    double minimum_value;
    double maximum_value;
    std::optional<double> difference;  // reading minus reference; none without a reference
    std::optional<bool> passed;        // none without a reference
    double temperature_deviation;      // kelvins outside the reference-temperature interval
    std::string unit;
    std::optional<std::string> frequency_band;
    std::vector<std::string> warnings = {};
    std::string instrument_key = "KV7140";
    std::string instrument_display_name = "Norvik KV7140";
    double reference_temperature_min_c = 18.0;
    double reference_temperature_max_c = 28.0;
    double effective_reading_accuracy = 0.0;
    double effective_range_accuracy = 0.0;
    bool low_level_rule_applied = false;

    friend bool operator==(const AccuracyResult&, const AccuracyResult&) = default;
};

// A range specification with the coefficients that apply to one calculation. It refers to the
// record for everything it does not change, so building one copies no text and no band list.
struct EffectiveSpecification {
    const RangeSpecification* record;
    // An absent coefficient reads as 0.0, which is all any reader makes of it.
    double reading_accuracy = 0.0;
    double range_accuracy = 0.0;
    double temp_reading = 0.0;
    double temp_range = 0.0;
    std::optional<bool> low_level_rule_applied = std::nullopt;  // present on AC records only
    std::optional<std::string_view> low_level_note = std::nullopt;

    const std::optional<double>& range_value() const { return record->range_value; }
    const std::string& unit() const { return record->unit; }
    const std::optional<std::string>& warning() const { return record->warning; }
};

// The effective specification and the label of the applied band (none for records without bands).
// The label refers into the record's band list.
using EffectiveSpecificationAndBand = std::pair<EffectiveSpecification, std::optional<std::string_view>>;

// Crest-factor contribution, in percent of the reading's magnitude, and its text ("0.5%").
inline constexpr double kCrestFactorPercent = 0.5;
std::string crest_factor_percent_text();

AccuracyResult calculate_accuracy(std::optional<double> reference_value, double measured_value,
                                  double temperature_c, const RangeSpecification& specification,
                                  std::string_view selected_range,
                                  std::optional<double> frequency_hz = std::nullopt,
                                  bool crest_factor_uncertainty = false,
                                  std::string_view instrument_name = "KV7140");

// The checks calculate_accuracy makes before it looks at any value, in its order: the operating
// temperature, then a crest-factor request on a record that is not an AC one. InvalidValueError with the
// engine's sentence.
void check_measurement_conditions(const GeneralSpecification& general, double temperature_c,
                                  const RangeSpecification& specification, bool crest_factor_uncertainty);

// Range checks of the reading and the reference; InvalidValueError when one fails.
void validate_measurement(std::optional<double> reference_value, double measured_value,
                          const RangeSpecification& specification,
                          std::string_view instrument_display_name = "Norvik KV7140");
void validate_measurement(std::optional<double> reference_value, double measured_value,
                          const EffectiveSpecification& specification,
                          std::string_view instrument_display_name = "Norvik KV7140");

// The five half-width contributions of one reading and their sum, in the base unit, with the arithmetic
// of calculate_accuracy to the last bit: the same reading gives the same interval, so callers that
// search for limits agree with the verdict.
struct ErrorContributions {
    double reading;
    double range;
    double temperature_reading;
    double temperature_range;
    double additional;
    double total;
};
ErrorContributions calculate_error_contributions(const EffectiveSpecification& effective,
                                                 double measured_value, double temperature_deviation,
                                                 bool crest_factor_uncertainty);

// Kelvins outside the reference-temperature interval, never negative.
double calculate_temperature_deviation(double temperature_c, double valid_temperature_min_c = 18.0,
                                       double valid_temperature_max_c = 28.0);

// The most conservative band that holds the frequency and is valid for the range.
const FrequencyBand& find_frequency_band(const RangeSpecification& specification,
                                         std::string_view selected_range, double frequency_hz);

// The effective specification of a record without bands: the record's own coefficients. It is
// build_effective_specification's whole answer for such a record, inline for the engine's hot path.
inline EffectiveSpecification effective_specification_without_bands(const RangeSpecification& specification) {
    return EffectiveSpecification{
        .record = &specification,
        .reading_accuracy = specification.reading_accuracy.value_or(0.0),
        .range_accuracy = specification.range_accuracy.value_or(0.0),
        .temp_reading = specification.temp_reading.value_or(0.0),
        .temp_range = specification.temp_range.value_or(0.0),
        .low_level_rule_applied = std::nullopt,
        .low_level_note = std::nullopt,
    };
}

// The AC step of build_effective_specification, on an effective specification built from an AC record:
// selects the band, takes its coefficients and applies the low-level rule; returns the band's label.
// Filling the caller's specification in place spares the engine a copy of the pair.
std::string_view apply_frequency_band(EffectiveSpecification& effective, std::string_view selected_range,
                                      const std::optional<double>& frequency_hz,
                                      const std::optional<double>& measured_value);

EffectiveSpecificationAndBand build_effective_specification(
    const RangeSpecification& specification, std::string_view selected_range,
    const std::optional<double>& frequency_hz = std::nullopt,
    const std::optional<double>& measured_value = std::nullopt);

}  // namespace dmm
