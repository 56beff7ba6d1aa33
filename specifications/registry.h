#pragma once

// The registry: the list of instrument profiles, in the order the user sees the instruments. Each
// instrument's data lives in its own file under instruments/ and is registered in
// instruments/instrument_list.inc; nothing here changes when an instrument is added or its data
// changes.

#include <string>
#include <string_view>

#include "specifications/instruments/shared_tables.h"
#include "specifications/model.h"
#include "specifications/offered_functions.h"

namespace dmm {

namespace detail {

struct Registry {
    InstrumentProfiles profiles;
    OrderedMap<std::string> display_names;
};

Registry make_registry();

// Built on first call, so any static initialiser that includes this header may read the registry.
// Inline: every accuracy calculation reaches the registry, and the call cost more than the check
// whether it has been built.
inline const Registry& registry() {
    static const Registry data = make_registry();
    return data;
}

}  // namespace detail

inline const InstrumentProfiles& INSTRUMENT_PROFILES = detail::registry().profiles;
inline const OrderedMap<std::string>& INSTRUMENT_DISPLAY_NAMES = detail::registry().display_names;

namespace detail {

// get_instrument_profile's refusal, out of line: building the sentence needs a large frame that the
// lookup should not set up on every call.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_unknown_instrument(const InstrumentProfiles& profiles,
                                                                      std::string_view instrument_name);

}  // namespace detail

// The profile registered under exactly this key; InvalidValueError for any other text. Inline: every
// accuracy calculation looks its instrument up, and the call cost as much as the search.
inline const InstrumentProfile& get_instrument_profile(std::string_view instrument_name) {
    const InstrumentProfiles& profiles = detail::registry().profiles;
    if (const InstrumentProfile* profile = profiles.find(instrument_name)) return *profile;
    detail::refuse_unknown_instrument(profiles, instrument_name);
}

}  // namespace dmm
