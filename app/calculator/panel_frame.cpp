/*
 * Builds a panel's frame and title under the object names Panel and PanelTitle, and leaves the
 * caller to append content below the title through the layout it hands back.
 */
#include "app/calculator/panel_frame.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace dmm {

QFrame* make_titled_panel(QWidget* parent, const QString& title, const QMargins& margins, int spacing,
                          QVBoxLayout*& layout) {
    auto* panel = new QFrame(parent);
    panel->setObjectName("Panel");
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    auto* title_label = new QLabel(title);
    title_label->setObjectName("PanelTitle");
    layout->addWidget(title_label);
    return panel;
}

}  // namespace dmm
