#pragma once

// A calibrator profile: what a calibrator's datasheet states, as a data file the lab keeps (JSON,
// docs/calibrator-profile.md), and the reference component of a point's budget computed from it.
//
// For each function its output ranges (they overlap on real calibrators: the lowest range that holds
// the output is used), for AC its frequency bands, and per calibration period ("24 h", "90 days",
// "1 year") the specification ± (ppm·|output| + floor). The specification is stated at one confidence
// level of a normal distribution (99 %), or is rectangular when the maker states none. It holds within
// a band around the calibration temperature; outside it a temperature coefficient per °C adds to it.
// The terms add linearly:
//
//   a = (ppm + ppm_tc·ΔT)·|output| + floor + floor_tc·ΔT,  ΔT = max(0, |T − T_cal| − band)
//   u = a / k_p (normal at confidence level p), or a/√3 (rectangular)
//
// Example: 9 ppm + 2 µV on the 3.3 V range at 1.5 V gives a = 15.5 µV, u = 6.0 µV at 99 % and 8.9 µV
// if rectangular.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uncertainty/budget.h"

namespace dmm {

inline constexpr int kCalibratorProfileVersion = 1;
inline constexpr std::size_t kMaxCalibratorProfileBytes = std::size_t{1} << 20;
// Longest text of a profile or a standard's record (maker, model, labels, serial number), in bytes.
inline constexpr std::size_t kMaxProfileTextBytes = 256;

struct CalibrationPeriod {
    std::string name;  // "90 days"
    int days = 0;      // how long after its calibration the specification holds

    friend bool operator==(const CalibrationPeriod&, const CalibrationPeriod&) = default;
};

// ± (ppm·|output| + floor); floor in the base unit of the function.
struct OutputSpecification {
    double ppm = 0.0;
    double floor = 0.0;

    friend bool operator==(const OutputSpecification&, const OutputSpecification&) = default;
};

struct PeriodSpecification {
    std::string period;  // a CalibrationPeriod's name
    OutputSpecification specification;

    friend bool operator==(const PeriodSpecification&, const PeriodSpecification&) = default;
};

struct OutputBand {
    double minimum_hz = 0.0;
    double maximum_hz = 0.0;
    std::vector<PeriodSpecification> specifications;

    friend bool operator==(const OutputBand&, const OutputBand&) = default;
};

struct OutputRange {
    std::string label;     // "329.9999 mV", as the datasheet names it
    std::string unit;      // the unit the file writes its limits and floors in
    double minimum = 0.0;  // |output| limits, base unit
    double maximum = 0.0;
    std::vector<PeriodSpecification> specifications;             // DC: per period
    std::vector<OutputBand> bands;                               // AC: per frequency band, each per period
    std::optional<OutputSpecification> temperature_coefficient;  // per °C outside the band

    friend bool operator==(const OutputRange&, const OutputRange&) = default;
};

struct CalibratorFunction {
    std::string function;  // the program's function name: "DC Voltage", "AC Current", …
    std::vector<OutputRange> ranges;

    friend bool operator==(const CalibratorFunction&, const CalibratorFunction&) = default;
};

struct CalibratorProfile {
    std::string maker;
    std::string model;
    std::vector<CalibrationPeriod> periods;            // shortest first
    Distribution distribution = Distribution::normal;  // normal or rectangular
    double confidence_level = 0.99;                    // normal only
    double calibration_temperature_c = 23.0;
    double temperature_band_c = 5.0;  // the specification holds within calibration ± band
    std::vector<CalibratorFunction> functions;

    friend bool operator==(const CalibratorProfile&, const CalibratorProfile&) = default;
};

// The profile in a file's bytes. InvalidValueError naming where for anything else: not JSON, another
// schema or version, a missing or mistyped field, a function the program does not know, a unit not of
// the function's quantity, limits that are not ordered, a period no specification names, a negative or
// non-finite figure, a text longer than kMaxProfileTextBytes or holding control characters, more than
// kMaxCalibratorProfileBytes bytes.
CalibratorProfile read_calibrator_profile(std::string_view bytes);
// The same for a file; InvalidValueError also when it cannot be read.
CalibratorProfile read_calibrator_profile_file(const QString& path);

// The point the reference component is computed for. Output in the base unit of the function.
struct ReferencePoint {
    std::string function;
    double output = 0.0;
    std::optional<double> frequency_hz = std::nullopt;   // AC functions
    std::optional<double> temperature_c = std::nullopt;  // none: within the band
    std::string period = {};                             // from choose_period (standard.h)
};

// The lowest range of the function that holds |output| (and, for AC, has a band holding the
// frequency). InvalidValueError when the profile has no such function or no range holds the point.
const OutputRange& choose_output_range(const CalibratorProfile& profile, std::string_view function,
                                       double output, std::optional<double> frequency_hz = std::nullopt);

struct ReferenceContribution {
    std::string range;               // the range label chosen, shown beside the component
    std::string period;              // the period used
    double half_width;               // a, base unit
    UncertaintyComponent component;  // "Reference": a at the profile's confidence level, or rectangular
};

// The reference component for the point. InvalidValueError when no range holds it, its range states
// nothing for the period, or the temperature lies outside the band of a range without a coefficient.
ReferenceContribution reference_contribution(const CalibratorProfile& profile, const ReferencePoint& point);

}  // namespace dmm
