/*
 * Checks how CPolyLine finds the places where a flat polyline crosses itself. IsSelfIntersection
 * gives the yes or no answer and leaves the crossings in interpts and the pieces it split the line
 * into in chains, so both are read only after the call. Random lines are compared with a
 * brute-force count over pairs of segments, and hand-made shapes pin down the edge cases. The
 * brute force relies on IsTwoSegLineIntersection, which therefore has a test of its own.
 */
#include <gtest/gtest.h>

#include <random>

#include "kernel/curves/cpolyline.h"

using gomb::CPolyLine;
using gomb::cvector;
using gomb::Pnt2;

namespace {

cvector<Pnt2> Points(std::initializer_list<Pnt2> l)
{
    cvector<Pnt2> v;
    for (const Pnt2& p : l)
        v.push_back(p);
    return v;
}

// Every pair of segments that are not neighbours along the polyline.
int BruteForceCrossings(const cvector<Pnt2>& p)
{
    // The inner loop starts at i + 2 because neighbours share an end and touching ends count as
    // meeting, so every joint would be counted. The first and last segments of a closed line are
    // still compared.
    int count = 0;
    for (int i = 0; i + 1 < int(p.size()); ++i)
        for (int j = i + 2; j + 1 < int(p.size()); ++j) {
            Pnt2 x;
            if (CPolyLine::IsTwoSegLineIntersection(p[i], p[i + 1], p[j], p[j + 1], x))
                ++count;
        }
    return count;
}

} // namespace

TEST(FlatPolylineSelfCrossing, AgreesWithEveryPairOfSegments)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(0.0, 10.0);
    // Two or three points have no pair of segments that are not neighbours, so the shortest lines
    // cover the case that can never cross.
    std::uniform_int_distribution<int> length(2, 24);
    int crossing = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        cvector<Pnt2> p;
        const int n = length(rng);
        for (int i = 0; i < n; ++i)
            p.push_back(Pnt2(coord(rng), coord(rng)));
        CPolyLine line(p);
        const int expected = BruteForceCrossings(p);
        ASSERT_EQ(line.IsSelfIntersection(), expected > 0) << trial;
        ASSERT_EQ(int(line.interpts.size()), expected) << trial;
        crossing += expected > 0;
        // Every crossing found lies on both of its segments.
        for (unsigned k = 0; k < line.interpts.size(); ++k) {
            const auto& c = line.interpts[k];
            ASSERT_LT(c.seg1, c.seg2);
            Pnt2 x;
            ASSERT_TRUE(CPolyLine::IsTwoSegLineIntersection(p[c.seg1], p[c.seg1 + 1], p[c.seg2], p[c.seg2 + 1], x));
            EXPECT_NEAR(x.x, c.pt.x, 1e-9);
            EXPECT_NEAR(x.y, c.pt.y, 1e-9);
        }
        // A second test gives the same answer and the same crossings.
        const unsigned chains = line.chains.size();
        EXPECT_EQ(line.IsSelfIntersection(), expected > 0);
        EXPECT_EQ(line.chains.size(), chains);
        EXPECT_EQ(int(line.interpts.size()), expected);
    }
    // These bounds make sure the random lines include both answers, so a function that always
    // returned the same one would fail.
    EXPECT_GT(crossing, 500);
    EXPECT_LT(crossing, 2000);
}

TEST(FlatPolylineSelfCrossing, Shapes)
{
    struct Case {
        const char* name;
        cvector<Pnt2> pts;
        bool crosses;
        int chains;
    };
    // The chain counts match a split wherever the line reverses in x, with vertical segments
    // starting no new chain. The S shape runs right, up, left, up, right and gives 3. Closed
    // shapes cross because their first and last segments meet at the start point.
    const Case cases[] = {
        {"monotone", Points({{0, 0}, {1, 2}, {2, 1}, {3, 3}}), false, 1},
        {"S shape", Points({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 2}, {2, 2}}), false, 3},
        {"one loop", Points({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, -1}}), true, 2},
        // The last segment of the first chain against the first segment of the
        // third: not neighbours, so their meeting counts.
        {"far chains meet", Points({{2, 4}, {1, 0}, {4, 4}, {0, 1}}), true, 3},
        {"closed", Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}), true, 2},
        {"closed triangle", Points({{0, 0}, {4, 0}, {2, 3}, {0, 0}}), true, 2},
        {"single point", Points({{1, 1}}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyLine line(c.pts);
        EXPECT_EQ(line.IsSelfIntersection(), c.crosses);
        EXPECT_EQ(int(line.chains.size()), c.chains);
        CPolyLine copy = line;
        EXPECT_EQ(copy.interpts.size(), line.interpts.size());
    }
    // Segment 0 along y = 0 is cut by segment 3, which runs down x = 2 from y = 2 to y = -1, so
    // the only crossing is (2, 0).
    CPolyLine loop(Points({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, -1}}));
    ASSERT_TRUE(loop.IsSelfIntersection());
    ASSERT_EQ(loop.interpts.size(), 1u);
    EXPECT_DOUBLE_EQ(loop.interpts[0].pt.x, 2.0);
    EXPECT_DOUBLE_EQ(loop.interpts[0].pt.y, 0.0);
    EXPECT_EQ(loop.interpts[0].seg1, 0);
    EXPECT_EQ(loop.interpts[0].seg2, 3);
}

TEST(FlatPolylineSelfCrossing, SegmentTest)
{
    struct Case {
        Pnt2 a, b, c, d;
        bool meet;
    };
    // Parallel segments never meet here, even when they overlap on one line. In the last case the
    // extended lines cross at (1, 1), the end of the first segment but outside the second, which
    // starts at x = 2.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true},   // touching ends
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false},  // collinear overlap
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},  // parallel
        {{0, 0}, {1, 1}, {2, 0}, {3, -1}, false}, // apart
    };
    for (const Case& c : cases) {
        Pnt2 x(-7, -7);
        EXPECT_EQ(CPolyLine::IsTwoSegLineIntersection(c.a, c.b, c.c, c.d, x), c.meet);
    }
}
