// Cut, trim and merge as a user makes them in the program window: parts drawn
// as outlines with the mouse at several zooms, the mode chosen by its toolbar
// button, menu item or key, and the gesture drawn with the mouse. Every part
// the gesture touched must come out sound (judged by the mesh referee from its
// points and corners alone) with the volume the gesture asks for; a refusal
// must leave it exactly as it was, and is counted as a fault too, since these
// plain gestures are ones the editing carries out.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/draw_frame.h"
#include "app/views/tool_ops.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::Pnt3;
using strokes::Across;
using strokes::Circle;
using strokes::StarOutline;
using unionfix::SameMesh;

namespace {

// How the view is zoomed: wheel notches before the parts are drawn, then
// before the gesture, or the fit-to-model key before the gesture; the outline's
// radius in pixels as drawn, so that the part fits the window at the gesture.
struct Zoom {
    const char* what;
    int drawNotches;
    int gestureNotches;
    bool fitBeforeGesture;
    int drawRadius;
};
const Zoom kZooms[] = {
    {"as opened", 0, 0, false, 120},
    {"wheeled in, then further in", 15, 12, false, 110},
    {"wheeled out, then fitted with C", -20, 0, true, 120},
    {"wheeled in to draw, out to edit", 25, -35, false, 150},
    {"wheeled out to draw, far in to edit", -20, 45, false, 55},
};

// The vertices on the mesh's rims: ends of edges that only one face runs along.
std::vector<int> RimVertices(const gomb::TMeshBase& mesh)
{
    std::set<std::pair<int, int>> directed;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            directed.insert({mesh.GetF(f).GetIndex(k), mesh.GetF(f).GetIndex((k + 1) % 3)});
    std::set<int> rim;
    for (const auto& e : directed)
        if (!directed.count({e.second, e.first}))
            rim.insert(e.first);
    return std::vector<int>(rim.begin(), rim.end());
}

// What a gesture did, as the table at the end counts it.
enum class Outcome { Sound, Refused, Fault };

struct Row {
    std::string gesture, zoom;
    Outcome outcome;
    std::string detail;
};

std::vector<Row>& Table()
{
    static std::vector<Row> rows;
    return rows;
}

// Adds the row to the table. A refusal that leaves the part as it was is
// sound, but these are plain gestures over plain parts, which the editing
// carries out: a refusal here is a fault of its own.
void Record(const Row& row)
{
    Table().push_back(row);
    EXPECT_NE(int(row.outcome), int(Outcome::Refused)) << row.gesture << " refused: " << row.detail;
}

void PrintTable(const char* gesture)
{
    std::printf("%-6s | %-36s | %-7s | %s\n", "action", "zoom", "result", "detail");
    for (const Row& r : Table())
        if (r.gesture == gesture)
            std::printf("%-6s | %-36s | %-7s | %s\n", r.gesture.c_str(), r.zoom.c_str(),
                r.outcome == Outcome::Sound ? "sound" : r.outcome == Outcome::Refused ? "refused" : "FAULT",
                r.detail.c_str());
}

// The program window with the free-hand tool, recording its messages.
struct GestureWindow : ProgramWindowFixture, ViewMouse {
    GestureWindow() : ProgramWindowFixture("edit gestures", QSize(1000, 800))
    {
        platform::keystate::Reset();
        previous = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            return platform::MsgAnswer::OK;
        });
        if (!frame)
            return;
        view = &View();
        w = view->GetGLWindow();
        // The view reads these switches from the settings an earlier case wrote.
        view->Sketch().advanceFun = false;
        view->Sketch().symmetric = false;
    }
    ~GestureWindow() { platform::SetPrompter(previous); }

    bool Ready() const { return active && exposed && frame && view->GetTool() && view->GetTool()->FreeHandOps(); }
    FreeHandToolOps& Tool() { return *view->GetTool()->FreeHandOps(); }
    gomb::XToyModel& Model() { return doc->m_model; }

    // The shell refreshes the commands' states on every idle pass; this window
    // has no shell, so it is done here before the user reaches for a command.
    void IdlePass() { platform::Commands().UpdateAll(); }

    QAction* MenuItem(unsigned id)
    {
        std::vector<QMenu*> menus;
        for (QAction* top : main.menuBar()->actions())
            if (top->menu())
                menus.push_back(top->menu());
        while (!menus.empty()) {
            QMenu* m = menus.back();
            menus.pop_back();
            for (QAction* a : m->actions()) {
                if (a->menu())
                    menus.push_back(a->menu());
                else if (!a->isSeparator() && a->data().toUInt() == id)
                    return a;
            }
        }
        return nullptr;
    }
    // Chooses a command from the menu bar, as a click on its item does.
    bool ChooseFromMenu(unsigned id)
    {
        IdlePass();
        QAction* a = MenuItem(id);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    // Clicks the command's button on the drawing toolbar.
    bool ClickToolbarButton(unsigned id)
    {
        IdlePass();
        QAction* a = platform::Commands().Action(id);
        QWidget* button = frame->m_wndDrawToolBar ? frame->m_wndDrawToolBar->widgetForAction(a) : nullptr;
        if (!button || !a->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    // Presses a key in the program window, whose accelerators it reaches.
    void Key(Qt::Key key)
    {
        IdlePass();
        QTest::keyClick(&main, key);
    }

    // Draws an outline in sketch mode; true when it became one more part.
    bool DrawPart(const std::vector<CPoint>& outline)
    {
        const int before = Model().size();
        Stroke(outline);
        return Model().size() == before + 1;
    }

    std::vector<std::string> messages;
    platform::Prompter previous;
};

// A part's window centre and radius as drawn, kept as model points so that the
// gesture can find them again at another zoom.
struct Anchor {
    Pnt3 centre, rim;
    CPoint Centre(GestureWindow& g) const { return g.WindowOf(centre); }
    int Radius(GestureWindow& g) const
    {
        const CPoint a = g.WindowOf(centre), b = g.WindowOf(rim);
        return int(std::lround(std::hypot(double(b.x - a.x), double(b.y - a.y))));
    }
};

Anchor AnchorAt(GestureWindow& g, const CPoint& c, int radius)
{
    return {g.ModelAt(c.x, c.y), g.ModelAt(c.x + radius, c.y)};
}

// Turns the wheel and checks that the view zoomed the way the wheel turned.
void WheelZoom(GestureWindow& g, int notches)
{
    const double before = g.view->m_halfWidth;
    g.Wheel(g.Centre(), notches);
    if (notches > 0) {
        EXPECT_LT(g.view->m_halfWidth, before);
    } else if (notches < 0) {
        EXPECT_GT(g.view->m_halfWidth, before);
    }
}

// A fresh window in sketch mode (chosen from the menu) at the zoom of drawing.
void StartDrawing(GestureWindow& g, const Zoom& z)
{
    ASSERT_TRUE(g.Ready());
    ASSERT_TRUE(g.ChooseFromMenu(cmd::kSketch));
    ASSERT_EQ(g.Tool().GetSubMode(), SubMode::Outline);
    WheelZoom(g, z.drawNotches);
}

// Sets the zoom of the gesture after the parts were drawn.
void ZoomForGesture(GestureWindow& g, const Zoom& z)
{
    if (z.fitBeforeGesture) {
        const double before = g.view->m_halfWidth;
        g.Key(Qt::Key_C);
        EXPECT_NE(g.view->m_halfWidth, before);
    }
    WheelZoom(g, z.gestureNotches);
}

// Judges a part the gesture changed: closed (or open, for a trim) and sound by
// the referee; its verdict as text when it is not.
std::string Unsound(const gomb::TMeshBase& mesh, bool closed)
{
    const referee::Verdict v = referee::Judge(mesh);
    const bool ok = closed ? v.SoundClosed() : v.SoundOpen() && v.boundaryEdges > 0;
    return ok ? std::string() : v.Describe();
}

} // namespace

TEST(EditGesturesGui, CutStrokeAcrossADrawnPart)
{
    std::mt19937 rng(5301);
    for (const Zoom& z : kZooms) {
        SCOPED_TRACE(z.what);
        GestureWindow g;
        ASSERT_NO_FATAL_FAILURE(StartDrawing(g, z));
        ASSERT_TRUE(g.DrawPart(StarOutline(g.Centre(), z.drawRadius, rng)));
        const Anchor anchor = AnchorAt(g, g.Centre(), z.drawRadius);
        ZoomForGesture(g, z);

        ASSERT_TRUE(g.ClickToolbarButton(cmd::kCut));
        ASSERT_EQ(g.Tool().GetSubMode(), SubMode::Cut);
        const gomb::TMeshBase before = g.Model().subToys[0].mesh3D;
        const int steps = g.doc->UndoStepCount();
        const CPoint c = anchor.Centre(g);
        const int r = anchor.Radius(g);
        const int line = c.y + int(std::uniform_real_distribution<double>(-0.45, 0.45)(rng) * r);
        const int bend = rng() % 2 ? 40 : -40;
        // The cutting surface: the stroke's line swept along the view; the side
        // towards which the stroke's ends bend goes.
        const Pnt3 p0 = g.ModelAt(c.x - 10, line), p1 = g.ModelAt(c.x + 10, line);
        const Pnt3 gone = g.ModelAt(c.x - 10, line + bend);
        Pnt3 n = (p1 - p0).Cross(g.view->m_viewVec1).Normalize();
        if (n.dotmultiple(gone - p0) < 0)
            n = n * -1.0;
        g.Stroke(Across(c, r, line, bend));

        const gomb::TMeshBase& after = g.Model().subToys[0].mesh3D;
        Row row{"cut", z.what, Outcome::Sound, ""};
        if (SameMesh(before, after)) {
            row.outcome = Outcome::Refused;
            row.detail = g.messages.empty() ? "no message" : g.messages[0];
            EXPECT_EQ(g.doc->UndoStepCount(), steps);
        } else {
            const std::string bad = Unsound(after, true);
            double expected = 0;
            ASSERT_TRUE(referee::ExactClippedVolume(
                referee::FromMesh(before), {p0.x, p0.y, p0.z}, {n.x, n.y, n.z}, expected));
            const double volume = referee::SignedVolume(referee::FromMesh(after));
            const double error = volume / expected - 1;
            char text[96];
            std::snprintf(text, sizeof text, "volume %+.2f %% of the clipped part", 100 * error);
            row.detail = bad.empty() ? text : bad;
            if (!bad.empty() || std::fabs(error) > 0.01)
                row.outcome = Outcome::Fault;
            EXPECT_TRUE(bad.empty()) << bad;
            EXPECT_LT(std::fabs(error), 0.01) << text;
            EXPECT_TRUE(g.messages.empty());
            EXPECT_EQ(g.doc->UndoStepCount(), steps + 1);
        }
        Record(row);
    }
    PrintTable("cut");
}

TEST(EditGesturesGui, TrimLoopOnADrawnPart)
{
    std::mt19937 rng(5302);
    for (const Zoom& z : kZooms) {
        SCOPED_TRACE(z.what);
        GestureWindow g;
        ASSERT_NO_FATAL_FAILURE(StartDrawing(g, z));
        ASSERT_TRUE(g.DrawPart(StarOutline(g.Centre(), z.drawRadius, rng)));
        const Anchor anchor = AnchorAt(g, g.Centre(), z.drawRadius);
        ZoomForGesture(g, z);

        ASSERT_TRUE(g.ChooseFromMenu(cmd::kTrim));
        ASSERT_EQ(g.Tool().GetSubMode(), SubMode::Trim);
        const gomb::TMeshBase before = g.Model().subToys[0].mesh3D;
        const int steps = g.doc->UndoStepCount();
        std::uniform_real_distribution<double> unit(-1, 1);
        const int r = anchor.Radius(g);
        const double loop = std::max(20.0, r * (0.3 + 0.15 * unit(rng)));
        const CPoint c(anchor.Centre(g).x + int(0.25 * r * unit(rng)), anchor.Centre(g).y + int(0.25 * r * unit(rng)));
        g.Stroke(Circle(c, loop, 40));

        const gomb::TMeshBase& after = g.Model().subToys[0].mesh3D;
        Row row{"trim", z.what, Outcome::Sound, ""};
        if (SameMesh(before, after)) {
            row.outcome = Outcome::Refused;
            row.detail = g.messages.empty() ? "no message" : g.messages[0];
            EXPECT_EQ(g.doc->UndoStepCount(), steps);
        } else {
            const std::string bad = Unsound(after, false);
            const std::vector<int> rim = RimVertices(after);
            char text[64];
            std::snprintf(text, sizeof text, "a hole of %d rim points", int(rim.size()));
            row.detail = bad.empty() ? text : bad;
            if (!bad.empty())
                row.outcome = Outcome::Fault;
            EXPECT_TRUE(bad.empty()) << bad;
            EXPECT_EQ(g.doc->UndoStepCount(), steps + 1);
            // The hole is where the loop was drawn: its rim runs along the loop,
            // whose corners lie one resampling step (80 pixels) apart.
            const double corners = std::max(3.0, std::floor(2 * M_PI * loop / 80));
            for (int v : rim) {
                const CPoint q = g.WindowOf(after.GetV(v).Pos());
                const double d = std::hypot(double(q.x - c.x), double(q.y - c.y));
                EXPECT_GT(d, loop * std::cos(M_PI / corners) - 3) << v;
                EXPECT_LT(d, loop + 3) << v;
            }
        }
        Record(row);
    }
    PrintTable("trim");
}

TEST(EditGesturesGui, MergeStrokeBetweenTwoOverlappingDrawnParts)
{
    std::mt19937 rng(5303);
    for (const Zoom& z : kZooms) {
        SCOPED_TRACE(z.what);
        GestureWindow g;
        ASSERT_NO_FATAL_FAILURE(StartDrawing(g, z));
        std::uniform_real_distribution<double> unit(0, 1);
        const int r0 = z.drawRadius * 5 / 6;
        const int r1 = int(r0 * (0.7 + 0.4 * unit(rng)));
        const CPoint c = g.Centre();
        const CPoint left(c.x - r0 / 2, c.y);
        const CPoint right(left.x + int(r0 * (0.6 + 0.5 * unit(rng))), c.y + int(r0 * (0.6 * unit(rng) - 0.3)));
        ASSERT_TRUE(g.DrawPart(StarOutline(left, r0, rng)));
        ASSERT_TRUE(g.DrawPart(StarOutline(right, r1, rng)));
        const Anchor a = AnchorAt(g, left, r0), b = AnchorAt(g, right, r1);
        ZoomForGesture(g, z);

        g.Key(Qt::Key_M);
        ASSERT_EQ(g.Tool().GetSubMode(), SubMode::Merge);
        const gomb::TMeshBase first = g.Model().subToys[0].mesh3D, second = g.Model().subToys[1].mesh3D;
        const int steps = g.doc->UndoStepCount();
        // From the far side of the first part to the far side of the second,
        // where each lies alone under the cursor.
        const CPoint from(a.Centre(g).x - a.Radius(g) * 7 / 10, a.Centre(g).y);
        const CPoint to(b.Centre(g).x + b.Radius(g) * 7 / 10, b.Centre(g).y);
        std::vector<CPoint> stroke;
        for (int k = 0; k <= 20; ++k)
            stroke.push_back(CPoint(from.x + (to.x - from.x) * k / 20, from.y + (to.y - from.y) * k / 20));
        g.Stroke(stroke);

        Row row{"merge", z.what, Outcome::Sound, ""};
        if (g.Model().size() == 2) {
            row.outcome = Outcome::Refused;
            row.detail = g.messages.empty() ? "no message" : g.messages[0];
            EXPECT_TRUE(SameMesh(g.Model().subToys[0].mesh3D, first));
            EXPECT_TRUE(SameMesh(g.Model().subToys[1].mesh3D, second));
            EXPECT_EQ(g.doc->UndoStepCount(), steps);
            EXPECT_EQ(row.detail, kMeshUnionFailedText);
        } else {
            ASSERT_EQ(g.Model().size(), 1);
            const gomb::TMeshBase& merged = g.Model().subToys[0].mesh3D;
            const std::string bad = Unsound(merged, true);
            double expected = 0;
            ASSERT_TRUE(referee::ExactUnionVolume(referee::FromMesh(first), referee::FromMesh(second), expected));
            const double error = referee::SignedVolume(referee::FromMesh(merged)) / expected - 1;
            char text[96];
            std::snprintf(text, sizeof text, "volume %+.3f %% of the exact union", 100 * error);
            row.detail = bad.empty() ? text : bad;
            if (!bad.empty() || std::fabs(error) > 0.001)
                row.outcome = Outcome::Fault;
            EXPECT_TRUE(bad.empty()) << bad;
            EXPECT_LT(std::fabs(error), 0.001) << text;
            EXPECT_TRUE(g.messages.empty());
            EXPECT_EQ(g.doc->UndoStepCount(), steps + 1);
        }
        Record(row);
    }
    PrintTable("merge");
}
