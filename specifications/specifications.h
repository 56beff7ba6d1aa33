#pragma once

// The compiled-in knowledge of the supported multimeters: record types, the registry of instrument
// profiles, every named table, what a profile offers, and the failures raised on bad input or
// defective data.

#include "specifications/errors.h"
#include "specifications/instruments/kv7140.h"
#include "specifications/instruments/qmx300.h"
#include "specifications/instruments/qmx400.h"
#include "specifications/instruments/shared_tables.h"
#include "specifications/model.h"
#include "specifications/offered_functions.h"
#include "specifications/ordered_map.h"
#include "specifications/registry.h"
