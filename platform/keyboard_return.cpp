#include "platform/keyboard_return.h"

#include <QApplication>
#include <QWidget>

#include "platform/control_id.h"

namespace platform {

void GiveKeyboardBack(QWidget* owner)
{
    QWidget* window = owner ? owner->window() : MainWindow();
    if (!window || !window->isVisible())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return;
    window->activateWindow();
}

} // namespace platform
