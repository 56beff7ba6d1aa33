#pragma once

// How the worksheet table draws and edits its cells: the "% of tolerance" cell as a bar, the typed cells
// as one line that a worksheet file keeps, and the selection cells as lists of what the registry offers.

#include <QColor>
#include <QStyledItemDelegate>
#include <QValidator>
#include <functional>

#include "app/worksheet/status_colours.h"
#include "app/worksheet/worksheet_model.h"

class QLineEdit;

namespace dmm {

// The tolerance as the bar and the point's picture draw it: readings beyond it, the band itself, and
// the lines of the reference and the band's ends.
inline const QColor kBeyondToleranceColour(0xf4, 0xd6, 0xd3);
inline const QColor kToleranceColour(0xd5, 0xec, 0xdb);
inline const QColor kToleranceLineColour(0x4f, 0x62, 0x75);

// The tolerance band as a bar, the guard bands at its ends, a marker where the measured error sits, and
// the percentage beside it.
class ToleranceBarDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Refuses an edit that would leave a text typed_text_problem refuses: a paste of several lines, or more
// bytes than a worksheet file keeps. The field keeps the text it had; refusal() says why.
class TypedTextValidator : public QValidator {
    Q_OBJECT

  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
    // The sentence of the last refusal, for a message beside the field.
    const QString& refusal() const { return refusal_; }

  private:
    mutable QString refusal_;
};

// Gives the field a TypedTextValidator and calls refused with the message to show for each edit it
// refuses.
void refuse_untypable_text(QLineEdit* field, std::function<void(const QString&)> refused);

// The text as a one-line field shows it: each line break a blank.
QString one_line_text(const QString& text);

// A typed cell: one line of text. A text that a file gave with line breaks is shown with blanks in their
// place and stays as it is unless it is edited. An edit refused leaves the cell as it was, and
// text_refused carries the message.
class TypedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  signals:
    void text_refused(const QString& message) const;

  protected:
    // The editor's text field, for the editors this delegate and its subclasses create.
    static QLineEdit* line_edit_of(QWidget* editor);
    void guard_editor(QWidget* editor) const;
};

// Function, range and unit chosen from the instrument's lists; a text the lists do not hold can still
// be typed, and the row then says what is wrong with it. The phase is chosen the same way from its two
// texts; another is not taken.
class SelectionDelegate : public TypedCellDelegate {
    Q_OBJECT

  public:
    explicit SelectionDelegate(const WorksheetModel* model, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    // The choices of the cell: the functions of the instrument, the ranges of the row's function, the
    // units of the row's function, the phases.
    QStringList choices(const QModelIndex& index) const;

  private:
    const WorksheetModel* model_;
};

}  // namespace dmm
