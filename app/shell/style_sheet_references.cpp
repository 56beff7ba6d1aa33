#include "app/shell/style_sheet_references.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <algorithm>

namespace dmm {

namespace {

// Frames of one referenced file: Qt's icons decode every frame of an animation.
constexpr int kMaximumFramesPerImage = 16;

constexpr qint64 kBytesPerPixel = 4;

bool is_hex_digit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Qt's scanner replaces every escape of one to six hexadecimal digits by its character before it
// looks at the text, so "\75rl(" is a url(). This does the same, step for step.
QString with_hex_escapes_replaced(QString text) {
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'\\') {
            ++i;
            continue;
        }
        ++i;
        const qsizetype hex_start = i;
        int hex_count = 0;
        while (i < text.size() && is_hex_digit(text.at(i)) && hex_count < 7) {
            ++hex_count;
            ++i;
        }
        if (hex_count == 0) continue;
        hex_count = std::min(hex_count, 6);
        bool ok = false;
        const ushort code = QStringView(text).mid(hex_start, hex_count).toUShort(&ok, 16);
        if (ok) text.replace(hex_start - 1, hex_count + 1, QChar(code));
        i = hex_start;
    }
    return text;
}

bool is_space(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// One url() argument from just after "url(": the quoted string, or the text up to the closing
// parenthesis, with backslash escapes resolved as Qt's tokens resolve them. No value when the
// argument holds what would make Qt read it differently (a nested parenthesis, a quote or a comment
// inside an unquoted argument, text after a quoted one); the caller refuses such a sheet.
std::optional<QString> url_argument(const QString& text, qsizetype& i) {
    while (i < text.size() && is_space(text.at(i))) ++i;
    QString argument;
    if (i < text.size() && (text.at(i) == u'"' || text.at(i) == u'\'')) {
        const QChar quote = text.at(i++);
        while (i < text.size() && text.at(i) != quote) {
            if (text.at(i) == u'\\' && i + 1 < text.size()) ++i;
            argument += text.at(i++);
        }
        if (i >= text.size()) return std::nullopt;
        ++i;
        while (i < text.size() && is_space(text.at(i))) ++i;
        if (i >= text.size() || text.at(i) != u')') return std::nullopt;
        ++i;
        return argument;
    }
    while (i < text.size() && text.at(i) != u')') {
        const QChar c = text.at(i);
        if (c == u'(' || c == u'"' || c == u'\'' || QStringView(text).mid(i, 2) == u"/*") return std::nullopt;
        if (c == u'\\' && i + 1 < text.size()) ++i;
        argument += text.at(i++);
    }
    if (i >= text.size()) return std::nullopt;
    ++i;
    return argument;
}

struct References {
    QStringList paths;
    bool unreadable = false;
};

References find_references(const QString& style_sheet) {
    References found;
    // Without either, no url() can hide in the text: the usual case, and a quick one.
    if (!style_sheet.contains(u"url(", Qt::CaseInsensitive) && !style_sheet.contains(u'\\')) return found;
    const QString text = with_hex_escapes_replaced(style_sheet);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            i += 2;
        } else if (QStringView(text).mid(i, 2) == u"/*") {
            const qsizetype end = text.indexOf(u"*/", i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else if (c == u'"' || c == u'\'') {
            // Qt reads no file named in a string outside url(); a string ends at its line's end.
            ++i;
            while (i < text.size() && text.at(i) != c && text.at(i) != u'\n')
                i += text.at(i) == u'\\' ? 2 : 1;
            ++i;
        } else if (QStringView(text).mid(i, 4).compare(u"url(", Qt::CaseInsensitive) == 0) {
            i += 4;
            if (const std::optional<QString> argument = url_argument(text, i)) {
                if (!found.paths.contains(*argument)) found.paths.append(*argument);
            } else {
                found.unreadable = true;
            }
        } else {
            ++i;
        }
    }
    return found;
}

// A path from the sheet as it may be shown to the user: control characters escaped, long ones cut.
QString shown(const QString& path) {
    QString result;
    for (const QChar c : path.left(120)) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            result += c;
        }
    }
    return path.size() > 120 ? result + QStringLiteral("…") : result;
}

// Keeps Qt's image readers below a bound while the sheet's images are measured, so that an image
// whose header gives a smaller size than it decodes to is refused too.
class AllocationLimit {
  public:
    explicit AllocationLimit(int megabytes) : previous_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(previous_ > 0 ? std::min(previous_, megabytes) : megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

  private:
    int previous_;
};

// The files Qt may open for a url() argument: the path itself or, when nothing is there, the path
// with an image format's suffix, as Qt's image reader tries them.
QStringList files_for(const QString& path) {
    if (QFileInfo(path).exists()) return {path};
    QStringList files;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString with_suffix = path + u'.' + QString::fromLatin1(format);
        if (QFileInfo(with_suffix).exists()) files.append(with_suffix);
    }
    return files;
}

std::optional<QString> file_problem(const QString& path, const QString& file, qint64& pixels_left) {
    const QString named = QStringLiteral("url(%1)").arg(shown(path));
    const QFileInfo info(file);
    // A pipe or a device would block Qt or feed it without end.
    if (!info.isFile()) return QStringLiteral("%1 names something that is not a regular file.").arg(named);
    if (info.size() > kMaximumStyleSheetImageBytes) {
        return QStringLiteral("%1 names a file of more than %2 bytes.")
            .arg(named)
            .arg(kMaximumStyleSheetImageBytes);
    }
    QImageReader reader(file);
    if (!reader.canRead()) return std::nullopt;  // no image: Qt draws nothing for it

    const auto too_large = [&] {
        return QStringLiteral("the images it names have more than %1 pixels together (at %2).")
            .arg(kMaximumStyleSheetImagePixels)
            .arg(named);
    };
    for (int frame = 0;; ++frame) {
        if (frame == kMaximumFramesPerImage) {
            return QStringLiteral("%1 names an image of more than %2 frames.")
                .arg(named)
                .arg(kMaximumFramesPerImage);
        }
        const QSize listed = reader.size();
        if (listed.isValid() && qint64(listed.width()) * listed.height() > pixels_left) return too_large();
        QImage image;
        {
            const AllocationLimit limit(
                static_cast<int>(std::max<qint64>(1, (pixels_left * kBytesPerPixel + (1 << 20) - 1) >> 20)));
            if (!reader.read(&image)) {
                return QStringLiteral(
                           "%1 names an image that cannot be decoded within the limit of %2 pixels.")
                    .arg(named)
                    .arg(kMaximumStyleSheetImagePixels);
            }
        }
        const qint64 pixels = qint64(image.width()) * image.height();
        if (pixels > pixels_left) return too_large();
        pixels_left -= pixels;
        if (!reader.jumpToNextImage()) return std::nullopt;
    }
}

}  // namespace

QStringList style_sheet_references(const QString& style_sheet) { return find_references(style_sheet).paths; }

std::optional<QString> style_sheet_reference_problem(const QString& style_sheet) {
    // Qt reads an application style sheet that starts like this from the file it names.
    if (style_sheet.startsWith(u"file:///")) {
        return QStringLiteral(
            "it starts with \"file:///\", which makes Qt read the sheet from another file.");
    }
    const References references = find_references(style_sheet);
    if (references.unreadable) {
        return QStringLiteral("it has a url() whose file name cannot be read unambiguously.");
    }
    if (references.paths.size() > kMaximumStyleSheetReferences) {
        return QStringLiteral("it names more than %1 files.").arg(kMaximumStyleSheetReferences);
    }
    qint64 pixels_left = kMaximumStyleSheetImagePixels;
    for (const QString& path : references.paths) {
        // Qt looks up "a.png " with its trailing blank; the name without it is checked too.
        QStringList paths{path};
        if (path.trimmed() != path) paths.append(path.trimmed());
        for (const QString& candidate : paths) {
            if (candidate.isEmpty()) continue;
            for (const QString& file : files_for(candidate)) {
                if (std::optional<QString> problem = file_problem(path, file, pixels_left)) return problem;
            }
        }
    }
    return std::nullopt;
}

}  // namespace dmm
