/*
 * Stores numeric ids on widgets as a dynamic property, searches the widget tree by them and
 * remembers the main window.
 */
#include "platform/control_id.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {
constexpr const char* kIdProperty = "quillonControlId";

QPointer<QWidget>& MainWindowSlot()
{
    // QPointer turns null when the window is destroyed, so MainWindow() does not hand out a
    // dangling pointer.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void SetControlId(QWidget* widget, int id)
{
    // An invalid QVariant removes the dynamic property, so ControlId reads 0 again.
    if (widget)
        widget->setProperty(kIdProperty, id == 0 ? QVariant() : QVariant(id));
}

int ControlId(const QWidget* widget)
{
    return widget ? widget->property(kIdProperty).toInt() : 0;
}

QWidget* FindChildById(QWidget* parent, int id)
{
    // Widgets without an id read as 0, so a search for 0 would match the first of those.
    if (!parent || id == 0)
        return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

QWidget* FindDescendantById(QWidget* root, int id)
{
    if (!root || id == 0)
        return nullptr;
    // Breadth first, so that a shallow window wins over one buried deeper.
    QList<QWidget*> level = root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!level.isEmpty()) {
        QList<QWidget*> next;
        for (QWidget* w : level) {
            if (ControlId(w) == id)
                return w;
            next += w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        }
        // Goes one level down once the whole current level has failed to match.
        level = next;
    }
    return nullptr;
}

void SetMainWindow(QWidget* window)
{
    MainWindowSlot() = window;
}

QWidget* MainWindow()
{
    return MainWindowSlot().data();
}

} // namespace platform
