#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <optional>

#include "app/accuracy_calculator_window.h"
#include "app/resources.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");

    const QString icon_path = dmm::resource_path("DMM.ico");
    if (QFileInfo::exists(icon_path)) QApplication::setWindowIcon(QIcon(icon_path));
    if (const std::optional<QString> style_sheet = dmm::read_resource_text("style.qss")) {
        application.setStyleSheet(*style_sheet);
    }

    dmm::AccuracyCalculatorWindow window;
    window.show();
    return application.exec();
}
