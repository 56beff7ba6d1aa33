#include <QApplication>

#include "app/calculator/accuracy_calculator_window.h"
#include "app/shell/application_style.h"
#include "app/shell/quit_after_first_paint.h"
#include "app/shell/resources.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Lets desktop shells match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName("org.dmmtools.AccuracyCalculator");
    QApplication::setStyle(dmm::make_application_style());
    dmm::apply_application_resources(application);

    dmm::AccuracyCalculatorWindow window;
    // For start-up benchmarks only (bench/startup.sh): quit once the window has been painted, or with
    // the value "first-pass" at the event loop's first pass.
    if (!qEnvironmentVariableIsEmpty("DMM_EXIT_AFTER_FIRST_PAINT"))
        dmm::quit_for_benchmark(window, qEnvironmentVariable("DMM_EXIT_AFTER_FIRST_PAINT"));
    window.show();
    return application.exec();
}
