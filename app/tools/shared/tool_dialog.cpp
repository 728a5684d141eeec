/*
 * Ties a dialog's native window to the view's main window, and changes nothing while either of
 * them is missing.
 */
#include "app/tools/shared/tool_dialog.h"

#include <QWidget>
#include <QWindow>

#include "app/views/tool_view.h"

void StayAboveView(QWidget& dialog, ToolView* view)
{
    QWidget* container = view ? view->GetContainer() : nullptr;
    if (container && dialog.windowHandle() && container->window()->windowHandle())
        dialog.windowHandle()->setTransientParent(container->window()->windowHandle());
}
