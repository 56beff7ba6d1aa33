#pragma once

#include <string>

#include "specifications/registry.h"
#include "text/text_format.h"

namespace dmm {

// The registered instrument keys as messages list them ("KV7140, QMX300, QMX400"), so that tests of
// the messages follow the registry when an instrument is added.
inline std::string registered_instruments() { return join(INSTRUMENT_PROFILES.keys(), ", "); }

}  // namespace dmm
