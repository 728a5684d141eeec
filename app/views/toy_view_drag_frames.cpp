// Lighter frames while the view is turned, panned or zoomed with Alt held, and
// while a tool is dragged with the left button (a part moved, turned or scaled,
// a handle pulled, a surface flattened). On a big model a whole frame takes a
// good part of a second on the software renderer, and every move of such a drag
// asks for one: the picture fell far behind the pointer. When whole frames are
// slow, the frames a drag's moves ask for draw the parts without their paint,
// as plain lit faces (a sixth of the triangles, no textures); the exact frame
// follows as soon as the drag pauses or ends. A tool's drag shows its first
// frame exact (its moves all came before it, or it is drawn over the kept
// scene) and only its later frames light. Frames that draw over the kept scene
// (strokes, paint strokes, the selection band) are never light. Frames drawn
// over a drag's kept scene (toy_view_drag_scene.cpp) are not light, but neither
// are they drawn in the whole frame's order: they too are followed by the
// exact frame.
//
// An Alt drag (turn, pan, zoom) of such a model is light from its first frame:
// the turned view is on screen a light frame after the last move, where an
// exact frame of the whole model took as long as the goal allows and a busy
// machine made it miss. The exact frame after a pause stops between two parts
// when the pointer has moved since it began: it would show a place the pointer
// has left, and the light frame of the new place could only begin after it. What
// it drew is not shown; the moves that came are handled and drawn light. After
// two stopped frames in a row (the pointer moves, yet no move reaches the view)
// the next exact frame never stops, so that something is shown.
#include <QCursor>
#include <QTimer>

#include <chrono>

#include "app/views/toy_view.h"
#include "viewlib/gl_window.h"

void CToyView::SetDragFrameTiming(double slowFrameMs, int pauseMs)
{
    m_slowFrameMs = slowFrameMs;
    m_dragPauseMs = pauseMs;
    // A pause already counting starts again at the new length, so that a test
    // can hold a light frame as long as it checks it and then end the pause.
    if (m_lightShown)
        ExactFrameToFollow(pauseMs);
}

void CToyView::NoteDragMove(bool byTool)
{
    if (!m_dragging) {
        m_dragging = true;
        m_framesAtDragStart = m_framesShown;
    }
    // A turn of the view in the middle of a tool's drag ends what the drag kept.
    if (!byTool && m_toolDragging)
        m_dragPlan.Forget();
    m_toolDragging = byTool;
    ++m_dragMoves;
    const bool slow = m_exactFrameMs >= m_slowFrameMs;
    if (slow && (!byTool || m_framesShown > m_framesAtDragStart))
        m_lightWanted = true;
}

bool CToyView::WatchForMovesDuring(bool shown, bool light, bool keeps)
{
    m_stopped = false;
    m_mayStop = shown && !light && !keeps && !m_frameTarget && m_dragging && !m_toolDragging
        && m_exactFrameMs >= m_slowFrameMs && m_stopsInARow < 2;
    if (m_mayStop && !m_moveProbe) {
        const QPoint p = QCursor::pos();
        m_pointerX = p.x();
        m_pointerY = p.y();
        m_pointerAskedAt = std::chrono::steady_clock::now();
    }
    return m_mayStop;
}

bool CToyView::StopsForMove()
{
    if (!m_mayStop || m_stopped)
        return m_stopped;
    if (m_moveProbe) {
        m_stopped = m_moveProbe();
        return m_stopped;
    }
    // Each question waits for the window system's answer: a few a frame do.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_pointerAskedAt < std::chrono::milliseconds(3))
        return false;
    m_pointerAskedAt = now;
    const QPoint p = QCursor::pos();
    m_stopped = p.x() != m_pointerX || p.y() != m_pointerY;
    return m_stopped;
}

void CToyView::FrameStopped()
{
    m_mayStop = false;
    m_stopped = false;
    ++m_stopsInARow;
    ++m_framesStopped;
    m_frameWanted = true;
    RequestRender();
}

void CToyView::DragEnds()
{
    // The part a drag of one part changed: the next drag in the same mode
    // often goes to it again.
    const std::vector<int>& changed = m_dragPlan.LeftOut();
    if (m_toolDragging && changed.size() == 1)
        m_lastDragPart = changed[0];
    m_dragging = false;
    m_toolDragging = false;
    m_stopsInARow = 0;
    m_lightWanted = false;
    m_exactWanted = false;
    m_dragPlan.Forget();
    m_dragKeep.Forget();
    if (m_lightShown)
        Render();
}

bool CToyView::TakeLightFrame(bool flip)
{
    // Frames that are not shown are read back (snapshots, tests): always exact.
    if (!flip)
        return false;
    const bool light = m_lightWanted;
    m_lightWanted = false;
    return light;
}

void CToyView::NoteFrameShown(bool light, std::chrono::steady_clock::time_point start)
{
    if (!light) {
        m_lightShown = false;
        m_exactFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return;
    }
    ExactFrameToFollow(m_dragPauseMs);
}

void CToyView::ExactFrameToFollow(int pauseMs)
{
    m_lightShown = true;
    CGLWindow* window = GetGLWindow();
    if (!window)
        return;
    // The window goes with the view: a view gone takes the call with it.
    const unsigned moves = m_dragMoves;
    QTimer::singleShot(pauseMs, window, [this, moves] {
        if (m_lightShown && m_dragMoves == moves) {
            m_exactWanted = true;
            Render();
        }
    });
}
