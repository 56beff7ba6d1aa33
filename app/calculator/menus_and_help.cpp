// The menu bar, the keyboard shortcuts and the help texts.

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/qt_text.h"
#include "app/shell/shortcut_table.h"
#include "specifications/registry.h"

#ifndef DMM_VERSION
#error "DMM_VERSION must be defined by the build"
#endif

namespace dmm {

// Quit is added before create_worksheet_actions runs, so quit_action is already set when that
// function receives the two menus.
void AccuracyCalculatorWindow::create_menus() {
    QMenu* file_menu = menuBar()->addMenu("&File");
    // Quitting goes through QWidget::close, so it takes the same path as the window's own close
    // button, including the close event, and does not end the application directly.
    quit_action = file_menu->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);
    QMenu* edit_menu = menuBar()->addMenu("&Edit");
    create_worksheet_actions(file_menu, edit_menu);

    QMenu* help_menu = menuBar()->addMenu("&Help");
    shortcuts_action =
        help_menu->addAction("&Keyboard shortcuts", this, &AccuracyCalculatorWindow::show_keyboard_shortcuts);
    about_action = help_menu->addAction("&About", this, &AccuracyCalculatorWindow::show_about);

    // Return in a field does what the button does, and only when the button could be pressed.
    for (QLineEdit* field : {reference_input, measured_input, temperature_input, frequency_input}) {
        connect(field, &QLineEdit::returnPressed, this, &AccuracyCalculatorWindow::verify_from_keyboard);
    }
}

// The list is built from the registry at each call, one entry per instrument in table order.
// Registry texts are escaped because the message is rich text: a bare ampersand or angle bracket
// in a name would be read as markup.
QString AccuracyCalculatorWindow::about_text() {
    QString sources;
    for (const auto& [key, profile] : INSTRUMENT_PROFILES) {
        sources += "<li>" + text_of(profile.general.display_name).toHtmlEscaped() + ": " +
                   text_of(profile.general.reference_document).toHtmlEscaped() + "</li>";
    }
    // DMM_VERSION has to expand to a string literal, because it is joined to its neighbours by the
    // compiler's concatenation of adjacent literals.
    return "<p><b>DMM Accuracy Calculator " DMM_VERSION
           "</b></p>"
           "<p>Checks a reading of a bench digital multimeter against the instrument's published accuracy: "
           "the permitted interval around the reading, every error contribution and, with a reference "
           "value, a PASS or FAIL verdict.</p>"
           "<p>The accuracy data is compiled into the program from the manufacturer's "
           "specifications:</p><ul>" +
           sources + "</ul>";
}

// The native_keys rows come from key sequences, and Quit uses the same standard sequence as
// create_menus. The Return and Enter row is plain text and has to be edited by hand if the fields
// connected in create_menus change.
QString AccuracyCalculatorWindow::keyboard_shortcuts_text() {
    return shortcut_table(
        {
            {"Return, Enter", "Verify or calculate, from any input field"},
            {native_keys(copy_result_keys()), "Copy the result as a spreadsheet row"},
            {native_keys(add_to_worksheet_keys()), "Add the point to the open worksheet"},
            {native_keys(QKeySequence::New), "New worksheet"},
            {native_keys(QKeySequence::Open), "Open a worksheet"},
            {native_keys(QKeySequence::Quit), "Quit"},
        },
        false);
}

void AccuracyCalculatorWindow::show_about() {
    QMessageBox::about(this, "About DMM Accuracy Calculator", about_text());
}

void AccuracyCalculatorWindow::show_keyboard_shortcuts() {
    QMessageBox box(QMessageBox::NoIcon, "Keyboard shortcuts", keyboard_shortcuts_text(), QMessageBox::Close,
                    this);
    // exec blocks until the box is closed, which is why the box can live on the stack.
    box.exec();
}

}  // namespace dmm
