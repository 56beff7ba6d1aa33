#pragma once

// The one window of the program: the header band above a scroll area with the input, result and
// details panels. The window only gathers the selection and the typed texts and shows what the
// calculator returns; the data and the calculation live in specifications/ and calculator/.
//
// Members are public so that tests can drive and inspect the window as a user would see it.

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "calculator/verification.h"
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
class WorksheetWindow;

class AccuracyCalculatorWindow : public QMainWindow {
    Q_OBJECT

  public:
    // Widths of the scroll area's viewport at which the panels rearrange.
    static constexpr int WIDE_LAYOUT_THRESHOLD = 1040;
    static constexpr int THREE_DETAIL_COLUMNS_THRESHOLD = 1080;
    static constexpr int TWO_DETAIL_COLUMNS_THRESHOLD = 720;

    // A name label of the details panel and the value label to its right.
    struct DetailPair {
        QLabel* name_label;
        QLabel* value_label;
    };

    // Without a key no instrument is selected; a key that is not registered throws InvalidValueError.
    explicit AccuracyCalculatorWindow(std::optional<QString> initial_instrument_key = std::nullopt);

    // Construction.
    void create_interface();
    QFrame* create_header();
    QFrame* create_input_panel();
    QFrame* create_result_panel();
    QFrame* create_details_panel();

    // Responsive layout.
    void update_responsive_layout();
    void reflow_detail_grid(int section_columns);

    // Selection cascade. The handlers read the widgets, never the value a signal carries.
    std::optional<QString> current_instrument_key() const;
    const InstrumentProfile* current_profile() const;  // null while no instrument is current
    void select_instrument(const QString& instrument_key);
    void set_measurement_controls_enabled(bool enabled);
    void update_instrument();
    void update_function();
    void select_recommended_unit();
    void update_input_placeholders();
    void update_range_information();
    void update_calculation_mode();

    // Result panel state.
    void reset_results(const QString& waiting_text = QStringLiteral("WAITING FOR CALCULATION"));
    void set_status_style(const QString& object_name);

    // Verification.
    void verify_measurement();
    void display_result(const AccuracyResult& result);
    static double parse_number(const QString& text, const QString& field_name);
    static QString format_value(double value, const QString& unit, bool show_sign = false);

    void load_stylesheet();

    // Menus, shortcuts and the keyboard path to the button.
    void create_menus();
    void verify_from_keyboard();
    void scroll_result_into_view();
    void show_about();
    void show_keyboard_shortcuts();
    static QString about_text();
    static QString keyboard_shortcuts_text();
    // The keys of Copy result and Add to worksheet, which the shortcuts text lists too.
    static QKeySequence copy_result_keys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C); }
    static QKeySequence add_to_worksheet_keys() { return QKeySequence(Qt::CTRL | Qt::Key_Return); }

    // Worksheets (calculator_worksheet_actions.cpp): opening one, adding the current point to the open
    // one, and the shown result copied as a spreadsheet row. The file actions go into file_menu above
    // Quit, the actions on the shown point into edit_menu.
    void create_worksheet_actions(QMenu* file_menu, QMenu* edit_menu);
    void new_worksheet();
    void open_worksheet();
    WorksheetWindow* open_worksheet_file(const QString& path);
    void add_to_worksheet();
    void copy_result();
    // The tab-separated header line and value line of the shown result; empty when none is shown.
    QString result_copy_text() const;

    // The calculation behind the button. Replaceable so that tests can reach the failure paths that
    // the compiled-in data never produces.
    std::function<AccuracyResult(const Selection&, const TypedValues&)> verifier = dmm::verify_measurement;

    // The verification whose result the panels show; none while they wait.
    struct ShownVerification {
        Selection selection;
        TypedValues values;
        AccuracyResult result;
    };
    std::optional<ShownVerification> shown_verification;
    // The worksheet that "Add to worksheet" appends to: the one opened or used last.
    QPointer<WorksheetWindow> worksheet_window;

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

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace dmm
