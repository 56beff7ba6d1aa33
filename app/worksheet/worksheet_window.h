#pragma once

// The worksheet window: a calibration run's header fields above its table of test points, the selected
// point drawn beside the table, the file menu of a document window. Every row is evaluated by the core
// (worksheet/worksheet.h) as dmm-verify evaluates the saved file; opening, saving and autosaving are
// the document's (document/worksheet_document.h), which the window asks and whose answers it shows.
//
// The window's parts are found by their object and accessible names, as a user or a test sees them.
// Its member functions live in one file per job:
//   worksheet_window.cpp          construction, layout, title, the selected point
//   worksheet_header_form.cpp     the header fields: the form, what is typed in it, its checks
//   worksheet_window_actions.cpp  menus, tool bar and the row actions
//   worksheet_file_actions.cpp    open, save, autosave and recovery
//   worksheet_window_close.cpp    closing with unsaved changes
//   worksheet_record_actions.cpp  the records: csv, print and PDF
//   worksheet_template_actions.cpp  templates: saving one, starting a run from one

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/worksheet_windows.h"
#include "app/worksheet/csv_record_dialog.h"
#include "document/worksheet_document.h"
#include "records/row_writers.h"
#include "worksheet/header_fields.h"
#include "worksheet/worksheet.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPrinter;
class QSplitter;

namespace dmm {

class PointPicture;
class WorksheetModel;
class WorksheetTableView;

class WorksheetWindow : public WorksheetWindowBase {
    Q_OBJECT

  public:
    static constexpr int kAutosaveIntervalMs = 30'000;
    // Widths at which the point moves below the table, and the header's two columns stack.
    static constexpr int kPictureBesideThreshold = 1500;
    static constexpr int kHeaderColumnsThreshold = 600;

    // A new worksheet for the instrument (the registry's key), dated today.
    static Worksheet new_worksheet(const std::string& instrument_key);

    explicit WorksheetWindow(Worksheet worksheet, QString file_path = {}, QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // Opens the file in a new window; a file that cannot be read gives a message box naming it and no
    // window. A template (or a plan) is never the window's file: a new unsaved run starts from it, as
    // start_run_from does.
    static WorksheetWindow* open_file(const QString& path, QWidget* message_parent);
    // Each autosave left by a run that did not end normally, offered back with a question naming the
    // worksheet file it belongs to, if any; the ones recovered open in windows (unsaved, attached to
    // that file), the ones declined are deleted. One that cannot be read or is too large is kept.
    static std::vector<WorksheetWindow*> offer_recovery(QWidget* message_parent);

    const Worksheet& worksheet() const;
    std::string instrument_key() const override;
    const QString& file_path() const { return document_.path(); }
    bool is_modified() const;

    // Rows added from outside: the calculator's current point, a plan. False, after a message saying
    // why, when the worksheet could then not be saved (too many rows, a cell too long): none is added.
    bool append_rows(const std::vector<WorksheetRow>& rows) override;
    // Sets the header's ambient temperature when the worksheet has none.
    void adopt_ambient_temperature(const std::string& temperature) override;

    // File actions; false when nothing was written (an error was shown, or the dialog was cancelled).
    // Before overwriting the window's own file, checks that it still holds what the window last read
    // or wrote; when another window or program has written it since, asks whether to overwrite it,
    // save elsewhere or cancel.
    bool save();
    bool save_as();
    bool save_to(const QString& path);
    void open();
    // Templates (worksheet_template_actions.cpp). Save as template asks for a file, proposing the
    // procedure's name in the templates folder, and writes template_of the worksheet to it (never to
    // the worksheet's own file); the worksheet itself stays as it is. False when nothing was written.
    bool save_as_template();
    bool save_template_to(const QString& path);
    // Asks for a template (NewFromTemplateDialog) and starts a run from it.
    void new_from_template();
    // A new run from the worksheet file at path, shown in a window of its own: run_of_template of it,
    // dated today, unsaved and without a file, so that its first save asks for a name. The file is
    // remembered as the template last used. A file that cannot be read gives a message box and no
    // window.
    static WorksheetWindow* start_run_from(const QString& path, QWidget* message_parent);

    // Saves the unsaved changes aside; a failure is said once in the status bar, and the next call
    // tries again.
    void autosave_now();
    const AutosaveSlot& autosave_slot() const { return document_.autosave_slot(); }

    // The worksheet's record as dmm-verify writes it for the saved file (worksheet_record_actions.cpp).
    // Each export asks for a file and writes it whole or not at all; false when nothing was written
    // (an error was shown, or the dialog was cancelled).
    // The csv record asks for its spreadsheet choices first (CsvRecordDialog) and keeps them for the
    // next export; export_csv_record_to writes with the choices kept.
    bool export_csv_record();
    bool export_csv_record_to(const QString& path);
    bool export_pdf();
    bool export_pdf_to(const QString& path);
    void print_record();
    // Prints on the printer the print dialog set up; false (with a message) when nothing was printed.
    bool print_record_on(QPrinter& printer);
    // The html record laid out on the device's pages; false (with a message) when the header's
    // decision fields are refused.
    bool render_record(QPagedPaintDevice& device);
    // The laboratory whose certificate the records are: its block, statements and name on every page.
    // A window starts with the installed profile (find_lab_profile), read again when the profile
    // dialog saves it; none when there is none or it is refused (the status bar says why).
    void set_lab_profile(std::shared_ptr<const LabProfile> lab);
    void load_lab_profile();
    // The name the records give the worksheet: its file's name, or "worksheet" before it is saved.
    QString record_file_name() const;
    // The csv record's delimiter, decimal comma and byte-order mark: at first what the locale expects,
    // then the choices of the last export.
    const RecordSettings& csv_record_choices() const { return csv_record_choices_; }

    // The keys of the worksheet window, as its Help menu shows them.
    static QString keyboard_shortcuts_text();

    // Opens the laboratory profile's dialog, which saves the user's own profile.
    void edit_lab_profile();

    // Approval (worksheet_approval_actions.cpp). An approved worksheet is read-only and shows a banner
    // naming its certificate; one whose file no longer gives its digest says so instead.
    bool is_read_only() const;
    // Checks the run, asks for the approver and approves; a refusal is shown with every reason.
    void approve();
    // Approves the run as approver under the profile, numbering it from the sequence file at
    // sequence_path and saving it to its file. The reasons it was refused (approval_gaps, the
    // approver's problem, no file yet, the sequence or the file could not be written); empty when the
    // worksheet is approved, saved and read-only.
    std::vector<std::string> approve_as(const std::string& approver, const LabProfile& profile,
                                        const QString& sequence_path);
    // Asks why and opens the new revision in a window of its own.
    void amend();
    // The new revision of the approved worksheet in a new window (not shown, unsaved); none when the
    // worksheet is not approved or reason is empty.
    WorksheetWindow* amend_with(const std::string& reason);
    // Pastes the clipboard's text down the current column from the current row, as one undo step
    // (WorksheetModel::paste); false, after a message naming the refused row, when nothing was pasted.
    bool paste_from_clipboard();

    // Row actions.
    void add_points();
    void add_row();
    void delete_selected_rows();
    // After an adjustment: the as-found points copied into the as-left phase, readings blank, each once.
    void start_as_left();

    // The header fields as typed into the model, one undo step for what changed; checks each and
    // marks the refused ones.
    void apply_header_fields();
    // The first refused header field's sentence, none when all are accepted.
    std::optional<QString> header_problem() const { return header_problem_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    WorksheetWindow(Worksheet worksheet, WorksheetDocument document, QWidget* parent = nullptr);
    static WorksheetWindow* start_run_from(const Worksheet& template_worksheet, const QString& path);
    // The file at path read; one that cannot be has no worksheet, and a message box has said why.
    static WorksheetFileRead read_or_say(const QString& path, QWidget* message_parent);

    // Construction, one part each.
    void create_table();
    QWidget* create_header();
    void create_actions();
    void connect_model();

    // The header form (worksheet_header_form.cpp).
    void show_header(const WorksheetHeader& header);
    // still_typing: the fields are taken while one may still be typed in (an autosave), so that the
    // step of a field's edit goes on until the field is left.
    void take_header_fields(bool still_typing);
    // Checks the model's header fields and marks the refused ones.
    void check_header_fields();
    void mark_field(QWidget* field, bool invalid);
    void show_rule_explanation(const WorksheetHeader& header);
    // The form's input for the header field at index in kWorksheetHeaderFields.
    QWidget* header_input(std::size_t index) const { return header_inputs_[index]; }

    ChangedFileAnswer ask_about_changed_file(const QString& path);
    // Writes bytes to path through a temporary file, so that an existing file stays whole on an
    // error; false after a message naming the file. what names the record in the messages.
    bool write_export(const QString& path, const QByteArray& bytes, const QString& what);
    // The record in the settings' format, or no value after a message saying why there is none.
    std::optional<std::string> record_text(const RecordSettings& settings);

    // The instrument's name as the registry displays it; the key itself for one not registered.
    static QString instrument_name(const std::string& instrument_key);
    void update_title();
    void update_layout();
    void show_approval_state();
    std::optional<LabProfile> lab_profile_for_approval();
    void show_current_point();
    // Points measured of planned and the counts by decision, in the status bar.
    void show_run_status();

    WorksheetDocument document_;
    WorksheetModel* model_ = nullptr;
    WorksheetTableView* table_ = nullptr;
    PointPicture* picture_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QBoxLayout* header_columns_ = nullptr;
    QLabel* approval_banner_ = nullptr;
    // Whether the file the window opened still gives the digest its approval sealed it with.
    bool digest_matches_ = true;
    std::array<QWidget*, kWorksheetHeaderFields.size()> header_inputs_{};
    QComboBox* rule_combo_ = nullptr;
    QComboBox* statement_combo_ = nullptr;
    QComboBox* standard_combo_ = nullptr;
    QLabel* rule_explanation_label_ = nullptr;
    QLabel* run_status_label_ = nullptr;
    std::optional<int> shown_partner_;  // the other phase's row the point picture shows, if any
    // The actions that change the worksheet, off while it is approved, and Amend, on only then.
    std::vector<QAction*> editing_actions_;
    QAction* amend_action_ = nullptr;

    QTimer autosave_timer_;
    RecordSettings csv_record_choices_ = csv_record_defaults();
    std::optional<QString> header_problem_;
    std::shared_ptr<const LabProfile> lab_profile_;
    bool applying_header_ = false;
    std::optional<Qt::Orientation> splitter_sized_for_;  // the sizes are set once per orientation
};

}  // namespace dmm
