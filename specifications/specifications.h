#pragma once

// The compiled-in knowledge of the supported multimeters: record types, the registry of instrument
// profiles with every named table, and the failures raised on bad input or defective data.

#include "specifications/errors.h"
#include "specifications/model.h"
#include "specifications/ordered_map.h"
#include "specifications/registry.h"
#include "specifications/tables.h"
