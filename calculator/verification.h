#pragma once

// One verification from the user's selection and typed texts to the result and the texts that show it:
// the whole path of one reading, for any caller.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator.h"

namespace dmm {

struct Selection {
    std::string instrument_key;  // empty: no instrument chosen
    std::string function;
    std::string range;
    std::string unit;  // the unit in which reference and reading are typed
};

// The instrument's nominal temperature as a new verification starts with it ("23"); for an unregistered key,
// that of the first registered instrument, whose values are the calculator's defaults.
std::string nominal_temperature_text(std::string_view instrument_key = {});

struct TypedValues {
    std::string reference = "";  // blank: no reference
    std::string reading = "";
    std::string temperature = nominal_temperature_text();
    std::string frequency = "";  // read only for functions that need a frequency
    bool crest_factor = false;
    bool accuracy_only = false;  // the reference is ignored
};

// A verification's texts read and converted to the base unit: what calculate_accuracy is called with.
// The two labels view into the Selection it was read from.
struct MeasurementInput {
    const InstrumentProfile* profile;
    const RangeSpecification* range;
    std::string_view instrument_key;
    std::string_view range_label;
    double unit_factor;  // from the typed unit to the base unit
    std::optional<double> reference;
    double reading;
    double temperature_c;
    std::optional<double> frequency_hz;  // only for functions that need one
    bool crest_factor;
};

// Checks the selection and parses the texts in the order reference, reading, temperature, frequency,
// converting reference and reading to the base unit. Throws InvalidValueError with the sentence to show.
// An instrument, function, range or unit that the registry does not offer is refused with a message
// that names the value and the choices.
MeasurementInput read_measurement(const Selection& selection, const TypedValues& values);

AccuracyResult calculate_accuracy(const MeasurementInput& input);

// read_measurement, then calculate_accuracy: one verification from typed texts to its result.
AccuracyResult verify_measurement(const Selection& selection, const TypedValues& values);

// The input unit to preselect for a range, if any ("mV" for "400 mV" of "DC Voltage").
std::optional<std::string> recommended_unit(std::string_view function, std::string_view range_label);

// The unit a value is taken in when none is named: the recommended unit when the function offers it,
// else the function's first unit; none for a function the instrument does not have.
std::optional<std::string> default_input_unit(const InstrumentProfile& profile, std::string_view function,
                                              std::string_view range_label);

}  // namespace dmm
