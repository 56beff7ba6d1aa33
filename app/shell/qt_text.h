#pragma once

// The core's UTF-8 texts as the widgets take them.

#include <QString>
#include <string_view>

namespace dmm {

inline QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace dmm
