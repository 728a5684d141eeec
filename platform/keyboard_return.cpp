#include "platform/keyboard_return.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/control_id.h"

namespace platform {

namespace {

// Watches every widget of the application for one of its windows being hidden
// while the program has the keyboard. Qt cannot say whether that window held
// it: a click gives an X window the keyboard without Qt's active window
// following, so the owner is activated in any case (a no-op when it has the
// keyboard already).
class HiddenWindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !object->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(object);
        if (!window->isWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive)
            return false;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return false;
        // The window is unmapped by now: the request to focus the owner reaches
        // X after it, so the keyboard lands there and not on the root.
        GiveKeyboardBack(window->parentWidget());
        return false;
    }
};

} // namespace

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

void ReturnKeyboardFromHiddenWindows()
{
    // Owned by the application object; a later application gets its own.
    static QPointer<HiddenWindowWatch> watch;
    if (watch || !qApp)
        return;
    watch = new HiddenWindowWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace platform
