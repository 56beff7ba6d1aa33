#include "specifications/offered_functions.h"

#include <gtest/gtest.h>

#include "specifications/registry.h"

namespace dmm {
namespace {

using Names = std::vector<std::string>;

TEST(OfferedFunctions, TakesTheMapsFunctionsThatHaveAccuracyDataInMapOrder) {
    RangeSpecification one_volt;
    one_volt.range_value = 1.0;
    one_volt.unit = "V";
    const RangeTable ranges = {{"1 V", one_volt}};
    const auto rated = [](bool accuracy_available) {
        FunctionInformation information;
        information.base_unit = "V";
        information.accuracy_available = accuracy_available;
        return information;
    };
    const FunctionMap functions = {
        {"Measured", ranges}, {"Unrated", ranges}, {"Undescribed", ranges}, {"Also measured", ranges}};
    const FunctionInformationTable information = {
        {"Also measured", rated(true)},
        {"Unrated", rated(false)},
        {"Measured", rated(true)},
        {"Listed only here", rated(true)},
    };
    const GeneralSpecification general;
    const UnitOptions units;
    const GateTimeTable gate_times;
    const TemperatureSpecification temperature;
    const PowerSpecification power;
    const InstrumentProfile profile{general,    functions,   information, units,
                                    gate_times, temperature, power,       nullptr};

    EXPECT_EQ(offered_functions(profile), (Names{"Measured", "Also measured"}));
    for (const auto& [function, expected] : std::vector<std::pair<std::string, bool>>{
             {"Measured", true},
             {"Unrated", false},           // its information says no
             {"Undescribed", false},       // no information at all
             {"Listed only here", false},  // no range table
             {"measured", false},          // names are exact
         }) {
        EXPECT_EQ(has_accuracy_data(profile, function), expected) << function;
    }
}

// The window shows each instrument's whole function map: every function a datasheet lists has
// accuracy data.
TEST(OfferedFunctions, EveryRegisteredInstrumentOffersItsWholeFunctionMap) {
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        EXPECT_EQ(offered_functions(profile), profile.all_specifications.keys()) << key;
        EXPECT_FALSE(has_accuracy_data(profile, "Temperature")) << key;
    }
}

}  // namespace
}  // namespace dmm
