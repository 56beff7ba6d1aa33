#include "app/worksheet/worksheet_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

#include "app/shell/qt_text.h"
#include "app/worksheet/status_colours.h"
#include "app/worksheet/worksheet_texts.h"
#include "document/lab_standards.h"
#include "evaluation/adjustment.h"
#include "evaluation/outcome.h"
#include "worksheet/phases.h"
#include "worksheet/worksheet_file.h"

namespace dmm {
namespace {

const char* const kColumnTitles[] = {
    "Function", "Range",      "Unit",           "Reference", "U ref",   "k",
    "Digit",    "Freq. (Hz)", "Crest",          "Phase",     "Reading", "Acceptable reading",
    "Decision", "As found",   "% of tolerance", "U (k)",     "TUR",     "Risk (%)",
};
static_assert(std::size(kColumnTitles) == WorksheetModel::column_count);

const char* const kColumnTips[] = {
    "The instrument's function",
    "The selected range",
    "The unit in which the reference, U and the reading are typed",
    "The calibrator's value",
    "Expanded uncertainty of the reference, in the row's unit; blank: none",
    "Coverage factor of U ref; blank: 2",
    "One digit of the meter's display on the range, in the row's unit; blank: left out of the budget",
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

// The header fields the standard is loaded from: its record's name and the run's date, which chooses
// its period.
bool same_standard_fields(const WorksheetHeader& a, const WorksheetHeader& b) {
    return a.standard == b.standard && (a.standard.empty() || a.date == b.date);
}

// The header fields every row's result depends on.
bool same_evaluation_fields(const WorksheetHeader& a, const WorksheetHeader& b) {
    return a.instrument == b.instrument && a.ambient_temperature == b.ambient_temperature &&
           a.decision_rule == b.decision_rule && a.statement == b.statement &&
           a.in_tolerance_probability == b.in_tolerance_probability &&
           a.coverage_probability == b.coverage_probability && same_standard_fields(a, b);
}

}  // namespace

RowStatus status_of(const WorksheetRowResult& result) {
    if (!result.error.empty()) return RowStatus::error;
    if (!result.measured || !result.evaluation) return RowStatus::none;
    // A tolerance without a verdict is drawn in the table's own colours.
    constexpr RowStatus kOfTone[] = {RowStatus::pass, RowStatus::conditional, RowStatus::fail,
                                     RowStatus::none, RowStatus::error};
    return kOfTone[static_cast<std::size_t>(tone_of(outcome_of(&*result.evaluation)))];
}

std::optional<std::string> typed_text_problem(const QString& text) {
    if (text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar::LineSeparator) ||
        text.contains(QChar::ParagraphSeparator))
        return "a worksheet field holds one line, and the text has several";
    return worksheet_text_problem(text.toStdString(), "the text");
}

WorksheetModel::WorksheetModel(Worksheet worksheet, QObject* parent)
    : QAbstractTableModel(parent), worksheet_(std::move(worksheet)) {
    standard_ = load_worksheet_standard(worksheet_.header);
    recompute_all();
}

void WorksheetModel::reset(Worksheet worksheet) {
    beginResetModel();
    worksheet_ = std::move(worksheet);
    standard_ = load_worksheet_standard(worksheet_.header);
    recompute_all();
    counterparts_.reset();
    endResetModel();
    set_modified(false);
}

void WorksheetModel::set_header(const WorksheetHeader& header) {
    if (header == worksheet_.header) return;
    const bool recompute = !same_evaluation_fields(header, worksheet_.header);
    if (!same_standard_fields(header, worksheet_.header)) standard_ = load_worksheet_standard(header);
    worksheet_.header = header;
    if (recompute && !worksheet_.rows.empty()) {
        recompute_all();
        emit dataChanged(index(0, 0), index(rowCount() - 1, column_count - 1));
    }
    // A field no row depends on is a change all the same: the autosave must see it.
    note_edit();
}

void WorksheetModel::set_row(int index_, const WorksheetRow& row) {
    WorksheetRow& stored = worksheet_.rows.at(static_cast<size_t>(index_));
    if (stored == row) return;
    stored = row;
    recompute_row(index_);
    emit dataChanged(index(index_, 0), index(index_, column_count - 1));
    rows_changed();
    note_edit();
    emit row_recomputed(index_, text_of(results_[static_cast<size_t>(index_)]->error));
}

const std::shared_ptr<const WorksheetRowResult>& WorksheetModel::shared_result(int index_) const {
    std::shared_ptr<const WorksheetRowResult>& result = results_.at(static_cast<size_t>(index_));
    if (!result) {
        result = std::make_shared<const WorksheetRowResult>(evaluate_worksheet_row(
            worksheet_.header, worksheet_.rows[static_cast<size_t>(index_)], standard_));
    }
    return result;
}

bool WorksheetModel::append_rows(const std::vector<WorksheetRow>& rows) {
    if (worksheet_rows_problem(rows, worksheet_.rows.size())) return false;
    if (rows.empty()) return true;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    worksheet_.rows.insert(worksheet_.rows.end(), rows.begin(), rows.end());
    results_.resize(worksheet_.rows.size());
    endInsertRows();
    rows_changed();
    note_edit();
    return true;
}

std::optional<int> WorksheetModel::as_found_row(int index_) const {
    if (!counterparts_) counterparts_ = as_found_counterparts(worksheet_.rows);
    const std::optional<std::size_t>& found = counterparts_->at(static_cast<size_t>(index_));
    if (!found) return std::nullopt;
    return static_cast<int>(*found);
}

bool WorksheetModel::needs_adjustment(int index_) const {
    const WorksheetRowResult& outcome = result(index_);
    return outcome.measured && outcome.evaluation &&
           dmm::needs_adjustment(row(index_).phase, *outcome.evaluation);
}

QString WorksheetModel::as_found_tip(int index_) const {
    if (needs_adjustment(index_)) {
        const std::optional<double> percent = result(index_).evaluation->percent_of_tolerance();
        return QStringLiteral(
                   "Adjust the meter at this point: its error uses %1 % of the tolerance, more than "
                   "the %2 % up to which the laboratory leaves it as it is.")
            .arg(percent ? QString::number(*percent, 'f', 1) : QString(),
                 QString::number(kDefaultAdjustmentShare * 100));
    }
    const std::optional<int> found = as_found_row(index_);
    if (found) return QStringLiteral("As found: row %1.").arg(*found + 1);
    if (row(index_).phase == Phase::as_left)
        return QStringLiteral(
            "No row measures this point as found: none has the same function, range, unit, "
            "reference and frequency.");
    return {};
}

void WorksheetModel::rows_changed() {
    counterparts_.reset();
    // An as-left row shows its as-found row's reading, which may be any row.
    const bool any_as_left = std::any_of(worksheet_.rows.begin(), worksheet_.rows.end(),
                                         [](const WorksheetRow& row) { return row.phase == Phase::as_left; });
    if (any_as_left) emit dataChanged(index(0, as_found_column), index(rowCount() - 1, as_found_column));
}

void WorksheetModel::set_modified(bool modified) {
    if (modified_ == modified) return;
    modified_ = modified;
    emit modified_changed(modified);
}

void WorksheetModel::note_edit() {
    set_modified(true);
    emit edited();
}

void WorksheetModel::recompute_row(int index_) {
    const auto i = static_cast<size_t>(index_);
    results_[i] = std::make_shared<const WorksheetRowResult>(
        evaluate_worksheet_row(worksheet_.header, worksheet_.rows[i], standard_));
}

void WorksheetModel::recompute_all() { results_.assign(worksheet_.rows.size(), nullptr); }

int WorksheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(worksheet_.rows.size());
}

int WorksheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant WorksheetModel::display_text(int row_index, int column) const {
    const WorksheetRow& row = worksheet_.rows[static_cast<size_t>(row_index)];
    if (std::string* cell = text_cell(const_cast<WorksheetRow&>(row), column)) return text_of(*cell);
    const WorksheetRowResult& outcome = result(row_index);
    switch (column) {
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
    if (needs_adjustment(row_index)) return QStringLiteral("adjust");
    const std::optional<int> found = as_found_row(row_index);
    if (!found) return {};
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
    const WorksheetRowResult& outcome = result(index.row());
    switch (role) {
        case Qt::DisplayRole:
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
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case status_role:
            return static_cast<int>(status_of(outcome));
        case tolerance_bar_role: {
            if (column != tolerance_column || !outcome.measured || !outcome.evaluation) return {};
            const TestPointEvaluation& evaluation = *outcome.evaluation;
            const double a = evaluation.result.total_error;
            if (!evaluation.result.difference || !(a > 0.0)) return {};
            ToleranceBar bar;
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
    if (!index.isValid() || index.row() >= rowCount()) return false;
    WorksheetRow row = worksheet_.rows[static_cast<size_t>(index.row())];
    if (index.column() == crest_factor_column && role == Qt::CheckStateRole) {
        row.crest_factor = value.toInt() == Qt::Checked;
    } else if (index.column() == phase_column && role == Qt::EditRole) {
        const std::optional<Phase> phase = phase_named(value.toString().toStdString());
        if (!phase) return false;
        row.phase = *phase;
    } else if (std::string* cell = text_cell(row, index.column()); cell != nullptr && role == Qt::EditRole) {
        // The editors refuse such a text with a message; nothing else may bring one in.
        if (typed_text_problem(value.toString())) return false;
        const std::string digit_before = row_display_digit(worksheet_.header, row);
        *cell = value.toString().toStdString();
        // A digit filled in for the row's range follows it to another range or unit; one typed
        // otherwise stays.
        const bool selection_column = index.column() == function_column || index.column() == range_column ||
                                      index.column() == unit_column;
        if (selection_column && !digit_before.empty() && row.resolution == digit_before)
            row.resolution = row_display_digit(worksheet_.header, row);
    } else {
        return false;
    }
    set_row(index.row(), row);
    return true;
}

Qt::ItemFlags WorksheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == crest_factor_column) return result | Qt::ItemIsUserCheckable;
    if (is_input_column(index.column())) result |= Qt::ItemIsEditable;
    return result;
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= column_count) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kColumnTitles[section]);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(kColumnTips[section]);
    return {};
}

bool WorksheetModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > rowCount() || count <= 0) return false;
    if (static_cast<std::size_t>(count) > kMaxWorksheetRows - worksheet_.rows.size()) return false;
    beginInsertRows({}, row, row + count - 1);
    // A new row starts as the one above it, reading blank, so a plan is extended by typing a reference.
    WorksheetRow blank;
    if (row > 0) {
        blank = worksheet_.rows[static_cast<size_t>(row - 1)];
        blank.reference.clear();
        blank.reading.clear();
    }
    const auto at = static_cast<std::ptrdiff_t>(row);
    worksheet_.rows.insert(worksheet_.rows.begin() + at, static_cast<size_t>(count), blank);
    results_.insert(results_.begin() + at, static_cast<size_t>(count), nullptr);
    endInsertRows();
    rows_changed();
    note_edit();
    return true;
}

bool WorksheetModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
    beginRemoveRows({}, row, row + count - 1);
    const auto at = static_cast<std::ptrdiff_t>(row);
    worksheet_.rows.erase(worksheet_.rows.begin() + at, worksheet_.rows.begin() + at + count);
    results_.erase(results_.begin() + at, results_.begin() + at + count);
    endRemoveRows();
    rows_changed();
    note_edit();
    return true;
}

}  // namespace dmm
