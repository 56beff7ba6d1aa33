#pragma once

// The window icon from an ICO file. Only the images a desktop draws as a window icon are read and
// decoded, each entry's true pixel size is checked before it is decoded, and only so many directory
// entries are looked at: an icon file costs the same few small decodes whatever it holds.

#include <QByteArray>
#include <QIODevice>
#include <QIcon>
#include <QList>
#include <optional>

namespace dmm {

// Directory entries looked at; any beyond are ignored. Real icons hold a few sizes in a few depths.
inline constexpr int kMaximumIconEntries = 64;

// The largest image used, in pixels a side. Title bars, task bars and window lists draw window icons
// at 16 to 48 px, 64 px on a display at double scale; launchers and larger views take the icon of the
// installed desktop entry, not the window's.
inline constexpr int kLargestWindowIconSize = 64;

// An entry of that size takes at most about 17 KB as a bitmap; larger entries are not icons of it.
inline constexpr qint64 kMaximumIconEntryBytes = qint64{256} * 1024;

// One image chosen from the file, still encoded: a PNG, or a bitmap entry repacked as an ICO file of
// that one entry, which Qt's ICO reader decodes.
struct EncodedIconImage {
    QByteArray bytes;
    QByteArray format;  // "png" or "ico"

    friend bool operator==(const EncodedIconImage&, const EncodedIconImage&) = default;
};

// For each size up to kLargestWindowIconSize that the file offers, the entry with the most bits per
// pixel whose own header gives that size. Reads the directory, the header of each entry listed at
// such a size, and the entries kept. Empty for anything that is not an icon file.
QList<EncodedIconImage> read_window_icon_images(QIODevice& file);

// The icon of those images, or no value when none of them decodes.
std::optional<QIcon> decode_window_icon(const QList<EncodedIconImage>& images);

}  // namespace dmm
