// A message box opened by a mouse release stays up while the window around the
// view changes: the view goes on showing the scene meanwhile, not a black or
// stale window that waits for the box to close.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <vector>

#include "tests/app/gui/free_hand_fixture.h"
#include "tests/support/test_support.h"

namespace {

using freehandfix::Circle;

// A stroke that crosses itself: its right half would make a body through
// itself, so the release that ends it refuses it with a message.
std::vector<CPoint> CrossedStroke(const CPoint& c)
{
    const CPoint corners[] = {CPoint(c.x, c.y - 100), CPoint(c.x + 80, c.y + 60), CPoint(c.x + 80, c.y - 60),
        CPoint(c.x, c.y + 100), CPoint(c.x - 80, c.y)};
    std::vector<CPoint> pts;
    for (int k = 0; k < 5; ++k) {
        const CPoint& a = corners[k];
        const CPoint& b = corners[(k + 1) % 5];
        for (int i = 0; i < 12; ++i)
            pts.push_back(CPoint(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12));
    }
    return pts;
}

// Runs the events until the view has shown a frame more than `before`, or
// until the limit; true when it has. The view's window asks for each frame with
// an update request, whose handling is waited for.
class FrameWait : public QObject {
public:
    FrameWait(CToyView& view, int before) : m_view(view), m_before(before)
    {
        m_view.GetGLWindow()->installEventFilter(this);
    }
    ~FrameWait() override { m_view.GetGLWindow()->removeEventFilter(this); }
    bool Run()
    {
        if (m_view.FramesShown() > m_before)
            return true;
        QTimer::singleShot(testsupport::kEventWaitMs, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        return m_view.FramesShown() > m_before;
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Looked at once the event has been handled.
        if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Expose || e->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] {
                if (m_view.FramesShown() > m_before)
                    m_loop.quit();
            });
        return false;
    }

private:
    CToyView& m_view;
    int m_before;
    QEventLoop m_loop;
};

} // namespace

TEST(ModalDuringReleaseGui, TheViewDrawsTheSceneWhileTheReleasesMessageIsUp)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    const CPoint c = t.Centre();
    // A ball left of where the stroke goes, large enough to be seen.
    const CPoint ballAt(c.x - 180, c.y);
    t.AddSphere(t.ModelAt(ballAt.x, ballAt.y), 60 * t.tool->GetPixelLength());
    t.s.view.RenderFrame(true);
    ASSERT_GT(t.DrawnAround(ballAt), 1200);
    const int width = t.s.view.m_gl.Width();

    bool asked = false;
    bool drawnMeanwhile = false;
    int ballPixels = 0;
    platform::SetPrompter([&](const platform::MsgRequest& request) {
        asked = true;
        QMessageBox box(QMessageBox::Warning, "Quillon", QString::fromStdString(request.text), QMessageBox::Ok,
            t.s.top.get());
        // Once the box is up the window is made smaller: the view's window
        // shrinks and is drawn again, the ball where the smaller window puts it.
        QTimer::singleShot(0, &box, [&] {
            const int before = t.s.view.FramesShown();
            t.s.top->resize(t.s.top->width() - 160, t.s.top->height() - 120);
            drawnMeanwhile = FrameWait(t.s.view, before).Run();
            const CPoint ball(t.s.view.m_gl.Width() / 2 - 180 * t.s.view.m_gl.Width() / width, t.s.view.m_gl.Height() / 2);
            ballPixels = t.DrawnAround(ball);
            box.accept();
        });
        box.exec();
        return platform::MsgAnswer::OK;
    });
    t.Stroke(CrossedStroke(c));
    EXPECT_TRUE(asked);
    EXPECT_EQ(t.doc.m_model.size(), 1);
    EXPECT_TRUE(drawnMeanwhile);
    EXPECT_GT(ballPixels, 1200);
}
