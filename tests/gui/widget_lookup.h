#pragma once

// Reaching a window's widgets as a user or an assistive tool does: by object name or accessible name,
// never through the window's members. A name that finds no widget, or more than one, fails the test at
// once with the name in the message, instead of a null pointer further on.

#include <QList>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

namespace dmm::testing {

// The one widget of type W under root with this object name (root itself included).
template <class W = QWidget>
W* widget_named(const QObject& root, const QString& object_name) {
    QList<W*> found = root.findChildren<W*>(object_name);
    if (auto* self = qobject_cast<W*>(const_cast<QObject*>(&root));
        self && root.objectName() == object_name) {
        found.prepend(self);
    }
    if (found.size() != 1) {
        qFatal("expected one %s named \"%s\", found %d", W::staticMetaObject.className(),
               qPrintable(object_name), int(found.size()));
    }
    return found.front();
}

// The one widget of type W under root whose accessible name is this text.
template <class W = QWidget>
W* widget_called(const QObject& root, const QString& accessible_name) {
    QList<W*> found;
    for (W* widget : root.findChildren<W*>()) {
        if (widget->accessibleName() == accessible_name) found.append(widget);
    }
    if (found.size() != 1) {
        qFatal("expected one %s called \"%s\", found %d", W::staticMetaObject.className(),
               qPrintable(accessible_name), int(found.size()));
    }
    return found.front();
}

}  // namespace dmm::testing
