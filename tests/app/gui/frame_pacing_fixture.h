#pragma once
// What the frame pacing tests share: queued moves and keys put in the view's
// window as X hands them over, waits until they are handled and drawn, and
// what the screen shows compared with a whole frame drawn now.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "services/sys_manager.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/support/test_support.h"

namespace framepacing {

using gomb::Pnt3;

// Counts the events of one type (moves, key presses) the view's window has handled.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            ++count;
        return false;
    }
    int count = 0;

private:
    QEvent::Type m_type;
};

// The drags and keys below end the same whether their input comes queued or
// each drawn before the next: the points they leave, compared exactly.
inline void ExpectSamePoints(const std::vector<Pnt3>& queued, const std::vector<Pnt3>& slow)
{
    ASSERT_EQ(queued.size(), slow.size());
    for (size_t i = 0; i < queued.size(); ++i)
        ASSERT_EQ((queued[i] - slow[i]).Magnitude(), 0.0) << i;
}

inline std::vector<Pnt3> VerticesAndNormals(const gomb::TMesh& mesh)
{
    std::vector<Pnt3> out;
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        out.push_back(mesh.GetV(i).Pos());
        out.push_back(mesh.GetV(i).Norm());
    }
    return out;
}

// How far the vertex that moved most went from `before`.
inline double FarthestMove(const gomb::TMesh& mesh, const std::vector<Pnt3>& before)
{
    double moved = 0;
    for (int i = 0; i < mesh.GetVNum() && size_t(i) < before.size(); ++i)
        moved = std::max(moved, (mesh.GetV(i).Pos() - before[size_t(i)]).Magnitude());
    return moved;
}

// The local-shape tool with its handle stood on the part by a click at `at`;
// null when the tool did not come or the click stood no handle.
inline FEditLocalShape* StandHandle(FreeHandView& t, const CPoint& at)
{
    CToyView& v = t.s.view;
    v.ChangeToEditLocalShape();
    auto* tool = v.CurrentToolKind() == views::ToolKind::LocalShape ? static_cast<FEditLocalShape*>(v.GetTool()) : nullptr;
    if (!tool)
        return nullptr;
    t.Press(at);
    t.Release(at);
    return tool->m_handle.bValid ? tool : nullptr;
}

// Puts the moves in the window's queue all at once, as X hands over the moves
// that came while the program was busy.
inline void QueueMoves(FreeHandView& t, const std::vector<CPoint>& pts, Qt::KeyboardModifiers mods,
    Qt::MouseButtons buttons)
{
    for (const CPoint& p : pts) {
        const QPointF local(t.At(p.x, p.y));
        QCoreApplication::postEvent(t.w, new QMouseEvent(QEvent::MouseMove, local,
            t.w->mapToGlobal(local), Qt::NoButton, buttons, mods));
    }
}

// Waits until no frame the view asked for is still to be drawn; false if that
// never happens within the event limit.
inline bool WaitTillDrawn(FreeHandView& t)
{
    return QTest::qWaitFor([&] { return !t.s.view.RenderPending(); }, testsupport::kEventWaitMs);
}

// Queues the moves, then waits until the window has handled every one of them
// and drawn what they asked for; false if that never happens within the limit.
inline bool QueueMovesTillDrawn(FreeHandView& t, const std::vector<CPoint>& pts,
                         Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons buttons = Qt::LeftButton)
{
    EventCounter counter(QEvent::MouseMove);
    t.w->installEventFilter(&counter);
    QueueMoves(t, pts, mods, buttons);
    const bool drawn = QTest::qWaitFor(
        [&] { return counter.count == int(pts.size()) && !t.s.view.RenderPending(); },
        testsupport::kEventWaitMs);
    t.w->removeEventFilter(&counter);
    return drawn;
}

// What the screen shows of the view.
inline QImage Shown(FreeHandView& t)
{
    return t.w->screen()->grabWindow(t.w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels on screen that differ from a whole frame drawn now (not shown).
inline int DifferencesFromAWholeFrame(FreeHandView& t)
{
    const QImage shown = Shown(t);
    std::vector<unsigned char> frame;
    int W = 0, H = 0;
    if (!t.view->ReadFramePixels(frame, W, H) || shown.width() != W || shown.height() != H)
        return -1;
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char* f = &frame[(size_t(H - 1 - y) * W + x) * 4]; // blue, green, red
            const QRgb s = shown.pixel(x, y);
            if (f[0] != qBlue(s) || f[1] != qGreen(s) || f[2] != qRed(s))
                ++differing;
        }
    return differing;
}

} // namespace framepacing
