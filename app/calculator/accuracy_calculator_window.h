#pragma once

// The one window of the program: the header band above a scroll area with the input, result and
// details panels. The window only gathers the selection and the typed texts and shows what the core
// returns; which choices are offered, the hints and the result texts come from document/, the data and
// the calculation from specifications/ and calculator/.
//
// Its widgets are its own: tests reach them by object name and accessible name, as a user or an
// assistive tool does.

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/shell/qt_text.h"
#include "calculator/verification.h"
#include "document/calculator_state.h"
#include "specifications/model.h"

class QAction;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace dmm {

class FullListComboBox;
class WorksheetWindowBase;
class WorksheetWindows;

class AccuracyCalculatorWindow : public QMainWindow {
    Q_OBJECT

  public:
    // Widths of the scroll area's viewport at which the panels rearrange.
    static constexpr int WIDE_LAYOUT_THRESHOLD = 1040;
    static constexpr int THREE_DETAIL_COLUMNS_THRESHOLD = 1080;
    static constexpr int TWO_DETAIL_COLUMNS_THRESHOLD = 720;

    // The calculation behind the button.
    using Verifier = std::function<AccuracyResult(const Selection&, const TypedValues&)>;

    // Without a key no instrument is selected; a key that is not registered throws InvalidValueError.
    explicit AccuracyCalculatorWindow(std::optional<QString> initial_instrument_key = std::nullopt);

    // The selection. select_instrument makes a registered instrument current as the list would.
    std::optional<QString> current_instrument_key() const;
    const InstrumentProfile* current_profile() const;  // null while no instrument is current
    void select_instrument(const QString& instrument_key);

    // The result panel: back to waiting with a status text, and the banner's look by object name.
    void reset_results(const QString& waiting_text = text_of(calculator_texts::kWaitingStatus));
    void set_status_style(const QString& object_name);

    // Places the panels for the viewport's current width, as a resize does.
    void update_responsive_layout();
    // What the last layout pass applied: the panels side by side (none before the first pass), and the
    // section columns of the details grid.
    std::optional<bool> wide_layout_active() const { return _wide_layout_active; }
    std::optional<int> detail_column_count() const { return _detail_column_count; }
    // The controls enabled and disabled together with the instrument, in their order.
    const std::vector<QWidget*>& enabled_with_instrument() const { return measurement_controls; }

    // The button and its keyboard path: Return in a field presses it only when it is enabled.
    void verify_measurement();
    void verify_from_keyboard();
    // Replaces the calculation behind the button, so that tests reach the failure paths that the
    // compiled-in data never produces.
    void set_verifier(Verifier replacement);
    static double parse_number(const QString& text, const QString& field_name);
    static QString format_value(double value, const QString& unit, bool show_sign = false);

    // The verification whose result the panels show; null while they wait.
    const ShownVerification* shown_verification() const;
    // The tab-separated header line and value line of the shown result; empty when none is shown.
    QString result_copy_text() const;
    void copy_result();

    // The worksheet that "Add to worksheet" appends to: the one opened or used last, if still open.
    WorksheetWindowBase* target_worksheet() const;
    WorksheetWindowBase* open_worksheet_file(const QString& path);

    static QString about_text();
    static QString keyboard_shortcuts_text();
    // The keys of Copy result and Add to worksheet, which the shortcuts text lists too.
    static QKeySequence copy_result_keys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C); }
    static QKeySequence add_to_worksheet_keys() { return QKeySequence(Qt::CTRL | Qt::Key_Return); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A name label of the details panel and the value label to its right.
    struct DetailPair {
        QLabel* name_label;
        QLabel* value_label;
    };

    // Construction (accuracy_calculator_window.cpp, input_panel.cpp, result_panels.cpp).
    void load_stylesheet();
    void create_interface();
    QFrame* create_header();
    QFrame* create_input_panel();
    QFrame* create_result_panel();
    QFrame* create_details_panel();

    // Responsive layout (responsive_layout.cpp).
    void reflow_detail_grid(int section_columns);

    // Selection cascade (selection_cascade.cpp). The handlers read the widgets, never the value a
    // signal carries.
    void set_measurement_controls_enabled(bool enabled);
    void show_instrument_texts(const InstrumentTexts& texts);
    void update_instrument();
    void update_function();
    void select_recommended_unit();
    void update_input_placeholders();
    void update_range_information();
    void update_calculation_mode();

    // Verification (verify_button.cpp).
    void display_result(const AccuracyResult& result);
    void scroll_result_into_view();

    // Menus and help (menus_and_help.cpp).
    void create_menus();
    void show_about();
    void show_keyboard_shortcuts();

    // Worksheets (calculator_worksheet_actions.cpp): opening one and adding the current point to the
    // open one. The file actions go into file_menu above Quit, the actions on the shown point into
    // edit_menu.
    void create_worksheet_actions(QMenu* file_menu, QMenu* edit_menu);
    // The worksheet windows (loaded on first use), or null after a message saying why they are not.
    WorksheetWindows* worksheets();
    void new_worksheet();
    void open_worksheet();
    void add_to_worksheet();

    Verifier verifier = dmm::verify_measurement;
    std::optional<ShownVerification> shown;
    QPointer<WorksheetWindowBase> worksheet_window;

    // Layout state: what update_responsive_layout and reflow_detail_grid applied last.
    std::optional<bool> _wide_layout_active;
    std::optional<int> _detail_column_count;

    // Shell.
    QLabel* header_title = nullptr;
    QLabel* header_subtitle = nullptr;
    QScrollArea* scroll_area = nullptr;
    QVBoxLayout* content_layout = nullptr;
    QWidget* upper_container = nullptr;
    QGridLayout* upper_layout = nullptr;
    QFrame* input_panel = nullptr;
    QFrame* result_panel = nullptr;
    QFrame* details_panel = nullptr;

    // Input panel.
    FullListComboBox* instrument_combo = nullptr;
    FullListComboBox* function_combo = nullptr;
    FullListComboBox* range_combo = nullptr;
    FullListComboBox* input_unit_combo = nullptr;
    QCheckBox* accuracy_only_checkbox = nullptr;
    QLineEdit* reference_input = nullptr;
    QLineEdit* measured_input = nullptr;
    QLabel* measured_input_label = nullptr;
    QLineEdit* temperature_input = nullptr;
    QLineEdit* frequency_input = nullptr;
    QLabel* frequency_label = nullptr;
    QCheckBox* crest_factor_checkbox = nullptr;
    QLabel* unit_information_label = nullptr;
    QLabel* range_information_label = nullptr;
    QPushButton* calculate_button = nullptr;
    std::vector<QWidget*> measurement_controls;  // enabled and disabled together

    // Result panel.
    QLabel* status_label = nullptr;
    QLabel* minimum_label = nullptr;
    QLabel* maximum_label = nullptr;
    QLabel* total_error_label = nullptr;
    QLabel* difference_label = nullptr;
    QLabel* frequency_band_label = nullptr;
    QLabel* warning_label = nullptr;

    // Details panel.
    QGridLayout* details_grid = nullptr;
    QLabel* reading_error_label = nullptr;
    QLabel* range_error_label = nullptr;
    QLabel* temp_reading_error_label = nullptr;
    QLabel* temp_range_error_label = nullptr;
    QLabel* additional_error_label = nullptr;
    QLabel* temp_deviation_label = nullptr;
    std::vector<DetailPair> detail_widgets;  // in the order the grid places them

    // Menu actions.
    QAction* quit_action = nullptr;
    QAction* shortcuts_action = nullptr;
    QAction* about_action = nullptr;
    QAction* new_worksheet_action = nullptr;
    QAction* open_worksheet_action = nullptr;
    QAction* add_to_worksheet_action = nullptr;
    QAction* copy_result_action = nullptr;
};

}  // namespace dmm
