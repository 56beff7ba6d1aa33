/*
 * Presents a worksheet as a Qt table, evaluates its rows when they are needed and records edits as
 * undo steps. An edit such as setData(), paste() or remove_row_set() checks its input and pushes a
 * command, which calls back replace_rows(), insert_rows_at(), remove_rows_at() or replace_header()
 * to store the change and send the signals. A null entry in results_ marks a row not yet
 * evaluated; shared_result() fills it when a view asks, and count_slice() fills the others while
 * the program is idle. The rows, results_, the counts in status_ and count_from_ describe the same
 * table and have to change together.
 */
#include "app/worksheet/worksheet_model.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <algorithm>
#include <numeric>

#include "app/shell/qt_text.h"
#include "app/worksheet/status_colours.h"
#include "app/worksheet/worksheet_edits.h"
#include "app/worksheet/worksheet_texts.h"
#include "calculator/number_text.h"
#include "document/lab_standards.h"
#include "evaluation/adjustment.h"
#include "evaluation/outcome.h"
#include "worksheet/pasted_cells.h"
#include "worksheet/phases.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

// Indexed by the model's column constants, so the order must follow theirs; the assertion below
// checks only how many entries there are.
const char* const kColumnTitles[] = {
    "Function", "Range",      "Unit",           "Reference", "U ref",   "k",
    "Digit",    "Freq. (Hz)", "Crest",          "Phase",     "Reading", "Acceptable reading",
    "Decision", "As found",   "% of tolerance", "U (k)",     "TUR",     "Risk (%)",
};
static_assert(std::size(kColumnTitles) == WorksheetModel::column_count);

// In the order of the titles above. A column added or moved needs its entry in both tables.
const char* const kColumnTips[] = {
    "The instrument's function",
    "The selected range",
    "The unit in which the reference, U and the reading are typed",
    "The calibrator's value",
    "Expanded uncertainty of the reference: in the row's unit, as 30 µV or as 8 ppm; blank: none",
    "Coverage factor of U ref; blank: 2",
    "One digit of the meter's display on the range, in the row's unit or as 10 µV; blank: none",
    "Signal frequency of AC points, in hertz",
    "Additional crest-factor uncertainty (AC points)",
    "As found, as the meter came in, or as left, after it was adjusted",
    "The value the instrument displays; several readings of the point separated by |",
    "The readings that pass, as the display shows them",
    "The decision under the worksheet's rule, or the row's error",
    "As left: the point's reading and decision as found. As found: adjust, past 70 % of the tolerance",
    "How much of the tolerance the measured error uses",
    "Expanded uncertainty of the measurement, in the row's unit, with its coverage factor",
    "Test uncertainty ratio: tolerance over the expanded uncertainty",
    "The specific risk of the decision: false accept when accepted, false reject when rejected",
};
static_assert(std::size(kColumnTips) == WorksheetModel::column_count);

// Gives the row's own string for a column typed as text, and null for the check box, the phase and
// the computed columns. display_text() and setData() take null as the sign to treat the column in
// another way, so a new text column has to be added here and in paste_column().
std::string* text_cell(WorksheetRow& row, int column) {
    switch (column) {
        case WorksheetModel::function_column:
            return &row.function;
        case WorksheetModel::range_column:
            return &row.range;
        case WorksheetModel::unit_column:
            return &row.unit;
        case WorksheetModel::reference_column:
            return &row.reference;
        case WorksheetModel::uncertainty_column:
            return &row.reference_uncertainty;
        case WorksheetModel::coverage_factor_column:
            return &row.coverage_factor;
        case WorksheetModel::resolution_column:
            return &row.resolution;
        case WorksheetModel::frequency_column:
            return &row.frequency;
        case WorksheetModel::reading_column:
            return &row.reading;
        default:
            return nullptr;
    }
}

// How a paste fills the column: its cell, whether it holds a number, its title.
PasteColumn paste_column(int column) {
    // Each column named in the switch sets one of text, flag and phase; a column that is not named
    // leaves all three as they were constructed.
    PasteColumn paste;
    paste.name = kColumnTitles[column];
    switch (column) {
        case WorksheetModel::function_column:
            paste.text = &WorksheetRow::function;
            break;
        case WorksheetModel::range_column:
            paste.text = &WorksheetRow::range;
            break;
        case WorksheetModel::unit_column:
            paste.text = &WorksheetRow::unit;
            break;
        case WorksheetModel::reference_column:
            paste.text = &WorksheetRow::reference;
            break;
        case WorksheetModel::uncertainty_column:
            paste.text = &WorksheetRow::reference_uncertainty;
            break;
        case WorksheetModel::coverage_factor_column:
            paste.text = &WorksheetRow::coverage_factor;
            break;
        case WorksheetModel::resolution_column:
            paste.text = &WorksheetRow::resolution;
            break;
        case WorksheetModel::frequency_column:
            paste.text = &WorksheetRow::frequency;
            break;
        case WorksheetModel::crest_factor_column:
            paste.flag = &WorksheetRow::crest_factor;
            break;
        case WorksheetModel::reading_column:
            paste.text = &WorksheetRow::reading;
            break;
        case WorksheetModel::phase_column:
            paste.phase = true;
            break;
        default:
            break;
    }
    // Labels are texts; every other typed column holds a number (a reading pasted is one reading).
    paste.number = paste.text && column != WorksheetModel::function_column &&
                   column != WorksheetModel::range_column && column != WorksheetModel::unit_column;
    return paste;
}

// The header fields the standard is loaded from: its record's name and the run's date, which chooses
// its period.
bool same_standard_fields(const WorksheetHeader& a, const WorksheetHeader& b) {
    // Without a standard the date chooses nothing, so a new date alone then neither loads a
    // standard nor drops a result.
    return a.standard == b.standard && (a.standard.empty() || a.date == b.date);
}

// The header fields every row's result depends on.
bool same_evaluation_fields(const WorksheetHeader& a, const WorksheetHeader& b) {
    // A header field that evaluate_worksheet_row() comes to depend on must be added here, or
    // replace_header() would keep results worked out with its old value.
    return a.instrument == b.instrument && a.ambient_temperature == b.ambient_temperature &&
           a.decision_rule == b.decision_rule && a.statement == b.statement &&
           a.in_tolerance_probability == b.in_tolerance_probability &&
           a.coverage_probability == b.coverage_probability && same_standard_fields(a, b);
}

}  // namespace

RowStatus status_of(const WorksheetRowResult& result) {
    // An error outranks everything else, even on a row that has a reading; a row without a reading
    // or an evaluation has no status to colour.
    if (!result.error.empty()) return RowStatus::error;
    if (!result.measured || !result.evaluation) return RowStatus::none;
    // A tolerance without a verdict is drawn in the table's own colours.
    constexpr RowStatus kOfTone[] = {RowStatus::pass, RowStatus::conditional, RowStatus::fail,
                                     RowStatus::none, RowStatus::error};
    // The tone's number is the index into kOfTone, so the entries there must keep the order of the
    // tone's enumerators.
    return kOfTone[static_cast<std::size_t>(tone_of(outcome_of(&*result.evaluation)))];
}

std::optional<std::string> typed_text_problem(const QString& text) {
    // Unicode's line and paragraph separators break a line as well as the two control characters
    // do, and are refused with them. The text returned is the reason; no value means the text can
    // be stored.
    if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar::LineSeparator) ||
        text.contains(QChar::ParagraphSeparator))
        return "a worksheet field holds one line, and the text has several";
    return worksheet_text_problem(text.toStdString(), "the text");
}

WorksheetModel::WorksheetModel(Worksheet worksheet, QObject* parent)
    : QAbstractTableModel(parent), worksheet_(std::move(worksheet)) {
    // Loaded before any row is evaluated, because shared_result() hands this standard to each
    // evaluation.
    standard_ = load_worksheet_standard(worksheet_.header);
    recompute_all();
    connect(&undo_stack_, &QUndoStack::cleanChanged, this, &WorksheetModel::update_modified);
    count_timer_.setSingleShot(true);
    // An interval of 0 fires as soon as the event loop has dealt with what is waiting, so counting
    // gives way to input and painting. Being single-shot, the timer must be started again for each
    // slice.
    count_timer_.setInterval(0);
    connect(&count_timer_, &QTimer::timeout, this, &WorksheetModel::count_slice);
    schedule_counting();
}

// The stack says it is clean as it goes; by then the window listening is going too.
WorksheetModel::~WorksheetModel() { disconnect(&undo_stack_, nullptr, this, nullptr); }

void WorksheetModel::reset(Worksheet worksheet) {
    // The rows, the standard, the empty results and the counterparts are all exchanged between the
    // two reset signals, so a view that reads again at endResetModel() finds them belonging to one
    // worksheet.
    beginResetModel();
    worksheet_ = std::move(worksheet);
    standard_ = load_worksheet_standard(worksheet_.header);
    recompute_all();
    counterparts_.reset();
    endResetModel();
    // Another worksheet: the steps of this one would undo into it.
    undo_stack_.clear();
    set_modified(false);
    emit header_changed();
    emit status_changed();
    schedule_counting();
}

void WorksheetModel::set_header(const WorksheetHeader& header, bool still_typing) {
    // The form applies its fields whenever one is left and at each autosave, so an unchanged
    // header must not become a step.
    if (read_only_ || header == worksheet_.header) return;
    undo_stack_.push(new WorksheetEditCommand(*this, HeaderReplaced{worksheet_.header, header, still_typing},
                                              header_step_text(worksheet_.header, header)));
}

void WorksheetModel::replace_header(const WorksheetHeader& header) {
    // Both comparisons need the old header and therefore come before the assignment below. Editing
    // a field outside them keeps the results already worked out.
    const bool recompute = !same_evaluation_fields(header, worksheet_.header);
    if (!same_standard_fields(header, worksheet_.header)) standard_ = load_worksheet_standard(header);
    worksheet_.header = header;
    // An empty table has no last row to name in dataChanged, and no result to drop.
    if (recompute && !worksheet_.rows.empty()) {
        recompute_all();
        emit dataChanged(index(0, 0), index(rowCount() - 1, column_count - 1));
    }
    // A field no row depends on is a change all the same: the autosave must see it.
    note_edit();
    emit header_changed();
}

// Replaces one row as one step. An index outside the table makes at() throw, and a row equal to
// the stored one leaves no step.
void WorksheetModel::set_row(int index_, const WorksheetRow& row, const QString& step) {
    const WorksheetRow& stored = worksheet_.rows.at(static_cast<size_t>(index_));
    if (read_only_ || stored == row) return;
    // The command copies the stored row before the push overwrites it. Without a name from the
    // caller, index 2 is called Row 3.
    undo_stack_.push(
        new WorksheetEditCommand(*this, RowsReplaced{{index_}, {stored}, {row}},
                                 step.isEmpty() ? QStringLiteral("Row %1").arg(index_ + 1) : step));
}

// Used in both directions by RowsReplaced, with rows[i] going to indices[i]; the two lists must be
// equally long. The indices may have gaps between them.
void WorksheetModel::replace_rows(const std::vector<int>& indices, const std::vector<WorksheetRow>& rows) {
    if (indices.empty()) return;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        WorksheetRow& stored = worksheet_.rows.at(static_cast<size_t>(indices[i]));
        // The old reading is counted out and the new one in, so filling a blank reading adds 1,
        // clearing one takes 1 away and replacing one by another changes nothing.
        status_.measured -= is_blank(stored.reading) ? 0 : 1;
        stored = rows.at(i);
        status_.measured += is_blank(stored.reading) ? 0 : 1;
        // A block of rows (a long paste) is computed as it comes into view or while idle, as a plan is.
        if (indices.size() == 1) {
            // Evaluated now and not left null, since row_recomputed below reads this row's result
            // without testing it.
            recompute_row(indices[i]);
        } else {
            // Only dropped here; evaluating a long block at once would hold up the window.
            forget_result(indices[i]);
        }
    }
    // dataChanged takes one rectangle, so rows 2, 5 and 9 are announced as 2 to 9. Refreshing the
    // rows between them costs little, as their results are still held.
    const auto [first, last] = std::minmax_element(indices.begin(), indices.end());
    emit dataChanged(index(*first, 0), index(*last, column_count - 1));
    rows_changed();
    note_edit();
    // One row's outcome is said; a block's is seen in the table.
    if (indices.size() == 1)
        emit row_recomputed(indices[0], text_of(results_[static_cast<size_t>(indices[0])]->error));
}

const std::shared_ptr<const WorksheetRowResult>& WorksheetModel::shared_result(int index_) const {
    // Filled on first request although the method is const, because the result is only a cache of
    // what header, row and standard determine. The reference points into results_, so it must not
    // be kept across an insertion, a removal or a reset.
    std::shared_ptr<const WorksheetRowResult>& result = results_.at(static_cast<size_t>(index_));
    if (!result) {
        result = std::make_shared<const WorksheetRowResult>(evaluate_worksheet_row(
            worksheet_.header, worksheet_.rows[static_cast<size_t>(index_)], standard_));
        // The row leaves the pending count and joins the count of its standing, so the two
        // together still cover all rows. forget_result() does the reverse.
        --status_.pending;
        status_.add(standing_of(*result));
    }
    return result;
}

bool WorksheetModel::append_rows(const std::vector<WorksheetRow>& rows) {
    // A worksheet that is read-only and rows that cannot be added both give false, before anything
    // is changed.
    if (read_only_ || worksheet_rows_problem(rows, worksheet_.rows.size())) return false;
    // Nothing to add counts as success but makes no step; insert_rows_at() would otherwise
    // announce a range that ends before it begins.
    if (rows.empty()) return true;
    const int first = rowCount();
    undo_stack_.push(new WorksheetEditCommand(*this, RowsInserted{first, rows},
                                              rows_step_text("Add", first, static_cast<int>(rows.size()))));
    return true;
}

void WorksheetModel::insert_rows_at(int at, const std::vector<WorksheetRow>& rows) {
    // Qt wants the last index included: three rows put in at 5 are announced as 5 to 7.
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    worksheet_.rows.insert(worksheet_.rows.begin() + at, rows.begin(), rows.end());
    // Null entries keep results_ in line with the rows, so results behind the insertion stay with
    // their own rows and the new ones count as pending.
    results_.insert(results_.begin() + at, rows.size(), nullptr);
    endInsertRows();
    status_.rows += rows.size();
    status_.pending += rows.size();
    for (const WorksheetRow& row : rows) status_.measured += is_blank(row.reading) ? 0 : 1;
    // The idle scan goes back to the first new row if it had already passed it; otherwise it stays
    // where it is.
    count_from_ = std::min(count_from_, static_cast<std::size_t>(at));
    rows_changed();
    note_edit();
}

void WorksheetModel::remove_rows_at(int at, int count) {
    // Counted out before anything is erased, since the readings and the results say which counts
    // the rows are in.
    for (int i = at; i < at + count; ++i) {
        status_.measured -= is_blank(worksheet_.rows[static_cast<size_t>(i)].reading) ? 0 : 1;
        // An evaluated row is in the count of its standing and any other in the pending count, so
        // each is taken from one of the two.
        if (const auto& result = results_[static_cast<size_t>(i)]) {
            status_.remove(standing_of(*result));
        } else {
            --status_.pending;
        }
    }
    status_.rows -= static_cast<std::size_t>(count);
    // Rows behind the gap move up by count, so a scan position beyond it would skip some of them.
    count_from_ = std::min(count_from_, static_cast<std::size_t>(at));
    // The last index is included here too: three rows from 4 are announced as 4 to 6.
    beginRemoveRows({}, at, at + count - 1);
    worksheet_.rows.erase(worksheet_.rows.begin() + at, worksheet_.rows.begin() + at + count);
    results_.erase(results_.begin() + at, results_.begin() + at + count);
    endRemoveRows();
    rows_changed();
    note_edit();
}

// The text returned is the reason for a refusal. No value means the paste was accepted, even when
// it changed nothing.
std::optional<QString> WorksheetModel::paste(int row, int column, const QString& text) {
    if (read_only_) return QStringLiteral("the worksheet is an approved certificate, which is not changed");
    if (column < 0 || !is_input_column(column))
        return QStringLiteral("select a cell of a typed column to paste into");
    std::vector<PasteColumn> columns;
    // Takes the typed columns from the selected one rightwards until the first that is not typed.
    // The loop has no other bound, so is_input_column() must be false for column_count.
    for (int to = column; is_input_column(to); ++to) columns.push_back(paste_column(to));
    PastedRows pasted = paste_cells(worksheet_, row, columns, text.toStdString());
    // A problem anywhere refuses the whole paste: no step has been pushed yet, so no row is left
    // half filled.
    if (!pasted.problem.empty()) return text_of(pasted.problem);
    // Rows the paste leaves as they were are no part of the step.
    std::vector<int> indices;
    std::vector<WorksheetRow> before;
    std::vector<WorksheetRow> after;
    for (std::size_t i = 0; i < pasted.indices.size(); ++i) {
        const WorksheetRow& stored = worksheet_.rows[static_cast<size_t>(pasted.indices[i])];
        if (stored == pasted.rows[i]) continue;
        indices.push_back(pasted.indices[i]);
        before.push_back(stored);
        after.push_back(std::move(pasted.rows[i]));
    }
    // Pasting what the cells hold already leaves no step to undo.
    if (indices.empty()) return std::nullopt;
    // Counts the unchanged rows too, because the name tells where the paste went: three lines from
    // index 4 are called rows 5–7.
    const auto lines = static_cast<int>(pasted.indices.size());
    const QString step = lines == 1 ? QStringLiteral("Paste into row %1").arg(row + 1)
                                    : QStringLiteral("Paste into rows %1–%2").arg(row + 1).arg(row + lines);
    undo_stack_.push(new WorksheetEditCommand(
        *this, RowsReplaced{std::move(indices), std::move(before), std::move(after)}, step));
    return std::nullopt;
}

bool WorksheetModel::remove_row_set(std::vector<int> rows) {
    // Largest first, each once, so that the loop below meets the runs from the bottom up and a row
    // selected through several of its cells is removed once.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // In this order the last entry is the smallest and the first the largest, so two tests cover
    // the whole set. One bad index refuses the removal of all.
    if (read_only_ || rows.empty() || rows.back() < 0 || rows.front() >= rowCount()) return false;
    // One step of one removal per run of adjacent rows, from the bottom up, so that each index still
    // names its row when it is removed and when it is put back.
    auto* step = new QUndoCommand(rows.size() == 1 ? QStringLiteral("Delete row %1").arg(rows[0] + 1)
                                                   : QStringLiteral("Delete %1 rows").arg(rows.size()));
    // Rows 7, 6, 5 and 2 give two runs: the first has at 5 and count 3, the second at 2 and count
    // 1. Undo goes through the children in reverse, so row 2 is back before 5 to 7 are put in at
    // their old places.
    for (std::size_t run_end = 0; run_end < rows.size();) {
        std::size_t run_start = run_end;
        while (run_start + 1 < rows.size() && rows[run_start + 1] == rows[run_start] - 1) ++run_start;
        const int at = rows[run_start];
        const auto first = worksheet_.rows.begin() + at;
        const auto count = static_cast<std::ptrdiff_t>(run_start - run_end + 1);
        // Given step as parent, the command is owned and run by it and is not pushed itself. The
        // rows are copied while the worksheet is still whole, since nothing is removed until step
        // is pushed.
        new WorksheetEditCommand(*this, RowsRemoved{at, std::vector<WorksheetRow>(first, first + count)}, {},
                                 step);
        run_end = run_start + 1;
    }
    undo_stack_.push(step);
    return true;
}

std::optional<int> WorksheetModel::as_found_row(int index_) const {
    // The counterparts of all rows are found in one go and kept until rows_changed() or reset()
    // drops them, so painting the column does not search the worksheet again for each cell.
    if (!counterparts_) counterparts_ = as_found_counterparts(worksheet_.rows);
    const std::optional<std::size_t>& found = counterparts_->at(static_cast<size_t>(index_));
    if (!found) return std::nullopt;
    return static_cast<int>(*found);
}

bool WorksheetModel::needs_adjustment(int index_) const {
    // Asking for the result evaluates the row if it is still pending.
    const WorksheetRowResult& outcome = result(index_);
    // The prefix is needed: inside the class the plain name would find this method and not the
    // function that decides.
    return outcome.measured && outcome.evaluation &&
           dmm::needs_adjustment(row(index_).phase, *outcome.evaluation, adjustment_share_);
}

void WorksheetModel::set_adjustment_share(double share) {
    // The share enters no stored result, so the results stay and only the as-found column is drawn
    // again. It is no step of the undo stack either.
    if (share == adjustment_share_) return;
    adjustment_share_ = share;
    if (rowCount() > 0) emit dataChanged(index(0, as_found_column), index(rowCount() - 1, as_found_column));
}

QString WorksheetModel::as_found_tip(int index_) const {
    // Tested first, as in as_found_text(), so that the tip explains the word shown in the cell.
    // The share is a fraction: 0.7 is written as 70 %.
    if (needs_adjustment(index_)) {
        const std::optional<double> percent = result(index_).evaluation->percent_of_tolerance();
        return QStringLiteral(
                   "Adjust the meter at this point: its error uses %1 % of the tolerance, more than "
                   "the %2 % up to which the laboratory leaves it as it is.")
            .arg(percent ? QString::number(*percent, 'f', 1) : QString(),
                 QString::number(adjustment_share_ * 100));
    }
    const std::optional<int> found = as_found_row(index_);
    if (found) return QStringLiteral("As found: row %1.").arg(*found + 1);
    // An as-left row that found no counterpart says why its cell is empty; any other row left at
    // this point has no tip.
    if (row(index_).phase == Phase::as_left)
        return QStringLiteral(
            "No row measures this point as found: none has the same function, range, unit, "
            "reference and frequency.");
    return {};
}

void WorksheetModel::rows_changed() {
    // Which row is the counterpart of which depends on the cells and positions of all rows, so one
    // changed row can alter any pair. The list is built again when next asked for.
    counterparts_.reset();
    // An as-left row shows its as-found row's reading, which may be any row.
    const bool any_as_left = std::any_of(worksheet_.rows.begin(), worksheet_.rows.end(),
                                         [](const WorksheetRow& row) { return row.phase == Phase::as_left; });
    if (any_as_left) emit dataChanged(index(0, as_found_column), index(rowCount() - 1, as_found_column));
}

void WorksheetModel::set_modified(bool modified) {
    // The undo stack's clean state is what decides; modified_ only follows it. Undoing back to the
    // saved step therefore clears the mark without a call from outside.
    if (!modified) {
        undo_stack_.setClean();
    } else if (undo_stack_.isClean()) {
        // No step leads back to a saved state.
        undo_stack_.resetClean();
    }
    // Called directly as well, for the case in which the stack's state did not change and sent no
    // signal.
    update_modified();
}

void WorksheetModel::update_modified() {
    const bool modified = !undo_stack_.isClean();
    // A change of the stack can lead here twice, by its signal and by set_modified(); the second
    // call finds nothing new and stays silent.
    if (modified_ == modified) return;
    modified_ = modified;
    emit modified_changed(modified);
}

// Undo and redo pass through here just as a first edit does, since all of them run the same
// replacing, inserting and removing functions.
void WorksheetModel::note_edit() {
    emit edited();
    emit status_changed();
    schedule_counting();
}

void WorksheetModel::schedule_counting() {
    // With nothing pending the timer stays off and an idle worksheet costs no time. One that is
    // already running is left alone, so frequent edits do not put off the counting.
    if (status_.pending > 0 && !count_timer_.isActive()) count_timer_.start();
}

void WorksheetModel::count_slice() {
    // A slice short enough that typing and scrolling never wait for it.
    constexpr qint64 kSliceMs = 8;
    QElapsedTimer clock;
    clock.start();
    // Starts from the top again when the last slice reached the end, so rows still pending are
    // found wherever they are.
    if (count_from_ >= results_.size()) count_from_ = 0;
    // The clock is read between rows, so a slice can outlast its limit by the row in hand but
    // always gets through at least one when there is time left.
    while (status_.pending > 0 && count_from_ < results_.size() && !clock.hasExpired(kSliceMs)) {
        // Rows that a view has already asked for are passed over without a second evaluation.
        if (!results_[count_from_]) shared_result(static_cast<int>(count_from_));
        ++count_from_;
    }
    emit status_changed();
    // Starts the next slice while rows are pending; the chain ends by itself with the last of
    // them.
    schedule_counting();
}

void WorksheetModel::recompute_row(int index_) {
    // Has to come first, because shared_result() gives back a result it still holds without
    // looking at the row again.
    forget_result(index_);
    shared_result(index_);
}

void WorksheetModel::forget_result(int index_) {
    const auto i = static_cast<size_t>(index_);
    // A row without a result is pending already; going on would count it as pending twice.
    if (!results_[i]) return;
    // The standing is read from the old result, so this must come before the entry is cleared.
    status_.remove(standing_of(*results_[i]));
    ++status_.pending;
    results_[i] = nullptr;
    count_from_ = std::min(count_from_, i);
}

// Evaluates nothing itself: each result is dropped and each row marked as pending, to be worked
// out when shown or while idle. The caller sends the signals and sees that counting is started.
void WorksheetModel::recompute_all() {
    results_.assign(worksheet_.rows.size(), nullptr);
    // Starting from empty counts is simpler than taking out each old result, and right even when
    // worksheet_ has just been exchanged and the old results fit no row.
    status_ = RunStatus{};
    status_.rows = worksheet_.rows.size();
    status_.pending = status_.rows;
    for (const WorksheetRow& row : worksheet_.rows) status_.measured += is_blank(row.reading) ? 0 : 1;
    count_from_ = 0;
}

int WorksheetModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: Qt asks for the children of a cell too, and a cell has none.
    return parent.isValid() ? 0 : static_cast<int>(worksheet_.rows.size());
}

int WorksheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant WorksheetModel::display_text(int row_index, int column) const {
    const WorksheetRow& row = worksheet_.rows[static_cast<size_t>(row_index)];
    // The cast only lets this share text_cell() with setData(); the string is read here and not
    // changed.
    if (std::string* cell = text_cell(const_cast<WorksheetRow&>(row), column)) return text_of(*cell);
    const WorksheetRowResult& outcome = result(row_index);
    switch (column) {
        // Shown as a check box through Qt::CheckStateRole, so there is no text to give.
        case crest_factor_column:
            return {};
        case phase_column:
            return text_of(phase_text(row.phase));
        case as_found_column:
            return as_found_text(row_index);
        case limits_column:
            return limits_text(outcome);
        case decision_column:
            return outcome_text(outcome);
        case tolerance_column:
            return tolerance_text(outcome);
        case expanded_uncertainty_column:
            return expanded_uncertainty_text(outcome);
        case tur_column:
            return tur_text(outcome);
        case risk_column:
            return risk_text(outcome);
        default:
            return {};
    }
}

QString WorksheetModel::as_found_text(int row_index) const {
    // A point to be adjusted says so whatever else could be shown; the other rows go on to the
    // reading of their as-found counterpart.
    if (needs_adjustment(row_index)) return QStringLiteral("adjust");
    const std::optional<int> found = as_found_row(row_index);
    if (!found) return {};
    // The counterpart's result, not this row's own, so showing this cell may evaluate another row.
    const WorksheetRowResult& outcome = result(*found);
    if (!outcome.error.empty()) return QStringLiteral("error");
    if (!outcome.measured) return QStringLiteral("not measured");
    // A reading that a file gave with line breaks is shown on one line, as its own cell shows it.
    QString reading = text_of(row(*found).reading);
    reading.replace(u'\n', u' ').replace(u'\r', u' ');
    return reading + QStringLiteral("  ") + outcome_text(outcome);
}

QVariant WorksheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count) return {};
    const int column = index.column();
    const WorksheetRow& row = worksheet_.rows[static_cast<size_t>(index.row())];
    // Any role asked for a pending row evaluates it, which is how rows in view get their results
    // ahead of the idle counting.
    const WorksheetRowResult& outcome = result(index.row());
    switch (role) {
        case Qt::DisplayRole:
        // An editor opens with the same text the cell displays.
        case Qt::EditRole:
            return display_text(index.row(), column);
        case Qt::CheckStateRole:
            if (column == crest_factor_column) return row.crest_factor ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ToolTipRole:
            if (column == as_found_column) return as_found_tip(index.row());
            if (column == decision_column && !outcome.error.empty()) return text_of(outcome.error);
            if (column == decision_column && outcome.measured && outcome.evaluation &&
                !outcome.evaluation->reference) {
                return QStringLiteral("A reading without a reference cannot be decided: type the reference.");
            }
            if (column == limits_column && outcome.evaluation && outcome.evaluation->reading_limits &&
                outcome.evaluation->reading_limits->split_warning) {
                return text_of(*outcome.evaluation->reading_limits->split_warning);
            }
            return {};
        case Qt::ForegroundRole:
            if (column == decision_column) return QBrush(status_text_colour(status_of(outcome)));
            if (column == as_found_column) {
                // Follows the order of as_found_text(), so the colour belongs to the text shown:
                // first the adjustment, then the counterpart's status.
                if (needs_adjustment(index.row())) return QBrush(status_text_colour(RowStatus::conditional));
                if (const std::optional<int> found = as_found_row(index.row()))
                    return QBrush(status_text_colour(status_of(result(*found))));
            }
            return {};
        case Qt::FontRole:
            if (column == as_found_column && needs_adjustment(index.row())) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (column == crest_factor_column) return int(Qt::AlignCenter);
            if (column == function_column || column == range_column || column == unit_column ||
                column == phase_column || column == decision_column || column == as_found_column) {
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
            // The remaining columns hold numbers, which are lined up on the right.
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case status_role:
            return static_cast<int>(status_of(outcome));
        case tolerance_bar_role: {
            if (column != tolerance_column || !outcome.measured || !outcome.evaluation) return {};
            const TestPointEvaluation& evaluation = *outcome.evaluation;
            const double a = evaluation.result.total_error;
            // Without a difference there is nothing to draw, and the division below needs a
            // tolerance above zero. Written as a negation, the test turns away a NaN as well.
            if (!evaluation.result.difference || !(a > 0.0)) return {};
            ToleranceBar bar;
            // Scaled to the tolerance: a difference of 0.03 against 0.05 gives 0.6, and a value
            // beyond 1 lies outside it.
            bar.error_fraction = *evaluation.result.difference / a;
            bar.guard_fraction = evaluation.conformity ? evaluation.conformity->guard_band / a : 0.0;
            bar.status = status_of(outcome);
            return QVariant::fromValue(bar);
        }
        default:
            return {};
    }
}

bool WorksheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (read_only_ || !index.isValid() || index.row() >= rowCount()) return false;
    // Edited as a copy, so a value refused further down leaves the worksheet as it was; set_row()
    // compares the copy with the stored row and pushes the step.
    WorksheetRow row = worksheet_.rows[static_cast<size_t>(index.row())];
    if (index.column() == crest_factor_column && role == Qt::CheckStateRole) {
        row.crest_factor = value.toInt() == Qt::Checked;
    } else if (index.column() == phase_column && role == Qt::EditRole) {
        const std::optional<Phase> phase = phase_named(value.toString().toStdString());
        // Only a text that names a phase is taken; false leaves the cell with its old one.
        if (!phase) return false;
        row.phase = *phase;
    } else if (std::string* cell = text_cell(row, index.column()); cell != nullptr && role == Qt::EditRole) {
        // The editors refuse such a text with a message; nothing else may bring one in.
        if (typed_text_problem(value.toString())) return false;
        *cell = value.toString().toStdString();
        // Called before the step is made, with the stored row and the edited copy, so whatever it
        // changes in the copy is undone together with the typed cell.
        follow_display_digit(worksheet_.header, worksheet_.rows[static_cast<size_t>(index.row())], row);
    } else {
        return false;
    }
    set_row(index.row(), row,
            QStringLiteral("%1 of row %2")
                .arg(QString::fromUtf8(kColumnTitles[index.column()]))
                .arg(index.row() + 1));
    return true;
}

Qt::ItemFlags WorksheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A read-only worksheet can still be selected, and so copied from, but offers neither an
    // editor nor a check box.
    if (read_only_) return result;
    // Returned without Qt::ItemIsEditable: the box is clicked and no text editor opens over it.
    if (index.column() == crest_factor_column) return result | Qt::ItemIsUserCheckable;
    if (is_input_column(index.column())) result |= Qt::ItemIsEditable;
    return result;
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Numbered from 1, as rows are in the names of the steps and in the tips.
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= column_count) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kColumnTitles[section]);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(kColumnTips[section]);
    return {};
}

bool WorksheetModel::insertRows(int row, int count, const QModelIndex& parent) {
    // row may equal rowCount(), which adds at the end. The read-only mark is tested here because
    // the command itself does not look at it.
    if (read_only_ || parent.isValid() || row < 0 || row > rowCount() || count <= 0) return false;
    // Compared with the room that is left: a worksheet holding the maximum has room for 0 rows and
    // refuses any count.
    if (static_cast<std::size_t>(count) > kMaxWorksheetRows - worksheet_.rows.size()) return false;
    // A new row starts as the one above it, reading blank, so a plan is extended by typing a reference.
    WorksheetRow blank;
    // Only the reference and the reading are cleared, so function, range, unit, phase and the rest
    // carry over. At the top there is no row to copy and the new ones are blank.
    if (row > 0) {
        blank = worksheet_.rows[static_cast<size_t>(row - 1)];
        blank.reference.clear();
        blank.reading.clear();
    }
    // The begin and end signals that Qt expects around an insertion come from insert_rows_at(),
    // which the push runs.
    undo_stack_.push(
        new WorksheetEditCommand(*this, RowsInserted{row, std::vector(static_cast<size_t>(count), blank)},
                                 rows_step_text("Add", row, count)));
    return true;
}

bool WorksheetModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
    std::vector<int> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), row);
    // One range makes one run and so a single removal in the step. The read-only test is left to
    // remove_row_set().
    return remove_row_set(std::move(rows));
}

}  // namespace dmm
