#include "app/tools/sketch/sketch_edit_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/spline.h"

using gomb::Pnt3;
using namespace sketchedit;

namespace {

// A closed sketch of n points mirror-symmetric about the plane x = 0: points 0
// and n/2 on it, point i (0 < i < n/2) on the right at positive x.
gomb::CSpline SymmetricSketch(int n)
{
    gomb::CSpline s;
    s.ChangeMode(4);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        s.AddCtrlPoint(Pnt3(std::sin(a) * (1 + 0.1 * (i % 3 == 0 ? 0 : 1)), std::cos(a), 0));
    }
    // Make the left half the exact mirror of the right.
    for (int i = 1; i < n / 2; ++i)
        s.SetCtrlPoint(n - i, Pnt3(-s.p(i).x, s.p(i).y, s.p(i).z));
    s.SetCtrlPoint(0, Pnt3(0, s.p(0).y, 0));
    s.SetCtrlPoint(n / 2, Pnt3(0, s.p(n / 2).y, 0));
    return s;
}

bool IsMirrored(const gomb::CSpline& s)
{
    const int n = s.size();
    if (n % 2 != 0 || std::fabs(s.p(0).x) > 1e-12 || std::fabs(s.p(n / 2).x) > 1e-12)
        return false;
    for (int i = 1; i < n / 2; ++i) {
        const Pnt3 m(-s.p(n - i).x, s.p(n - i).y, s.p(n - i).z);
        if ((m - s.p(i)).Magnitude() > 1e-12)
            return false;
    }
    return true;
}

Pnt3 Mirror(const Pnt3& p)
{
    return Pnt3(-p.x, p.y, p.z);
}

} // namespace

// A point inserted on any segment of a symmetric sketch, with its mirror put
// where the rule says, leaves a symmetric sketch with both at their places.
TEST(SketchEditRules, MirrorInsertionKeepsEverySketchSymmetric)
{
    for (int n : {4, 6, 8, 12}) {
        for (int e = 0; e < n; ++e) {
            SCOPED_TRACE(testing::Message() << "n " << n << " segment " << e);
            gomb::CSpline s = SymmetricSketch(n);
            const Pnt3 a = s.p(e), b = s.p((e + 1) % n);
            const Pnt3 x = a + (b - a) * 0.3;
            s.InsertCtrlPoint(e, x);
            s.InsertCtrlPoint(MirrorInsertAfter(n, e), Mirror(x));
            ASSERT_EQ(s.size(), n + 2);
            EXPECT_TRUE(IsMirrored(s));
            // The new point follows point e; on the right half its mirror lands
            // at index n - e + 1.
            if (e < n / 2) {
                EXPECT_EQ((s.p(e + 1) - x).Magnitude(), 0);
                EXPECT_EQ((s.p(n - e + 1) - Mirror(x)).Magnitude(), 0);
            }
        }
    }
}

TEST(SketchEditRules, DeletionsKeepTheMirrorAndTheMinimum)
{
    // Every point off the plane of a symmetric sketch goes with its mirror.
    for (int n : {6, 8, 10}) {
        for (int c = 0; c < n; ++c) {
            SCOPED_TRACE(testing::Message() << "n " << n << " point " << c);
            gomb::CSpline s = SymmetricSketch(n);
            gomb::cvector<int> order;
            ASSERT_TRUE(PointsToDelete(n, true, true, c, order));
            for (int i = 0; i < int(order.size()); ++i)
                s.DelCtrlPoint(order[i]);
            const bool onPlane = c == 0 || c == n / 2;
            EXPECT_EQ(s.size(), onPlane ? n : n - 2);
            EXPECT_TRUE(IsMirrored(s));
        }
    }

    struct Case {
        const char* what;
        int n;
        bool closed, symmetric;
        int c;
        bool allowed;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"closed, 4 points", 4, true, false, 2, true, {2}},
        {"closed, 3 points", 3, true, false, 1, false, {}},
        {"open, 3 points", 3, false, false, 0, true, {0}},
        {"open, 2 points", 2, false, false, 1, false, {}},
        {"symmetric of 4 would keep 2", 4, true, true, 1, false, {}},
        {"symmetric of 6 keeps 4", 6, true, true, 4, true, {4, 2}},
        {"symmetric right half, renumbered mirror", 6, true, true, 1, true, {1, 4}},
        {"plane point of a small symmetric sketch", 4, true, true, 2, true, {}},
        {"outside the sketch", 5, true, false, 5, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        gomb::cvector<int> order;
        EXPECT_EQ(PointsToDelete(k.n, k.closed, k.symmetric, k.c, order), k.allowed);
        ASSERT_EQ(order.size(), k.order.size());
        for (int i = 0; i < int(order.size()); ++i)
            EXPECT_EQ(order[i], k.order[i]);
    }
}

TEST(SketchEditRules, ClicksSelectTheRightHalfPartner)
{
    struct Case {
        int n;
        bool symmetric;
        int c, selected;
    };
    const Case cases[] = {
        {8, true, 5, 3}, {8, true, 7, 1}, {8, true, 4, 4}, {8, true, 0, 0}, {8, true, 2, 2}, {8, false, 5, 5},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SelectedIndex(k.n, k.symmetric, k.c), k.selected) << k.n << " " << k.c;
}

TEST(SketchEditRules, ScaleStepFollowsTheLargerMoveAndIsClamped)
{
    struct Case {
        int dx, dy;
        double f;
    };
    const Case cases[] = {
        {10, 0, 1.1},    // right
        {0, -10, 0.9},   // up
        {3, -7, 0.93},   // the larger component
        {-5, 5, 0.95},   // a tie takes dx
        {-60, 2, 0.5},   // would shrink to 0.4
        {-150, 0, 0.5},  // would turn the sketch inside out
        {0, 400, 2.0},   // would grow fivefold
    };
    for (const Case& k : cases)
        EXPECT_NEAR(ScaleStep(k.dx, k.dy), k.f, 1e-12) << k.dx << ", " << k.dy;
}
