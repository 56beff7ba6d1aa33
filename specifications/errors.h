#pragma once

#include <stdexcept>
#include <string>

namespace dmm {

// Everything a user can get wrong: the text is a finished sentence that is shown unchanged.
class InvalidValueError : public std::runtime_error {
  public:
    explicit InvalidValueError(const std::string& message) : std::runtime_error(message) {}
};

// A fault of the compiled-in data (a missing unit, a builder list without its warning range).
// No shipped table has one; a caller reports it as a calculation error, not as bad input.
class DataDefectError : public std::logic_error {
  public:
    explicit DataDefectError(const std::string& message) : std::logic_error(message) {}
};

}  // namespace dmm
