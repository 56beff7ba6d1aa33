// The yardstick of bench/startup.sh: the least a Qt widget program of the calculator's size does to
// show a window with text in it. A Fusion QMainWindow of the same size holding one QLabel, shown and
// quit after its first paint (or at the first event-loop pass), exactly as the calculator quits when
// DMM_EXIT_AFTER_FIRST_PAINT is set.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "app/shell/quit_after_first_paint.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    QMainWindow window;
    window.setCentralWidget(new QLabel("A bare window"));
    window.resize(1180, 780);
    dmm::quit_for_benchmark(window, qEnvironmentVariable("DMM_EXIT_AFTER_FIRST_PAINT"));
    window.show();
    return application.exec();
}
