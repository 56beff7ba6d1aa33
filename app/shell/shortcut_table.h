#pragma once

// A window's keyboard shortcuts as the table its Help box shows.

#include <QKeySequence>
#include <QString>
#include <initializer_list>
#include <utility>

namespace dmm {

// Keys as the platform writes them ("Ctrl+Shift+C"); empty for a standard key it binds to nothing.
inline QString native_keys(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

// One row per pair of keys and what they do, the keys in bold. With hide_unbound, a pair without keys
// gets no row.
inline QString shortcut_table(std::initializer_list<std::pair<QString, QString>> rows, bool hide_unbound) {
    QString table = QStringLiteral("<table>");
    for (const auto& [keys, action] : rows) {
        if (hide_unbound && keys.isEmpty()) continue;
        table += "<tr><td style=\"padding-right: 16px\"><b>" + keys + "</b></td><td>" + action + "</td></tr>";
    }
    return table + QStringLiteral("</table>");
}

}  // namespace dmm
