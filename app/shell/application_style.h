#pragma once

// The program's widget style: Fusion, with the one icon it would otherwise load the slow way.

class QStyle;

namespace dmm {

// A new Fusion style, for QApplication::setStyle, which takes it over. It draws exactly as Fusion does.
// Only the icon of a menu bar's extension button (shown when its menus do not fit) is built from the
// same images read as PNG: asked for by file name alone, Qt probes each image's format, which loads
// and initialises every image-format plug-in at the window's start.
QStyle* make_application_style();

}  // namespace dmm
