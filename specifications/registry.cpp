#include "specifications/registry.h"

#include "specifications/errors.h"
#include "specifications/tables.h"
#include "text/text_format.h"

namespace dmm {
namespace detail {
namespace {

// The nine functions of every instrument, in the order the user sees them.
FunctionMap function_map(RangeTable dc_voltage, RangeTable resistance, RangeTable dc_current,
                         RangeTable continuity, RangeTable diode_test, RangeTable ac_voltage,
                         RangeTable ac_current, RangeTable frequency_counter, RangeTable capacitance) {
    return {
        {"DC Voltage", std::move(dc_voltage)},   {"Resistance (2/4-wire)", std::move(resistance)},
        {"DC Current", std::move(dc_current)},   {"Continuity", std::move(continuity)},
        {"Diode Test", std::move(diode_test)},   {"AC Voltage", std::move(ac_voltage)},
        {"AC Current", std::move(ac_current)},   {"Frequency Counter", std::move(frequency_counter)},
        {"Capacitance", std::move(capacitance)},
    };
}

FunctionMap make_kv7140_function_map(const RangeTable& frequency_counter, const RangeTable& capacitance) {
    return function_map(make_kv7140_dc_voltage_specifications(), make_kv7140_resistance_specifications(),
                        make_kv7140_dc_current_specifications(), make_kv7140_continuity_specifications(),
                        make_kv7140_diode_test_specifications(),
                        _make_ac_voltage_specifications({
                            {"400 mV", 0.4},
                            {"4 V", 4.0},
                            {"40 V", 40.0},
                            {"400 V", 400.0},
                            {"750 V", 750.0},
                        }),
                        _make_ac_current_specifications({
                            {"20 mA", 0.02, "13.75 Ω"},
                            {"200 mA", 0.2, "1.25 Ω"},
                            {"2 A", 2.0, "25 mΩ"},
                            {"10 A", 10.0, "25 mΩ"},
                        }),
                        frequency_counter, capacitance);
}

FunctionMap make_qmx400_function_map(const RangeTable& frequency_counter, const RangeTable& capacitance) {
    return function_map(make_qmx400_dc_voltage_specifications(), make_qmx400_resistance_specifications(),
                        make_qmx400_dc_current_specifications(), make_qmx400_continuity_specifications(),
                        make_qmx400_diode_test_specifications(),
                        _make_ac_voltage_specifications({
                            {"200 mV", 0.2},
                            {"2 V", 2.0},
                            {"20 V", 20.0},
                            {"200 V", 200.0},
                            {"750 V", 750.0},
                        }),
                        _make_ac_current_specifications({
                            {"20 mA", 0.02, "11.01 Ω"},
                            {"200 mA", 0.2, "1.01 Ω"},
                            {"2 A", 2.0, std::nullopt},
                            {"10 A", 10.0, std::nullopt},
                        }),
                        frequency_counter, capacitance);
}

// The QMX300 is a QMX400 with other DC voltage and DC current accuracies and counter sensitivity.
FunctionMap derive_qmx300_function_map(const FunctionMap& qmx400, const RangeTable& frequency_counter,
                                       const RangeTable& capacitance) {
    return function_map(
        derive_qmx300_dc_voltage_specifications(qmx400.at("DC Voltage")), qmx400.at("Resistance (2/4-wire)"),
        derive_qmx300_dc_current_specifications(qmx400.at("DC Current")), qmx400.at("Continuity"),
        qmx400.at("Diode Test"), qmx400.at("AC Voltage"), qmx400.at("AC Current"),
        derive_qmx300_frequency_counter_specifications(frequency_counter), capacitance);
}

}  // namespace

SpecificationData::SpecificationData()
    : function_information(make_function_information()),
      unit_options(make_unit_options()),
      ac_voltage_frequency_bands(make_ac_voltage_frequency_bands()),
      ac_current_frequency_bands(make_ac_current_frequency_bands()),
      frequency_counter_specifications(make_frequency_counter_specifications()),
      frequency_counter_resolution(make_frequency_counter_resolution()),
      capacitance_specifications(make_capacitance_specifications()),
      kv7140_general(make_kv7140_general_specifications()),
      kv7140_all(make_kv7140_function_map(frequency_counter_specifications, capacitance_specifications)),
      kv7140_temperature(make_kv7140_temperature_specifications()),
      kv7140_power(make_kv7140_power_specifications()),
      qmx400_general(make_qmx400_general_specifications()),
      qmx400_all(make_qmx400_function_map(frequency_counter_specifications, capacitance_specifications)),
      qmx400_temperature(make_qmx400_temperature_specifications()),
      qmx400_power(make_qmx400_power_specifications()),
      qmx400_reading_rates(make_qmx400_reading_rates()),
      qmx300_general(derive_qmx300_general_specifications(qmx400_general)),
      qmx300_all(derive_qmx300_function_map(qmx400_all, frequency_counter_specifications,
                                            capacitance_specifications)),
      qmx300_temperature(derive_qmx300_temperature_specifications(qmx400_temperature)),
      qmx300_power(qmx400_power),
      qmx300_frequency_counter_resolution(frequency_counter_resolution),
      qmx300_reading_rates(derive_qmx300_reading_rates(qmx400_reading_rates)) {
    const auto profile = [this](const GeneralSpecification& general, const FunctionMap& all_specifications,
                                const GateTimeTable& gate_times, const TemperatureSpecification& temperature,
                                const PowerSpecification& power, const ReadingRateTable* reading_rates) {
        return InstrumentProfile{general,      all_specifications, function_information,
                                 unit_options, gate_times,         temperature,
                                 power,        reading_rates};
    };
    instrument_profiles = {
        {"KV7140", profile(kv7140_general, kv7140_all, frequency_counter_resolution, kv7140_temperature,
                           kv7140_power, nullptr)},
        {"QMX300", profile(qmx300_general, qmx300_all, qmx300_frequency_counter_resolution,
                           qmx300_temperature, qmx300_power, &qmx300_reading_rates)},
        {"QMX400", profile(qmx400_general, qmx400_all, frequency_counter_resolution, qmx400_temperature,
                           qmx400_power, &qmx400_reading_rates)},
    };
    for (const auto& [key, instrument] : instrument_profiles) {
        instrument_display_names.insert_or_assign(key, instrument.general.display_name);
    }
}

const SpecificationData& specification_data() {
    static const SpecificationData data;
    return data;
}

}  // namespace detail

const InstrumentProfile& get_instrument_profile(std::string_view instrument_name) {
    const InstrumentProfiles& profiles = detail::specification_data().instrument_profiles;
    if (const InstrumentProfile* profile = profiles.find(instrument_name)) return *profile;
    throw InvalidValueError("Unknown instrument " + quoted(instrument_name) +
                            ". Available instruments: " + join(profiles.keys(), ", ") + ".");
}

}  // namespace dmm
