#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "specifications/registry.h"

namespace dmm {
namespace {

using Texts = std::vector<std::string>;

// Read while this file's statics are initialised, in an order the linker chooses relative to the data
// files': the tables must be whole however early they are first read.
struct EarlyReading {
    std::vector<Texts> sensor_types;
    std::vector<std::size_t> function_counts;
    EarlyReading() {
        for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
            sensor_types.push_back(profile.temperature_specifications.sensor_types);
            function_counts.push_back(profile.all_specifications.size());
        }
    }
};
const EarlyReading kEarly;

TEST(StaticInitialisation, TheRegistryReadFromAStaticInitialiserIsComplete) {
    ASSERT_EQ(kEarly.sensor_types.size(), INSTRUMENT_PROFILES.size());
    std::size_t i = 0;
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        EXPECT_EQ(kEarly.sensor_types[i], (Texts{"PT100", "PT500", "PT1000"})) << key;
        EXPECT_EQ(kEarly.function_counts[i], profile.all_specifications.size()) << key;
        ++i;
    }
}

}  // namespace
}  // namespace dmm
