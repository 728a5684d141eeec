/*
 * Tests the construction of a triangle's third corner, then the sorting, searching and
 * intersecting of lists. The corner functions write two mirrored solutions into P1 and P2, which
 * the tests reuse from call to call. The list tests fix which match is found, the order of results
 * and how duplicates count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kernel/geometry/index_lists.h"
#include "kernel/geometry/triangle_corner.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt3;
using geotest::Near;
using geotest::Vec;

TEST(TriangleCorner, ThirdPointOfATriangle)
{
    Pnt3 P1, P2;
    // The first length is measured from A, the second from B. Here the foot of the height is at x
    // = (4 + 4 - 4) / 4 = 1 and the height is sqrt(4 - 1).
    GetThirdPoint(Pnt3(0, 0, 0), Pnt3(2, 0, 0), 2, 2, P1, P2);
    EXPECT_TRUE(Near(P1, Pnt3(1, std::sqrt(3.0), 0)));
    EXPECT_TRUE(Near(P2, Pnt3(1, -std::sqrt(3.0), 0)));

    // A equal to B: the right angle, and a zero direction.
    GetThirdPoint(Pnt3(1, 1, 1), Pnt3(1, 1, 1), 3, 4, P1, P2);
    EXPECT_TRUE(Near(P1, Pnt3(1, 1, 1)));
    EXPECT_TRUE(Near(P2, Pnt3(1, 1, 1)));

    // Lengths that form no triangle: the nearest flat triangle, never NaN.
    GetThirdPoint(Pnt3(0, 0, 0), Pnt3(2, 0, 0), 5, 1, P1, P2); // too long: straight on
    // The cosine at A would be (25 + 4 - 1) / 20 = 1.4; held at 1, it puts the point 5 along AB.
    EXPECT_TRUE(Near(P1, Pnt3(5, 0, 0)));
    EXPECT_TRUE(Near(P2, Pnt3(5, 0, 0)));
    GetThirdPoint(Pnt3(0, 0, 0), Pnt3(2, 0, 0), 1, 5, P1, P2); // the far side: back
    EXPECT_TRUE(Near(P1, Pnt3(-1, 0, 0)));
    EXPECT_TRUE(geotest::Finite(P2));
}

TEST(TriangleCorner, ByAngleKeepsZ)
{
    Pnt3 P1, P2;
    GetThirdPointByAngle(Pnt3(0, 0, 1), Pnt3(3, 0, 5), 5, geotest::kPi / 2, P1, P2);
    // unit(B - A)·5 = (3, 0, 4), turned about z by ±90 degrees.
    EXPECT_TRUE(Near(P1, Pnt3(0, 3, 5)));
    // A is added after the turn, so z is 1 + 4 = 5 for both points.
    EXPECT_TRUE(Near(P2, Pnt3(0, -3, 5)));
}

namespace {

struct Crossing {
    // Must stay the first member: the comparator is also called on bare doubles, so it can count
    // only on a leading double.
    double length;
    int tag;
};

} // namespace

TEST(IndexLists, SortsCrossingRecordsAscending)
{
    Crossing c[] = {{3.0, 0}, {1.0, 1}, {2.0, 2}, {-1.5, 3}};
    std::qsort(c, 4, sizeof(Crossing), InterPointLengthCompare);
    EXPECT_EQ(c[0].tag, 3);
    EXPECT_EQ(c[1].tag, 1);
    EXPECT_EQ(c[2].tag, 2);
    EXPECT_EQ(c[3].tag, 0);
    const double a = 1, b = 1;
    EXPECT_EQ(InterPointLengthCompare(&a, &b), 0);
}

TEST(IndexLists, Searches)
{
    const cvector<int> list = Vec<int>({4, 7, 9, 7});
    EXPECT_TRUE(IsInTheVarray(9, list));
    EXPECT_FALSE(IsInTheVarray(5, list));
    EXPECT_FALSE(IsInTheVarray(5, cvector<int>()));
    // 7 stands at 1 and 3; the first position is returned.
    EXPECT_EQ(GetInTheVarrayIndex(7, list), 1);
    EXPECT_EQ(GetInTheVarrayIndex(5, list), -1);
    EXPECT_EQ(GetInTheVarrayIndex(4, cvector<int>()), -1);

    cvector<Pnt3> pts = geotest::Pts({Pnt3(1, 2, 3), Pnt3(4, 5, 6)});
    EXPECT_TRUE(IsInTheVarray(Pnt3(1, 2, 3 + 1e-7), pts));
    EXPECT_FALSE(IsInTheVarray(Pnt3(1, 2, 3 + 1e-5), pts));
}

TEST(IndexLists, IntersectionMultipliesDuplicates)
{
    // Each equal pair adds an element, so two 2s against two 2s give four. The order follows the
    // first list.
    struct Case {
        cvector<int> a, b, expect;
    } cases[] = {
        {Vec<int>({1, 2, 2}), Vec<int>({2, 2}), Vec<int>({2, 2, 2, 2})},
        {Vec<int>({3, 1, 2}), Vec<int>({2, 3}), Vec<int>({3, 2})},
        {Vec<int>({1}), Vec<int>({2}), cvector<int>()},
        {cvector<int>(), Vec<int>({2}), cvector<int>()},
    };
    for (Case& c : cases) {
        const cvector<int> r = GetArrayIntersection(c.a, c.b);
        ASSERT_EQ(r.size(), c.expect.size());
        for (int i = 0; i < int(r.size()); ++i)
            EXPECT_EQ(r[i], c.expect[i]);
    }
}
