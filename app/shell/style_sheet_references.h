#pragma once

// The files a style sheet makes Qt read. Qt loads every url() of a sheet when it draws the rule, for
// each widget the rule applies to, and keeps one decoded copy per widget unless its pixmap cache holds
// the image: a small compressed image of huge size takes all memory, and a pipe blocks the program.
// A sheet is applied only when every file it names is a regular file of bounded size whose images
// together have a bounded number of pixels.

#include <QString>
#include <optional>

namespace dmm {

inline constexpr int kMaximumStyleSheetReferences = 64;                     // distinct url() arguments
inline constexpr qint64 kMaximumStyleSheetImageBytes = 1 << 20;             // one referenced file
inline constexpr qint64 kMaximumStyleSheetImagePixels = qint64{512} * 512;  // all referenced images together

// Why the sheet must not be applied, as a sentence for the user, or no value when it may be. Paths
// are resolved as Qt resolves them: relative ones against the current directory, and a name that does
// not exist also with each image format's suffix appended. A file named that does not exist at all is
// no reason to refuse: Qt draws nothing for it.
std::optional<QString> style_sheet_reference_problem(const QString& style_sheet);

// The url() arguments of the sheet, as Qt's style sheet parser reads them. Errs on the side of more:
// a url() in a comment is listed too.
QStringList style_sheet_references(const QString& style_sheet);

}  // namespace dmm
