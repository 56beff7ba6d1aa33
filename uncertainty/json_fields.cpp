#include "uncertainty/json_fields.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>
#include <limits>

#include "specifications/errors.h"
#include "text/text_format.h"

namespace dmm::json {
namespace {

QString key_of(const Place& place) {
    const std::size_t dot = place.path.find_last_of('.');
    const std::string key = dot == std::string::npos ? place.path : place.path.substr(dot + 1);
    return QString::fromStdString(key);
}

QJsonValue value(const QJsonObject& parent, const Place& place) {
    QJsonValue found = parent.value(key_of(place));
    if (found.isUndefined()) refuse(place, "is missing");
    return found;
}

constexpr std::size_t kMaxSchemaBytes = 64;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

}  // namespace

Place Place::operator/(std::string_view key) const {
    return {document, path.empty() ? std::string(key) : path + "." + std::string(key)};
}

Place Place::operator[](qsizetype index) const {
    return {document, path + "[" + std::to_string(index) + "]"};
}

void refuse(const Place& place, std::string_view problem) {
    std::string message = "The " + std::string(place.document) + " is not valid: ";
    message += place.path.empty() ? std::string(problem) : place.path + " " + std::string(problem);
    throw InvalidValueError(message + ".");
}

QJsonObject read_document(std::string_view bytes, std::string_view document, std::size_t max_bytes,
                          std::string_view schema, int version) {
    const Place top{document, ""};
    if (bytes.size() > max_bytes) {
        refuse(top, "it is larger than " + std::to_string(max_bytes) + " bytes");
    }
    QJsonParseError error;
    const QJsonDocument parsed =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        refuse(top, "it is not JSON (" + error.errorString().toStdString() + " at byte " +
                        std::to_string(error.offset) + ")");
    }
    if (!parsed.isObject()) refuse(top, "it is not a JSON object");
    QJsonObject root = parsed.object();
    if (text(root, top / "schema", kMaxSchemaBytes) != schema) {
        refuse(top / "schema", "must be " + dmm::quoted(schema));
    }
    const int found = whole_number(root, top / "version", 1);
    if (found != version) {
        refuse(top / "version",
               "is " + std::to_string(found) + "; this program reads version " + std::to_string(version));
    }
    return root;
}

std::string read_file(const QString& path, std::string_view document, std::size_t max_bytes) {
    const std::string name = dmm::quoted(QFileInfo(path).fileName().toStdString());
    const auto too_large = [&] {
        return InvalidValueError("The " + std::string(document) + " " + name + " is larger than " +
                                 std::to_string(max_bytes) + " bytes.");
    };
    const auto limit = static_cast<qint64>(max_bytes);
    if (QFileInfo(path).size() > limit) throw too_large();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw InvalidValueError("The " + std::string(document) + " " + name +
                                " cannot be read: " + file.errorString().toStdString() + ".");
    }
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) throw too_large();  // it grew since it was looked at
    return bytes.toStdString();
}

bool has(const QJsonObject& object, std::string_view key) {
    return object.contains(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

QJsonObject object(const QJsonObject& parent, const Place& place) {
    const QJsonValue found = value(parent, place);
    if (!found.isObject()) refuse(place, "must be an object");
    return found.toObject();
}

QJsonArray array(const QJsonObject& parent, const Place& place) {
    const QJsonValue found = value(parent, place);
    if (!found.isArray()) refuse(place, "must be a list");
    if (found.toArray().isEmpty()) refuse(place, "must not be empty");
    return found.toArray();
}

std::string text(const QJsonObject& parent, const Place& place, std::size_t max_bytes) {
    return text(value(parent, place), place, max_bytes);
}

std::string text(const QJsonValue& found, const Place& place, std::size_t max_bytes) {
    if (!found.isString()) refuse(place, "must be a text");
    const QString string = found.toString();
    if (string.trimmed().isEmpty()) refuse(place, "must not be empty");
    for (const char32_t c : string.toUcs4()) {
        if (is_control(c)) refuse(place, "must not hold control characters");
    }
    std::string utf8 = string.toStdString();
    if (utf8.size() > max_bytes) refuse(place, "is longer than " + std::to_string(max_bytes) + " bytes");
    return utf8;
}

double number(const QJsonObject& parent, const Place& place) {
    const QJsonValue found = value(parent, place);
    if (!found.isDouble() || !std::isfinite(found.toDouble())) refuse(place, "must be a number");
    return found.toDouble();
}

double non_negative(const QJsonObject& parent, const Place& place) {
    const double found = number(parent, place);
    if (found < 0.0) refuse(place, "must not be negative");
    return found;
}

int whole_number(const QJsonObject& parent, const Place& place, int least) {
    const double found = number(parent, place);
    if (found != std::floor(found) || found < least || found > std::numeric_limits<int>::max()) {
        refuse(place, "must be a whole number of at least " + std::to_string(least));
    }
    return static_cast<int>(found);
}

QJsonObject element_object(const QJsonArray& array, qsizetype index, const Place& place) {
    const QJsonValue found = array.at(index);
    if (!found.isObject()) refuse(place, "must be an object");
    return found.toObject();
}

}  // namespace dmm::json
