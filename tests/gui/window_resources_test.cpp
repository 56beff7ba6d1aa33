#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <string_view>

#include "app/full_list_combo_box.h"
#include "app/resources.h"
#include "window_test_support.h"

// This test runs from a build directory of its own: it writes "style.qss" and "DMM.ico" beside its
// executable, which is where the program looks for them.

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

void write_resource(const QString& name, const QByteArray& content) {
    QFile file(dmm::resource_path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

void remove_resources() {
    QFile::remove(dmm::resource_path("style.qss"));
    QFile::remove(dmm::resource_path("DMM.ico"));
}

double relative_luminance(const QColor& colour) {
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double contrast_ratio(const QColor& first, const QColor& second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The shipped style sheet, read from the source tree.
QString shipped_style_sheet() {
    QFile file(QStringLiteral(DMM_SHIPPED_STYLE_SHEET));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

class WindowResourcesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setStyle("Fusion"); }
    void init();
    void cleanup() { remove_resources(); }

    void starts_silently_without_resource_files();
    void style_sheet_goes_to_application_and_window();
    void malformed_utf8_is_decoded_leniently();
    void icon_is_used_when_present();
    void undecodable_icon_is_ignored();
    void resource_directory_resolves_links();
    void shipped_style_sheet_parses_and_reads_well_data();
    void shipped_style_sheet_parses_and_reads_well();
};

void WindowResourcesTest::init() {
    remove_resources();
    qApp->setStyleSheet(QString());
    QApplication::setWindowIcon(QIcon());
}

void WindowResourcesTest::starts_silently_without_resource_files() {
    QTest::failOnWarning(QRegularExpression(".*"));
    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);

    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(window->styleSheet(), QString());
    QVERIFY(QApplication::windowIcon().isNull());
    QVERIFY(window->windowIcon().isNull());
    // Without a style sheet the widgets still bear their names for one.
    QCOMPARE(window->status_label->objectName(), QStringLiteral("WaitingResult"));
}

void WindowResourcesTest::style_sheet_goes_to_application_and_window() {
    const QByteArray text = "QLabel#AppTitle { color: rgb(1, 2, 3); }\n/* Ω µ ° */\n";
    write_resource("style.qss", text);

    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);

    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(text));
    QCOMPARE(window->styleSheet(), QString::fromUtf8(text));
    QCOMPARE(window->header_title->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    QVERIFY(QApplication::windowIcon().isNull());
}

void WindowResourcesTest::malformed_utf8_is_decoded_leniently() {
    write_resource("style.qss", QByteArray("QLabel#AppTitle { color: rgb(4, 5, 6); }\n/* \xff\xfe\xc3 */\n"));

    auto window = open_window();
    QVERIFY(window);
    QVERIFY(window->styleSheet().contains(QChar(0xfffd)));
    QCOMPARE(window->header_title->palette().color(QPalette::WindowText), QColor(4, 5, 6));
}

void WindowResourcesTest::icon_is_used_when_present() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(8, 119, 189));
    QVERIFY(image.save(dmm::resource_path("DMM.ico"), "ICO"));

    dmm::apply_application_resources(*qApp);
    QVERIFY(!QApplication::windowIcon().isNull());

    QApplication::setWindowIcon(QIcon());
    auto window = open_window();
    QVERIFY(window);
    // The window's own icon, not one inherited from the application.
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(!window->windowIcon().availableSizes().isEmpty());
}

void WindowResourcesTest::undecodable_icon_is_ignored() {
    write_resource("DMM.ico", "not an icon at all");
    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(window->windowIcon().availableSizes().isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Norvik DMM Measurement Verification"));
}

void WindowResourcesTest::resource_directory_resolves_links() {
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString launcher = elsewhere.filePath("launcher");
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), launcher));

    QProcess process;
    process.start(launcher, {"--print-resource-directory"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QString printed = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    QCOMPARE(printed, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    QCOMPARE(dmm::resource_path("style.qss"), QDir(printed).filePath("style.qss"));
}

void WindowResourcesTest::shipped_style_sheet_parses_and_reads_well_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");

    QTest::newRow("waiting") << "WaitingResult"
                             << "WAITING FOR CALCULATION";
    QTest::newRow("pass") << "PassResult"
                          << "PASS — MEASUREMENT WITHIN LIMITS";
    QTest::newRow("fail") << "FailResult"
                          << "FAIL — MEASUREMENT OUTSIDE LIMITS";
}

void WindowResourcesTest::shipped_style_sheet_parses_and_reads_well() {
    QFETCH(QString, state);
    QFETCH(QString, text);

    const QString style_sheet = shipped_style_sheet();
    QVERIFY(!style_sheet.isEmpty());
    write_resource("style.qss", style_sheet.toUtf8());
    // Qt warns about a style sheet it cannot parse; this one must give no warning at all.
    QTest::failOnWarning(
        QRegularExpression("(style ?sheet|parse)", QRegularExpression::CaseInsensitiveOption));

    auto window = open_window(QStringLiteral("KV7140"));
    QVERIFY(window);
    QCOMPARE(window->styleSheet(), style_sheet);
    window->status_label->setText(text);
    window->set_status_style(state);
    const QImage banner = window->status_label->grab().toImage();

    // The banner's fill, read inside its top padding, against the text colour.
    const QColor background = banner.pixelColor(banner.width() / 2, banner.height() / 6);
    const QColor foreground = window->status_label->palette().color(QPalette::WindowText);
    QVERIFY2(contrast_ratio(background, foreground) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(foreground.name(), background.name())));
    if (state == "PassResult")
        QVERIFY(background.green() > background.red() && background.green() > background.blue());
    if (state == "FailResult")
        QVERIFY(background.red() > background.green() && background.red() > background.blue());

    // The style sheet leaves the pop-up rows to the window's own delegate.
    for (auto* combo :
         {window->instrument_combo, window->function_combo, window->range_combo, window->input_unit_combo}) {
        QVERIFY(qobject_cast<dmm::BlueSeparatorDelegate*>(combo->view()->itemDelegate()) != nullptr);
    }
}

int main(int argc, char* argv[]) {
    // Run through a link by resource_directory_resolves_links.
    if (argc == 2 && std::string_view(argv[1]) == "--print-resource-directory") {
        QCoreApplication application(argc, argv);
        std::puts(qPrintable(dmm::resource_directory()));
        return 0;
    }
    QApplication application(argc, argv);
    WindowResourcesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_resources_test.moc"
