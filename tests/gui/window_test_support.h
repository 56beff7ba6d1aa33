#pragma once

// Helpers shared by the window tests: opening a window, choosing in its lists as a user would,
// setting the viewport width, capturing the modal message box and taking a snapshot of everything
// the window shows.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/calculator/accuracy_calculator_window.h"

namespace dmm::testing {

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
    QWidget* viewport = window.scroll_area->viewport();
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
    result.choice_states << window.calculate_button->text();
    result.window_title = window.windowTitle();
    return result;
}

}  // namespace dmm::testing
