#include "app/shell/window_icon.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>
#include <map>
#include <utility>

namespace dmm {

namespace {

constexpr qint64 kDirectoryHeaderBytes = 6;
constexpr qint64 kDirectoryEntryBytes = 16;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Enough for a PNG signature and IHDR chunk, and for a BITMAPINFOHEADER.
constexpr qint64 kEntryHeaderBytes = 40;

quint16 u16_at(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 u32_at(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
qint32 i32_at(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

bool drawn_size(qint64 width, qint64 height) {
    return width >= 1 && height >= 1 && width <= kLargestWindowIconSize && height <= kLargestWindowIconSize;
}

// What an entry's own header says, which is what Qt allocates for; the directory's byte-sized
// width and height may say anything.
struct EntryImage {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
};

std::optional<EntryImage> png_header(const QByteArray& image, int directory_bits) {
    // The signature, then the IHDR chunk: length, type, width and height (big-endian).
    if (image.size() < 24 || image.mid(12, 4) != "IHDR") return std::nullopt;
    const quint32 width = qFromBigEndian<quint32>(image.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(image.constData() + 20);
    if (!drawn_size(width, height)) return std::nullopt;
    return EntryImage{static_cast<int>(width), static_cast<int>(height),
                      directory_bits ? directory_bits : 32};
}

std::optional<EntryImage> bitmap_header(const QByteArray& image, int directory_bits) {
    // A BITMAPCOREHEADER (12 bytes) or a BITMAPINFOHEADER or later (40 bytes and more). The height
    // covers the colour image and the transparency mask below it, so it is twice the icon's.
    if (image.size() < 12) return std::nullopt;
    const quint32 header_bytes = u32_at(image, 0);
    qint64 width = 0;
    qint64 double_height = 0;
    int bits = 0;
    if (header_bytes == 12) {
        width = u16_at(image, 4);
        double_height = u16_at(image, 6);
        bits = u16_at(image, 10);
    } else if (header_bytes >= 40 && image.size() >= 40) {
        width = i32_at(image, 4);
        double_height = i32_at(image, 8);
        bits = u16_at(image, 14);
    } else {
        return std::nullopt;
    }
    if (!drawn_size(width, double_height / 2) || double_height > qint64{2} * kLargestWindowIconSize)
        return std::nullopt;
    return EntryImage{static_cast<int>(width), static_cast<int>(double_height / 2),
                      bits ? bits : directory_bits};
}

// The bitmap entry as an ICO file of its own, so that Qt's ICO reader decodes exactly this one.
QByteArray single_entry_icon(const QByteArray& directory_entry, const QByteArray& image) {
    QByteArray icon;
    icon.reserve(kDirectoryHeaderBytes + kDirectoryEntryBytes + image.size());
    const auto append_u16 = [&icon](quint16 value) {
        icon += static_cast<char>(value & 0xff);
        icon += static_cast<char>(value >> 8);
    };
    const auto append_u32 = [&](quint32 value) {
        append_u16(static_cast<quint16>(value & 0xffff));
        append_u16(static_cast<quint16>(value >> 16));
    };
    append_u16(0);  // reserved
    append_u16(1);  // an icon
    append_u16(1);  // one image
    icon += directory_entry.left(8);
    append_u32(static_cast<quint32>(image.size()));
    append_u32(static_cast<quint32>(kDirectoryHeaderBytes + kDirectoryEntryBytes));
    return icon + image;
}

}  // namespace

QList<EncodedIconImage> read_window_icon_images(QIODevice& file) {
    const QByteArray header = file.read(kDirectoryHeaderBytes);
    if (header.size() != kDirectoryHeaderBytes || u16_at(header, 0) != 0 || u16_at(header, 2) != 1) return {};
    const int entry_count = std::min<int>(u16_at(header, 4), kMaximumIconEntries);
    const QByteArray directory = file.read(entry_count * kDirectoryEntryBytes);
    const qint64 file_bytes = file.size();

    // Per pixel size, the entry with the most bits per pixel; the first one on a tie.
    std::map<std::pair<int, int>, std::pair<int, EncodedIconImage>> chosen;
    for (qsizetype at = 0; at + kDirectoryEntryBytes <= directory.size(); at += kDirectoryEntryBytes) {
        const QByteArray entry = directory.mid(at, kDirectoryEntryBytes);
        // A width or height of 0 stands for 256.
        const int listed_width = static_cast<quint8>(entry[0]) ? static_cast<quint8>(entry[0]) : 256;
        const int listed_height = static_cast<quint8>(entry[1]) ? static_cast<quint8>(entry[1]) : 256;
        const int listed_bits = u16_at(entry, 6);
        const qint64 image_bytes = u32_at(entry, 8);
        const qint64 image_offset = u32_at(entry, 12);
        if (!drawn_size(listed_width, listed_height) || image_bytes == 0 ||
            image_bytes > kMaximumIconEntryBytes || image_offset + image_bytes > file_bytes ||
            !file.seek(image_offset)) {
            continue;
        }
        // The header first; the whole image only for an entry that is kept.
        QByteArray image = file.read(std::min<qint64>(image_bytes, kEntryHeaderBytes));
        const bool png = image.startsWith(kPngSignature);
        const std::optional<EntryImage> own =
            png ? png_header(image, listed_bits) : bitmap_header(image, listed_bits);
        if (!own) continue;
        const std::pair<int, int> size{own->width, own->height};
        const auto found = chosen.find(size);
        if (found != chosen.end() && found->second.first >= own->bits_per_pixel) continue;
        image += file.read(image_bytes - image.size());
        if (image.size() != image_bytes) continue;
        chosen.insert_or_assign(
            size,
            std::pair{own->bits_per_pixel, png ? EncodedIconImage{image, "png"}
                                               : EncodedIconImage{single_entry_icon(entry, image), "ico"}});
    }

    QList<EncodedIconImage> images;
    for (auto& [size, bits_and_image] : chosen) images.append(std::move(bits_and_image.second));
    return images;
}

std::optional<QIcon> decode_window_icon(const QList<EncodedIconImage>& images) {
    QIcon icon;
    for (const EncodedIconImage& encoded : images) {
        QBuffer buffer;
        buffer.setData(encoded.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, encoded.format);
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        // The header was checked; the decoded size is checked too, in case a decoder reads it otherwise.
        if (image.isNull() || !drawn_size(image.width(), image.height())) continue;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull()) return std::nullopt;
    return icon;
}

}  // namespace dmm
