// The closed-stroke rule, the axis-stroke test and the mapping of window
// positions from an axis stroke onto a target stroke.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/deform/axis_deform.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt2;

namespace {

cvector<CPoint> Stroke(std::initializer_list<CPoint> pts)
{
    cvector<CPoint> s;
    for (const CPoint& p : pts)
        s.push_back(p);
    return s;
}

// A straight stroke from a to b in steps of about 10 pixels.
cvector<CPoint> Line(CPoint a, CPoint b)
{
    cvector<CPoint> s;
    const int n = int(std::hypot(b.x - a.x, b.y - a.y) / 10);
    for (int i = 0; i <= n; ++i)
        s.push_back(CPoint(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n));
    return s;
}

// A bar of window points from x = 100 to 300 and y = 180 to 220 (the part as
// seen), with an axis stroke along y = 200 from x = 40 to 360.
struct Bar {
    axisdeform::AxisStrokes in;
    Bar()
    {
        for (int y = 180; y <= 220; y += 10)
            for (int x = 100; x <= 300; x += 10)
                in.verts.push_back(Pnt2(x, y));
        in.axis = Line(CPoint(40, 200), CPoint(360, 200));
        for (int i = 0; i < int(in.axis.size()); ++i)
            in.axisHits.push_back(Over(in.axis[i]));
    }
    static bool Over(const CPoint& p) { return p.x >= 100 && p.x <= 300 && p.y >= 180 && p.y <= 220; }
};

// A closed tube seen from the side, for strokes that start over the part and
// need its silhouette: 200 pixels long from x = 100 and 40 high about y = 203,
// its ends slanted a little so that no vertex lies on a slab boundary of an
// axis along y = 205.
struct Tube {
    gomb::TMeshBase mesh = meshfix::ClosedCylinder(16, 20, 20, 200);
    axisdeform::AxisStrokes in;
    Tube()
    {
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            in.verts.push_back(Pnt2(100 + p.z + 0.15 * p.y, 203 + p.y));
        }
        in.mesh = &mesh;
    }
};

} // namespace

TEST(AxisStrokes, ClosedStrokeNeedsFourPointsABoxOfThirtyAndEndsWithinTen)
{
    struct Case {
        const char* name;
        cvector<CPoint> stroke;
        bool closed;
    } cases[] = {
        {"three points", Stroke({{0, 0}, {40, 0}, {0, 40}}), false},
        {"29 wide", Stroke({{0, 0}, {29, 0}, {29, 40}, {0, 5}}), false},
        {"29 high", Stroke({{0, 0}, {40, 0}, {40, 29}, {0, 5}}), false},
        {"ends 10 from the start", Stroke({{0, 0}, {30, 0}, {30, 30}, {6, 8}}), true},
        {"ends 11 from the start", Stroke({{0, 0}, {30, 0}, {30, 30}, {0, 11}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axisdeform::IsClosedStroke(c.stroke), c.closed) << c.name;
}

TEST(AxisStrokes, AnAxisStrokeMustLeaveThePartAfterTouchingIt)
{
    struct Case {
        const char* name;
        std::initializer_list<bool> hits;
        bool accepted;
    } cases[] = {
        {"never touches", {false, false, false}, false},
        {"enters and stays", {false, true, true}, false},
        {"stays inside", {true, true, true}, false},
        {"starts inside and leaves", {true, true, false}, true},
        {"crosses", {false, true, true, false}, true},
        {"one point", {true}, false},
    };
    for (const Case& c : cases) {
        cvector<bool> hits;
        for (bool h : c.hits)
            hits.push_back(h);
        EXPECT_EQ(axisdeform::LeavesAfterTouching(hits), c.accepted) << c.name;
    }
}

TEST(AxisStrokes, TheSameCourseKeepsThePartAndATurnedCourseTurnsIt)
{
    Bar bar;
    // The same course drawn elsewhere: it is moved onto the crossing's start.
    bar.in.target = Line(CPoint(90, 400), CPoint(410, 400));
    cvector<Pnt2> out;
    ASSERT_TRUE(axisdeform::MapByStrokes(bar.in, out));
    ASSERT_EQ(out.size(), bar.in.verts.size());
    for (int i = 0; i < int(out.size()); ++i) {
        EXPECT_NEAR(out[i].x, bar.in.verts[i].x, 1.01) << i;
        EXPECT_NEAR(out[i].y, bar.in.verts[i].y, 1.01) << i;
    }

    // A course straight down from the crossing's start: the bar stands upright,
    // each point keeping its distance along and across the axis.
    bar.in.target = Line(CPoint(90, 200), CPoint(90, 600));
    ASSERT_TRUE(axisdeform::MapByStrokes(bar.in, out));
    for (int i = 0; i < int(out.size()); ++i) {
        const Pnt2 v = bar.in.verts[i];
        const double along = v.x - 90, across = v.y - 200;
        // Turned a quarter turn clockwise on the screen (y grows downwards).
        EXPECT_NEAR(out[i].y, 200 + along, 1.5) << i;
        EXPECT_NEAR(out[i].x, 90 - across, 1.5) << i;
    }
}

TEST(AxisStrokes, RefusedStrokesLeaveTheResultUntouched)
{
    Bar bar;
    bar.in.target = Line(CPoint(90, 200), CPoint(90, 600));
    cvector<Pnt2> out;
    out.push_back(Pnt2(-1, -1));
    struct Case {
        const char* name;
        void (*change)(axisdeform::AxisStrokes&);
    } cases[] = {
        {"axis of one point", [](axisdeform::AxisStrokes& in) {
             in.axis = Stroke({{150, 200}});
             in.axisHits.clear();
             in.axisHits.push_back(true);
         }},
        {"target of one point", [](axisdeform::AxisStrokes& in) { in.target = Stroke({{150, 200}}); }},
        {"axis entering and staying", [](axisdeform::AxisStrokes& in) {
             for (int i = 0; i < int(in.axis.size()); ++i)
                 in.axisHits[i] = in.axis[i].x >= 100;
         }},
        {"axis never over the part", [](axisdeform::AxisStrokes& in) {
             for (int i = 0; i < int(in.axisHits.size()); ++i)
                 in.axisHits[i] = false;
         }},
        {"starting over the part without a mesh to cut", [](axisdeform::AxisStrokes& in) {
             for (int i = 0; i < int(in.axis.size()); ++i)
                 in.axisHits[i] = in.axis[i].x <= 300;
         }},
    };
    for (const Case& c : cases) {
        Bar b;
        b.in.target = bar.in.target;
        c.change(b.in);
        EXPECT_FALSE(axisdeform::MapByStrokes(b.in, out)) << c.name;
        EXPECT_EQ(out.size(), 1u) << c.name;
    }
}

TEST(AxisStrokes, AStrokeStartingOverThePartKeepsThePieceBehindItsStart)
{
    // The axis starts over the bar at x = 165 and leaves it on the right; the
    // target turns straight down from there. The bar from its left end (the
    // silhouette behind the start) to the start keeps its place; beyond the
    // start it stands upright.
    Tube bar;
    bar.in.axis = Line(CPoint(165, 205), CPoint(365, 205));
    for (int i = 0; i < int(bar.in.axis.size()); ++i)
        bar.in.axisHits.push_back(Bar::Over(bar.in.axis[i]));
    bar.in.target = Line(CPoint(165, 205), CPoint(165, 605));
    cvector<Pnt2> out;
    ASSERT_TRUE(axisdeform::MapByStrokes(bar.in, out));
    ASSERT_EQ(out.size(), bar.in.verts.size());
    int kept = 0, turned = 0;
    for (int i = 0; i < int(out.size()); ++i) {
        const Pnt2 v = bar.in.verts[i];
        // The far end of the kept piece, and the turned piece near the axis (the
        // slabs of the bend stretch the sides of the bar near the turn).
        if (v.x <= 105) {
            EXPECT_NEAR(out[i].x, v.x, 1.5) << v.x << "," << v.y;
            EXPECT_NEAR(out[i].y, v.y, 1.5) << v.x << "," << v.y;
            ++kept;
        } else if (v.x >= 230 && v.x <= 290 && std::abs(v.y - 205) <= 3) {
            const double along = v.x - 165, across = v.y - 205;
            EXPECT_NEAR(out[i].y, 205 + along, 1.5) << v.x << "," << v.y;
            EXPECT_NEAR(out[i].x, 165 - across, 1.5) << v.x << "," << v.y;
            ++turned;
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(turned, 0);
}
