#include "specifications/registry.h"

#include "specifications/errors.h"
#include "text/text_format.h"

namespace dmm {

// Each instrument's data file defines its profile builder.
namespace instruments {
#define DMM_INSTRUMENT(name) InstrumentProfile name##_profile();
#include "specifications/instruments/instrument_list.inc"
#undef DMM_INSTRUMENT
}  // namespace instruments

namespace detail {
namespace {

// Keyed by the instrument field of its general specification; a key listed twice is a defect of the
// data.
InstrumentProfiles::value_type keyed(InstrumentProfile profile) {
    return {profile.general.instrument, profile};
}

}  // namespace

Registry make_registry() {
    Registry registry{
        .profiles =
            {
#define DMM_INSTRUMENT(name) keyed(instruments::name##_profile()),
#include "specifications/instruments/instrument_list.inc"
#undef DMM_INSTRUMENT
            },
        .display_names = {},
    };
    for (const auto& [key, instrument] : registry.profiles) {
        registry.display_names.insert_or_assign(key, instrument.general.display_name);
    }
    return registry;
}

}  // namespace detail

void detail::refuse_unknown_instrument(const InstrumentProfiles& profiles, std::string_view instrument_name) {
    throw InvalidValueError("Unknown instrument " + quoted(instrument_name) +
                            ". Available instruments: " + join(profiles.keys(), ", ") + ".");
}

}  // namespace dmm
