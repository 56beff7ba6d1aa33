#pragma once

// Screen readers name each field of a form by its label, and the label's mnemonic moves the focus to
// the field: both need the label to know its field.

#include <QFormLayout>
#include <QLabel>

namespace dmm {

// Makes each row's label the buddy of the row's field; rows without a label are left alone.
inline void set_form_buddies(QFormLayout& form) {
    for (int row = 0; row < form.rowCount(); ++row) {
        QLayoutItem* label_item = form.itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* field_item = form.itemAt(row, QFormLayout::FieldRole);
        auto* label = label_item != nullptr ? qobject_cast<QLabel*>(label_item->widget()) : nullptr;
        if (label != nullptr && field_item != nullptr) label->setBuddy(field_item->widget());
    }
}

}  // namespace dmm
