/*
 * Paints the tolerance cell as a bar and supplies the editors for typed and chosen cells. An
 * editor's text field gets a validator that rejects unsuitable edits, and the delegate passes its
 * message on as text_refused. Text with line breaks is flattened for editing and compared in that
 * same form on the way back, so an untouched cell is not rewritten. Chosen cells add a list to
 * this and otherwise rely on the typed cell's handling.
 */
#include "app/worksheet/worksheet_delegates.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "app/shell/qt_text.h"
#include "evaluation/phase.h"
#include "specifications/registry.h"

namespace dmm {

void ToleranceBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // The text is taken out before the style draws the cell, so that background and selection
    // appear without it; it is drawn beside the bar at the end.
    const QString text = base.text;
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

    const QVariant value = index.data(WorksheetModel::tolerance_bar_role);
    if (!value.canConvert<ToleranceBar>()) return;
    const ToleranceBar bar = value.value<ToleranceBar>();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect cell = option.rect.adjusted(4, 0, -4, 0);
    const int text_width = option.fontMetrics.horizontalAdvance(QStringLiteral("100.0")) + 6;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 that makes the text end
    // exactly at the cell's edge.
    const QRect text_rect(cell.right() - text_width + 1, cell.top(), text_width, cell.height());
    // At least 10 pixels wide, so a very narrow column still gives a track of positive width.
    const QRectF track(cell.left(), cell.center().y() - 4.0, std::max(cell.width() - text_width - 6, 10),
                       8.0);

    // The track spans ±1.25 a, so a failed reading shows beyond the band's ends; further out it is pinned
    // to the edge.
    constexpr double kSpan = 1.25;
    // Maps a fraction of the tolerance to a pixel. On a track 100 wide, -1 falls at 10, 0 at 50
    // and 1 at 90; an error of 3 is clamped to 1.25 and falls at 100.
    const auto x_of = [&](double fraction) {
        const double clamped = std::clamp(fraction, -kSpan, kSpan);
        return track.left() + (clamped + kSpan) / (2.0 * kSpan) * track.width();
    };
    painter->setPen(Qt::NoPen);
    painter->setBrush(kBeyondToleranceColour);
    painter->drawRoundedRect(track, 3, 3);
    const QRectF band(QPointF(x_of(-1.0), track.top()), QPointF(x_of(1.0), track.bottom()));
    painter->setBrush(kToleranceColour);
    painter->drawRect(band);
    // Each guard strip reaches inward from an end of the band: 0.2 colours -1 to -0.8 and 0.8 to
    // 1. Clamping to 1 stops a strip at the centre line, so the two never overlap.
    const double guard = std::clamp(bar.guard_fraction, 0.0, 1.0);
    if (guard > 0.0) {
        painter->setBrush(QColor(0xf8, 0xe2, 0xa8));
        painter->drawRect(
            QRectF(QPointF(x_of(-1.0), track.top()), QPointF(x_of(-1.0 + guard), track.bottom())));
        painter->drawRect(
            QRectF(QPointF(x_of(1.0 - guard), track.top()), QPointF(x_of(1.0), track.bottom())));
    }
    painter->setPen(QPen(kToleranceLineColour, 1));
    painter->drawLine(QPointF(x_of(0.0), track.top() - 2), QPointF(x_of(0.0), track.bottom() + 2));

    // Drawn after the track, band and guards so that it lies on top of them. A pinned marker has
    // its centre on the track's end, so half of it reaches past.
    const double x = x_of(bar.error_fraction);
    painter->setPen(QPen(Qt::white, 1.5));
    painter->setBrush(status_fill(bar.status));
    painter->drawEllipse(QPointF(x, track.center().y()), 5.5, 5.5);
    painter->restore();

    painter->save();
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    painter->drawText(text_rect, Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}

QSize ToleranceBarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The 110 covers the margins and gaps that paint takes off, 20 pixels in all, and leaves the
    // track 90 at the hinted width.
    size.setWidth(
        std::max(size.width(), option.fontMetrics.horizontalAdvance(QStringLiteral("100.0")) + 110));
    return size;
}

// Invalid, not Intermediate, makes the line edit drop the change and emit inputRejected. The
// reason is kept in a mutable member because validate is const; a later accepted edit does not
// clear it.
QValidator::State TypedTextValidator::validate(QString& input, int&) const {
    const std::optional<std::string> problem = typed_text_problem(input);
    if (!problem) return Acceptable;
    refusal_ = QStringLiteral("Not taken: %1. The field keeps its text.").arg(text_of(*problem));
    return Invalid;
}

void refuse_untypable_text(QLineEdit* field, std::function<void(const QString&)> refused) {
    // The field is the validator's parent, since setValidator takes no ownership. It is also the
    // connection's context, so both end with the field; whatever refused captures must live as
    // long.
    auto* validator = new TypedTextValidator(field);
    field->setValidator(validator);
    QObject::connect(field, &QLineEdit::inputRejected, field,
                     [validator, refused = std::move(refused)] { refused(validator->refusal()); });
}

QString one_line_text(const QString& text) {
    QString shown = text;
    for (QChar& c : shown) {
        // Replaced character by character, so the length stays the same and a "\r\n" pair becomes
        // two blanks.
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    }
    return shown;
}

// Null when the editor has no text field, as with a combo box that is not editable; callers then
// use the base class or leave the editor unguarded.
QLineEdit* TypedCellDelegate::line_edit_of(QWidget* editor) {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(editor);
}

void TypedCellDelegate::guard_editor(QWidget* editor) const {
    if (QLineEdit* field = line_edit_of(editor)) {
        refuse_untypable_text(field, [this](const QString& message) { emit text_refused(message); });
    }
}

QWidget* TypedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    guard_editor(editor);
    return editor;
}

void TypedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QLineEdit* field = line_edit_of(editor);
    if (field == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    field->setText(one_line_text(index.data(Qt::EditRole).toString()));
}

void TypedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    QLineEdit* field = line_edit_of(editor);
    if (field == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With "a\nb" stored, the field shows "a b". Comparing it with the stored text itself would
    // find a difference and overwrite the line break on merely leaving the cell.
    const QString stored = index.data(Qt::EditRole).toString();
    // A text left as it was shown keeps its line breaks.
    if (field->text() == one_line_text(stored)) return;
    model->setData(index, field->text(), Qt::EditRole);
}

// The model is borrowed and read without a null check, so it must be given and must outlive the
// delegate.
SelectionDelegate::SelectionDelegate(const WorksheetModel* model, QObject* parent)
    : TypedCellDelegate(parent), model_(model) {}

// An empty list means there is nothing to choose from, and createEditor then gives a plain text
// field. That happens for an unknown instrument, for a function without ranges or units, and for
// the other columns.
QStringList SelectionDelegate::choices(const QModelIndex& index) const {
    QStringList result;
    // Phases do not depend on the instrument, so they are answered before the profile is looked up
    // and stay available without one.
    if (index.column() == WorksheetModel::phase_column) {
        for (const Phase phase : {Phase::as_found, Phase::as_left}) result << text_of(phase_text(phase));
        return result;
    }
    const InstrumentProfile* profile = INSTRUMENT_PROFILES.find(model_->header().instrument);
    if (profile == nullptr) return result;
    const WorksheetRow& row = model_->row(index.row());
    switch (index.column()) {
        case WorksheetModel::function_column:
            result << texts_of(offered_functions(*profile));
            break;
        case WorksheetModel::range_column:
            if (const RangeTable* ranges = profile->all_specifications.find(row.function)) {
                for (const auto& [label, range] : *ranges) result << text_of(label);
            }
            break;
        case WorksheetModel::unit_column:
            if (const UnitTable* units = profile->unit_options.find(row.function)) {
                for (const auto& [unit, factor] : *units) result << text_of(unit);
            }
            break;
        default:
            break;
    }
    return result;
}

QWidget* SelectionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const QStringList items = choices(index);
    if (items.isEmpty()) return TypedCellDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // A typed text goes to the cell only; without this, pressing Enter would also add it to the
    // combo box's list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // The base createEditor is not called on this path, so the guard is set here. It needs the
    // line edit, which exists only once the combo box is editable.
    guard_editor(combo);
    return combo;
}

void SelectionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The list is positioned first because setCurrentIndex also writes the field. The base
        // class then puts in the cell's own text, so a text not in the list is shown as it is and
        // not as the first item.
        const int found = combo->findText(index.data(Qt::EditRole).toString());
        if (found >= 0) combo->setCurrentIndex(found);
    }
    TypedCellDelegate::setEditorData(editor, index);
}

}  // namespace dmm
