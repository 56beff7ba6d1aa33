#pragma once

// The frame of each of the window's three panels.

#include <QMargins>
#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace dmm {

// A panel frame with its title as the first item of its vertical layout, which `layout` receives. Built
// inside its parent, so that it and what it holds are styled once, where they stay.
QFrame* make_titled_panel(QWidget* parent, const QString& title, const QMargins& margins, int spacing,
                          QVBoxLayout*& layout);

}  // namespace dmm
