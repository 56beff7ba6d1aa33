#include "laboratory/lab_profile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <set>

#include "laboratory/certificate_number.h"
#include "specifications/errors.h"
#include "text/text_format.h"
#include "uncertainty/json_fields.h"

namespace dmm {
namespace {

using json::Place;

constexpr std::string_view kDocument = "laboratory profile";
constexpr std::string_view kSchema = "dmm-lab-profile";
constexpr std::string_view kFileName = "lab-profile.json";

std::string optional_text(const QJsonObject& root, std::string_view key, std::size_t max_bytes) {
    return json::has(root, key) ? json::text(root, Place{kDocument, ""} / key, max_bytes) : std::string();
}

// An address is a list of lines, so that no line break has to be written inside a JSON text.
std::string read_lines(const QJsonObject& root, const Place& place) {
    const QJsonArray lines = json::array(root, place);
    std::string joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::string line = json::text(lines.at(i), place[i], kMaxLabStatementBytes);
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    if (joined.size() > kMaxLabStatementBytes) {
        json::refuse(place, "is longer than " + std::to_string(kMaxLabStatementBytes) + " bytes");
    }
    return joined;
}

std::optional<std::string> logo_name_of(const QJsonObject& root) {
    const Place place{kDocument, "logo"};
    if (!json::has(root, "logo")) return std::nullopt;
    std::string name = json::text(root, place, kMaxLabNameBytes);
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
        json::refuse(place, "must be a file name beside the profile, not a path");
    }
    return name;
}

QJsonObject profile_root(std::string_view bytes) {
    return json::read_document(bytes, kDocument, kMaxLabProfileBytes, kSchema, kLabProfileVersion);
}

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string_view logo_media_type(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
    return {};
}

std::optional<std::string> lab_profile_logo_name(std::string_view bytes) {
    return logo_name_of(profile_root(bytes));
}

LabProfile read_lab_profile(std::string_view bytes, const std::optional<std::string>& logo_bytes) {
    const QJsonObject root = profile_root(bytes);
    const Place top{kDocument, ""};
    LabProfile profile;
    profile.name = json::text(root, top / "name", kMaxLabNameBytes);
    if (json::has(root, "address")) profile.address = read_lines(root, top / "address");
    if (json::has(root, "accreditation")) {
        const QJsonObject accreditation = json::object(root, top / "accreditation");
        profile.accreditation_body =
            json::text(accreditation, top / "accreditation" / "body", kMaxLabNameBytes);
        profile.accreditation_number =
            json::text(accreditation, top / "accreditation" / "number", kMaxLabNameBytes);
    }
    if (logo_name_of(root)) {
        if (!logo_bytes) json::refuse(top / "logo", "names a file that is not there");
        if (logo_bytes->size() > kMaxLogoBytes) {
            json::refuse(top / "logo",
                         "names a file larger than " + std::to_string(kMaxLogoBytes) + " bytes");
        }
        const std::string_view type = logo_media_type(*logo_bytes);
        if (type.empty()) json::refuse(top / "logo", "must name a PNG or JPEG image");
        profile.logo = *logo_bytes;
        profile.logo_type = type;
    }
    profile.traceability_statement = optional_text(root, "traceability_statement", kMaxLabStatementBytes);
    profile.results_statement = optional_text(root, "results_statement", kMaxLabStatementBytes);
    if (json::has(root, "approvers")) {
        const QJsonArray approvers = json::array(root, top / "approvers");
        if (static_cast<std::size_t>(approvers.size()) > kMaxApprovers) {
            json::refuse(top / "approvers", "names more than " + std::to_string(kMaxApprovers) + " people");
        }
        std::set<std::string> seen;
        for (qsizetype i = 0; i < approvers.size(); ++i) {
            std::string name = json::text(approvers.at(i), (top / "approvers")[i], kMaxLabNameBytes);
            if (!seen.insert(QString::fromStdString(name).trimmed().toCaseFolded().toStdString()).second) {
                json::refuse((top / "approvers")[i], "names " + dmm::quoted(name) + " a second time");
            }
            profile.approvers.push_back(std::move(name));
        }
    }
    if (json::has(root, "technician_may_approve")) {
        const QJsonValue value = root.value("technician_may_approve");
        if (!value.isBool()) json::refuse(top / "technician_may_approve", "must be true or false");
        profile.technician_may_approve = value.toBool();
    }
    if (json::has(root, "certificate_number_pattern")) {
        profile.certificate_number_pattern =
            json::text(root, top / "certificate_number_pattern", kMaxLabNameBytes);
    }
    if (const std::optional<std::string> problem =
            certificate_number_pattern_problem(profile.certificate_number_pattern)) {
        json::refuse(top / "certificate_number_pattern", *problem);
    }
    if (json::has(root, "adjustment_share_percent")) {
        const double percent = json::number(root, top / "adjustment_share_percent");
        if (!(percent > 0.0 && percent <= 100.0)) {
            json::refuse(top / "adjustment_share_percent", "must be more than 0 and at most 100");
        }
        profile.adjustment_share_percent = percent;
    }
    return profile;
}

LabProfile read_lab_profile_file(const QString& path) {
    const std::string bytes = json::read_file(path, kDocument, kMaxLabProfileBytes);
    std::optional<std::string> logo;
    if (const std::optional<std::string> name = lab_profile_logo_name(bytes)) {
        const QString logo_path = QFileInfo(path).dir().filePath(QString::fromStdString(*name));
        if (QFileInfo::exists(logo_path))
            logo = json::read_file(logo_path, "laboratory's logo", kMaxLogoBytes);
    }
    return read_lab_profile(bytes, logo);
}

std::string lab_profile_json(const LabProfile& profile, std::string_view logo_name) {
    QJsonObject root{{"schema", q(kSchema)}, {"version", kLabProfileVersion}, {"name", q(profile.name)}};
    if (!profile.address.empty()) {
        QJsonArray lines;
        for (const QString& line : q(profile.address).split(u'\n')) lines.append(line);
        root.insert("address", lines);
    }
    if (!profile.accreditation_body.empty() || !profile.accreditation_number.empty()) {
        root.insert("accreditation", QJsonObject{{"body", q(profile.accreditation_body)},
                                                 {"number", q(profile.accreditation_number)}});
    }
    if (!profile.logo.empty()) root.insert("logo", q(logo_name));
    if (!profile.traceability_statement.empty()) {
        root.insert("traceability_statement", q(profile.traceability_statement));
    }
    if (!profile.results_statement.empty()) root.insert("results_statement", q(profile.results_statement));
    if (!profile.approvers.empty()) {
        QJsonArray approvers;
        for (const std::string& name : profile.approvers) approvers.append(q(name));
        root.insert("approvers", approvers);
    }
    root.insert("technician_may_approve", profile.technician_may_approve);
    root.insert("certificate_number_pattern", q(profile.certificate_number_pattern));
    root.insert("adjustment_share_percent", profile.adjustment_share_percent);
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<QString> find_lab_profile() {
    const QString found = QStandardPaths::locate(QStandardPaths::AppConfigLocation, q(kFileName));
    if (found.isEmpty()) return std::nullopt;
    return found;
}

QString user_lab_profile_path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(q(kFileName));
}

namespace {

void write_whole(const QString& path, std::string_view bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const auto refuse = [&] {
        throw InvalidValueError("The file " + dmm::quoted(QFileInfo(path).fileName().toStdString()) +
                                " cannot be written: " + file.errorString().toStdString() + ".");
    };
    if (!file.open(QIODevice::WriteOnly)) refuse();
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        refuse();
    if (!file.commit()) refuse();
}

}  // namespace

void save_lab_profile(const LabProfile& profile, const QString& path) {
    std::string logo_name;
    if (!profile.logo.empty()) {
        logo_name = QFileInfo(path).completeBaseName().toStdString() + "-logo" +
                    (profile.logo_type == "image/jpeg" ? ".jpg" : ".png");
        write_whole(QFileInfo(path).dir().filePath(QString::fromStdString(logo_name)), profile.logo);
    }
    write_whole(path, lab_profile_json(profile, logo_name));
}

}  // namespace dmm
