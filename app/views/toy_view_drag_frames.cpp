// Lighter frames while the view is turned, panned or zoomed with Alt held, and
// while a tool is dragged with the left button (a part moved, turned or scaled,
// a handle pulled, a surface flattened). On a big model a whole frame takes a
// good part of a second on the software renderer, and every move of such a drag
// asks for one: the picture fell far behind the pointer. Once a frame of the
// drag has been shown and whole frames are slow, the frames asked for by its
// later moves draw the parts without their paint, as plain lit faces (a sixth
// of the triangles, no textures). The exact frame follows as soon as the drag
// pauses or ends. A drag whose moves all came before its first frame shows that
// frame exact and no other. Frames that draw over the kept scene (strokes, paint
// strokes, the selection band) are never light. Frames drawn over a drag's
// kept scene (toy_view_drag_scene.cpp) are not light, but neither are they
// drawn in the whole frame's order: they too are followed by the exact frame.
#include <QTimer>

#include <chrono>

#include "app/views/toy_view.h"
#include "viewlib/gl_window.h"

void CToyView::SetDragFrameTiming(double slowFrameMs, int pauseMs)
{
    m_slowFrameMs = slowFrameMs;
    m_dragPauseMs = pauseMs;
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
    if (m_framesShown > m_framesAtDragStart && m_exactFrameMs >= m_slowFrameMs)
        m_lightWanted = true;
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
