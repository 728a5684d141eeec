/*
 * An event filter on the document window takes file drags that the 3D view can use and passes the
 * rest on. The path comes from the first URL of the mime data and is tested by its name on each
 * drag event and again at the drop. An accepted drop is translated from frame coordinates to
 * device pixels of the GL window and handed to the view's DropFile.
 */
#include "app/document/library_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "app/exchange/dropped_file.h"
#include "app/views/toy_view.h"
#include "services/project_paths.h"
#include "viewlib/gl_window.h"

namespace {

// Only the first URL counts: when it is remote the result is empty, even if a local file follows.
// The path is returned as UTF-8.
std::string FirstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return std::string();
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return std::string();
    return url.toLocalFile().toUtf8().constData();
}

} // namespace

std::string DroppedLibrary(const QMimeData* data)
{
    const std::string path = FirstLocalFile(data);
    return projectpath::LowerExtension(path) == ".tob" ? path : std::string();
}

std::string DroppedViewFile(const QMimeData* data)
{
    const std::string path = FirstLocalFile(data);
    return droppedfile::KindOfName(path) != droppedfile::Kind::None ? path : std::string();
}

// The frame becomes the filter's QObject parent and so deletes it. Without setAcceptDrops the
// frame would get no drag events to filter.
LibraryDropFilter::LibraryDropFilter(QWidget* frame, CToyView* view) : QObject(frame), m_frame(frame), m_view(view)
{
    frame->setAcceptDrops(true);
    frame->installEventFilter(this);
}

bool LibraryDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_frame)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedViewFile(drag->mimeData()).empty()) {
            // Left to the main window.
            drag->ignore();
            return false;
        }
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::string path = DroppedViewFile(drop->mimeData());
        if (path.empty()) {
            drop->ignore();
            return false;
        }
        drop->acceptProposedAction();
        QWindow* window = m_view ? m_view->GetGLWindow() : nullptr;
        // Without a GL window the drop still counts as handled, but nothing is loaded.
        if (!window)
            return true;
        // The GL surface is a QWindow with its own coordinates, so the point goes through screen
        // coordinates. The ratio then turns logical into device pixels: (200, 100) at 1.5 becomes
        // (300, 150).
        const QPoint global = m_frame->mapToGlobal(drop->position().toPoint());
        const QPoint local = window->mapFromGlobal(global);
        const qreal ratio = window->devicePixelRatio();
        m_view->DropFile(path, int(local.x() * ratio), int(local.y() * ratio));
        return true;
    }
    default: return false;
    }
}
