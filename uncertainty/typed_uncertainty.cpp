#include "uncertainty/typed_uncertainty.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "calculator/number_text.h"
#include "calculator/unit_conversion.h"
#include "specifications/errors.h"
#include "specifications/registry.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Bytes that can end a number: everything after the last of them is the unit.
bool ends_number(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '_' || c == ' ' || c == '\t';
}

struct Split {
    std::string_view number;
    std::string unit;
};

Split split_unit(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::size_t start = end;
    while (start > 0 && !ends_number(text[start - 1])) --start;
    std::string unit(text.substr(start, end - start));
    // The Greek small mu and the ohm sign are the same units as the micro sign and capital omega.
    for (const auto& [other, usual] : {std::pair<std::string_view, std::string_view>{"\u03BC", "\u00B5"},
                                       std::pair<std::string_view, std::string_view>{"\u2126", "\u03A9"}}) {
        for (std::size_t at = unit.find(other); at != std::string::npos; at = unit.find(other, at)) {
            unit.replace(at, other.size(), usual);
        }
    }
    return {text.substr(0, start), std::move(unit)};
}

// Either typed value; `field` names it in the refusals, and only a reference uncertainty may be in ppm.
TypedUncertainty parse_typed_quantity(std::string_view text, std::string_view function,
                                      double row_unit_factor, double reference, std::string_view field,
                                      bool ppm_allowed) {
    const std::string the_field = "The " + std::string(field);
    const FunctionInformation* information = FUNCTION_INFORMATION.find(function);
    if (information == nullptr)
        throw InvalidValueError("The function " + dmm::quoted(function) + " is not known.");
    const std::string& base_unit = information->base_unit;

    const Split split = split_unit(text);
    TypedUncertainty typed;
    double factor = row_unit_factor;
    if (split.unit == "ppm" && ppm_allowed) {
        typed.form = TypedUncertaintyForm::ppm_of_reference;
    } else if (!split.unit.empty()) {
        const std::optional<double> named = quantity_unit_factor(split.unit, function);
        if (!named) {
            throw InvalidValueError(the_field + " unit " + dmm::quoted(split.unit) + " is not a unit of " +
                                    base_unit + ": type it in " + base_unit + " with µ, m, k or M" +
                                    (ppm_allowed ? ", or in ppm." : "."));
        }
        typed.form = TypedUncertaintyForm::named_unit;
        factor = *named;
    }
    // A unit with no number before it reads as an empty field, not as a number that is missing a digit.
    const double number = parse_number(split.number, field);
    if (std::isnan(number) || std::isinf(number))
        throw InvalidValueError(the_field + " is not a finite number.");
    if (number < 0.0) throw InvalidValueError(the_field + " must not be negative.");
    const double magnitude = std::abs(number);  // "-0" is zero, not a negative zero in a record

    if (typed.form == TypedUncertaintyForm::ppm_of_reference) {
        typed.value = magnitude / 1e6 * std::abs(reference);
    } else {
        // The same conversion a typed reading gets; an uncertainty has no full scale to be exact at.
        typed.value = to_base_unit(magnitude, factor, RangeSpecification{});
    }
    if (!std::isfinite(typed.value)) throw InvalidValueError(the_field + " is not a finite number.");
    return typed;
}

}  // namespace

std::optional<double> quantity_unit_factor(std::string_view unit, std::string_view function) {
    const FunctionInformation* information = FUNCTION_INFORMATION.find(function);
    if (information == nullptr) return std::nullopt;
    const std::string& base_unit = information->base_unit;
    if (const UnitTable* units = UNIT_OPTIONS.find(function)) {
        if (const double* factor = units->find(unit)) return *factor;
    }
    constexpr std::array<std::pair<std::string_view, double>, 6> kPrefixes = {
        {{"", 1.0}, {"\u00B5", 1e-6}, {"u", 1e-6}, {"m", 1e-3}, {"k", 1e3}, {"M", 1e6}}};
    for (const auto& [prefix, factor] : kPrefixes) {
        if (unit.size() == prefix.size() + base_unit.size() && unit.starts_with(prefix) &&
            unit.ends_with(base_unit)) {
            return factor;
        }
    }
    return std::nullopt;
}

TypedUncertainty parse_typed_uncertainty(std::string_view text, std::string_view function,
                                         double row_unit_factor, double reference) {
    return parse_typed_quantity(text, function, row_unit_factor, reference, "reference uncertainty", true);
}

double parse_typed_resolution(std::string_view text, std::string_view function, double row_unit_factor) {
    return parse_typed_quantity(text, function, row_unit_factor, 0.0, "resolution", false).value;
}

}  // namespace dmm
