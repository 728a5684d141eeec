#include "platform/window_shown_whole.h"

#include "platform/control_id.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace platform {

void ShowMainWindowWhole()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    // A repaint reads no event: no input gets in, and the views' frames keep
    // their pace. The views are windows of their own that draw themselves (the
    // commands that open a run have drawn them as they start); the widgets
    // around them come from the window's kept picture, sent again (a few ms).
    if (QWidget* main = MainWindow(); main && main->isVisible())
        main->repaint();
}

} // namespace platform
