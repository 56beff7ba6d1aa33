#pragma once

#include <functional>
#include <string>

#include "specifications/errors.h"

namespace dmm {

// The sentence an action's InvalidValueError carries, or a marker when it throws none.
inline std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const InvalidValueError& error) {
        return error.what();
    }
    return "<no InvalidValueError>";
}

}  // namespace dmm
