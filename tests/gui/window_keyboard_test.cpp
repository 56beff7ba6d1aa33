// The calculator window's additions for keyboard and assistive-technology users: Return runs the
// verification, the menus, form labels as buddies, accessible names, and the result scrolled into view
// when the panels are stacked.

#include <QFormLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "app/shell/full_list_combo_box.h"
#include "window_test_support.h"

using dmm::AccuracyCalculatorWindow;
using namespace dmm::testing;

class WindowKeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    // One style for the whole run; the scrolling test depends on widget heights, which a native
    // style would change from platform to platform.
    void initTestCase() { QApplication::setStyle("Fusion"); }
    void return_in_any_field_verifies_data();
    void return_in_any_field_verifies();
    void return_reports_bad_input_like_the_button();
    void return_does_nothing_while_the_button_is_disabled();
    void labels_are_buddies_and_every_field_and_value_has_a_name();
    void menus_offer_quit_shortcuts_and_about();
    void result_scrolls_into_view_when_the_panels_are_stacked();
};

// Produces eight rows, four fields with two keys each. Return is the main key and Enter the one on
// the keypad; Qt reports them as different keys, so both need a row.
void WindowKeyboardTest::return_in_any_field_verifies_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    for (int field = 0; field < 4; ++field) {
        QTest::addRow("field %d, Return", field) << field << int(Qt::Key_Return);
        QTest::addRow("field %d, Enter", field) << field << int(Qt::Key_Enter);
    }
}

void WindowKeyboardTest::return_in_any_field_verifies() {
    QFETCH(int, field);
    QFETCH(int, key);
    const auto window = open_window("KV7140");
    QVERIFY(window);
    QVERIFY(choose(function_combo(*window), "AC Voltage"));  // shows the frequency field
    QVERIFY(choose(range_combo(*window), "4 V"));
    reference_input(*window)->setText("1,5002");
    measured_input(*window)->setText("1.5");
    // The row's field number indexes this array, so its length has to match the loop bound of 4 in
    // the data slot.
    QLineEdit* const fields[] = {reference_input(*window), measured_input(*window),
                                 temperature_input(*window), frequency_input(*window)};
    // A key press that did nothing would open no box either; the status and band checks that
    // follow prove that the verification ran. The frequency field was not edited, so the band
    // comes from its initial text.
    QVERIFY(!capture_message_box([&] { QTest::keyClick(fields[field], Qt::Key(key)); }));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("PASS — MEASUREMENT WITHIN LIMITS"));
    QCOMPARE(frequency_band_label(*window)->text(), QStringLiteral("45 Hz - 20 kHz"));
}

void WindowKeyboardTest::return_reports_bad_input_like_the_button() {
    const auto window = open_window("QMX400");
    QVERIFY(window);
    measured_input(*window)->setText("12 V");
    // Expects the same title and sentence that a click on the button gives for "12 V", so both
    // ways in must share one error path.
    const std::optional<MessageBoxSeen> box =
        capture_message_box([&] { QTest::keyClick(measured_input(*window), Qt::Key_Return); });
    QVERIFY(box);
    QCOMPARE(box->title, QStringLiteral("Invalid measurement data"));
    QCOMPARE(box->text, QStringLiteral("The QMX400 reading is not a valid number."));
}

void WindowKeyboardTest::return_does_nothing_while_the_button_is_disabled() {
    const auto window = open_window();
    QVERIFY(window);
    QVERIFY(!calculate_button(*window)->isEnabled());
    const WindowSnapshot before = snapshot(*window);
    // Called directly because no instrument is chosen. In this state verify_measurement() itself
    // would open a box asking for one, so the keyboard handler has to stop before reaching it.
    QVERIFY(!capture_message_box([&] { window->verify_from_keyboard(); }));
    QVERIFY(snapshot(*window) == before);
}

void WindowKeyboardTest::labels_are_buddies_and_every_field_and_value_has_a_name() {
    const auto window = open_window("KV7140");
    QVERIFY(window);
    auto* form = input_panel(*window)->findChild<QFormLayout*>();
    QVERIFY(form);
    int buddies = 0;
    for (int row = 0; row < form->rowCount(); ++row) {
        // A row without a label has no item in this role, so the pointer is checked before its
        // widget is used, and such rows are skipped.
        QLayoutItem* label_item = form->itemAt(row, QFormLayout::LabelRole);
        auto* label = label_item ? qobject_cast<QLabel*>(label_item->widget()) : nullptr;
        if (label == nullptr) continue;
        QCOMPARE(label->buddy(), form->itemAt(row, QFormLayout::FieldRole)->widget());
        ++buddies;
    }
    // Guards the loop above: if it skipped every row, no buddy comparison would run and the test
    // would pass without checking anything.
    QCOMPARE(buddies, 8);  // the two check-box rows have no label
    // Covers the eight inputs and the thirteen result labels. The list is kept by hand, so a new
    // field or value is checked only once it is added here.
    const QList<QWidget*> named = {
        instrument_combo(*window),       function_combo(*window),         range_combo(*window),
        input_unit_combo(*window),       reference_input(*window),        measured_input(*window),
        temperature_input(*window),      frequency_input(*window),        status_label(*window),
        minimum_label(*window),          maximum_label(*window),          total_error_label(*window),
        difference_label(*window),       frequency_band_label(*window),   warning_label(*window),
        reading_error_label(*window),    range_error_label(*window),      temp_reading_error_label(*window),
        temp_range_error_label(*window), additional_error_label(*window), temp_deviation_label(*window)};
    // A set drops duplicates, so its size equals the list's size only when all the names differ.
    QSet<QString> names;
    for (const QWidget* widget : named) {
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->metaObject()->className()));
        names.insert(widget->accessibleName());
    }
    QCOMPARE(names.size(), named.size());  // no two share a name
    QCOMPARE(minimum_label(*window)->accessibleName(), QStringLiteral("Minimum permitted value"));
}

void WindowKeyboardTest::menus_offer_quit_shortcuts_and_about() {
    const auto window = open_window();
    QVERIFY(window);
    QStringList menus;
    for (QAction* action : window->menuBar()->actions()) menus << action->text();
    // The ampersands mark the mnemonic letters and are part of the action text. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Help"}));
    QCOMPARE(quit_action(*window)->shortcut(), QKeySequence(QKeySequence::Quit));

    const QString about = AccuracyCalculatorWindow::about_text();
    QVERIFY(about.contains(DMM_PROJECT_VERSION));
    // Both datasheets must be named in the about text; passing the source as the message makes a
    // failure say which one is absent.
    for (const char* source : {"Norvik KV7140 datasheet", "Norvik QMX datasheet 5120.4409.18, version 03.00"})
        QVERIFY2(about.contains(source), source);
    // Every shortcut of the window is listed, as the menus show it.
    const QString shortcuts = AccuracyCalculatorWindow::keyboard_shortcuts_text();
    QVERIFY(shortcuts.contains("Return, Enter"));
    // Only the actions listed here are compared with the help text, so an action that gains a
    // shortcut has to be added by hand.
    for (const QAction* action :
         {quit_action(*window), copy_result_action(*window), add_to_worksheet_action(*window),
          new_worksheet_action(*window), open_worksheet_action(*window)}) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        // Some standard keys are bound to nothing on some platforms (offscreen: Quit, Save as).
        QVERIFY2(keys.isEmpty() || shortcuts.contains("<b>" + keys + "</b>"), qPrintable(action->text()));
    }

    // Triggers the action itself, without a key press, because the Quit shortcut may be empty on
    // the platform running the test.
    quit_action(*window)->trigger();
    QVERIFY(!window->isVisible());
}

void WindowKeyboardTest::result_scrolls_into_view_when_the_panels_are_stacked() {
    const auto window = open_window("KV7140");
    QVERIFY(window);
    // The small height leaves the result below the visible part, and a viewport of 680 is narrow
    // enough to stack the panels, which the next check confirms. Without both, there would be
    // nothing to scroll to.
    window->resize(700, 480);
    QVERIFY(set_viewport_width(*window, 680));
    QCOMPARE(window->wide_layout_active(), std::optional<bool>(false));
    QScrollBar* scroll_bar = scroll_area(*window)->verticalScrollBar();
    // Starting at the top means that any later offset was caused by the Return key.
    QCOMPARE(scroll_bar->value(), 0);

    measured_input(*window)->setText("1.5");
    QTest::keyClick(measured_input(*window), Qt::Key_Return);
    QVERIFY(scroll_bar->value() > 0);
    const QRect shown = scroll_area(*window)->viewport()->rect();
    // The label's position is mapped into viewport coordinates, which already include the scroll
    // offset. The rectangle must lie wholly inside the viewport, so a status cut off at the edge
    // fails.
    const QRect status(status_label(*window)->mapTo(scroll_area(*window)->viewport(), QPoint(0, 0)),
                       status_label(*window)->size());
    QVERIFY(shown.contains(status));
}

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
