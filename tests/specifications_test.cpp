#include "specifications/specifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/test_support.h"

namespace dmm {
namespace {

using Keys = std::vector<std::string>;

const Keys kFunctions = {
    "DC Voltage", "Resistance (2/4-wire)", "DC Current", "Continuity", "Diode Test", "AC Voltage",
    "AC Current", "Frequency Counter",     "Capacitance"};

TEST(Registry, ListsTheInstrumentsInOrderWithTheirDisplayNames) {
    EXPECT_EQ(INSTRUMENT_PROFILES.keys(), (Keys{"KV7140", "QMX300", "QMX400"}));
    EXPECT_EQ(INSTRUMENT_DISPLAY_NAMES.keys(), (Keys{"KV7140", "QMX300", "QMX400"}));
    for (const auto& [key, name] : INSTRUMENT_DISPLAY_NAMES) {
        EXPECT_EQ(name, "Norvik " + key);
        EXPECT_EQ(get_instrument_profile(key).general.display_name, name);
        EXPECT_EQ(&get_instrument_profile(key), &INSTRUMENT_PROFILES.at(key));
    }
}

TEST(Registry, LookupIsExactAndNamesTheRegisteredKeys) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"XYZ", "Unknown instrument 'XYZ'. Available instruments: KV7140, QMX300, QMX400."},
        {"kv7140", "Unknown instrument 'kv7140'. Available instruments: KV7140, QMX300, QMX400."},
        {"KV7140 ", "Unknown instrument 'KV7140 '. Available instruments: KV7140, QMX300, QMX400."},
        {"", "Unknown instrument ''. Available instruments: KV7140, QMX300, QMX400."},
        {"it's", "Unknown instrument 'it\\'s'. Available instruments: KV7140, QMX300, QMX400."},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(message_of([&] { get_instrument_profile(key); }), expected) << key;
    }
}

TEST(Registry, ProfilesReferToTheNamedTables) {
    const InstrumentProfile& kv7140 = INSTRUMENT_PROFILES.at("KV7140");
    const InstrumentProfile& qmx300 = INSTRUMENT_PROFILES.at("QMX300");
    const InstrumentProfile& qmx400 = INSTRUMENT_PROFILES.at("QMX400");
    EXPECT_EQ(&kv7140.general, &KV7140_GENERAL_SPECIFICATIONS);
    EXPECT_EQ(&qmx300.all_specifications, &QMX300_ALL_SPECIFICATIONS);
    EXPECT_EQ(&qmx400.temperature_specifications, &QMX400_TEMPERATURE_SPECIFICATIONS);
    EXPECT_EQ(&kv7140.power_specifications, &KV7140_POWER_SPECIFICATIONS);
    for (const InstrumentProfile* profile : {&kv7140, &qmx300, &qmx400}) {
        EXPECT_EQ(&profile->function_information, &FUNCTION_INFORMATION);
        EXPECT_EQ(&profile->unit_options, &UNIT_OPTIONS);
    }
    EXPECT_EQ(&kv7140.frequency_counter_resolution, &FREQUENCY_COUNTER_RESOLUTION);
    EXPECT_EQ(&qmx400.frequency_counter_resolution, &FREQUENCY_COUNTER_RESOLUTION);
    EXPECT_EQ(&qmx300.frequency_counter_resolution, &QMX300_FREQUENCY_COUNTER_RESOLUTION);
    EXPECT_EQ(QMX300_FREQUENCY_COUNTER_RESOLUTION, FREQUENCY_COUNTER_RESOLUTION);
    EXPECT_EQ(kv7140.reading_rates, nullptr);
    EXPECT_EQ(qmx300.reading_rates, &QMX300_READING_RATES);
    EXPECT_EQ(qmx400.reading_rates, &QMX400_READING_RATES);
    EXPECT_EQ(&QMX400_DC_VOLTAGE_SPECIFICATIONS, &qmx400.all_specifications.at("DC Voltage"));
}

TEST(Registry, AliasesAreTheKv7140TablesThemselves) {
    EXPECT_EQ(&GENERAL_SPECIFICATIONS, &KV7140_GENERAL_SPECIFICATIONS);
    EXPECT_EQ(&DC_VOLTAGE_SPECIFICATIONS, &KV7140_DC_VOLTAGE_SPECIFICATIONS);
    EXPECT_EQ(&RESISTANCE_SPECIFICATIONS, &KV7140_RESISTANCE_SPECIFICATIONS);
    EXPECT_EQ(&DC_CURRENT_SPECIFICATIONS, &KV7140_DC_CURRENT_SPECIFICATIONS);
    EXPECT_EQ(&CONTINUITY_SPECIFICATIONS, &KV7140_CONTINUITY_SPECIFICATIONS);
    EXPECT_EQ(&DIODE_TEST_SPECIFICATIONS, &KV7140_DIODE_TEST_SPECIFICATIONS);
    EXPECT_EQ(&AC_VOLTAGE_SPECIFICATIONS, &KV7140_AC_VOLTAGE_SPECIFICATIONS);
    EXPECT_EQ(&AC_CURRENT_SPECIFICATIONS, &KV7140_AC_CURRENT_SPECIFICATIONS);
    EXPECT_EQ(&TEMPERATURE_SPECIFICATIONS, &KV7140_TEMPERATURE_SPECIFICATIONS);
    EXPECT_EQ(&POWER_SPECIFICATIONS, &KV7140_POWER_SPECIFICATIONS);
    EXPECT_EQ(&ALL_SPECIFICATIONS, &KV7140_ALL_SPECIFICATIONS);
    EXPECT_EQ(&ALL_SPECIFICATIONS, &INSTRUMENT_PROFILES.at("KV7140").all_specifications);
}

TEST(SharedTables, FunctionInformationAndUnitOptions) {
    Keys information_keys = kFunctions;
    information_keys.insert(information_keys.end(), {"Temperature", "Power"});
    EXPECT_EQ(FUNCTION_INFORMATION.keys(), information_keys);
    EXPECT_FALSE(FUNCTION_INFORMATION.at("Power").accuracy_available);
    EXPECT_TRUE(FUNCTION_INFORMATION.at("AC Current").requires_frequency);
    EXPECT_FALSE(FUNCTION_INFORMATION.at("Frequency Counter").requires_frequency);
    EXPECT_EQ(FUNCTION_INFORMATION.at("DC Current").note, "Maximum terminal voltage: 250 V.");
    EXPECT_FALSE(FUNCTION_INFORMATION.at("DC Voltage").note.has_value());

    EXPECT_EQ(UNIT_OPTIONS.keys(),
              (Keys{"DC Voltage", "AC Voltage", "Diode Test", "DC Current", "AC Current",
                    "Resistance (2/4-wire)", "Continuity", "Capacitance", "Frequency Counter"}));
    EXPECT_EQ(UNIT_OPTIONS.at("Diode Test").keys(), (Keys{"mV", "V"}));
    EXPECT_EQ(UNIT_OPTIONS.at("Continuity").keys(), (Keys{"Ω", "kΩ"}));
    EXPECT_EQ(UNIT_OPTIONS.at("Capacitance").keys(), (Keys{"pF", "nF", "µF", "mF", "F"}));
    EXPECT_EQ(UNIT_OPTIONS.at("DC Current").at("nA"), 1e-09);
    EXPECT_EQ(UNIT_OPTIONS.at("Resistance (2/4-wire)").at("MΩ"), 1000000.0);
}

TEST(GeneralSpecifications, Qmx300DiffersFromQmx400InNameAndDigitsOnly) {
    GeneralSpecification renamed = QMX300_GENERAL_SPECIFICATIONS;
    renamed.instrument = QMX400_GENERAL_SPECIFICATIONS.instrument;
    renamed.display_name = QMX400_GENERAL_SPECIFICATIONS.display_name;
    renamed.display_digits = QMX400_GENERAL_SPECIFICATIONS.display_digits;
    EXPECT_EQ(renamed, QMX400_GENERAL_SPECIFICATIONS);
    EXPECT_NE(QMX300_GENERAL_SPECIFICATIONS.display_digits, QMX400_GENERAL_SPECIFICATIONS.display_digits);
    EXPECT_EQ(QMX300_GENERAL_SPECIFICATIONS.display_digits, "5½");
    EXPECT_EQ(QMX400_GENERAL_SPECIFICATIONS.display_digits, "6½");
    EXPECT_FALSE(QMX300_GENERAL_SPECIFICATIONS.measurement_category.has_value());
    EXPECT_TRUE(KV7140_GENERAL_SPECIFICATIONS.measurement_category.has_value());
    EXPECT_EQ(KV7140_GENERAL_SPECIFICATIONS.valid_temperature_min_c, 18.0);
    EXPECT_EQ(KV7140_GENERAL_SPECIFICATIONS.valid_temperature_max_c, 28.0);
    EXPECT_EQ(QMX300_GENERAL_SPECIFICATIONS.valid_temperature_min_c, 20.0);
    EXPECT_EQ(QMX400_GENERAL_SPECIFICATIONS.valid_temperature_max_c, 30.0);
}

// Every record of every instrument must be consistent with the shared tables.
TEST(Invariants, HoldForEveryRangeOfEveryInstrument) {
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        EXPECT_EQ(profile.general.instrument, key);
        EXPECT_EQ(profile.all_specifications.keys(), kFunctions) << key;
        for (const auto& [function, ranges] : profile.all_specifications) {
            ASSERT_TRUE(FUNCTION_INFORMATION.contains(function));
            ASSERT_TRUE(UNIT_OPTIONS.contains(function));
            EXPECT_FALSE(ranges.empty());
            for (const auto& [label, range] : ranges) {
                SCOPED_TRACE(key + " " + function + " " + label);
                EXPECT_EQ(range.unit, FUNCTION_INFORMATION.at(function).base_unit);
                EXPECT_EQ(UNIT_OPTIONS.at(function).at(range.unit), 1.0);
                if (function == "Frequency Counter") {
                    EXPECT_FALSE(range.range_value.has_value());
                    EXPECT_TRUE(range.frequency_min_hz && range.frequency_max_hz);
                } else {
                    ASSERT_TRUE(range.range_value.has_value());
                    EXPECT_GT(*range.range_value, 0.0);
                }
                const bool is_ac = function == "AC Voltage" || function == "AC Current";
                EXPECT_EQ(range.frequency_bands.has_value(), is_ac);
                if (is_ac) {
                    EXPECT_FALSE(range.reading_accuracy || range.range_accuracy || range.temp_reading ||
                                 range.temp_range);
                    EXPECT_EQ(*range.frequency_bands, function == "AC Voltage" ? AC_VOLTAGE_FREQUENCY_BANDS
                                                                               : AC_CURRENT_FREQUENCY_BANDS);
                } else {
                    EXPECT_TRUE(range.reading_accuracy && range.range_accuracy && range.temp_reading &&
                                range.temp_range);
                }
            }
        }
    }
}

TEST(BandTables, ShareBoundariesAndCoverTheirInterval) {
    for (const FrequencyBands* bands : {&AC_VOLTAGE_FREQUENCY_BANDS, &AC_CURRENT_FREQUENCY_BANDS}) {
        for (std::size_t i = 1; i < bands->size(); ++i) {
            EXPECT_EQ((*bands)[i - 1].frequency_max_hz, (*bands)[i].frequency_min_hz);
        }
    }
    EXPECT_EQ(AC_VOLTAGE_FREQUENCY_BANDS.size(), 5u);
    EXPECT_EQ(AC_VOLTAGE_FREQUENCY_BANDS.front().frequency_min_hz, 10.0);
    EXPECT_EQ(AC_VOLTAGE_FREQUENCY_BANDS.back().frequency_max_hz, 100000.0);
    EXPECT_EQ(AC_VOLTAGE_FREQUENCY_BANDS[3].low_level_range_accuracy, 0.4);
    EXPECT_EQ(AC_VOLTAGE_FREQUENCY_BANDS[4].low_level_range_accuracy, 0.85);
    EXPECT_EQ(AC_CURRENT_FREQUENCY_BANDS.size(), 4u);
    EXPECT_EQ(AC_CURRENT_FREQUENCY_BANDS.back().excluded_ranges, (Keys{"10 A"}));
    for (const FrequencyBand& band : AC_CURRENT_FREQUENCY_BANDS) {
        EXPECT_FALSE(band.low_level_threshold_fraction_of_range.has_value());
    }
}

// The lists a user sees, and the information texts that depend on which record carries what.
TEST(RangeTables, LabelsInOrder) {
    const std::vector<std::tuple<std::string, std::string, Keys>> cases = {
        {"KV7140", "DC Voltage", {"400 mV", "4 V", "40 V", "400 V", "1000 V"}},
        {"QMX300", "DC Voltage", {"200 mV", "2 V", "20 V", "200 V", "1000 V"}},
        {"QMX400", "DC Voltage", {"200 mV", "2 V", "20 V", "200 V", "1000 V"}},
        {"KV7140", "Resistance (2/4-wire)", {"400 Ω", "4 kΩ", "40 kΩ", "400 kΩ", "4 MΩ", "40 MΩ", "250 MΩ"}},
        {"QMX300", "Resistance (2/4-wire)", {"200 Ω", "2 kΩ", "20 kΩ", "200 kΩ", "2 MΩ", "20 MΩ", "250 MΩ"}},
        {"KV7140", "Continuity", {"4000 Ω"}},
        {"QMX400", "Continuity", {"2 kΩ"}},
        {"KV7140", "Diode Test", {"5 V"}},
        {"QMX300", "Diode Test", {"2.4 V"}},
        {"KV7140", "AC Voltage", {"400 mV", "4 V", "40 V", "400 V", "750 V"}},
        {"QMX300", "AC Voltage", {"200 mV", "2 V", "20 V", "200 V", "750 V"}},
        {"QMX400", "AC Current", {"20 mA", "200 mA", "2 A", "10 A"}},
        {"KV7140", "DC Current", {"20 mA", "200 mA", "2 A", "10 A"}},
        {"QMX400",
         "Frequency Counter",
         {"AC Voltage - all ranges", "AC Current - 20 mA / 200 mA", "AC Current - 2 A / 10 A"}},
        {"QMX300", "Capacitance", {"5 nF", "50 nF", "500 nF", "5 µF", "50 µF", "500 µF"}},
    };
    for (const auto& [instrument, function, labels] : cases) {
        EXPECT_EQ(INSTRUMENT_PROFILES.at(instrument).all_specifications.at(function).keys(), labels)
            << instrument << " " << function;
    }
}

TEST(RangeTables, InformationTextsAndWarnings) {
    EXPECT_EQ(KV7140_DC_CURRENT_SPECIFICATIONS.at("20 mA").shunt_resistance, "13.75 Ω");
    for (const RangeTable* table : {&QMX300_DC_CURRENT_SPECIFICATIONS, &QMX400_DC_CURRENT_SPECIFICATIONS,
                                    &QMX300_AC_CURRENT_SPECIFICATIONS, &QMX400_AC_CURRENT_SPECIFICATIONS}) {
        EXPECT_FALSE(table->at("2 A").shunt_resistance.has_value());
        EXPECT_FALSE(table->at("10 A").shunt_resistance.has_value());
        EXPECT_TRUE(table->at("20 mA").shunt_resistance.has_value());
    }
    EXPECT_EQ(KV7140_RESISTANCE_SPECIFICATIONS.at("250 MΩ").test_current, "460 nA || 10 MΩ parallel");
    EXPECT_EQ(QMX400_RESISTANCE_SPECIFICATIONS.at("250 MΩ").test_current, "100 nA || 10 MΩ parallel");
    EXPECT_EQ(KV7140_AC_VOLTAGE_SPECIFICATIONS.at("400 mV").input_impedance, "1 MΩ parallel <100 pF");
    EXPECT_EQ(KV7140_CONTINUITY_SPECIFICATIONS.at("4000 Ω").threshold_step, "1 Ω");
    EXPECT_FALSE(QMX400_CONTINUITY_SPECIFICATIONS.at("2 kΩ").threshold_step.has_value());

    // Exactly the DC "10 A", AC "750 V" and AC "10 A" ranges carry a warning.
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        for (const auto& [function, ranges] : profile.all_specifications) {
            for (const auto& [label, range] : ranges) {
                const bool warned =
                    (label == "10 A" && (function == "DC Current" || function == "AC Current")) ||
                    (label == "750 V" && function == "AC Voltage");
                EXPECT_EQ(range.warning.has_value(), warned) << key << " " << function << " " << label;
            }
        }
    }
    EXPECT_EQ(
        QMX300_DC_CURRENT_SPECIFICATIONS.at("10 A").warning,
        "For currents above 5 A: maximum measurement time is 30 seconds, followed by a pause longer than 30 "
        "seconds.");
}

TEST(Qmx300Derivation, OverridesOnlyTheListedFieldsAndLeavesTheSourcesAlone) {
    // QMX300 DC voltage: new reading and range accuracies, everything else from the QMX400.
    const std::vector<std::tuple<std::string, double, double, double, double>> dc_voltage = {
        // range    QMX300 reading, range   QMX400 reading, range
        {"200 mV", 0.015, 0.008, 0.009, 0.0065}, {"2 V", 0.015, 0.002, 0.008, 0.001},
        {"20 V", 0.02, 0.002, 0.0075, 0.0005},   {"200 V", 0.02, 0.002, 0.0085, 0.0006},
        {"1000 V", 0.025, 0.002, 0.0085, 0.001},
    };
    for (const auto& [label, reading_300, range_300, reading_400, range_400] : dc_voltage) {
        const RangeSpecification& qmx300 = QMX300_DC_VOLTAGE_SPECIFICATIONS.at(label);
        const RangeSpecification& qmx400 = QMX400_DC_VOLTAGE_SPECIFICATIONS.at(label);
        EXPECT_EQ(qmx300.reading_accuracy, reading_300) << label;
        EXPECT_EQ(qmx300.range_accuracy, range_300) << label;
        EXPECT_EQ(qmx400.reading_accuracy, reading_400) << label;
        EXPECT_EQ(qmx400.range_accuracy, range_400) << label;
        RangeSpecification restored = qmx300;
        restored.reading_accuracy = qmx400.reading_accuracy;
        restored.range_accuracy = qmx400.range_accuracy;
        EXPECT_EQ(restored, qmx400) << label;
    }
    EXPECT_EQ(QMX400_DC_CURRENT_SPECIFICATIONS.at("2 A").reading_accuracy, 0.1);
    EXPECT_EQ(QMX400_DC_CURRENT_SPECIFICATIONS.at("2 A").range_accuracy, 0.01);
    EXPECT_EQ(QMX300_DC_CURRENT_SPECIFICATIONS.at("2 A").reading_accuracy, 0.25);
    EXPECT_EQ(QMX300_DC_CURRENT_SPECIFICATIONS.at("20 mA").range_accuracy, 0.01);
    EXPECT_EQ(QMX300_DC_CURRENT_SPECIFICATIONS.at("20 mA").shunt_resistance, "11.01 Ω");

    EXPECT_EQ(QMX300_RESISTANCE_SPECIFICATIONS, QMX400_RESISTANCE_SPECIFICATIONS);
    EXPECT_EQ(QMX300_CONTINUITY_SPECIFICATIONS, QMX400_CONTINUITY_SPECIFICATIONS);
    EXPECT_EQ(QMX300_DIODE_TEST_SPECIFICATIONS, QMX400_DIODE_TEST_SPECIFICATIONS);
    EXPECT_EQ(QMX300_AC_VOLTAGE_SPECIFICATIONS, QMX400_AC_VOLTAGE_SPECIFICATIONS);
    EXPECT_EQ(QMX300_AC_CURRENT_SPECIFICATIONS, QMX400_AC_CURRENT_SPECIFICATIONS);
    EXPECT_EQ(QMX300_CAPACITANCE_SPECIFICATIONS, CAPACITANCE_SPECIFICATIONS);
    EXPECT_EQ(QMX400_ALL_SPECIFICATIONS.at("Capacitance"), CAPACITANCE_SPECIFICATIONS);
    EXPECT_NE(&QMX300_CAPACITANCE_SPECIFICATIONS, &CAPACITANCE_SPECIFICATIONS);

    // Counter: the QMX300 states one sensitivity for all entries; the others keep the base table's.
    const std::string qmx300_sensitivity =
        ">10% of full scale from 5 Hz to 400 kHz; >25% of full scale from 400 kHz to 700 kHz";
    for (const auto& [label, range] : QMX300_FREQUENCY_COUNTER_SPECIFICATIONS) {
        EXPECT_EQ(range.input_sensitivity, qmx300_sensitivity) << label;
    }
    for (const RangeTable* table :
         {&FREQUENCY_COUNTER_SPECIFICATIONS, &KV7140_ALL_SPECIFICATIONS.at("Frequency Counter"),
          &QMX400_ALL_SPECIFICATIONS.at("Frequency Counter")}) {
        EXPECT_EQ(*table, FREQUENCY_COUNTER_SPECIFICATIONS);
        EXPECT_TRUE(table->at("AC Voltage - all ranges").input_sensitivity.has_value());
        EXPECT_FALSE(table->at("AC Current - 20 mA / 200 mA").input_sensitivity.has_value());
        EXPECT_FALSE(table->at("AC Current - 2 A / 10 A").input_sensitivity.has_value());
    }
}

TEST(AcBuilders, GiveEveryRangeItsOwnBandsAndRequireTheWarningRange) {
    const RangeTable voltage = _make_ac_voltage_specifications({{"1 V", 1.0}, {"750 V", 750.0}});
    EXPECT_EQ(voltage.keys(), (Keys{"1 V", "750 V"}));
    EXPECT_EQ(*voltage.at("1 V").frequency_bands, AC_VOLTAGE_FREQUENCY_BANDS);
    EXPECT_NE(&*voltage.at("1 V").frequency_bands, &*voltage.at("750 V").frequency_bands);
    EXPECT_FALSE(voltage.at("1 V").warning.has_value());
    EXPECT_TRUE(voltage.at("750 V").warning.has_value());

    const RangeTable current = _make_ac_current_specifications({{"10 A", 10.0, ""}, {"1 A", 1.0, "5 Ω"}});
    EXPECT_FALSE(current.at("10 A").shunt_resistance.has_value());
    EXPECT_EQ(current.at("1 A").shunt_resistance, "5 Ω");

    EXPECT_THROW(_make_ac_voltage_specifications({{"400 mV", 0.4}}), DataDefectError);
    EXPECT_THROW(_make_ac_current_specifications({{"2 A", 2.0, std::nullopt}}), DataDefectError);
}

TEST(AuxiliaryData, TemperaturePowerGateTimesAndReadingRates) {
    EXPECT_TRUE(KV7140_TEMPERATURE_SPECIFICATIONS.connections.has_value());
    EXPECT_TRUE(KV7140_TEMPERATURE_SPECIFICATIONS.overload_protection.has_value());
    EXPECT_FALSE(QMX300_TEMPERATURE_SPECIFICATIONS.connections.has_value());
    EXPECT_FALSE(QMX400_TEMPERATURE_SPECIFICATIONS.overload_protection.has_value());
    EXPECT_NE(QMX400_TEMPERATURE_SPECIFICATIONS.note.find("QMX400"), std::string::npos);
    EXPECT_NE(QMX300_TEMPERATURE_SPECIFICATIONS.note.find("QMX300"), std::string::npos);
    EXPECT_EQ(QMX300_POWER_SPECIFICATIONS, QMX400_POWER_SPECIFICATIONS);
    EXPECT_EQ(KV7140_POWER_SPECIFICATIONS.calculation, "DC power derived from voltage and current");

    const GateTime& medium = FREQUENCY_COUNTER_RESOLUTION.at("Medium");
    EXPECT_EQ(medium.measurement_time_s, 0.1);
    EXPECT_EQ(medium.display_range_hz, 999990.0);
    EXPECT_EQ(medium.resolution_hz, 10.0);

    EXPECT_EQ(QMX400_READING_RATES.keys(),
              (Keys{"AC Voltage", "DC Voltage", "AC Current", "DC Current", "Resistance (2-wire)",
                    "Resistance (4-wire)", "Frequency", "Diode", "Continuity", "Temperature"}));
    const std::vector<std::tuple<std::string, std::string, std::string, double, int>> qmx300 = {
        {"Frequency", "Fast", "4", 9999, 100},   {"Temperature", "Default", "4", 999.9, 10},
        {"AC Voltage", "Slow", "5½", 200000, 5}, {"Resistance (4-wire)", "Fast", "4½", 20000, 25},
        {"Frequency", "Slow", "6", 999999, 1},
    };
    for (const auto& [key, setting, digits, counts, rate] : qmx300) {
        EXPECT_EQ(QMX300_READING_RATES.at(key).at(setting), (ReadingRate{digits, counts, rate}))
            << key << setting;
    }
    EXPECT_EQ(QMX400_READING_RATES.at("AC Voltage").at("Slow"), (ReadingRate{"6½", 2000000, 5}));
    EXPECT_EQ(QMX400_READING_RATES.at("Temperature").at("Default"), (ReadingRate{"5", 99999, 10}));
}

}  // namespace
}  // namespace dmm
