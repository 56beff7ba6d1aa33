#pragma once

// For start-up benchmarks only: ends the event loop at a fixed point of a window's start, so that the
// program and the bare comparison window in bench/ stop at the same point. Two points are offered:
// after the window's first paint (what a user waits for), or at the event loop's first pass after
// show() (before the first paint is flushed).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringView>
#include <QTimer>
#include <QWidget>

namespace dmm {

class QuitAfterFirstPaint : public QObject {
  public:
    explicit QuitAfterFirstPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so the children are painted and the frame is flushed before the loop ends.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }
};

// Call before show(). "first-pass" quits at the event loop's first pass; any other mode after the
// first paint.
inline void quit_for_benchmark(QWidget& window, QStringView mode) {
    if (mode == u"first-pass") {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    } else {
        new QuitAfterFirstPaint(window);
    }
}

}  // namespace dmm
