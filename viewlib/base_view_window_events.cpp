// What the view's native window sends it (exposure, size, mouse, wheel, keys,
// focus), and the frames it asks for: drawn at once, or put off while input is
// handled so that one frame shows a whole burst of it.
#include "viewlib/base_view.h"

#include <QThread>

#include <algorithm>
#include <chrono>

#include "viewlib/view_logic.h"

void CBaseView::WindowExposed()
{
    // Sizes given while the window was hidden were not taken (WindowResized).
    if (m_window && m_gl.Initialized()
        && (std::max(5, m_window->DeviceWidth()) != m_gl.Width()
            || std::max(5, m_window->DeviceHeight()) != m_gl.Height()))
        MsgSize(m_window->DeviceWidth(), m_window->DeviceHeight());
    CreatePutOffContext();
    OnDraw();
}

void CBaseView::WindowResized()
{
    if (!m_window)
        return;
    // A hidden view (its side of the splitter closed) keeps the size it was
    // shown at, as a hidden window does: the layout squeezes it to nothing, and
    // what works through it while hidden (a sketch dialog's OK measures the
    // outline in its pixels) must still find the view the user drew in.
    if (!m_window->isVisible())
        return;
    MsgSize(m_window->DeviceWidth(), m_window->DeviceHeight());
    // An expose alone leaves parts of a resized window unpainted.
    if (m_window->isExposed()) {
        CreatePutOffContext();
        OnDraw();
    }
}

namespace {

double MsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

void CBaseView::WindowUpdateRequested()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_renderPending && m_window
        && panorel::FrameWaitsForInput(MsBetween(m_renderAskedAt, now), MsBetween(m_inputHandledAt, now),
            m_requestedFrameMs)) {
        m_window->requestUpdate();
        return;
    }
    FlushRender();
}

CBaseView::DeferDraws::DeferDraws(CBaseView& view) : m_view(view), m_outerLoopLevel(view.m_deferLoopLevel)
{
    ++m_view.m_deferDraws;
    m_view.m_deferLoopLevel = QThread::currentThread()->loopLevel();
}

CBaseView::DeferDraws::~DeferDraws()
{
    m_view.m_deferLoopLevel = m_outerLoopLevel;
    if (--m_view.m_deferDraws == 0)
        m_view.m_inputHandledAt = std::chrono::steady_clock::now();
}

bool CBaseView::DrawsDeferred() const
{
    return m_deferDraws > 0 && QThread::currentThread()->loopLevel() <= m_deferLoopLevel;
}

void CBaseView::RequestRender()
{
    if (!m_renderPending)
        m_renderAskedAt = std::chrono::steady_clock::now();
    m_renderPending = true;
    if (m_window)
        m_window->requestUpdate();
}

void CBaseView::FlushRender()
{
    if (!m_renderPending)
        return;
    m_renderPending = false;
    const auto start = std::chrono::steady_clock::now();
    RenderRequested();
    m_requestedFrameMs = MsBetween(start, std::chrono::steady_clock::now());
}

void CBaseView::WindowSurfaceAboutToBeDestroyed()
{
    OnDestroy();
}

void CBaseView::WindowMouse(MouseMsg msg, unsigned flags, const CPoint& point)
{
    switch (msg) {
    case MouseMsg::LButtonDown: {
        // The press's frame is asked for, not drawn: the moves queued behind the
        // press are handled first and shown in the same frame. A whole frame of
        // a big model drawn at the press held every move of the drag back by it.
        DeferDraws defer(*this);
        MsgLButtonDown(flags, point);
        break;
    }
    case MouseMsg::LButtonUp: {
        // A release that commits an edit asks for frames at several points (its
        // undo step, the views afterwards): they are drawn as one, before the
        // release returns. On a large model each whole frame takes a good part
        // of a second.
        {
            DeferDraws defer(*this);
            MsgLButtonUp(flags, point);
        }
        FlushRender();
        break;
    }
    case MouseMsg::LButtonDblClk: MsgLButtonDblClk(flags, point); break;
    case MouseMsg::RButtonDown: MsgRButtonDown(flags, point); break;
    case MouseMsg::RButtonUp: MsgRButtonUp(flags, point); break;
    case MouseMsg::RButtonDblClk: MsgRButtonDblClk(flags, point); break;
    case MouseMsg::MButtonDown: MsgMButtonDown(flags, point); break;
    case MouseMsg::MButtonUp: MsgMButtonUp(flags, point); break;
    case MouseMsg::MButtonDblClk: MsgMButtonDblClk(flags, point); break;
    case MouseMsg::Move: {
        DeferDraws defer(*this);
        MsgMouseMove(flags, point);
        break;
    }
    }
}

void CBaseView::WindowWheel(unsigned flags, int delta, const CPoint& point)
{
    // Fine-grained wheels can report more than a short holds in one event.
    if (delta > 32767)
        delta = 32767;
    if (delta < -32768)
        delta = -32768;
    DeferDraws defer(*this);
    MsgMouseWheel(flags, short(delta), point);
}

void CBaseView::WindowKey(bool down, unsigned key, unsigned repeat)
{
    DeferDraws defer(*this);
    if (down)
        MsgKeyDown(key, repeat, 0);
    else
        MsgKeyUp(key, repeat, 0);
}

void CBaseView::WindowFocus(bool in)
{
    if (in)
        MsgSetFocus();
    else
        MsgKillFocus();
}
