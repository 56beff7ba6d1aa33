#pragma once

// A test plan for one instrument: the reference values to apply, at percentages of each range (and
// at chosen frequencies on AC), each with the readings that pass as the display shows them. Plain
// values out; writing them is the caller's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planning/reading_limits.h"
#include "specifications/errors.h"

namespace dmm {

// The settings of one function of a plan. Those not given are the request's own; a list given empty
// means what the request's empty list means (every range; each range's usual frequency).
struct PlanFunctionSettings {
    std::string function;                                 // as typed
    std::optional<std::vector<std::string>> ranges = {};  // ranges of this function only
    std::optional<std::vector<double>> percents = {};
    std::optional<std::vector<double>> frequencies_hz = {};
    std::optional<bool> negative = {};
};

struct PlanRequest {
    // Labels as typed; they resolve as resolve_selection resolves them ("kv7140", "dc voltage", "4V").
    std::string instrument;
    // The functions are those named here, then those of function_settings; every function of the
    // instrument when both are empty. The fields below apply to each function whose settings do not
    // give their own.
    std::vector<std::string> functions = {};
    // A function named twice takes the settings of both, the later given ones in place of the earlier.
    std::vector<PlanFunctionSettings> function_settings = {};
    std::vector<std::string> ranges = {};  // empty: every range; else these, in each function that has them
    std::vector<double> percents = {10, 50, 90};  // of the range value, each from 0 to 100
    bool negative = false;                        // also the negative points on DC voltage and DC current
    std::vector<double> frequencies_hz = {};      // AC only; empty: default_test_frequency of each range
    std::optional<double> temperature_c = {};     // none: the instrument's nominal temperature
};

struct PlanPoint {
    std::string function;  // the registry's labels
    std::string range;
    std::string unit;        // the unit the values are typed in: default_input_unit
    double percent;          // of the range value; negative below zero
    std::string reference;   // in unit, as short as exact: "0.4", "-360"
    double reference_value;  // in the base unit, as the reference text converts
    std::string frequency;   // in Hz; empty where the function takes none
    std::optional<double> frequency_hz;
    // One digit of the display on the range, in unit ("0.00001"): the resolution a budget takes for
    // the meter unless the technician types another.
    std::string resolution;
    std::optional<ReadingLimits> limits;  // exact, in the base unit; none when no reading passes
    // The limits in unit at the display's resolution, rounded inward; empty when no displayed value
    // passes.
    std::string reading_minimum;
    std::string reading_maximum;
    std::vector<std::string> warnings;
};

struct TestPlan {
    std::string instrument;   // the registry's key
    double temperature_c;     // at which the limits hold
    std::string temperature;  // the same as text
    std::vector<PlanPoint> points;
    std::vector<std::string> notes;  // what was left out, and why
};

// The functions of the instrument that a plan has points on: those with accuracy data and a range with
// a range value, in the registry's order. InvalidValueError for an unknown instrument.
std::vector<std::string> plan_functions(std::string_view instrument);

// True for the functions whose plans may take negative points too (DC voltage and DC current).
bool takes_negative_points(std::string_view function);

// The frequency at which a plan tests every range of an AC function when none is named, or none when its
// ranges differ (or it takes no frequency); unknown names are InvalidValueError as make_test_plan's.
std::optional<double> usual_test_frequency(std::string_view instrument, std::string_view function);

// The refusal of a setting of one function: "AC Voltage, percentages: The test point ...".
std::string plan_setting_message(std::string_view function, std::string_view setting,
                                 std::string_view reason);

// A plan whose request leaves every point out is refused by those who show it, with its notes.
inline constexpr std::string_view kEmptyPlanMessage = "The plan has no points.";

// Thrown by make_test_plan for a request of more points than it may build, before any is built.
class PlanTooLargeError : public InvalidValueError {
  public:
    PlanTooLargeError(std::size_t points, std::size_t max_points);
    std::size_t points() const { return points_; }
    std::size_t max_points() const { return max_points_; }

  private:
    std::size_t points_;
    std::size_t max_points_;
};

// How many points make_test_plan gives for the request, counted without building any (a count is
// cheap, a point is not). InvalidValueError as make_test_plan, except for the size.
std::size_t count_test_plan_points(const PlanRequest& request);

// The points in the order function, range, frequency, percent (positive points first). Functions
// without accuracy data or without range values (the frequency counter), ranges without a range value
// and frequencies that no valid band of a range holds are left out with a note. InvalidValueError for
// an unknown instrument, function or range (with the message verify_measurement gives), a percentage
// outside 0 to 100, a temperature or frequency that is not a finite number, or a temperature the
// engine refuses; a refused setting of one function's own names the function (plan_setting_message);
// PlanTooLargeError for more than max_points points. Callers that write a plan as a worksheet pass the rows a
// worksheet holds, so that it opens again.
TestPlan make_test_plan(const PlanRequest& request, std::size_t max_points);

}  // namespace dmm
