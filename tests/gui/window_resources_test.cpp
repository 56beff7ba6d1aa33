/*
 * Runs the calculator and worksheet windows against style sheets and icons placed beside the
 * test's executable, and checks what is applied, what is refused and with what warning. A typical
 * test writes a file with write_resource, calls apply_application_resources, opens a window and
 * reads back its style sheet, icon or palette. The files and the application's own sheet and icon
 * are shared by the whole process, so init resets them before each test. Other helpers build PNG
 * and icon bytes in memory, or match a sheet's selectors against live widgets. Started with one
 * special argument, the program prints its resource directory instead of testing.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/shell/full_list_combo_box.h"
#include "app/shell/resources.h"
#include "app/shell/style_sheet_references.h"
#include "app/shell/window_icon.h"
#include "app/worksheet/worksheet_model.h"
#include "app/worksheet/worksheet_table_view.h"
#include "app/worksheet/worksheet_window.h"
#include "window_test_support.h"
#include "worksheet/approval.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_test_support.h"

// This test runs from a build directory of its own: it writes "style.qss" and "DMM.ico" beside its
// executable, which is where the program looks for them.

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

namespace {

// Replaces what an earlier step left under this name. A failed check returns from this function
// alone: the test is marked as failed, but its caller carries on.
void write_resource(const QString& name, const QByteArray& content) {
    QFile file(dmm::resource_path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// QFile::remove just returns false for a file that is not there, so this can run before and after
// a test whatever files that test wrote.
void remove_resources() {
    QFile::remove(dmm::resource_path("style.qss"));
    QFile::remove(dmm::resource_path("worksheet.qss"));
    QFile::remove(dmm::resource_path("DMM.ico"));
}

// The relative luminance of WCAG: each channel is scaled to 0..1, made linear and weighted. The
// weights add up to 1, so black gives 0 and white gives 1. A channel of 128 becomes 0.502 and then
// about 0.216.
double relative_luminance(const QColor& colour) {
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// The order of the two colours does not matter, as the lighter one goes on top. Equal colours give
// 1, black and white give 1.05 / 0.05 = 21. The added 0.05 also keeps the divisor above zero for
// black.
double contrast_ratio(const QColor& first, const QColor& second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The shipped style sheet, or with a name the shipped sheet beside it, read from the source tree.
QString shipped_style_sheet(const QString& name = QString()) {
    const QString path = name.isEmpty()
                             ? QStringLiteral(DMM_SHIPPED_STYLE_SHEET)
                             : QFileInfo(QStringLiteral(DMM_SHIPPED_STYLE_SHEET)).dir().filePath(name);
    QFile file(path);
    // An unreadable file gives the same empty string as an empty sheet, so a test that needs the
    // rules has to check for it.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Encodes in memory: the buffer writes straight into the byte array, which is complete once save
// returns.
QByteArray png_of(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A PNG of a million pixels in the directory, more than a style sheet may make Qt decode; its path, or
// empty when it could not be written.
QString write_image_too_large_to_draw(const QTemporaryDir& directory) {
    QFile big(QDir(directory.path()).filePath("big.png"));
    if (!big.open(QIODevice::WriteOnly)) return {};
    // One flat colour compresses to a small file, so it is the number of pixels that makes this
    // image too large, not its bytes.
    const QByteArray png = png_of(1000, 1000, Qt::red);
    return big.write(png) == png.size() ? big.fileName() : QString();
}

// A bitmap (DIB) icon image as Qt's ICO writer stores it, without the file's header and directory.
QByteArray bitmap_of(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray icon;
    QBuffer buffer(&icon);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    // The 22 bytes cut off are the 6-byte file header and the single 16-byte directory entry. What
    // is left can be put behind a directory made by icon_file.
    return icon.mid(22);
}

// One image and what the icon's directory claims about it. The claims are kept apart from the
// image so that a test can make them disagree.
struct IconEntry {
    int listed_size;  // what the directory says; 256 is written as 0
    int listed_bits;
    QByteArray image;
};

// Lays out an ICO file: a 6-byte header, one 16-byte directory entry per image, then the images in
// the same order. With two entries the first image starts at 6 + 2 * 16 = 38, and the second at 38
// plus the length of the first.
QByteArray icon_file(const QList<IconEntry>& entries) {
    const auto little_endian = [](QByteArray& out, quint32 value, int bytes) {
        // Lowest byte first, as the format wants it: 300 (0x012c) in two bytes is 2c 01.
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    QByteArray file;
    // The header is three 16-bit fields: a reserved zero, the type (1 for an icon) and the number
    // of entries.
    little_endian(file, 0, 2);
    little_endian(file, 1, 2);
    little_endian(file, static_cast<quint32>(entries.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(entries.size());
    QByteArray images;
    for (const IconEntry& entry : entries) {
        // Width, then height, in one byte each. The remainder turns 256 into the 0 that stands for
        // it.
        file += static_cast<char>(entry.listed_size % 256);
        file += static_cast<char>(entry.listed_size % 256);
        file += QByteArray(2, '\0');
        little_endian(file, 1, 2);
        little_endian(file, static_cast<quint32>(entry.listed_bits), 2);
        // Length and position are taken from the real bytes, so a reader finds the image even
        // where the listed size or bits are untrue.
        little_endian(file, static_cast<quint32>(entry.image.size()), 4);
        little_endian(file, offset, 4);
        offset += static_cast<quint32>(entry.image.size());
        images += entry.image;
    }
    return file + images;
}

// Selectors of a style sheet, each split into its compound selectors from the outermost ancestor to
// the widget it styles.
QList<QStringList> selectors_of(QString style_sheet) {
    // Comments go first, since a brace or comma inside one would be taken for the end of a rule or
    // selector. The match is lazy so that it stops at the first end mark and keeps the rules
    // between two comments.
    style_sheet.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
    QList<QStringList> selectors;
    // Cutting at the closing braces leaves pieces of the form "selectors { declarations". The
    // blank rest after the last rule has no opening brace and is skipped.
    for (const QString& rule : style_sheet.split(u'}', Qt::SkipEmptyParts)) {
        const qsizetype brace = rule.indexOf(u'{');
        if (brace < 0) continue;
        for (const QString& selector : rule.left(brace).split(u',')) {
            // Line breaks and runs of blanks become single blanks before the split. "QFrame#A
            // QLabel, QPushButton" gives [QFrame#A, QLabel] and [QPushButton]. Blanks are the one
            // combinator handled: a ">" would become a compound of its own, which matches_compound
            // rejects.
            const QStringList compounds = selector.simplified().split(u' ', Qt::SkipEmptyParts);
            if (!compounds.isEmpty()) selectors.append(compounds);
        }
    }
    return selectors;
}

// Whether the widget matches one compound selector such as "QComboBox#Name::down-arrow:disabled" or
// "QLineEdit[invalid=\"true\"]". A sub-control is part of every widget of its class; of the
// pseudo-states only those a widget keeps while it is looked at are checked, the others (hover, focus,
// pressed, ...) come with use.
bool matches_compound(const QWidget& widget, const QString& compound) {
    // The four groups are the class, the object name, the attribute conditions and the
    // pseudo-elements and states. A part that is left out sets no condition.
    static const QRegularExpression pattern(
        R"re(^([A-Za-z_]\w*|\*)?(?:#([\w-]+))?((?:\[[\w-]+="[^"]*"\])*)((?:::?[\w-]+)*)$)re");
    static const QRegularExpression property_pattern(R"re(\[([\w-]+)="([^"]*)"\])re");
    const QRegularExpressionMatch parts = pattern.match(compound);
    // A compound outside this grammar matches no widget, so its selector turns up among those that
    // select nothing instead of being passed over.
    if (!parts.hasMatch()) return false;
    const QString type = parts.captured(1);
    // Base classes count too, as they do in Qt style sheets: QFrame also matches a QLabel.
    if (!type.isEmpty() && type != "*" && !widget.inherits(type.toLatin1())) return false;
    if (!parts.captured(2).isEmpty() && widget.objectName() != parts.captured(2)) return false;
    for (const QRegularExpressionMatch& property : property_pattern.globalMatch(parts.captured(3))) {
        // Values are compared as text, so a boolean property that is set reads "true". A property
        // the widget does not have reads as an empty string.
        if (widget.property(property.captured(1).toLatin1()).toString() != property.captured(2)) return false;
    }
    // "::down-arrow:disabled" splits into "down-arrow" and "disabled". A word that none of the
    // tests below knows sets no condition, which is how sub-controls and passing states get
    // through.
    for (const QString& state : parts.captured(4).split(u':', Qt::SkipEmptyParts)) {
        const auto* line_edit = qobject_cast<const QLineEdit*>(&widget);
        if (state == "read-only" && (line_edit == nullptr || !line_edit->isReadOnly())) return false;
        if (state == "disabled" && widget.isEnabled()) return false;
        if (state == "enabled" && !widget.isEnabled()) return false;
        const auto* slider = qobject_cast<const QAbstractSlider*>(&widget);
        // Scroll bars are sliders to Qt and so have an orientation here; a widget that is no
        // slider fails either state.
        if (state == "vertical" && (slider == nullptr || slider->orientation() != Qt::Vertical)) return false;
        if (state == "horizontal" && (slider == nullptr || slider->orientation() != Qt::Horizontal))
            return false;
    }
    return true;
}

// Decides whether a whole selector styles the widget: the last compound must match the widget
// itself, the others its ancestors.
bool matches(const QWidget& widget, const QStringList& compounds) {
    if (!matches_compound(widget, compounds.last())) return false;
    // Each ancestor compound, outermost first, must match some ancestor, in that order.
    const QWidget* ancestor = widget.parentWidget();
    // Climbs from the parent while the compounds are taken from right to left. Taking the nearest
    // ancestor that fits is enough, because it leaves the most ancestors for the compounds still
    // to come.
    for (qsizetype i = compounds.size() - 2; i >= 0; --i) {
        while (ancestor != nullptr && !matches_compound(*ancestor, compounds.at(i)))
            ancestor = ancestor->parentWidget();
        if (ancestor == nullptr) return false;
        // Moves past the ancestor just used, so that one widget cannot stand for two compounds.
        ancestor = ancestor->parentWidget();
    }
    return true;
}

}  // namespace

// Qt Test runs the private slots in their declared order. A slot ending in _data supplies the rows
// for the one it is named after, and init and cleanup run around each row.
class WindowResourcesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QApplication::setStyle("Fusion");
        QStandardPaths::setTestModeEnabled(true);  // the worksheet window's autosave slot
    }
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
    void every_selector_of_the_shipped_style_sheet_selects_a_widget();
    void window_icon_keeps_the_drawn_sizes_data();
    void window_icon_keeps_the_drawn_sizes();
    void application_and_window_share_one_decoded_icon();
    void style_sheet_references_data();
    void style_sheet_references();
    void refused_style_sheet_is_applied_nowhere_and_says_why();
    void worksheet_rules_go_to_the_worksheet_window_only();
    void refused_worksheet_style_sheet_is_not_applied_and_says_why();
};

void WindowResourcesTest::init() {
    // cleanup removes the files too, but a run that was broken off may have left some behind.
    remove_resources();
    // The sheet and icon belong to the process-wide application object and would otherwise carry
    // over from the test before.
    qApp->setStyleSheet(QString());
    QApplication::setWindowIcon(QIcon());
}

void WindowResourcesTest::starts_silently_without_resource_files() {
    // Turns a warning of whatever text into a failure, which is what makes "silently" part of the
    // test.
    QTest::failOnWarning(QRegularExpression(".*"));
    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);

    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(window->styleSheet(), QString());
    QVERIFY(QApplication::windowIcon().isNull());
    QVERIFY(window->windowIcon().isNull());
    // Without a style sheet the widgets still bear their names for one.
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("WaitingResult"));
}

void WindowResourcesTest::style_sheet_goes_to_application_and_window() {
    // The letters outside ASCII let the comparisons below show that the file is decoded as UTF-8.
    const QByteArray text = "QLabel#AppTitle { color: rgb(1, 2, 3); }\n/* Ω µ ° */\n";
    write_resource("style.qss", text);

    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);

    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(text));
    QCOMPARE(window->styleSheet(), QString::fromUtf8(text));
    // The colour reaches the label's palette when Qt has parsed and applied the rule, so this
    // checks more than the stored text.
    QCOMPARE(header_title(*window)->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    QVERIFY(QApplication::windowIcon().isNull());
}

void WindowResourcesTest::malformed_utf8_is_decoded_leniently() {
    // None of the three bytes forms a valid UTF-8 sequence: ff and fe cannot occur in one, and c3
    // lacks its second byte. They sit in a comment so that the rule before them can still be
    // parsed.
    write_resource("style.qss", QByteArray("QLabel#AppTitle { color: rgb(4, 5, 6); }\n/* \xff\xfe\xc3 */\n"));

    auto window = open_window();
    QVERIFY(window);
    // U+FFFD is what the decoder puts in place of bytes it cannot read.
    QVERIFY(window->styleSheet().contains(QChar(0xfffd)));
    QCOMPARE(header_title(*window)->palette().color(QPalette::WindowText), QColor(4, 5, 6));
}

void WindowResourcesTest::icon_is_used_when_present() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(8, 119, 189));
    QVERIFY(image.save(dmm::resource_path("DMM.ico"), "ICO"));

    dmm::apply_application_resources(*qApp);
    QVERIFY(!QApplication::windowIcon().isNull());

    // A window with no icon of its own reports the application's, which would satisfy the checks
    // below.
    QApplication::setWindowIcon(QIcon());
    auto window = open_window();
    QVERIFY(window);
    // The window's own icon, not one inherited from the application.
    QVERIFY(!window->windowIcon().isNull());
    // An icon can be non-null and still hold no image, so the sizes are looked at as well.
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
    // Starting the test through a link in another directory makes the path used to start it differ
    // from the place where the executable lies.
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), launcher));

    QProcess process;
    process.start(launcher, {"--print-resource-directory"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QString printed = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // The expected directory is made canonical as well, since this process may itself have been
    // started through a link.
    QCOMPARE(printed, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    QCOMPARE(dmm::resource_path("style.qss"), QDir(printed).filePath("style.qss"));
}

void WindowResourcesTest::shipped_style_sheet_parses_and_reads_well_data() {
    // The state is the object name that the sheet's rules select the banner by.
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
    // Puts the shipped sheet where the program looks for it, so the window loads it in the usual
    // way.
    write_resource("style.qss", style_sheet.toUtf8());
    // Qt warns about a style sheet it cannot parse; this one must give no warning at all.
    QTest::failOnWarning(
        QRegularExpression("(style ?sheet|parse)", QRegularExpression::CaseInsensitiveOption));

    auto window = open_window(QStringLiteral("KV7140"));
    QVERIFY(window);
    QCOMPARE(window->styleSheet(), style_sheet);
    // Text and state are set directly, so no measurement has to be found that leads to each
    // result.
    status_label(*window)->setText(text);
    window->set_status_style(state);
    const QImage banner = status_label(*window)->grab().toImage();

    // The banner's fill, read inside its top padding, against the text colour.
    const QColor background = banner.pixelColor(banner.width() / 2, banner.height() / 6);
    const QColor foreground = status_label(*window)->palette().color(QPalette::WindowText);
    // 4.5 to 1 is the least contrast WCAG level AA allows for text of normal size.
    QVERIFY2(contrast_ratio(background, foreground) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(foreground.name(), background.name())));
    if (state == "PassResult")
        QVERIFY(background.green() > background.red() && background.green() > background.blue());
    if (state == "FailResult")
        QVERIFY(background.red() > background.green() && background.red() > background.blue());

    // The style sheet leaves the pop-up rows to the window's own delegate.
    for (auto* combo : {instrument_combo(*window), function_combo(*window), range_combo(*window),
                        input_unit_combo(*window)}) {
        QVERIFY(qobject_cast<dmm::BlueSeparatorDelegate*>(combo->view()->itemDelegate()) != nullptr);
    }
}

void WindowResourcesTest::every_selector_of_the_shipped_style_sheet_selects_a_widget() {
    const QList<QStringList> worksheet_selectors = selectors_of(shipped_style_sheet("worksheet.qss"));
    // Guards against a sheet that could not be read: with no selectors the search below would find
    // nothing wrong. This sheet is counted alone first, as the joint count would not show which
    // one is short.
    QVERIFY(worksheet_selectors.size() > 20);
    const QList<QStringList> selectors = selectors_of(shipped_style_sheet()) + worksheet_selectors;
    QVERIFY(selectors.size() > 60);
    QSet<QString> matched;
    // Adds to the matched selectors what the root and its descendants show at this moment. A
    // selector needs a match in one of the states visited, so the calls collect into one set.
    // findChildren leaves out the root, which is therefore added by hand.
    const auto mark = [&](const QWidget& root) {
        QList<const QWidget*> widgets{&root};
        for (const QWidget* child : root.findChildren<QWidget*>()) widgets.append(child);
        for (const QStringList& selector : selectors) {
            for (const QWidget* widget : widgets) {
                if (matches(*widget, selector)) matched.insert(selector.join(u' '));
            }
        }
    };

    // Without an instrument (measurement controls disabled), after a verification that passed and one
    // that failed, and with the message box of a verification of an empty reading open.
    auto window = open_window();
    QVERIFY(window);
    mark(*window);
    QVERIFY(choose(instrument_combo(*window), "Norvik KV7140"));
    QVERIFY(choose(function_combo(*window), "DC Voltage"));
    QVERIFY(choose(range_combo(*window), "4 V"));
    QVERIFY(choose(input_unit_combo(*window), "V"));
    measured_input(*window)->setText("1.5");
    // The differences from 1.5 V are 0.2 mV and 0.4 mV; the check after the loop confirms that the
    // second one fails.
    for (const char* reference : {"1.5002", "1.5004"}) {
        reference_input(*window)->setText(reference);
        calculate_button(*window)->click();
        mark(*window);
    }
    QCOMPARE(status_label(*window)->objectName(), QStringLiteral("FailResult"));
    measured_input(*window)->clear();
    bool box_seen = false;
    // The message box runs its own event loop inside click(), so code after the click must wait
    // until it is closed. The timer fires within that loop, marks the box and closes it.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Nothing is done until the box is up; the timer simply tries again 10 ms later.
        if (box == nullptr) return;
        poll.stop();
        box_seen = true;
        mark(*box);
        box->done(QMessageBox::Ok);
    });
    poll.start();
    calculate_button(*window)->click();
    // Without a box the click returns at once and the flag stays false, so a missing box fails
    // here and not as an unmatched selector.
    QVERIFY(box_seen);

    // The worksheet window: as opened, with refused header fields, with a cell's editors open, and
    // with its Add points dialog.
    auto* sheet = new dmm::WorksheetWindow(dmm::testing::sample_worksheet());
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    mark(*sheet);
    dmm::testing::widget_called<QLineEdit>(*sheet, "Ambient temperature in degrees Celsius")->setText("warm");
    dmm::testing::widget_called<QComboBox>(*sheet, "Decision rule")->setEditText("guard:zero");
    sheet->apply_header_fields();
    // Makes sure the fields were refused before they are marked; otherwise rules for refused
    // fields would be missed for an unrelated reason.
    QVERIFY(sheet->header_problem().has_value());
    mark(*sheet);
    // Editors exist while their cell is being edited, so each has to be marked before the current
    // cell moves on.
    for (const int column : {dmm::WorksheetModel::reading_column, dmm::WorksheetModel::function_column}) {
        const QModelIndex cell = dmm::testing::model_of(*sheet)->index(0, column);
        dmm::testing::table_of(*sheet)->setCurrentIndex(cell);
        dmm::testing::table_of(*sheet)->edit(cell);
        QVERIFY(dmm::testing::table_of(*sheet)->is_editing());
        mark(*sheet);
        dmm::testing::table_of(*sheet)->setCurrentIndex(
            dmm::testing::model_of(*sheet)->index(1, column));  // closes the editor
    }
    bool dialog_seen = false;
    QTimer dialog_poll;
    dialog_poll.setInterval(10);
    connect(&dialog_poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The object name is checked too, so another modal window is neither marked nor closed.
        if (dialog == nullptr || dialog->objectName() != "AddPointsDialog") return;
        dialog_poll.stop();
        dialog_seen = true;
        mark(*dialog);
        dialog->reject();
    });
    dialog_poll.start();
    // Returns once the timer has rejected the dialog, which is why the timer is started first.
    sheet->add_points();
    QVERIFY(dialog_seen);
    dmm::testing::model_of(*sheet)->set_modified(false);
    sheet->close();

    // An approved worksheet whose file was changed after its approval: the banner says so.
    QTemporaryDir folder;
    std::string changed = dmm::worksheet_file_text(dmm::approved_worksheet(
        dmm::testing::sample_worksheet(), "B. Berg", "CAL-2026-0001", std::chrono::year(2026) / 12 / 16));
    // Changes one digit and keeps the length of seven characters, so the file still reads as a
    // worksheet but no longer as the one approved. The sample must contain 1.50028: replace throws
    // when find comes back without a position.
    changed.replace(changed.find("1.50028"), 7, "1.50018");
    QVERIFY(dmm::testing::write_file(folder.filePath("changed.csv"), QByteArray::fromStdString(changed)));
    dmm::WorksheetWindow* approved = dmm::WorksheetWindow::open_file(folder.filePath("changed.csv"), nullptr);
    QVERIFY(approved != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(approved));
    mark(*approved);
    approved->close();

    // Gathers what is left over before failing, so that one run names the whole list.
    QStringList unmatched;
    for (const QStringList& selector : selectors) {
        if (!matched.contains(selector.join(u' '))) unmatched << selector.join(u' ');
    }
    // The same selector may head several rules.
    unmatched.removeDuplicates();
    QVERIFY2(unmatched.isEmpty(), qPrintable("selecting nothing: " + unmatched.join(", ")));
}

void WindowResourcesTest::window_icon_keeps_the_drawn_sizes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("sizes");
    // An invalid colour means that the row does not check one.
    QTest::addColumn<QColor>("colour_at_32");

    const QColor blue(8, 119, 189);
    const QColor red(200, 30, 30);
    QFile shipped(QFileInfo(QStringLiteral(DMM_SHIPPED_STYLE_SHEET)).dir().filePath("DMM.ico"));
    if (shipped.open(QIODevice::ReadOnly)) {
        // The larger drawings are in the file but not in the expected list, which ends at 64.
        QTest::newRow("the shipped icon: 16 to 256 px")
            << shipped.readAll() << QList<int>{16, 24, 32, 48, 64} << QColor();
    }
    // The 128 px entry is red while the drawn sizes are blue, so its use in their place would show
    // in the colour.
    QTest::newRow("bitmap and PNG entries") << icon_file({{16, 32, bitmap_of(16, blue)},
                                                          {32, 32, png_of(32, 32, blue)},
                                                          {128, 32, bitmap_of(128, red)}})
                                            << QList<int>{16, 32} << blue;
    // The first entry claims 32 px but holds an image of 300, and must be dropped on the strength
    // of the image itself.
    QTest::newRow("an entry larger than the directory says")
        << icon_file({{32, 32, png_of(300, 300, red)}, {16, 32, png_of(16, 16, blue)}}) << QList<int>{16}
        << QColor();
    // The 32-bit entry stands between the other two, so taking the first or the last would give
    // red.
    QTest::newRow("of one size, the entry with the most bits")
        << icon_file(
               {{32, 8, png_of(32, 32, red)}, {32, 32, png_of(32, 32, blue)}, {32, 24, png_of(32, 32, red)}})
        << QList<int>{32} << blue;
    // An entry that cannot be decoded must not take the good one down with it.
    QTest::newRow("an entry that is no image")
        << icon_file({{32, 32, QByteArray(500, 'x')}, {48, 32, png_of(48, 48, blue)}}) << QList<int>{48}
        << QColor();

    // Entries beyond the first kMaximumIconEntries are not looked at.
    QList<IconEntry> entries(dmm::kMaximumIconEntries - 1, IconEntry{256, 32, png_of(256, 256, red)});
    entries.append({16, 32, png_of(16, 16, blue)});
    QTest::newRow("a drawn size as the last entry looked at")
        << icon_file(entries) << QList<int>{16} << QColor();
    // One more entry at the front pushes the small one just past the limit, so no size is left.
    entries.insert(0, IconEntry{256, 32, png_of(256, 256, red)});
    QTest::newRow("a drawn size after the entries looked at")
        << icon_file(entries) << QList<int>{} << QColor();
}

void WindowResourcesTest::window_icon_keeps_the_drawn_sizes() {
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, sizes);
    QFETCH(QColor, colour_at_32);

    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const std::optional<QIcon> icon = dmm::decode_window_icon(dmm::read_window_icon_images(buffer));
    QList<int> found;
    // No icon at all and an icon without sizes both leave the list empty, which is what a row
    // without sizes expects.
    if (icon) {
        for (const QSize& size : icon->availableSizes()) {
            QCOMPARE(size.width(), size.height());
            found << size.width();
        }
    }
    // The order of the reported sizes is not part of the test.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, sizes);
    if (colour_at_32.isValid()) {
        // The icon may be dereferenced because rows with a colour also expect sizes, and the
        // comparison above has returned if none were found. The pixel is the middle of the 32 px
        // image.
        QCOMPARE(icon->pixmap(32, 32).toImage().pixelColor(16, 16), colour_at_32);
    }
}

void WindowResourcesTest::application_and_window_share_one_decoded_icon() {
    QFile shipped(QFileInfo(QStringLiteral(DMM_SHIPPED_STYLE_SHEET)).dir().filePath("DMM.ico"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    write_resource("DMM.ico", shipped.readAll());

    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);
    QVERIFY(!window->windowIcon().isNull());
    // Copies of one QIcon share a cache key, while two icons decoded separately get different
    // ones.
    QCOMPARE(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // The five sizes are 16, 24, 32, 48 and 64, as in the row for the shipped icon.
    QCOMPARE(window->windowIcon().availableSizes().size(), 5);
}

void WindowResourcesTest::style_sheet_references_data() {
    QTest::addColumn<QString>("style_sheet");  // %1 stands for the directory of the files below
    // True where the check must find no problem.
    QTest::addColumn<bool>("applied");

    QTest::newRow("no url()") << "QLabel { color: red; }" << true;
    QTest::newRow("a small image") << "QLabel { background-image: url(%1/small.png); }" << true;
    QTest::newRow("a file that does not exist") << "QLabel { image: url(%1/none.png); }" << true;
    QTest::newRow("an image of too many pixels") << "QWidget { background-image: url(%1/big.png); }" << false;
    // Each image has 400 * 400 = 160,000 pixels, together 320,000. One alone passes in the next
    // row, so it is the sum that is refused.
    QTest::newRow("images of too many pixels together")
        << "QLabel { image: url(%1/half.png); } QFrame { image: url('%1/other-half.png'); }" << false;
    QTest::newRow("one of those") << "QFrame { image: url('%1/other-half.png'); }" << true;
    // Opening a pipe for reading waits for a writer, which would hang a window that loaded it.
    QTest::newRow("a pipe") << "QLabel { border-image: url(%1/pipe); }" << false;
    QTest::newRow("a directory") << "QLabel { image: url(%1); }" << false;
    QTest::newRow("a file over the size limit") << "QLabel { image: url(%1/large-file.bin); }" << false;
    // In CSS \75 is the letter u, so this still spells url.
    QTest::newRow("spelt with an escape") << "QWidget { background-image: \\75rl(%1/big.png); }" << false;
    QTest::newRow("quoted with blanks") << "QWidget { background-image: url( \"%1/big.png\" ); }" << false;
    // Qt's image reader tries the known suffixes when a file is not found, so this name leads to
    // big.png.
    QTest::newRow("found with a suffix") << "QWidget { background-image: url(%1/big); }" << false;
    QTest::newRow("in a comment only") << "/* url(%1/big.png) */ QLabel { color: red; }" << true;
    QTest::newRow("in a string only") << "QLabel { qproperty-text: \"url(%1/big.png)\"; }" << true;
    // No such file is made, and a missing file alone is accepted, so the refusal here comes from
    // the name.
    QTest::newRow("a name Qt reads differently") << "QLabel { image: url(%1/a(b).png); }" << false;
    QTest::newRow("read from a file") << "file:///%1/small.png" << false;
    QString many;
    // The loop runs one past the limit. The files do not exist, which would be accepted for fewer
    // of them, so the count decides.
    for (int i = 0; i <= dmm::kMaximumStyleSheetReferences; ++i)
        many += QString("QLabel { image: url(%1/none-%2.png); }").arg("%1").arg(i);
    QTest::newRow("more files than are looked at") << many << false;
}

void WindowResourcesTest::style_sheet_references() {
    QFETCH(QString, style_sheet);
    QFETCH(bool, applied);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QDir files(directory.path());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(files.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write("small.png", png_of(16, 16, Qt::red)));
    QVERIFY(write("big.png", png_of(1000, 1000, Qt::red)));
    QVERIFY(write("half.png", png_of(400, 400, Qt::red)));
    QVERIFY(write("other-half.png", png_of(400, 400, Qt::blue)));
    // One byte over the limit, the smallest size that must be refused.
    QVERIFY(write("large-file.bin", QByteArray(dmm::kMaximumStyleSheetImageBytes + 1, 'x')));
    QCOMPARE(QProcess::execute("mkfifo", {files.filePath("pipe")}), 0);

    const std::optional<QString> problem =
        dmm::style_sheet_reference_problem(style_sheet.replace("%1", directory.path()));
    // Passes when exactly one of the two holds: a problem was found, or the row expects the sheet
    // to be applied. On failure it prints the problem, or "applied" when there was none.
    QVERIFY2(problem.has_value() != applied, qPrintable(problem.value_or("applied")));
}

void WindowResourcesTest::refused_style_sheet_is_applied_nowhere_and_says_why() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString big = write_image_too_large_to_draw(directory);
    QVERIFY(!big.isEmpty());
    write_resource(
        "style.qss",
        QString("QLabel#AppTitle { color: rgb(7, 8, 9); background-image: url(%1); }").arg(big).toUtf8());

    // One note, though both the application and the window read the file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^style\\.qss is not applied: .*big\\.png"));
    // The expected message above covers one warning and fails the test if it does not come. A
    // second warning that names the file is caught here.
    QTest::failOnWarning(QRegularExpression("style\\.qss"));
    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(window->styleSheet(), QString());
    // The colour itself is harmless, so its absence shows that the sheet is dropped as a whole and
    // not just the rule's image.
    QVERIFY(header_title(*window)->palette().color(QPalette::WindowText) != QColor(7, 8, 9));
}

// The worksheet window sets worksheet.qss on itself; the calculator window never sees its rules.
void WindowResourcesTest::worksheet_rules_go_to_the_worksheet_window_only() {
    const QString shared = shipped_style_sheet();
    const QString own = shipped_style_sheet("worksheet.qss");
    QVERIFY(!own.isEmpty());
    write_resource("style.qss", shared.toUtf8());
    write_resource("worksheet.qss", own.toUtf8());
    // Qt warns about a sheet it cannot parse; neither may give a warning.
    QTest::failOnWarning(
        QRegularExpression("(style ?sheet|parse|qss)", QRegularExpression::CaseInsensitiveOption));
    dmm::apply_application_resources(*qApp);
    auto window = open_window();
    QVERIFY(window);
    // The window's sheet is exactly the shared one, with nothing of worksheet.qss added.
    QCOMPARE(window->styleSheet(), shared);

    auto* sheet = new dmm::WorksheetWindow(dmm::testing::sample_worksheet());
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->styleSheet(), own);
    // A rule of worksheet.qss takes effect: the header frame's fill is the card white it gives.
    auto* header = sheet->findChild<QFrame*>("WorksheetHeader");
    QVERIFY(header);
    const QImage header_image = header->grab().toImage();
    // Row 3 lies just inside the top edge of the frame, in its middle column.
    QCOMPARE(header_image.pixelColor(header_image.width() / 2, 3), QColor(Qt::white));
    dmm::testing::model_of(*sheet)->set_modified(false);
    sheet->close();

    // Without the file, the worksheet window keeps the application's sheet alone.
    QFile::remove(dmm::resource_path("worksheet.qss"));
    auto* plain = new dmm::WorksheetWindow(dmm::testing::sample_worksheet());
    // styleSheet() returns what was set on the widget itself, so the application's sheet does not
    // show here.
    QCOMPARE(plain->styleSheet(), QString());
    dmm::testing::model_of(*plain)->set_modified(false);
    plain->close();
}

void WindowResourcesTest::refused_worksheet_style_sheet_is_not_applied_and_says_why() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString big = write_image_too_large_to_draw(directory);
    QVERIFY(!big.isEmpty());
    write_resource("worksheet.qss",
                   QString("QFrame#WorksheetHeader { background-image: url(%1); }").arg(big).toUtf8());

    // Has to be announced before the window is constructed, as the comparison right after
    // construction already expects the sheet to have been refused.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^worksheet\\.qss is not applied: .*big\\.png"));
    auto* sheet = new dmm::WorksheetWindow(dmm::testing::sample_worksheet());
    QCOMPARE(sheet->styleSheet(), QString());
    dmm::testing::model_of(*sheet)->set_modified(false);
    sheet->close();
}

// Written out in place of QTEST_MAIN because the argument must be handled before Qt Test sees it
// and takes it for the name of a test.
int main(int argc, char* argv[]) {
    // Run through a link by resource_directory_resolves_links.
    if (argc == 2 && std::string_view(argv[1]) == "--print-resource-directory") {
        // Qt finds the executable's directory through an application object; the core one is
        // enough and needs no display.
        QCoreApplication application(argc, argv);
        std::puts(qPrintable(dmm::resource_directory()));
        return 0;
    }
    QApplication application(argc, argv);
    WindowResourcesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_resources_test.moc"
