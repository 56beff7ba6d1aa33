#pragma once

#include <optional>

#include "specifications/model.h"

namespace dmm {

// The tables one instrument's datasheet gives, owned together. The instrument's profile and its
// named tables refer into them.
struct InstrumentTables {
    GeneralSpecification general;
    FunctionMap all_specifications;
    TemperatureSpecification temperature;
    PowerSpecification power;
    // Absent: the instrument uses the shared FREQUENCY_COUNTER_RESOLUTION.
    std::optional<GateTimeTable> frequency_counter_resolution;
    // Absent: the instrument has no reading-rate table.
    std::optional<ReadingRateTable> reading_rates;
};

// The profile of these tables, with the shared tables where the instrument has none of its own.
InstrumentProfile profile_of(const InstrumentTables& tables);

}  // namespace dmm
