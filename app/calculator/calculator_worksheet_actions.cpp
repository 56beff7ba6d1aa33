// The calculator window's way into worksheets: opening one, adding the point on screen to the open
// one, and copying the shown result as one row of a spreadsheet (its text comes from document/).

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/full_list_combo_box.h"
#include "app/shell/qt_text.h"
#include "app/shell/worksheet_windows.h"
#include "specifications/registry.h"

namespace dmm {

void AccuracyCalculatorWindow::create_worksheet_actions(QMenu* file_menu, QMenu* edit_menu) {
    new_worksheet_action = new QAction("&New worksheet", this);
    new_worksheet_action->setShortcut(QKeySequence::New);
    connect(new_worksheet_action, &QAction::triggered, this, &AccuracyCalculatorWindow::new_worksheet);
    open_worksheet_action = new QAction("&Open worksheet…", this);
    open_worksheet_action->setShortcut(QKeySequence::Open);
    connect(open_worksheet_action, &QAction::triggered, this, &AccuracyCalculatorWindow::open_worksheet);
    add_to_worksheet_action = new QAction("&Add to worksheet", this);
    add_to_worksheet_action->setShortcut(add_to_worksheet_keys());
    connect(add_to_worksheet_action, &QAction::triggered, this, &AccuracyCalculatorWindow::add_to_worksheet);
    copy_result_action = new QAction("&Copy result", this);
    copy_result_action->setShortcut(copy_result_keys());
    copy_result_action->setEnabled(shown.has_value());
    connect(copy_result_action, &QAction::triggered, this, &AccuracyCalculatorWindow::copy_result);

    file_menu->insertAction(quit_action, new_worksheet_action);
    file_menu->insertAction(quit_action, open_worksheet_action);
    file_menu->insertSeparator(quit_action);
    edit_menu->addAction(copy_result_action);
    edit_menu->addAction(add_to_worksheet_action);

    result_panel->setContextMenuPolicy(Qt::ActionsContextMenu);
    result_panel->addAction(copy_result_action);
}

WorksheetWindows* AccuracyCalculatorWindow::worksheets() {
    QString problem;
    WorksheetWindows* windows = worksheet_windows(&problem);
    if (windows == nullptr) {
        QMessageBox::warning(this, "Worksheet not available",
                             QStringLiteral("The worksheet could not be loaded: %1").arg(problem));
    }
    return windows;
}

void AccuracyCalculatorWindow::new_worksheet() {
    WorksheetWindows* windows = worksheets();
    if (windows == nullptr) return;
    // A worksheet that a crash left behind comes back first.
    if (windows->offer_recovery(this)) return;
    std::string key = current_instrument_key().value_or(QString()).toStdString();
    if (key.empty()) {
        QStringList names;
        for (const auto& [instrument, profile] : INSTRUMENT_PROFILES) names << text_of(instrument);
        bool chosen = false;
        const QString name = QInputDialog::getItem(this, "New worksheet",
                                                   "Instrument of the worksheet:", names, 0, false, &chosen);
        if (!chosen) return;
        key = name.toStdString();
    }
    worksheet_window = windows->open_new(key);
}

void AccuracyCalculatorWindow::open_worksheet() {
    WorksheetWindows* windows = worksheets();
    if (windows == nullptr || windows->offer_recovery(this)) return;
    const QString path =
        QFileDialog::getOpenFileName(this, "Open worksheet", QString(), "Worksheets (*.csv);;All files (*)");
    if (!path.isEmpty()) open_worksheet_file(path);
}

WorksheetWindowBase* AccuracyCalculatorWindow::target_worksheet() const { return worksheet_window.data(); }

WorksheetWindowBase* AccuracyCalculatorWindow::open_worksheet_file(const QString& path) {
    WorksheetWindows* windows = worksheets();
    if (windows == nullptr) return nullptr;
    WorksheetWindowBase* window = windows->open_file(path, this);
    if (window != nullptr) worksheet_window = window;
    return window;
}

void AccuracyCalculatorWindow::add_to_worksheet() {
    const std::optional<QString> key = current_instrument_key();
    if (!key) return;
    const Selection selection{
        .instrument_key = key->toStdString(),
        .function = function_combo->currentText().toStdString(),
        .range = range_combo->currentText().toStdString(),
        .unit = input_unit_combo->currentText().toStdString(),
    };
    const TypedValues values{
        .reference = reference_input->text().trimmed().toStdString(),
        .reading = measured_input->text().trimmed().toStdString(),
        .temperature = temperature_input->text().trimmed().toStdString(),
        .frequency = frequency_input->text().trimmed().toStdString(),
        .crest_factor = crest_factor_checkbox->isChecked(),
        .accuracy_only = accuracy_only_checkbox->isChecked(),
    };
    // Only what the window reads for the function: it hides the frequency and the crest factor elsewhere.
    const FunctionControls shown_rows{.requires_frequency = !frequency_input->isHidden(),
                                      .crest_factor_available = !crest_factor_checkbox->isHidden()};
    const WorksheetPoint point = worksheet_point(selection, values, shown_rows);
    // A field may hold more than a worksheet keeps: say so before any window opens for the row.
    if (const std::optional<std::string> problem = worksheet_point_problem(point)) {
        QMessageBox::warning(
            this, "Not added to the worksheet",
            QStringLiteral("The point was not added to the worksheet: %1.").arg(text_of(*problem)));
        return;
    }

    if (worksheet_window.isNull() || worksheet_window->instrument_key() != key->toStdString()) {
        WorksheetWindows* windows = worksheets();
        if (windows == nullptr) return;
        worksheet_window = windows->open_new(key->toStdString());
    }
    worksheet_window->adopt_ambient_temperature(point.temperature);
    worksheet_window->append_rows({point.row});
}

QString AccuracyCalculatorWindow::result_copy_text() const {
    return shown ? text_of(dmm::result_copy_text(*shown)) : QString();
}

void AccuracyCalculatorWindow::copy_result() {
    const QString text = result_copy_text();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

}  // namespace dmm
