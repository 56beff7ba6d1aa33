// A typed reference uncertainty: a plain number in the row's unit, a number with a unit of the row's
// quantity, or ppm of the reference; anything else refused with a sentence that says why.

#include "uncertainty/typed_uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/test_support.h"

namespace dmm {
namespace {

TEST(TypedUncertainty, ReadsEachFormIntoTheBaseUnit) {
    const struct {
        const char* text;
        const char* function;
        double row_unit_factor;
        double reference;
        double value;
        TypedUncertaintyForm form;
    } cases[] = {
        {"30 µV", "DC Voltage", 1.0, 1.5, 30e-6, TypedUncertaintyForm::named_unit},
        {"30µV", "DC Voltage", 1e-3, 1.5, 30e-6, TypedUncertaintyForm::named_unit},
        {"0.03 mV", "AC Voltage", 1.0, 1.5, 30e-6, TypedUncertaintyForm::named_unit},
        {"0,5 \u03BCV", "DC Voltage", 1.0, 1.5, 0.5e-6, TypedUncertaintyForm::named_unit},  // Greek mu
        {"3 uV", "DC Voltage", 1.0, 1.5, 3e-6, TypedUncertaintyForm::named_unit},
        {"1.2 kV", "DC Voltage", 1.0, 900.0, 1200.0, TypedUncertaintyForm::named_unit},
        {"2 kΩ", "Resistance (2/4-wire)", 1.0, 1e6, 2000.0, TypedUncertaintyForm::named_unit},
        {"2 M\u2126", "Resistance (2/4-wire)", 1.0, 1e7, 2e6, TypedUncertaintyForm::named_unit},  // ohm sign
        {"10 nA", "DC Current", 1.0, 0.001, 10e-9, TypedUncertaintyForm::named_unit},
        {"0.3 kHz", "Frequency Counter", 1.0, 1000.0, 300.0, TypedUncertaintyForm::named_unit},
        {"30", "DC Voltage", 1e-3, 0.1, 0.03, TypedUncertaintyForm::row_unit},
        {" 40e-6 ", "DC Voltage", 1.0, 1.5, 40e-6, TypedUncertaintyForm::row_unit},
        {"8 ppm", "DC Voltage", 1.0, 10.0, 80e-6, TypedUncertaintyForm::ppm_of_reference},
        {"8ppm", "DC Voltage", 1e-3, -10.0, 80e-6, TypedUncertaintyForm::ppm_of_reference},
        {"-0 V", "DC Voltage", 1.0, 1.0, 0.0, TypedUncertaintyForm::named_unit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedUncertainty typed =
            parse_typed_uncertainty(c.text, c.function, c.row_unit_factor, c.reference);
        EXPECT_DOUBLE_EQ(typed.value, c.value);
        EXPECT_FALSE(std::signbit(typed.value));
        EXPECT_EQ(typed.form, c.form);
    }
}

TEST(TypedUncertainty, RefusesOtherQuantitiesAndBadNumbers) {
    const struct {
        const char* text;
        const char* function;
        double reference;
        const char* message;
    } cases[] = {
        {"30 µA", "DC Voltage", 1.0,
         "The reference uncertainty unit 'µA' is not a unit of V: type it in V with µ, m, k or M, or in "
         "ppm."},
        {"5 Hz", "DC Voltage", 1.0,
         "The reference uncertainty unit 'Hz' is not a unit of V: type it in V with µ, m, k or M, or in "
         "ppm."},
        {"5 mV", "DC Current", 1.0,
         "The reference uncertainty unit 'mV' is not a unit of A: type it in A with µ, m, k or M, or in "
         "ppm."},
        {"5 %", "DC Voltage", 1.0,
         "The reference uncertainty unit '%' is not a unit of V: type it in V with µ, m, k or M, or in ppm."},
        {"", "DC Voltage", 1.0, "The reference uncertainty field is empty."},
        {"µV", "DC Voltage", 1.0, "The reference uncertainty field is empty."},
        {"3.3.3 µV", "DC Voltage", 1.0, "The reference uncertainty is not a valid number."},
        {"-5 µV", "DC Voltage", 1.0, "The reference uncertainty must not be negative."},
        {"1e400", "DC Voltage", 1.0, "The reference uncertainty is not a finite number."},
        {"1e300 ppm", "DC Voltage", 1e300, "The reference uncertainty is not a finite number."},
        {"3 µV", "No Such Function", 1.0, "The function 'No Such Function' is not known."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(message_of([&] { parse_typed_uncertainty(c.text, c.function, 1.0, c.reference); }),
                  c.message);
    }
}

}  // namespace
}  // namespace dmm
