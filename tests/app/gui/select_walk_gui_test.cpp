// A scripted walk through selection, mirror, merge and brush, driven through
// the X server's test extension as a script drives the program: clicks, key
// downs and ups, each move its own event, the pointer leaving the view for
// the bottom-left corner of the screen between gestures, and a screen grab
// after each step. What a hand does differently (the pointer resting over the
// view, keys pressed while it is there) must not be what makes the gestures
// after a selection work. The walk runs again with its keys sent as a script
// that names the view's window sends them.
#include <gtest/gtest.h>
#include <optional>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/frame/color_toolbar.h"
#include "app/frame/draw_frame.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/toy_view_commands.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/command_ids.h"
#include "kernel/mesh/tmesh.h"
#include "platform/command_registry.h"
#include "platform/prompter.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/support/x_input.h"

namespace {

// The program's window with its messages answered and kept, and the pointer
// and keyboard of the X server.
struct WalkWindow : ProgramWindowFixture {
    WalkWindow() : ProgramWindowFixture("select walk")
    {
        previous = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            return platform::MsgAnswer::OK;
        });
    }
    ~WalkWindow() { platform::SetPrompter(previous); }

    FFreeHandDrawToy* Tool() { return FFreeHandDrawToy::Of(View().GetTool()); }
    std::optional<SubMode> ToolSubMode()
    {
        FFreeHandDrawToy* t = Tool();
        return t ? std::optional<SubMode>(t->m_nSubMode) : std::nullopt;
    }
    std::vector<int> Selection()
    {
        const gomb::cvector<int>& s = doc->m_model.selIdx;
        return std::vector<int>(s.begin(), s.end());
    }

    platform::Prompter previous;
    std::vector<std::string> messages;
};

// Counts the presses and releases the view's window receives.
class ButtonCount : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        else if (e->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
    int presses = 0;
    int releases = 0;
};

// The user's hand: window points of the 3D view (its own pixels) turned into
// the screen's, every move waited for until the view has it.
struct Hand {
    Hand(WalkWindow& p) : p(p), w(p.View().GetGLWindow()), r(w->devicePixelRatio())
    {
        w->installEventFilter(&count);
    }
    ~Hand()
    {
        w->removeEventFilter(&count);
        // A key down whose key up went astray stays held in the server.
        if (keysToView) {
            x.KeyUp(XK_Control_L);
            x.KeyUp(XK_Shift_L);
        }
    }

    // Keys go to the keyboard's window, or, as from a script that names the
    // view's window, to that window.
    bool KeyDown(unsigned long keysym) { return keysToView ? x.KeyDownTo(w->winId(), keysym) : x.KeyDown(keysym); }
    bool KeyUp(unsigned long keysym) { return keysToView ? x.KeyUpTo(w->winId(), keysym) : x.KeyUp(keysym); }
    bool Tap(unsigned long keysym) { return keysToView ? x.TapTo(w->winId(), keysym) : x.Tap(keysym); }

    QPoint Screen(const QPoint& at) const { return w->mapToGlobal(at) * r; }
    bool Move(const QPoint& at)
    {
        // Coming back from outside, the pointer enters a little way off: the
        // window system may report the entry alone, without a move at its point.
        if (outside)
            x.MoveTo(Screen(at + QPoint(2, 2)));
        outside = false;
        x.MoveTo(Screen(at));
        x.Send();
        const CPoint want(int(std::floor(at.x() * r)), int(std::floor(at.y() * r)));
        return QTest::qWaitFor(
            [&] { return p.View().m_mousePoint.x == want.x && p.View().m_mousePoint.y == want.y; },
            testsupport::kEventWaitMs);
    }
    bool Press()
    {
        const int before = count.presses;
        x.Press(1);
        x.Send();
        return QTest::qWaitFor([&] { return count.presses > before; }, testsupport::kEventWaitMs);
    }
    bool Release()
    {
        const int before = count.releases;
        x.Release(1);
        x.Send();
        return QTest::qWaitFor([&] { return count.releases > before && !p.View().m_lButtonHeld; },
            testsupport::kEventWaitMs);
    }
    ::testing::AssertionResult Click(const QPoint& at)
    {
        if (!Move(at))
            return ::testing::AssertionFailure() << "the view never saw the pointer at the click";
        const int presses = count.presses, releases = count.releases;
        x.Press(1);
        x.Release(1);
        x.Send();
        if (!QTest::qWaitFor([&] { return count.presses > presses && count.releases > releases; },
                testsupport::kEventWaitMs))
            return ::testing::AssertionFailure() << "the click never reached the view";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Stroke(const std::vector<QPoint>& points)
    {
        if (!Move(points.front()) || !Press())
            return ::testing::AssertionFailure() << "no press";
        for (std::size_t i = 1; i < points.size(); ++i)
            if (!Move(points[i]))
                return ::testing::AssertionFailure() << "move " << i << " never reached the view";
        if (!Release())
            return ::testing::AssertionFailure() << "no release";
        return ::testing::AssertionSuccess();
    }
    // Out of the view to the bottom-left corner of the screen, and a grab of the screen.
    QImage Away()
    {
        const QRect screen = w->screen()->geometry();
        const QPoint corner(screen.left(), screen.bottom());
        x.MoveTo(corner * r);
        x.Send();
        outside = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == corner; }, testsupport::kEventWaitMs))
            << "the pointer never reached the screen's corner";
        return Grab();
    }
    QImage Grab() { return w->screen()->grabWindow(0).toImage(); }

    WalkWindow& p;
    QWindow* w;
    qreal r;
    testsupport::XPointer x;
    ButtonCount count;
    bool outside = true;
    bool keysToView = false;
};

// The swatch of the colour bar the brush takes (dark red in the default palette).
constexpr int kSwatch = 2;

int RgbDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The distance of two Windows colour references (0x00BBGGRR).
int ColourDistance(uint32_t a, uint32_t b)
{
    auto c = [](uint32_t v) { return QColor::fromRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); };
    return RgbDistance(c(a), c(b));
}

std::vector<QPoint> Circle(const QPoint& c, int radius, int n = 48)
{
    std::vector<QPoint> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back(c + QPoint(int(std::lround(radius * std::cos(a))), int(std::lround(radius * std::sin(a)))));
    }
    return pts;
}

std::vector<QPoint> Line(const QPoint& a, const QPoint& b, int n = 30)
{
    std::vector<QPoint> pts;
    for (int i = 0; i <= n; ++i)
        pts.push_back(a + (b - a) * i / n);
    return pts;
}

// The pixels of the grab along row y from x0 to x1 (window points) that are
// not the view's background.
int MarkedOnRow(const Hand& h, const QImage& shot, int y, int x0, int x1, uint32_t background)
{
    const QColor bg = QColor::fromRgb(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    int n = 0;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        const QPoint s = h.Screen(QPoint(x, y));
        n += shot.pixelColor(s) != bg;
    }
    return n;
}

void Walk(bool keysToView)
{
    WalkWindow p;
    ASSERT_TRUE(p.exposed);
    Hand h(p);
    ASSERT_TRUE(h.x.Ok());
    h.keysToView = keysToView;
    CToyView& view = p.View();
    const int W = h.w->width(), H = h.w->height();
    const int rad = W / 13;
    const QPoint A(W * 28 / 100, H / 2), B(A.x() + rad * 3 / 2, H / 2), C(W * 60 / 100, H / 4);
    const QPoint empty(W * 45 / 100, H * 85 / 100);
    const QPoint bandFrom(A.x() - rad * 3 / 2, A.y() - rad * 3 / 2), bandTo(B.x() + rad * 3 / 2, B.y() + rad * 3 / 2);
    const QPoint mirrorFrom(W * 75 / 100, H / 10), mirrorTo(W * 75 / 100, H * 4 / 10);
    // Every point the walk presses at lies in the view, clear of the tips window.
    if (CInstructorDlg* tips = CommandsOf(view)->m_pTipsDlg.get(); tips && tips->isVisible()) {
        // In its screen's bottom-right corner, where a first start puts it: a
        // walk before this one in the same program may have left it elsewhere.
        const QRect screen = tips->screen()->availableGeometry();
        const QPoint corner(screen.right() - tips->frameGeometry().width(), screen.bottom() - tips->frameGeometry().height());
        tips->move(corner);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tips->frameGeometry().topLeft() == corner; }, testsupport::kEventWaitMs))
            << "the tips window never reached the screen's corner";
        const QRect over = tips->frameGeometry();
        for (const QPoint& q : {A, B, C, empty, bandFrom, bandTo, mirrorFrom, mirrorTo})
            ASSERT_FALSE(over.contains(h.w->mapToGlobal(q))) << q.x() << "," << q.y();
    }

    // Three inflated circles: A and B overlapping, C apart.
    ASSERT_TRUE(p.Execute(cmd::kSketch));
    for (const QPoint& c : {A, B, C}) {
        const int parts = p.doc->m_model.size();
        ASSERT_TRUE(h.Stroke(Circle(c, c == C ? rad * 3 / 4 : rad)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.doc->m_model.size() == parts + 1; }, testsupport::kEventWaitMs));
        h.Away();
    }
    ASSERT_EQ(p.doc->m_model.size(), 3);

    // 选择 from its toolbar button, a click on A, Shift and a click on C, a click
    // on empty space.
    QWidget* select = p.frame->m_wndDrawToolBar->widgetForAction(platform::Commands().Action(cmd::kSelect));
    ASSERT_NE(select, nullptr);
    h.outside = true;
    h.x.MoveTo(select->mapToGlobal(select->rect().center()) * select->devicePixelRatio());
    h.x.Press(1);
    h.x.Release(1);
    h.x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.ToolSubMode() == SubMode::Select; }, testsupport::kEventWaitMs));
    h.Away();
    ASSERT_TRUE(h.Click(A));
    EXPECT_EQ(p.Selection(), std::vector<int>({0}));
    h.Away();
    ASSERT_TRUE(h.KeyDown(XK_Shift_L));
    ASSERT_TRUE(h.Click(C));
    ASSERT_TRUE(h.KeyUp(XK_Shift_L));
    EXPECT_EQ(p.Selection(), std::vector<int>({0, 2}));
    h.Away();
    ASSERT_TRUE(h.Click(empty));
    EXPECT_TRUE(p.Selection().empty());
    h.Away();

    // The band from above-left of A to the right and down past B: drawn from its
    // start towards the pointer, and selecting A and B at the release.
    const std::vector<QPoint> band = Line(bandFrom, bandTo);
    ASSERT_TRUE(h.Move(band.front()));
    ASSERT_TRUE(h.Press());
    for (std::size_t i = 1; i < band.size() * 2 / 3; ++i)
        ASSERT_TRUE(h.Move(band[i]));
    const QPoint corner = band[band.size() * 2 / 3 - 1];
    FFreeHandDrawToy* tool = p.Tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_ptDown.x, int(bandFrom.x() * h.r));
    EXPECT_EQ(tool->m_ptDrag.x, int(corner.x() * h.r));
    // The top edge of the band runs right of its start, not left of it.
    view.FlushRender();
    const QImage shot = h.Grab();
    const int top = bandFrom.y();
    EXPECT_GT(MarkedOnRow(h, shot, top, bandFrom.x() + 10, corner.x() - 10, view.m_bgColor), 10);
    EXPECT_EQ(MarkedOnRow(h, shot, top, bandFrom.x() - 60, bandFrom.x() - 10, view.m_bgColor), 0);
    for (std::size_t i = band.size() * 2 / 3; i < band.size(); ++i)
        ASSERT_TRUE(h.Move(band[i]));
    ASSERT_TRUE(h.Release());
    EXPECT_EQ(p.Selection(), std::vector<int>({0, 1}));
    h.Away();

    // 选择 again, a click on C, Ctrl+M and a mirror line: C's copy is added.
    h.outside = true;
    h.x.MoveTo(select->mapToGlobal(select->rect().center()) * select->devicePixelRatio());
    h.x.Press(1);
    h.x.Release(1);
    h.x.Send();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return p.ToolSubMode() == SubMode::Select && select->underMouse(); }, testsupport::kEventWaitMs));
    h.Away();
    ASSERT_TRUE(h.Click(C));
    EXPECT_EQ(p.Selection(), std::vector<int>({2}));
    h.Away();
    ASSERT_TRUE(h.KeyDown(XK_Control_L));
    ASSERT_TRUE(h.Tap(XK_m));
    // Ctrl comes up once the mode is there, all the program asked of the window
    // system done, as after a script's next command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.ToolSubMode() == SubMode::MirrorPart; }, testsupport::kEventWaitMs));
    QGuiApplication::sync();
    ASSERT_TRUE(h.KeyUp(XK_Control_L));
    h.Grab();
    ASSERT_TRUE(h.Stroke(Line(mirrorFrom, mirrorTo)));
    EXPECT_EQ(p.doc->m_model.size(), 4);
    EXPECT_EQ(p.ToolSubMode(), SubMode::Select);
    h.Away();

    // M and a stroke from A to B: the two become one.
    ASSERT_TRUE(h.Tap(XK_m));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.ToolSubMode() == SubMode::Merge; }, testsupport::kEventWaitMs));
    h.Grab();
    ASSERT_TRUE(h.Stroke(Line(A, B)));
    EXPECT_EQ(p.doc->m_model.size(), 3);
    EXPECT_TRUE(p.messages.empty()) << p.messages.front();
    h.Away();

    // D, a colour from the colour bar and a brush stroke across the merged part:
    // it paints all the way, in the part and on the screen.
    ASSERT_TRUE(h.Tap(XK_d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.ToolSubMode() == SubMode::Brush; }, testsupport::kEventWaitMs));
    auto* bar = dynamic_cast<CColorToolbar*>(p.frame->m_pColorBar);
    ASSERT_NE(bar, nullptr);
    QToolButton* swatch = bar->SwatchButton(kSwatch);
    ASSERT_NE(swatch, nullptr);
    const uint32_t before = view.Tools().curColor;
    h.outside = true;
    h.x.MoveTo(swatch->mapToGlobal(swatch->rect().center()) * swatch->devicePixelRatio());
    h.x.Press(1);
    h.x.Release(1);
    h.x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Tools().curColor != before; }, testsupport::kEventWaitMs));
    ASSERT_GT(ColourDistance(view.Tools().curColor, p.doc->m_model.subToys[0].color), 150);
    const QImage unpainted = h.Away();
    const QPoint brushFrom(A.x() - rad / 2, A.y() + rad / 3), brushTo(B.x() + rad / 2, B.y() + rad / 3);
    ASSERT_TRUE(h.Stroke(Line(brushFrom, brushTo, 40)));
    // Points along the stroke, clear of its ends and of the seam of the merge.
    std::vector<QPoint> along;
    for (int k : {1, 2, 3, 6, 7, 8})
        along.push_back(brushFrom + (brushTo - brushFrom) * k / 9);
    auto shownPainted = [&] {
        const QImage now = h.Grab();
        for (const QPoint& q : along)
            if (RgbDistance(now.pixelColor(h.Screen(q)), unpainted.pixelColor(h.Screen(q))) < 60)
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(shownPainted, testsupport::kEventWaitMs)) << "the stroke is not shown painted along its length";
    h.Away();
    ASSERT_GT(p.doc->m_model.size(), 0);
    const gomb::TMesh& merged = p.doc->m_model.subToys[0].mesh3D;
    const TexPaint& paint = merged.GetTexPaint();
    double leftmost = 1e9, rightmost = -1e9;
    {
        ModelSpaceScope scope(view);
        for (int f = 0; f < merged.GetFNum() && f < int(paint.faceInfo.size()); ++f) {
            if (!paint.faceInfo[f].painted)
                continue;
            const gomb::TFace& face = merged.GetF(f);
            gomb::Pnt3 mid = (merged.GetV(face.p(0)).Pos() + merged.GetV(face.p(1)).Pos() + merged.GetV(face.p(2)).Pos()) * (1.0 / 3);
            gomb::Pnt3 at;
            view.m_gl.Cvt3Dto2D(&at, &mid);
            leftmost = std::min(leftmost, at.x / h.r);
            rightmost = std::max(rightmost, at.x / h.r);
        }
    }
    EXPECT_LT(leftmost, brushFrom.x() + rad / 2);
    EXPECT_GT(rightmost, brushTo.x() - rad / 2);
}

} // namespace

TEST(SelectWalkGui, GesturesAfterSelectionClicksWorkAsWithoutThem)
{
    Walk(false);
}

// xdotool's key --window sends a key through the server while the named window
// has the keyboard, and to the window alone otherwise: a mode key that took the
// keyboard from the view made Ctrl's key up miss the server, and Ctrl stayed
// held for the merge and the brush after the mirror.
TEST(SelectWalkGui, KeysSentToTheViewsWindowWorkAsTheKeyboardsDo)
{
    Walk(true);
}
