#pragma once

// The core's UTF-8 texts as the widgets take them.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace dmm {

inline QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QStringList texts_of(const std::vector<std::string>& texts) {
    QStringList result;
    result.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) result << text_of(text);
    return result;
}

}  // namespace dmm
