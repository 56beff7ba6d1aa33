#include <QApplication>

#include "app/accuracy_calculator_window.h"
#include "app/resources.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Lets desktop shells match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName("org.dmmtools.AccuracyCalculator");
    QApplication::setStyle("Fusion");
    dmm::apply_application_resources(application);

    dmm::AccuracyCalculatorWindow window;
    window.show();
    return application.exec();
}
