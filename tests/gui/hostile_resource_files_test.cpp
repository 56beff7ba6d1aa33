// The program started beside resource files a user should not have left there: a huge or damaged
// style sheet, a broken icon, directories under both names. Each case copies the built executable
// into a directory of its own with the files beside it (the program looks for them beside its own
// executable), starts it there on the offscreen platform and waits until it sits idle in its event
// loop: the main thread waits in poll and has used no CPU for a second. Only then has it shown its
// window and got past reading the files. A process that ends by itself, prints a sanitizer report, is
// still busy (or blocked elsewhere) when the deadline passes or grows beyond the memory limit fails
// the case.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "app/shell/resources.h"

namespace {

constexpr qint64 kTenMegabytes = 10 * 1024 * 1024;
// Start-up takes well under a second in a release build; sanitizer builds are several times slower.
constexpr std::chrono::seconds kDeadline{30};
constexpr std::chrono::milliseconds kQuietPeriod{1000};
// The program needs some 40 MB, several times that under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kMemoryLimitKilobytes = 1536 * 1024;
#else
constexpr qint64 kMemoryLimitKilobytes = 256 * 1024;
#endif

QByteArray shipped_style_sheet() {
    QFile file(DMM_SHIPPED_STYLE_SHEET);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray random_bytes(qint64 size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A 32 x 32 icon in the ICO format, its one image stored as PNG as modern icons do.
QByteArray valid_icon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(qRgba(30, 90, 200, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    const auto little_endian = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    QByteArray icon;
    little_endian(icon, 0, 2);  // reserved
    little_endian(icon, 1, 2);  // type: icon
    little_endian(icon, 1, 2);  // one image
    icon += static_cast<char>(32);
    icon += static_cast<char>(32);
    icon += static_cast<char>(0);  // no palette
    icon += static_cast<char>(0);
    little_endian(icon, 1, 2);   // colour planes
    little_endian(icon, 32, 2);  // bits per pixel
    little_endian(icon, static_cast<quint32>(png.size()), 4);
    little_endian(icon, 22, 4);  // the image follows the one directory entry
    return icon + png;
}

// A 5000 x 5000 PNG of one colour: small on disk, 100 MB once decoded.
const QByteArray& decompression_bomb() {
    static const QByteArray png = [] {
        QImage image(5000, 5000, QImage::Format_ARGB32);
        image.fill(qRgba(200, 30, 30, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

// An ICO file whose directory lists `entries` images of small sizes that all point at the one
// decompression bomb after it.
QByteArray icon_of_entries_pointing_at_one_bomb(int entries) {
    const auto little_endian = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const QByteArray& png = decompression_bomb();
    QByteArray icon;
    little_endian(icon, 0, 2);
    little_endian(icon, 1, 2);
    little_endian(icon, static_cast<quint32>(entries), 2);
    const quint32 offset = 6 + 16 * static_cast<quint32>(entries);
    const int listed_sizes[] = {16, 24, 32, 48, 64, 0};
    for (int entry = 0; entry < entries; ++entry) {
        const int size = listed_sizes[entry % 6];
        icon += static_cast<char>(size);
        icon += static_cast<char>(size);
        icon += static_cast<char>(0);
        icon += static_cast<char>(0);
        little_endian(icon, 1, 2);
        little_endian(icon, 32, 2);
        little_endian(icon, static_cast<quint32>(png.size()), 4);
        little_endian(icon, offset, 4);
    }
    return icon + png;
}

struct Startup {
    bool idle = false;
    bool ended_by_itself = false;
    int exit_code = 0;
    QString stuck_in;  // where the main thread waited at the deadline
    double seconds = 0;
    qint64 peak_kilobytes = 0;
    QString output;
};

// CPU time of the process and the kernel function its main thread waits in.
std::pair<long long, QString> cpu_ticks_and_wait(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    QFile wchan(QString("/proc/%1/wchan").arg(pid));
    if (!stat.open(QIODevice::ReadOnly) || !wchan.open(QIODevice::ReadOnly)) return {-1, {}};
    // The fields after the command name, which may itself hold blanks and parentheses.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return {-1, {}};
    return {fields[11].toLongLong() + fields[12].toLongLong(), QString::fromLatin1(wchan.readAll())};
}

// The process's peak resident set size so far, or 0.
qint64 peak_kilobytes(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

Startup start_and_wait_until_idle(const QString& executable) {
    QProcess process;
    // Relative paths in a style sheet are looked up from here.
    process.setWorkingDirectory(QFileInfo(executable).absolutePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(executable, {});
    Startup startup;
    if (!process.waitForStarted()) {
        startup.ended_by_itself = true;
        startup.output = process.errorString();
        return startup;
    }

    QElapsedTimer clock;
    clock.start();
    long long last_ticks = -1;
    qint64 quiet_since = 0;
    while (clock.elapsed() < std::chrono::milliseconds(kDeadline).count()) {
        if (process.waitForFinished(100)) {
            startup.ended_by_itself = true;
            startup.exit_code = process.exitCode();
            break;
        }
        startup.peak_kilobytes = std::max(startup.peak_kilobytes, peak_kilobytes(process.processId()));
        if (startup.peak_kilobytes > kMemoryLimitKilobytes) break;
        const auto [ticks, waiting_in] = cpu_ticks_and_wait(process.processId());
        startup.stuck_in = waiting_in;
        if (ticks != last_ticks || !waiting_in.contains("poll")) {
            last_ticks = ticks;
            quiet_since = clock.elapsed();
        } else if (clock.elapsed() - quiet_since >= kQuietPeriod.count()) {
            startup.idle = true;
            startup.seconds = static_cast<double>(quiet_since) / 1000;
            break;
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    startup.output = QString::fromLocal8Bit(process.readAll());
    return startup;
}

// What a crash or a sanitizer prints; Qt's own complaints about a broken style sheet are expected.
bool reports_a_crash(const QString& output) {
    for (const char* sign :
         {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
          "runtime error:", "Segmentation fault", "terminate called", "Aborted", "stack smashing"}) {
        if (output.contains(sign)) return true;
    }
    return false;
}

struct HostileCase {
    const char* name;
    std::function<bool(const QDir&)> lay_out;  // puts the files beside the executable
    const char* expected_output = nullptr;     // a text the program must print, if any
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

bool write_file(const QDir& directory, const QString& name, const QByteArray& bytes) {
    QFile file(directory.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void run_case(const HostileCase& hostile) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QDir beside(directory.path());
    const QString executable = beside.filePath("dmm_accuracy_calculator");
    ASSERT_TRUE(QFile::copy(DMM_APPLICATION, executable));
    ASSERT_TRUE(QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(hostile.lay_out(beside));

    const Startup startup = start_and_wait_until_idle(executable);
    const std::string output = startup.output.toStdString();
    EXPECT_FALSE(startup.ended_by_itself) << "ended with status " << startup.exit_code << "\n" << output;
    EXPECT_LE(startup.peak_kilobytes, kMemoryLimitKilobytes) << "grew beyond the memory limit\n" << output;
    EXPECT_TRUE(startup.ended_by_itself || startup.idle || startup.peak_kilobytes > kMemoryLimitKilobytes)
        << "not idle after " << kDeadline.count() << " s: the main thread "
        << (startup.stuck_in == "0" ? std::string("is busy") : "waits in " + startup.stuck_in.toStdString())
        << "\n"
        << output;
    EXPECT_FALSE(reports_a_crash(startup.output)) << output;
    if (hostile.expected_output != nullptr) {
        EXPECT_TRUE(startup.output.contains(QString::fromUtf8(hostile.expected_output))) << output;
    }
    if (startup.idle) {
        std::printf("%s: idle after %.2f s, peak %lld MB\n", hostile.name, startup.seconds,
                    startup.peak_kilobytes / 1024);
    }
}

const QByteArray kInvalidUtf8 = [] {
    static const char bytes[] =
        "\xc0\xaf"          // an overlong slash
        "\xed\xa0\x80"      // a surrogate
        "\xff\xfe\xfd"      // bytes that never occur in UTF-8
        "\x80\xbf"          // continuation bytes without a lead
        "\xf4\x90\x80\x80"  // beyond U+10FFFF
        "\0";               // a NUL inside the text
    return QByteArray(bytes, sizeof bytes - 1);
}();

}  // namespace

// The damaged icons below start from this one, so it has to be one that Qt reads.
TEST(HostileResourceFilesSetup, TheIntactIconDecodes) {
    const QImage image = QImage::fromData(valid_icon(), "ICO");
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(kInvalidUtf8.size(), 15);
}

class HostileResourceFiles : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileResourceFiles, ProgramStartsAndSitsIdleInItsEventLoop) { run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Files, HostileResourceFiles,
    testing::Values(
        HostileCase{"none", [](const QDir&) { return true; }},
        HostileCase{"shipped_files",
                    [](const QDir& d) {
                        return write_file(d, "style.qss", shipped_style_sheet()) &&
                               write_file(d, "DMM.ico", valid_icon());
                    }},
        HostileCase{"style_sheet_of_10_mb",
                    [](const QDir& d) {
                        // The real sheet, then a comment that fills the file to 10 MB.
                        QByteArray sheet = shipped_style_sheet() + "\n/*";
                        sheet += QByteArray(kTenMegabytes - sheet.size() - 2, 'x') + "*/";
                        return write_file(d, "style.qss", sheet);
                    }},
        HostileCase{"style_sheet_of_rules_up_to_the_size_limit",
                    [](const QDir& d) {
                        // The largest sheet the program still applies, all of it rules for Qt to match.
                        const QByteArray rule = "QLabel { color: #203040; }\n";
                        return write_file(d, "style.qss",
                                          rule.repeated(dmm::kMaximumStyleSheetBytes / rule.size()));
                    }},
        HostileCase{"style_sheet_of_binary_garbage",
                    [](const QDir& d) {
                        return write_file(d, "style.qss", random_bytes(dmm::kMaximumStyleSheetBytes, 7));
                    }},
        HostileCase{"style_sheet_of_invalid_utf8",
                    [](const QDir& d) {
                        QByteArray sheet = shipped_style_sheet();
                        for (qsizetype at = sheet.size() - 1; at > 0; at -= 500)
                            sheet.insert(at, kInvalidUtf8);
                        return write_file(d, "style.qss", sheet + "\xe2\x82");  // ends inside a sequence
                    }},
        HostileCase{"icon_truncated",
                    [](const QDir& d) {
                        const QByteArray icon = valid_icon();
                        return write_file(d, "DMM.ico", icon.left(icon.size() / 2));
                    }},
        HostileCase{"icon_of_garbage",
                    [](const QDir& d) { return write_file(d, "DMM.ico", random_bytes(4096, 11)); }},
        HostileCase{"icon_of_zero_bytes", [](const QDir& d) { return write_file(d, "DMM.ico", {}); }},
        HostileCase{"icon_with_a_huge_image_size",
                    [](const QDir& d) {
                        // A directory entry that claims far more bytes than the file holds.
                        QByteArray icon = valid_icon();
                        icon.replace(14, 4, QByteArray("\xff\xff\xff\x7f", 4));
                        return write_file(d, "DMM.ico", icon);
                    }},
        HostileCase{"icon_that_links_to_an_endless_device",
                    [](const QDir& d) { return QFile::link("/dev/zero", d.filePath("DMM.ico")); }},
        HostileCase{"directories_under_both_names",
                    [](const QDir& d) { return d.mkdir("style.qss") && d.mkdir("DMM.ico"); }},
        HostileCase{"everything_damaged_at_once",
                    [](const QDir& d) {
                        return write_file(d, "style.qss", random_bytes(64 * 1024, 3) + kInvalidUtf8) &&
                               write_file(d, "DMM.ico", random_bytes(100, 5));
                    }}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Entries that are no regular file, and sheets too large for Qt to match in reasonable time, are
// ignored like missing files.
INSTANTIATE_TEST_SUITE_P(
    IgnoredFiles, HostileResourceFiles,
    testing::Values(
        HostileCase{"style_sheet_of_10_mb_of_rules",
                    [](const QDir& d) {
                        const QByteArray rule = "QLabel { color: #203040; }\n";
                        return write_file(d, "style.qss", rule.repeated(kTenMegabytes / rule.size()));
                    }},
        HostileCase{
            "style_sheet_that_is_a_pipe",
            [](const QDir& d) { return QProcess::execute("mkfifo", {d.filePath("style.qss")}) == 0; }},
        HostileCase{"icon_that_is_a_pipe",
                    [](const QDir& d) { return QProcess::execute("mkfifo", {d.filePath("DMM.ico")}) == 0; }},
        HostileCase{"style_sheet_that_links_to_an_endless_device",
                    [](const QDir& d) { return QFile::link("/dev/zero", d.filePath("style.qss")); }}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Files that are harmless by their size but not by what Qt makes of them: an icon whose directory
// sends many entries to one huge image, and style sheets that make Qt decode a huge image for every
// widget, or open a pipe. The icon is read without its huge images; such sheets are not applied and a
// note says why.
INSTANTIATE_TEST_SUITE_P(
    FilesThatExpand, HostileResourceFiles,
    testing::Values(HostileCase{"icon_of_1000_entries_pointing_at_one_huge_image",
                                [](const QDir& d) {
                                    return write_file(d, "DMM.ico",
                                                      icon_of_entries_pointing_at_one_bomb(1000));
                                }},
                    HostileCase{"style_sheet_with_a_huge_image_on_every_widget",
                                [](const QDir& d) {
                                    return write_file(d, "bomb.png", decompression_bomb()) &&
                                           write_file(d, "style.qss",
                                                      "QWidget { background-image: url(bomb.png); }\n");
                                },
                                "style.qss is not applied"},
                    HostileCase{"style_sheet_naming_a_pipe",
                                [](const QDir& d) {
                                    return QProcess::execute("mkfifo", {d.filePath("pipe.png")}) == 0 &&
                                           write_file(d, "style.qss",
                                                      "QLabel { background-image: url(\"pipe.png\"); }\n");
                                },
                                "style.qss is not applied"},
                    HostileCase{"style_sheet_that_sends_qt_to_read_a_pipe",
                                [](const QDir& d) {
                                    // Qt reads an application style sheet that starts with "file:///" from
                                    // the file named after those eight characters, relative to the current
                                    // directory.
                                    return QProcess::execute("mkfifo", {d.filePath("pipe.qss")}) == 0 &&
                                           write_file(d, "style.qss", "file:///pipe.qss");
                                },
                                "style.qss is not applied"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });
