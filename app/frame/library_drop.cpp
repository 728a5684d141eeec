/*
 * Takes a drag through up to three tests: the first URL's name, the pointer's place over the GL
 * window and, at the drop, the kind that Classify reports. eventFilter applies the first two to
 * enter, move and drop events on the frame; Take applies the last and hands the file to the
 * exchange or the view. Drags on a registered view container are ignored there so that they go on
 * to the frame and meet the same tests. The frame is the filter's QObject parent, so the filter is
 * destroyed with it.
 */
#include "app/frame/library_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QRect>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "app/exchange/dropped_file.h"
#include "app/exchange/library_commands.h"
#include "app/model/exchange_document.h"
#include "app/views/toy_view.h"
#include "platform/local_file_url.h"
#include "viewlib/gl_window.h"

namespace {

std::string FirstLocalFile(const QMimeData* data)
{
    // The first URL alone counts: a picture in second place behind a text file is not found.
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return std::string();
    return platform::LocalFileOfUrl(data->urls().first());
}

} // namespace

std::string DroppedViewFile(const QMimeData* data)
{
    const std::string path = FirstLocalFile(data);
    // An empty path comes back empty whatever kind its name gets, so callers need a single empty()
    // test.
    return droppedfile::KindOfName(path) != droppedfile::Kind::None ? path : std::string();
}

LibraryDropFilter::LibraryDropFilter(QWidget* frame, CToyView* view, ExchangeDocument* doc)
    : QObject(frame), m_frame(frame), m_view(view), m_doc(doc)
{
    frame->setAcceptDrops(true);
    frame->installEventFilter(this);
}

void LibraryDropFilter::PassDragsOn(QWidget* viewWindow)
{
    if (!viewWindow)
        return;
    m_viewWindows.push_back(viewWindow);
    viewWindow->installEventFilter(this);
}

bool LibraryDropFilter::OverTheView(const QPointF& framePoint, QPoint* local) const
{
    QWindow* window = m_view ? m_view->GetGLWindow() : nullptr;
    // A hidden 3D view (only the flat view shown) takes nothing.
    if (!window || !window->isVisible())
        return false;
    // The point goes through screen coordinates: (350, 260) on screen is (50, 60) in a window
    // whose corner is at (300, 200).
    const QPoint at = window->mapFromGlobal(m_frame->mapToGlobal(framePoint.toPoint()));
    // Written even when the point lies outside, so the result must be tested before local is used.
    if (local)
        *local = at;
    return QRect(QPoint(0, 0), window->size()).contains(at);
}

bool LibraryDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool dragEvent = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave
        || type == QEvent::Drop;
    if (watched != m_frame) {
        // A view's window container hands drags to its native window, which
        // takes them and does nothing: they go on to this frame (and the main
        // window around it) as over any other child.
        if (!dragEvent)
            return false;
        for (QWidget* w : m_viewWindows)
            if (w == watched) {
                // Returning true keeps the container's own handler from accepting the event; left
                // ignored, it is offered to the parent.
                event->ignore();
                return true;
            }
        return false;
    }
    switch (type) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Tested again at each move, as the pointer can leave the 3D view while still inside the
        // frame.
        if (DroppedViewFile(drag->mimeData()).empty() || !OverTheView(drag->position())) {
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
        QPoint local;
        if (path.empty() || !OverTheView(drop->position(), &local)) {
            drop->ignore();
            return false;
        }
        drop->acceptProposedAction();
        // Qt gives logical pixels and Take wants device pixels: at a ratio of 1.5, (100, 40)
        // becomes (150, 60).
        const qreal ratio = m_view->GetGLWindow()->devicePixelRatio();
        Take(path, int(local.x() * ratio), int(local.y() * ratio));
        return true;
    }
    default: return false;
    }
}

void LibraryDropFilter::Take(const std::string& path, int x, int y)
{
    switch (droppedfile::Classify(path)) {
    case droppedfile::Kind::Library: {
        gomb::Pnt3 point;
        if (!m_doc || !m_view->DropPoint(x, y, point))
            return;
        // A library that adds nothing says why, as the menu's open does.
        AddLibraryFile(*m_doc, path, point, false);
        m_view->Render();
        break;
    }
    case droppedfile::Kind::Picture: m_view->DropPicture(path, x, y); break;
    case droppedfile::Kind::None: break;
    }
}
