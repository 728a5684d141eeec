#pragma once
#include <QEvent>
#include <QObject>
#include <QWindow>

// Holds back the exposures a window receives while it lives. An exposure rightly
// draws a whole frame, and the window system may deliver one at any time after the
// window was first shown (a busy X server well after); a check that some input
// draws nothing must not see those frames. The window counts as exposed all the
// same: Qt records that before it hands the event to the window.
class ExposureHold : public QObject {
public:
    explicit ExposureHold(QWindow* w) : window(w) { window->installEventFilter(this); }
    ~ExposureHold() override { window->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Expose)
            return true;
        return QObject::eventFilter(watched, event);
    }
    QWindow* window;
};
