#pragma once

// A reference uncertainty as a user types it in a row: a plain number in the row's unit ("0.03" on a
// row typed in mV), a number with a unit of the row's quantity ("30 µV", "0.03 mV", "1.2 kV"; the
// prefixes µ, m, k and M on the function's base unit, and every unit the function offers for
// readings), or parts per million of the reference ("8 ppm"). Nobody has to count zeros.

#include <optional>
#include <string_view>

namespace dmm {

enum class TypedUncertaintyForm {
    row_unit,          // a plain number
    named_unit,        // a number with its unit
    ppm_of_reference,  // "N ppm"
};

struct TypedUncertainty {
    double value = 0.0;  // in the base unit of the function
    TypedUncertaintyForm form = TypedUncertaintyForm::row_unit;

    friend bool operator==(const TypedUncertainty&, const TypedUncertainty&) = default;
};

// `function` names the row's function ("DC Voltage"), `row_unit_factor` converts the row's typed unit
// to the base unit, and `reference` is the reference in the base unit (for ppm). The number is read by
// parse_number, so it accepts exactly what every other typed number accepts. InvalidValueError with a
// sentence to show for an empty or unreadable number, a negative or non-finite value, or a unit that is
// not one of the row's quantity ("'µA' is not a unit of V: …").
TypedUncertainty parse_typed_uncertainty(std::string_view text, std::string_view function,
                                         double row_unit_factor, double reference);

// A resolution (one digit of the meter's display) as a user types it: a plain number in the row's unit
// ("0.00001") or a number with a unit of the row's quantity ("10 µV"), as a reference uncertainty reads
// them; a digit has no ppm. In the base unit of the function. InvalidValueError as
// parse_typed_uncertainty's, with "resolution" for "reference uncertainty".
double parse_typed_resolution(std::string_view text, std::string_view function, double row_unit_factor);

// The factor from a unit of the function's quantity to its base unit: a unit the function offers for
// readings, or its base unit with one of the prefixes µ (also μ or u), m, k and M. None for any other
// unit, and for a function the program does not know.
std::optional<double> quantity_unit_factor(std::string_view unit, std::string_view function);

}  // namespace dmm
