#pragma once

// Helpers shared by the window tests: opening a window, choosing in its lists as a user would,
// setting the viewport width, capturing the modal message box and taking a snapshot of everything
// the window shows.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/full_list_combo_box.h"
#include "widget_lookup.h"

namespace dmm::testing {

// ---- The calculator window's widgets, reached by the names a user or an assistive tool sees ------------

// Lists and fields by their accessible names.
inline FullListComboBox* instrument_combo(const QWidget& window) {
    return widget_called<FullListComboBox>(window, "Instrument");
}
inline FullListComboBox* function_combo(const QWidget& window) {
    return widget_called<FullListComboBox>(window, "Function");
}
inline FullListComboBox* range_combo(const QWidget& window) {
    return widget_called<FullListComboBox>(window, "Selected range");
}
inline FullListComboBox* input_unit_combo(const QWidget& window) {
    return widget_called<FullListComboBox>(window, "Input unit");
}
inline QLineEdit* reference_input(const QWidget& window) {
    return widget_called<QLineEdit>(window, "Reference value");
}
inline QLineEdit* measured_input(const QWidget& window) {
    return widget_called<QLineEdit>(window, "Instrument reading");
}
inline QLineEdit* temperature_input(const QWidget& window) {
    return widget_called<QLineEdit>(window, "Temperature in degrees Celsius");
}
inline QLineEdit* frequency_input(const QWidget& window) {
    return widget_called<QLineEdit>(window, "Signal frequency in hertz");
}

// The label in front of a field: the form makes it the field's buddy.
inline QLabel* label_of(const QWidget& window, const QWidget* field) {
    QLabel* found = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() != field) continue;
        if (found != nullptr)
            qFatal("more than one label for the field \"%s\"", qPrintable(field->accessibleName()));
        found = label;
    }
    if (found == nullptr) qFatal("no label for the field \"%s\"", qPrintable(field->accessibleName()));
    return found;
}
inline QLabel* measured_input_label(const QWidget& window) {
    return label_of(window, measured_input(window));
}
inline QLabel* frequency_label(const QWidget& window) { return label_of(window, frequency_input(window)); }

// A check box by the start of its text, which the window never changes.
inline QCheckBox* check_box_starting(const QWidget& window, const QString& start) {
    QList<QCheckBox*> found;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->text().startsWith(start)) found.append(box);
    }
    if (found.size() != 1)
        qFatal("expected one check box \"%s…\", found %d", qPrintable(start), int(found.size()));
    return found.front();
}
inline QCheckBox* accuracy_only_checkbox(const QWidget& window) {
    return check_box_starting(window, "Calculate accuracy only");
}
inline QCheckBox* crest_factor_checkbox(const QWidget& window) {
    return check_box_starting(window, "Apply additional");
}

// The shell by object name.
inline QLabel* header_title(const QWidget& window) { return widget_named<QLabel>(window, "AppTitle"); }
inline QLabel* header_subtitle(const QWidget& window) { return widget_named<QLabel>(window, "AppSubtitle"); }
inline QScrollArea* scroll_area(const QWidget& window) {
    return widget_named<QScrollArea>(window, "ContentScroll");
}
inline QWidget* upper_container(const QWidget& window) {
    return widget_named<QWidget>(window, "UpperContainer");
}
inline QGridLayout* upper_layout(const QWidget& window) {
    return qobject_cast<QGridLayout*>(upper_container(window)->layout());
}

// A panel by its title.
inline QFrame* panel_titled(const QWidget& window, const QString& title) {
    QList<QFrame*> found;
    for (QFrame* panel : window.findChildren<QFrame*>("Panel")) {
        const auto* title_label = panel->findChild<QLabel*>("PanelTitle", Qt::FindDirectChildrenOnly);
        if (title_label != nullptr && title_label->text() == title) found.append(panel);
    }
    if (found.size() != 1)
        qFatal("expected one panel \"%s\", found %d", qPrintable(title), int(found.size()));
    return found.front();
}
inline QFrame* input_panel(const QWidget& window) { return panel_titled(window, "Measurement setup"); }
inline QFrame* result_panel(const QWidget& window) { return panel_titled(window, "Verification result"); }
inline QFrame* details_panel(const QWidget& window) { return panel_titled(window, "Accuracy components"); }

// The one button of the input panel, whose text changes with the mode.
inline QPushButton* calculate_button(const QWidget& window) {
    const QList<QPushButton*> found = input_panel(window)->findChildren<QPushButton*>();
    if (found.size() != 1) qFatal("expected one button in the input panel, found %d", int(found.size()));
    return found.front();
}

// The two information lines below the form, which share their object name: the unit's, then the range's.
inline QLabel* information_label(const QWidget& window, int index) {
    const QList<QLabel*> found = input_panel(window)->findChildren<QLabel*>("InformationLabel");
    if (found.size() != 2) qFatal("expected two information lines, found %d", int(found.size()));
    return found.at(index);
}
inline QLabel* unit_information_label(const QWidget& window) { return information_label(window, 0); }
inline QLabel* range_information_label(const QWidget& window) { return information_label(window, 1); }

// The result and details values by their accessible names.
inline QLabel* status_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Verification status");
}
inline QLabel* minimum_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Minimum permitted value");
}
inline QLabel* maximum_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Maximum permitted value");
}
inline QLabel* total_error_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Total permissible error");
}
inline QLabel* difference_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Measurement difference");
}
inline QLabel* frequency_band_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Applied frequency band");
}
inline QLabel* warning_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Notes and warnings");
}
inline QLabel* reading_error_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Reading contribution");
}
inline QLabel* range_error_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Range contribution");
}
inline QLabel* temp_reading_error_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Temperature/read contribution");
}
inline QLabel* temp_range_error_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Temperature/range contribution");
}
inline QLabel* additional_error_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Additional contribution");
}
inline QLabel* temp_deviation_label(const QWidget& window) {
    return widget_called<QLabel>(window, "Temperature deviation");
}

// The details grid and its six pairs of name label and value label, in the order the grid places them.
inline QGridLayout* details_grid(const QWidget& window) {
    return details_panel(window)->findChild<QGridLayout*>();
}
struct DetailPair {
    QLabel* name_label;
    QLabel* value_label;
};
inline std::vector<DetailPair> detail_widgets(const QWidget& window) {
    std::vector<DetailPair> pairs;
    const QFrame* panel = details_panel(window);
    for (const char* name :
         {"Reading contribution", "Range contribution", "Temperature/read contribution",
          "Temperature/range contribution", "Additional contribution", "Temperature deviation"}) {
        QLabel* name_label = nullptr;
        for (QLabel* label : panel->findChildren<QLabel*>("ValueLabel")) {
            if (label->text() == QLatin1String(name)) name_label = label;
        }
        if (name_label == nullptr) qFatal("no name label \"%s\"", name);
        pairs.push_back({name_label, widget_called<QLabel>(*panel, name)});
    }
    return pairs;
}

// A menu action by its text.
inline QAction* action_texted(const QWidget& window, const QString& text) {
    QList<QAction*> found;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text) found.append(action);
    }
    if (found.size() != 1)
        qFatal("expected one action \"%s\", found %d", qPrintable(text), int(found.size()));
    return found.front();
}
inline QAction* quit_action(const QWidget& window) { return action_texted(window, "&Quit"); }
inline QAction* shortcuts_action(const QWidget& window) {
    return action_texted(window, "&Keyboard shortcuts");
}
inline QAction* about_action(const QWidget& window) { return action_texted(window, "&About"); }
inline QAction* new_worksheet_action(const QWidget& window) {
    return action_texted(window, "&New worksheet");
}
inline QAction* open_worksheet_action(const QWidget& window) {
    return action_texted(window, "&Open worksheet…");
}
inline QAction* add_to_worksheet_action(const QWidget& window) {
    return action_texted(window, "&Add to worksheet");
}
inline QAction* copy_result_action(const QWidget& window) { return action_texted(window, "&Copy result"); }

// ---- Opening and driving the window ------------------------------------------------------------------

// A shown window whose queued first layout pass has run.
inline std::unique_ptr<AccuracyCalculatorWindow> open_window(
    std::optional<QString> initial_instrument_key = std::nullopt) {
    auto window = std::make_unique<AccuracyCalculatorWindow>(std::move(initial_instrument_key));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    QCoreApplication::processEvents();
    return window;
}

// Makes the item with exactly this text current, as a click in the pop-up would.
inline bool choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    if (index < 0) return false;
    combo->setCurrentIndex(index);
    return true;
}

inline QStringList item_texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

// Resizes the window until the scroll area's viewport has the given width, then runs the layout
// pass once more, since a scroll bar that appears on its own triggers none.
inline bool set_viewport_width(AccuracyCalculatorWindow& window, int width) {
    QWidget* viewport = scroll_area(window)->viewport();
    for (int attempt = 0; attempt < 6 && viewport->width() != width; ++attempt) {
        window.resize(window.width() + width - viewport->width(), window.height());
        QCoreApplication::processEvents();
    }
    window.update_responsive_layout();
    return viewport->width() == width;
}

struct MessageBoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

// Runs `action` and answers the modal message box it opens, if any, recording what it showed.
template <typename Action>
std::optional<MessageBoxSeen> capture_message_box(Action action) {
    std::optional<MessageBoxSeen> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = MessageBoxSeen{box->windowTitle(), box->text(), box->icon(), box->parentWidget()};
        poll.stop();
        box->done(QMessageBox::Ok);
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

// Everything the window shows that a verification or a cascade step could change.
struct WindowSnapshot {
    QStringList label_texts;
    QStringList label_names;
    QStringList field_states;
    QStringList choice_states;
    QString window_title;

    friend bool operator==(const WindowSnapshot&, const WindowSnapshot&) = default;
};

inline WindowSnapshot snapshot(const AccuracyCalculatorWindow& window) {
    WindowSnapshot result;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        result.label_texts << label->text();
        result.label_names << label->objectName();
    }
    for (const QLineEdit* field : window.findChildren<QLineEdit*>()) {
        result.field_states << field->text() + "|" + field->placeholderText() + "|" +
                                   (field->isEnabled() ? "on" : "off") + "|" +
                                   (field->isHidden() ? "hidden" : "shown");
    }
    for (const QComboBox* combo : window.findChildren<QComboBox*>()) {
        result.choice_states << QString::number(combo->currentIndex()) + "|" + item_texts(combo).join(";");
    }
    for (const QCheckBox* box : window.findChildren<QCheckBox*>()) {
        result.choice_states << box->text() + "|" + (box->isChecked() ? "ticked" : "clear") + "|" +
                                    (box->isHidden() ? "hidden" : "shown");
    }
    result.choice_states << calculate_button(window)->text();
    result.window_title = window.windowTitle();
    return result;
}

}  // namespace dmm::testing
