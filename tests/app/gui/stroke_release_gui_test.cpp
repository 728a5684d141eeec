// A stroke whose release the view never saw: the button went up while a menu,
// opened from the keyboard in the middle of the stroke, held the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QWindow>

#include <X11/keysym.h>

#include "app/tools/free_hand/free_hand_draw_toy.h"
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
