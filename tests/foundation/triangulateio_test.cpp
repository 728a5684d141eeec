/*
 * Checks the triangulation record and the call that fills it: what an outline yields, what is
 * refused and how records are copied, moved and cleared. The tests build an input record from a
 * list of coordinates, pass it with a switch string to DoTriangulation, and read counts and arrays
 * from the output record. Expected numbers come from plain geometry, so they hold without a stored
 * reference mesh. Refused calls must also leave the output record empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/triangulateio.h"
#include "tests/support/test_support.h"

namespace {

// A closed outline as the shape construction hands it over.
triangulateio Outline(const std::vector<float>& xy)
{
    triangulateio in;
    int n = int(xy.size() / 2);
    in.numberofpoints = n;
    in.pointlist = triangulateio::Alloc<float>(xy.size());
    for (size_t i = 0; i < xy.size(); ++i)
        in.pointlist[i] = xy[i];
    in.numberofsegments = n;
    in.segmentlist = triangulateio::Alloc<int>(2 * size_t(n));
    // Segment i joins point i to the next one, and the modulo closes the ring: with n = 4 the last
    // segment is 3 to 0.
    for (int i = 0; i < n; ++i) {
        in.segmentlist[2 * i] = i;
        in.segmentlist[2 * i + 1] = (i + 1) % n;
    }
    return in;
}

const std::vector<float> kUnitSquare = {0, 0, 1, 0, 1, 1, 0, 1};

// Pointers and counts are checked together, so a record that frees an array but keeps its old
// count fails too.
void ExpectEmpty(const triangulateio& r)
{
    EXPECT_EQ(r.pointlist, nullptr);
    EXPECT_EQ(r.trianglelist, nullptr);
    EXPECT_EQ(r.edgelist, nullptr);
    EXPECT_EQ(r.segmentlist, nullptr);
    EXPECT_EQ(r.numberofpoints, 0);
    EXPECT_EQ(r.numberoftriangles, 0);
    EXPECT_EQ(r.numberofedges, 0);
    EXPECT_EQ(r.numberofsegments, 0);
}

} // namespace

TEST(Triangulateio, FreshAndClearedRecordsAreEmpty)
{
    triangulateio r;
    ExpectEmpty(r);
    r.clear();
    ExpectEmpty(r);
    triangulateio s = Outline(kUnitSquare);
    s.clear();
    ExpectEmpty(s);
}

TEST(Triangulateio, UnitSquareCoarse)
{
    triangulateio in = Outline(kUnitSquare), out;
    // Two triangles share one diagonal, so the edges are the 4 sides plus 1, which makes 5.
    ASSERT_TRUE(DoTriangulation("pYez", &in, &out, nullptr));
    EXPECT_EQ(out.numberofpoints, 4);
    EXPECT_EQ(out.numberoftriangles, 2);
    EXPECT_EQ(out.numberofedges, 5);
    EXPECT_EQ(out.numberofcorners, 3);
    for (int i = 0; i < 3 * out.numberoftriangles; ++i) {
        EXPECT_GE(out.trianglelist[i], 0); // numbered from zero
        EXPECT_LT(out.trianglelist[i], 4);
    }
    // Eight floats are the x and y of four points; exact equality means the input points come back
    // unrounded and in order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out.pointlist[i], kUnitSquare[i]);
}

TEST(Triangulateio, FineTriangulationKeepsInputPointsInFront)
{
    // A resampled square, as the outline preparation gives it.
    std::vector<float> xy;
    // k stops at 9, so each corner appears once, as the first point of its side. Side 1 with k = 3
    // gives (10, 3), and the ring has 40 points.
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k) {
            float t = k / 10.0f;
            float pts[4][2] = {{t, 0}, {1, t}, {1 - t, 1}, {0, 1 - t}};
            xy.push_back(pts[side][0] * 10);
            xy.push_back(pts[side][1] * 10);
        }
    triangulateio in = Outline(xy), out;
    char buf[64];
    // The switches become "pq30a0.50Yesz".
    snprintf(buf, sizeof buf, "pq30a%.2fYesz", 0.5);
    ASSERT_TRUE(DoTriangulation(buf, &in, &out, nullptr));
    EXPECT_GT(out.numberofpoints, in.numberofpoints);
    for (size_t i = 0; i < xy.size(); ++i)
        EXPECT_EQ(out.pointlist[i], xy[i]);
    EXPECT_GT(out.numberoftriangles, 100);
    EXPECT_GT(out.numberofedges, 0);
    EXPECT_EQ(out.numberofsegments, 40); // Y: no boundary points added
}

TEST(Triangulateio, SwitchNumbersReadTheSameInADecimalCommaLocale)
{
    const std::vector<float> square = {0, 0, 10, 0, 10, 10, 0, 10};
    triangulateio in = Outline(square), plain, comma;
    // The reference run must come before the locale object below is constructed, or both runs
    // would read the numbers under the comma locale.
    ASSERT_TRUE(DoTriangulation("pq30a0.5z", &in, &plain, nullptr));
    testsupport::CommaDecimalLocale locale;
    ASSERT_TRUE(locale.ok()) << "de_DE.UTF-8 is missing: scripts/setup generates it";
    // A locale strtod would read "a0.5" as a zero area bound and refuse it, or
    // "q30" differently from the triangulator's own reading.
    ASSERT_TRUE(DoTriangulation("pq30a0.5z", &in, &comma, nullptr));
    EXPECT_EQ(comma.numberoftriangles, plain.numberoftriangles);
    EXPECT_EQ(comma.numberofpoints, plain.numberofpoints);
    // The square has area 100, so triangles of at most 0.5 number at least 200; a bound that was
    // dropped would fall far short.
    EXPECT_GT(comma.numberoftriangles, 200);
}

TEST(Triangulateio, CopiesAreDeepAndMovesTransfer)
{
    triangulateio in = Outline(kUnitSquare), out;
    ASSERT_TRUE(DoTriangulation("pYez", &in, &out));
    triangulateio copy(out);
    ASSERT_NE(copy.trianglelist, out.trianglelist);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(copy.trianglelist[i], out.trianglelist[i]);
    triangulateio assigned;
    assigned = copy;
    copy.clear(); // the assigned record still owns its own arrays
    EXPECT_EQ(assigned.numberofedges, 5);
    // Five edges with two ends each fill indices 0 to 9, so this reads the last entry.
    EXPECT_EQ(assigned.edgelist[9], out.edgelist[9]);
    triangulateio moved(std::move(assigned));
    EXPECT_EQ(assigned.edgelist, nullptr);
    EXPECT_EQ(moved.numberoftriangles, 2);
}

TEST(Triangulateio, RefusedInputsEndInFalse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> xy;
        const char* switches;
    } cases[] = {
        {"two points", {0, 0, 1, 0}, "pYez"},
        {"three equal points", {1, 1, 1, 1, 1, 1}, "pYez"},
        {"two distinct of four", {0, 0, 1, 1, 0, 0, 1, 1}, "pYez"},
        {"non-finite point", {0, 0, 1, 0, nan, 1}, "pYez"},
        {"zero area bound", kUnitSquare, "pq30a0.00Yesz"},
        {"negative area bound", kUnitSquare, "pa-1Yez"},
        {"bare area switch", kUnitSquare, "paYez"},
        {"refinement switch", kUnitSquare, "prez"},
        {"voronoi switch", kUnitSquare, "pvez"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts out filled, so the emptiness check below proves that a refusal clears
        // old contents.
        triangulateio in = Outline(c.xy), out = Outline(kUnitSquare);
        EXPECT_FALSE(DoTriangulation(c.switches, &in, &out, nullptr));
        ExpectEmpty(out);
    }

    triangulateio in = Outline(kUnitSquare), out, vor;
    // Entry 3 is the second end of segment 1, normally point 2; valid points are 0 to 3, so 7 lies
    // above the range and -1 below it.
    in.segmentlist[3] = 7; // a segment to a missing point
    EXPECT_FALSE(DoTriangulation("pYez", &in, &out));
    in.segmentlist[3] = -1;
    EXPECT_FALSE(DoTriangulation("pYez", &in, &out));
    // From here the outline is valid and one argument at a time is wrong; the last call shows that
    // the same records still work after the refusals.
    triangulateio good = Outline(kUnitSquare);
    EXPECT_FALSE(DoTriangulation("pYez", &good, &out, &vor));
    EXPECT_FALSE(DoTriangulation(nullptr, &good, &out));
    EXPECT_FALSE(DoTriangulation("pYez", nullptr, &out));
    EXPECT_TRUE(DoTriangulation("pYez", &good, &out));
}

TEST(Triangulateio, CollinearPointsGiveNoTriangles)
{
    triangulateio in = Outline({0, 0, 1, 0, 2, 0, 3, 0}), out;
    // The result is left unchecked because the test only fixes that no triangles come out, whether
    // or not the call succeeds.
    DoTriangulation("pYez", &in, &out);
    EXPECT_EQ(out.numberoftriangles, 0);
}
