// Strokes the view sees only in part: one whose release went to a menu opened
// from the keyboard in the middle of the stroke, and one whose press is the
// click that brings the 3D view back from the flat view beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QWindow>

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/frame/draw_frame.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/command_ids.h"
#include "app/views/pat_view.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/screen_pixels.h"
#include "platform/key_state.h"
#include "tests/support/x_input.h"

TEST(StrokeReleaseGui, AStrokeReleasedOverAMenuLeavesToolAndScreen)
{
    menuchoice::ReachWindow p;
    ASSERT_TRUE(p.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    CToyView& view = p.View();
    FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view.GetTool());
    ASSERT_NE(tool, nullptr);
    QWindow* w = view.GetGLWindow();
    const qreal r = w->devicePixelRatio();
    auto screen = [&](int px, int py) { return w->mapToGlobal(QPoint(px, py)) * r; };
    const int y = w->height() / 5;
    x.MoveTo(screen(w->width() / 3, y));
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.m_mousePoint.y > 0; }, testsupport::kEventWaitMs));
    x.Press(1);
    for (int i = 1; i <= 20; ++i)
        x.MoveTo(screen(w->width() / 3 + 8 * i, y + 2 * i));
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->m_stroke3D.size() > 5; }, testsupport::kEventWaitMs));
    // The square around the middle of the stroke.
    const QPoint middle(w->width() / 3 + 60, y);
    auto strokeShown = [&] { return screenpixels::UnlikeAround(w, middle, view.m_bgColor) > 0; };
    ASSERT_TRUE(QTest::qWaitFor(strokeShown, testsupport::kEventWaitMs));
    ASSERT_TRUE(x.KeyDown(XK_Alt_L));
    ASSERT_TRUE(x.Tap(XK_f));
    ASSERT_TRUE(x.KeyUp(XK_Alt_L));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, testsupport::kEventWaitMs));
    x.Release(1);
    x.Send();
    // The menu is closed the way a user closes it; Escape also leaves the menu
    // bar's own keyboard mode.
    for (int k = 0; k < 3 && QApplication::activePopupWidget(); ++k) {
        ASSERT_TRUE(x.Tap(XK_Escape));
        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, testsupport::kEventWaitMs);
    }
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(x.Tap(XK_Escape));
    const int parts = p.doc->m_model.size();
    // Back over the view, with the button up: the stroke goes from the tool and
    // from the screen, and no part is built from it.
    for (int i = 0; i < 10; ++i)
        x.MoveTo(screen(w->width() / 3 + 5 * i, y));
    x.Send();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tool->m_stroke3D.size() == 0; }, testsupport::kEventWaitMs));
    EXPECT_FALSE(tool->m_bStroking);
    EXPECT_FALSE(view.m_lButtonHeld);
    EXPECT_FALSE(view.HasCapture());
    EXPECT_EQ(p.doc->m_model.size(), parts);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strokeShown(); }, testsupport::kEventWaitMs));
}

// The flat view beside the 3D view is the active one; the user presses in the
// 3D view and draws an outline. The press makes the 3D view the active one and
// starts the stroke, as any press there does: the outline became no part,
// because the keyboard focus the click asks for comes after the press, and the
// moves before it were turned away as the other view's.
TEST(StrokeReleaseGui, AnOutlineWhosePressLeavesTheFlatViewBecomesAPart)
{
    menuchoice::ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ASSERT_TRUE(p.Execute(cmd::kSplitBoth));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.frame->m_pPatView->GetGLWindow(), testsupport::kEventWaitMs));
    CToyView& view = p.View();
    // No tips window over the view: the pointer's events go to the window under it.
    view.m_showTips = false;
    view.UpdateTipsPage();
    QWindow* w = view.GetGLWindow();
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    const qreal r = w->devicePixelRatio();
    const QPointF centre(w->width() / 2.0, w->height() / 5.0);
    const double radius = std::min(w->width(), w->height()) / 10.0;
    for (unsigned subMode : {cmd::kSketch, cmd::kExtrude}) {
        SCOPED_TRACE(subMode);
        ASSERT_TRUE(p.Execute(subMode));
        p.frame->SetActiveView(1);
        ASSERT_TRUE(p.frame->IsPatViewActive());
        const int parts = p.doc->m_model.size();
        const int steps = p.doc->UndoStepCount();
        // Press, moves and release reach the program together, as a quick
        // stroke's do, before the focus the press asks for.
        for (int i = 0; i <= 40; ++i) {
            const double a = 2 * M_PI * i / 40;
            x.MoveTo(w->mapToGlobal((centre + radius * QPointF(std::cos(a), std::sin(a))).toPoint()) * r);
            if (i == 0)
                x.Press(1);
        }
        x.Release(1);
        x.Send();
        (void)QTest::qWaitFor([&] { return p.doc->m_model.size() == parts + 1; }, testsupport::kEventWaitMs);
        EXPECT_TRUE(p.frame->IsToyViewActive());
        EXPECT_EQ(p.doc->m_model.size(), parts + 1);
        EXPECT_EQ(p.doc->UndoStepCount(), steps + 1);
    }
}
