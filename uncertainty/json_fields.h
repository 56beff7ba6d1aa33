#pragma once

// Reading the fields of a small JSON data file (a calibrator profile, a standard's record) so that
// every refusal names the file's kind and the place inside it: "The calibrator profile is not valid:
// functions[0].ranges[2].maximum must be a number." Shared by the readers of the lab's data files (this
// folder's and the laboratory profile's).

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace dmm::json {

// Where a value sits: the document's name ("calibrator profile") and the path to it.
struct Place {
    std::string_view document;
    std::string path;

    Place operator/(std::string_view key) const;
    Place operator[](qsizetype index) const;
};

[[noreturn]] void refuse(const Place& place, std::string_view problem);

// The top-level object of the bytes: at most max_bytes, JSON, with "schema" equal to schema and
// "version" equal to version.
QJsonObject read_document(std::string_view bytes, std::string_view document, std::size_t max_bytes,
                          std::string_view schema, int version);
// The bytes of a file of at most max_bytes; InvalidValueError naming the file when it is larger or
// cannot be read.
std::string read_file(const QString& path, std::string_view document, std::size_t max_bytes);

bool has(const QJsonObject& object, std::string_view key);
QJsonObject object(const QJsonObject& parent, const Place& place);
QJsonArray array(const QJsonObject& parent, const Place& place);  // not empty
// Non-empty UTF-8 of at most max_bytes without control characters.
std::string text(const QJsonObject& parent, const Place& place, std::size_t max_bytes);
// The same for a value already found, such as an element of a list.
std::string text(const QJsonValue& found, const Place& place, std::size_t max_bytes);
double number(const QJsonObject& parent, const Place& place);                // finite
double non_negative(const QJsonObject& parent, const Place& place);          // finite, ≥ 0
int whole_number(const QJsonObject& parent, const Place& place, int least);  // ≥ least
// The element at index of a list, which must be an object; place names the element.
QJsonObject element_object(const QJsonArray& array, qsizetype index, const Place& place);

}  // namespace dmm::json
