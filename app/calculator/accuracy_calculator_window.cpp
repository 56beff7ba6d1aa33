// Building the window: its skeleton of header band and scroll area, its style sheet, and the first
// state for the instrument given or for none.

#include "app/calculator/accuracy_calculator_window.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/shell/qt_text.h"
#include "app/shell/resources.h"

namespace dmm {

AccuracyCalculatorWindow::AccuracyCalculatorWindow(std::optional<QString> initial_instrument_key)
    : QMainWindow(nullptr) {
    if (const std::optional<QIcon> icon = read_window_icon()) setWindowIcon(*icon);
    setWindowTitle(text_of(calculator_texts::kNeutralWindowTitle));
    resize(1180, 780);
    setMinimumSize(680, 480);

    // Both stay empty until here: building the details panel below already records its columns.
    _wide_layout_active.reset();
    _detail_column_count.reset();
    // The sheet goes on before the widgets exist, so each is polished once, under it. Set on the
    // finished tree, it would unpolish and polish every widget a second time.
    load_stylesheet();
    create_interface();
    create_menus();

    if (initial_instrument_key) {
        select_instrument(*initial_instrument_key);
    } else {
        update_instrument();
    }
    // The viewport has its real width only once the window is shown and laid out.
    QTimer::singleShot(0, this, &AccuracyCalculatorWindow::update_responsive_layout);
}

void AccuracyCalculatorWindow::create_interface() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);
    central_layout->addWidget(create_header(), 0);

    scroll_area = new QScrollArea;
    scroll_area->setObjectName("ContentScroll");
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Into the window before anything is built into it: under a style sheet, a widget that changes
    // parent is unpolished and polished again with all it holds, so adding the finished scroll area
    // at the end would restyle nearly the whole window a second time. Named first, so that its
    // scroll bars are styled as its own.
    scroll_area->setParent(central);

    // The same for what the scroll area carries: each widget is created inside the parent it keeps.
    auto* content = new QWidget;
    content->setObjectName("ContentWidget");
    scroll_area->setWidget(content);
    content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(24, 22, 24, 24);
    content_layout->setSpacing(18);

    upper_container = new QWidget(content);
    upper_container->setObjectName("UpperContainer");
    upper_layout = new QGridLayout(upper_container);
    upper_layout->setContentsMargins(0, 0, 0, 0);
    upper_layout->setHorizontalSpacing(18);
    upper_layout->setVerticalSpacing(18);

    input_panel = create_input_panel();
    result_panel = create_result_panel();
    details_panel = create_details_panel();

    // The wide arrangement; the first responsive pass records it or stacks the panels.
    upper_layout->addWidget(input_panel, 0, 0);
    upper_layout->addWidget(result_panel, 0, 1);
    upper_layout->setColumnStretch(0, 1);
    upper_layout->setColumnStretch(1, 1);

    content_layout->addWidget(upper_container);
    content_layout->addWidget(details_panel);
    content_layout->addStretch(1);

    central_layout->addWidget(scroll_area, 1);
}

QFrame* AccuracyCalculatorWindow::create_header() {
    auto* header = new QFrame;
    header->setObjectName("Header");
    header->setFixedHeight(92);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(26, 14, 26, 14);

    header_title = new QLabel(text_of(calculator_texts::kNeutralHeaderTitle));
    header_title->setObjectName("AppTitle");
    header_subtitle = new QLabel(text_of(calculator_texts::kNeutralHeaderSubtitle));
    header_subtitle->setObjectName("AppSubtitle");
    layout->addWidget(header_title);
    layout->addWidget(header_subtitle);
    return header;
}

void AccuracyCalculatorWindow::load_stylesheet() {
    if (const std::optional<QString> style_sheet = read_style_sheet()) setStyleSheet(*style_sheet);
}

}  // namespace dmm
