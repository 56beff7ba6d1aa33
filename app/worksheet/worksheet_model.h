#pragma once

// The rows of a worksheet as a table: the cells the technician types, then what each row came to. Each
// row keeps its own result, computed when it is first shown or asked for and again only when one of its
// cells changes; a change of the header's decision fields, ambient temperature or standard recomputes
// them all, since every row depends on them. Rows that arrive together (a plan, an opened file, a paste)
// are computed as they come into view, so a long plan opens at once.
//
// Every change goes through the model's undo stack as one step (worksheet_edits.h), so that the window's
// Undo and Redo reach every kind of edit; the worksheet is modified exactly when the stack is away from
// the state last saved or opened.

#include <QAbstractTableModel>
#include <QMetaType>
#include <QTimer>
#include <QUndoStack>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/adjustment.h"
#include "worksheet/run_status.h"
#include "worksheet/worksheet.h"

namespace dmm {

// How a row's outcome is drawn: the colours of the verdict cell, the bar and the picture.
enum class RowStatus { none, pass, conditional, fail, error };

RowStatus status_of(const WorksheetRowResult& result);

// Why a typed text may not become a header field or a cell, or none: it holds a line break (as a paste
// of several lines does), or a worksheet file cannot keep it (worksheet_text_problem).
std::optional<std::string> typed_text_problem(const QString& text);

// Where the measured error sits in the tolerance, for the bar of the "% of tolerance" column: both as
// fractions of the tolerance a, so ±1 are the tolerance's ends.
struct ToleranceBar {
    double error_fraction = 0.0;  // signed (reading − reference) / a
    double guard_fraction = 0.0;  // w / a, the guard band of the row's rule
    RowStatus status = RowStatus::none;
};

class WorksheetModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        function_column,
        range_column,
        unit_column,
        reference_column,
        uncertainty_column,
        coverage_factor_column,
        resolution_column,
        frequency_column,
        crest_factor_column,
        phase_column,
        reading_column,
        limits_column,
        decision_column,
        // An as-left row: its as-found row's reading and decision. An as-found row: whether it needs
        // adjusting.
        as_found_column,
        tolerance_column,
        expanded_uncertainty_column,
        tur_column,
        risk_column,
        column_count
    };
    enum Role {
        status_role = Qt::UserRole + 1,  // RowStatus as int
        tolerance_bar_role,              // ToleranceBar, only for measured rows
    };

    explicit WorksheetModel(Worksheet worksheet = {}, QObject* parent = nullptr);
    ~WorksheetModel() override;

    const Worksheet& worksheet() const { return worksheet_; }
    const WorksheetHeader& header() const { return worksheet_.header; }
    // The header's standard, loaded when the header names it or changes it or its date.
    const WorksheetStandard& standard() const { return standard_; }
    // Replaces the header as one undo step; recomputes every row when a field they depend on changed.
    // still_typing: a field may still be typed in; the next change of the same field joins this step.
    void set_header(const WorksheetHeader& header, bool still_typing = false);
    // Replaces everything, as opening a file does; not a modification.
    void reset(Worksheet worksheet);

    const WorksheetRow& row(int index) const { return worksheet_.rows.at(static_cast<size_t>(index)); }
    const WorksheetRowResult& result(int index) const { return *shared_result(index); }
    // The result object itself: a row that is not recomputed keeps the very same object.
    const std::shared_ptr<const WorksheetRowResult>& shared_result(int index) const;
    // Replaces one row's cells and recomputes that row only. step names the undo step; by default
    // "Row 3".
    void set_row(int index, const WorksheetRow& row, const QString& step = {});
    // Adds the rows at the end; false, adding none, when the worksheet could then not be written
    // (worksheet_rows_problem).
    bool append_rows(const std::vector<WorksheetRow>& rows);
    // The as-found row an as-left row is measured again from (as_found_counterparts); none for the others.
    std::optional<int> as_found_row(int index) const;
    // Whether the row is as found and its error uses more than the laboratory's share of its tolerance.
    bool needs_adjustment(int index) const;
    // The share of the tolerance an as-found error may use before the point needs adjustment: the
    // laboratory profile's, kDefaultAdjustmentShare without one.
    void set_adjustment_share(double share);
    // Pastes a copied block of text down the column from the row, tab-separated columns into the
    // columns to its right (worksheet/pasted_cells.h), as one undo step. The sentence that refuses it,
    // with nothing changed; none when pasted.
    std::optional<QString> paste(int row, int column, const QString& text);
    // Deletes the rows at these indices (any order) as one step; false when one is out of the table.
    bool remove_row_set(std::vector<int> rows);

    // Where the run stands. Rows not yet shown are computed a slice at a time while the window is idle,
    // and the counts grow with them (status_changed).
    const RunStatus& status() const { return status_; }

    // The steps taken, undone and redone; the window's Undo and Redo are this stack's.
    QUndoStack* undo_stack() { return &undo_stack_; }

    // A read-only model (an approved worksheet) refuses every edit of its header, cells and rows.
    void set_read_only(bool read_only) { read_only_ = read_only; }
    bool is_read_only() const { return read_only_; }

    bool is_modified() const { return modified_; }
    // False marks the worksheet as it stands as saved; true marks it modified until it is next saved,
    // whatever is undone (a recovered worksheet was never saved).
    void set_modified(bool modified);

    static bool is_input_column(int column) { return column <= reading_column; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

  signals:
    void modified_changed(bool modified);
    // After the header was replaced, by a field typed into or by an undo step.
    void header_changed();
    // After every change of the worksheet's contents, header fields included, whether or not the
    // worksheet was already modified.
    void edited();
    // After status() changed: an edit, or a slice of rows computed while idle.
    void status_changed();
    // After a row was computed because its own cells changed; error is empty when it was evaluated.
    void row_recomputed(int row, const QString& error);

  private:
    // The changes themselves, which the undo steps make and take back (worksheet_edits.cpp).
    friend class WorksheetEditCommand;
    void replace_rows(const std::vector<int>& indices, const std::vector<WorksheetRow>& rows);
    void replace_header(const WorksheetHeader& header);
    void insert_rows_at(int at, const std::vector<WorksheetRow>& rows);
    void remove_rows_at(int at, int count);

    void update_modified();
    void note_edit();
    void recompute_row(int index);
    // Drops the row's result, to be computed when next asked for.
    void forget_result(int index);
    void recompute_all();
    // Computes pending rows for a few milliseconds, and asks for the next slice while any remain.
    void count_slice();
    void schedule_counting();
    QVariant display_text(int row, int column) const;
    // The as-found cell: "adjust", or the as-found row's reading and decision ("0.40030  FAIL").
    QString as_found_text(int row_index) const;
    QString as_found_tip(int index) const;

    Worksheet worksheet_;
    WorksheetStandard standard_;
    // The rows changed: the pairs of as-left and as-found rows are found again when next asked for,
    // and every row shows its counterpart again.
    void rows_changed();

    // Null for a row not computed yet.
    mutable std::vector<std::shared_ptr<const WorksheetRowResult>> results_;
    // as_found_counterparts of the rows; none until asked for after a change.
    mutable std::optional<std::vector<std::optional<std::size_t>>> counterparts_;
    // Kept as results are computed, added and dropped.
    mutable RunStatus status_;
    std::size_t count_from_ = 0;  // no pending row lies before it
    QTimer count_timer_;
    QUndoStack undo_stack_;
    bool modified_ = false;
    bool read_only_ = false;
    double adjustment_share_ = kDefaultAdjustmentShare;
};

}  // namespace dmm

Q_DECLARE_METATYPE(dmm::ToleranceBar)
