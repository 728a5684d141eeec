#include <gtest/gtest.h>

#include <functional>

#include "kernel/curves/line_segment.h"
#include "tests/kernel/curves/line_set_fixtures.h"

using namespace setfix;

// A line the set already holds is refused with the duplicate flag, however it is
// made again; the refused line still used its id. A cut without a start face is
// refused without using one.
TEST(LineSetCreate, DuplicatesAreRefused)
{
    TMeshBase m = Grid();
    const Pnt3 a = P(4.21, 7.33), b = P(15.62, 11.08);
    struct Case {
        const char* name;
        std::function<bool(CLineSegment&, bool&)> make;
    };
    const Case cases[] = {
        {"same cut", [&](CLineSegment& s, bool& d) { return Cut(s, m, a, b, 0, 3, &d); }},
        {"cut the other way", [&](CLineSegment& s, bool& d) { return Cut(s, m, b, a, 0, 3, &d); }},
        {"same stroke", [&](CLineSegment& s, bool& d) { return Stroke(s, m, a, b, 3, &d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLineSegment set;
        bool dup = true;
        ASSERT_TRUE(Cut(set, m, a, b, 0, 3, &dup));
        EXPECT_FALSE(dup);
        EXPECT_FALSE(c.make(set, dup));
        EXPECT_TRUE(dup);
        EXPECT_EQ(set.GetCLineSize(), 1);
        ASSERT_TRUE(Cut(set, m, a, P(15.62, 20.3), 0, 3, &dup));
        EXPECT_FALSE(dup);
        EXPECT_EQ(set.GetCLine(1).id, set.GetCLine(0).id + 2);
        // The same course in another layer is another line.
        EXPECT_TRUE(Cut(set, m, a, b, 0, 4, &dup));
    }

    CLineSegment set;
    bool dup = true;
    EXPECT_FALSE(set.CreateCLine(&m, unsigned(-1), a, unsigned(FaceAt(b)), b, Plane(a, b), 0, 3, dup));
    EXPECT_FALSE(dup);
    EXPECT_EQ(set.GetMaxId(), 0);
}

// A chain of points on mesh edges becomes one cutting line, or, with many edges,
// halves of it that meet end to end; every piece carries the normal given and an
// id of its own.
TEST(LineSetCreate, FromPointsOnEdges)
{
    TMeshBase m = Grid();
    struct Case {
        const char* name;
        double x1; // end of the row the chain is taken from
        int count; // points in the chain
        unsigned lines;
    };
    const Case cases[] = {{"5 points", 4.2, 5, 1}, {"30 points", 16.6, 30, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DLine row;
        const Pnt3 a = P(2.5, 8.37), b = P(c.x1, 8.37);
        ASSERT_TRUE(row.Create2(&m, unsigned(FaceAt(a)), a, unsigned(FaceAt(b)), b, Plane(a, b), 0, 3));
        cvector<Pnt3> points;
        cvector<int> edges;
        points.push_back(row.cpt[0]);
        edges.push_back(-1);
        for (int k = 0; k < row.GetiptCount(); ++k) {
            points.push_back(row.ipt[k]);
            edges.push_back(row.edges[k]);
        }
        points.push_back(row.cpt[1]);
        edges.push_back(-1);
        ASSERT_EQ(int(points.size()), c.count);

        CLineSegment set;
        set.SetMaxId(10);
        const Pnt3 normal(0.3, 0.4, 0.5);
        ASSERT_TRUE(set.CreateCLineFromPoints(m, points, edges, row.cf[0], row.cf[1], normal, 6));
        ASSERT_EQ(unsigned(set.GetCLineSize()), c.lines);
        int total = 0;
        for (int i = 0; i < set.GetCLineSize(); ++i) {
            const C3DLine& l = set.GetCLine(unsigned(i));
            surffix::ExpectConsistent(m, l);
            EXPECT_EQ(l.type, 0);
            EXPECT_EQ(l.layerid, 6);
            EXPECT_EQ(l.GetNorm().x, normal.x);
            EXPECT_EQ(l.GetNorm().z, normal.z);
            EXPECT_GT(l.id, 10);
            EXPECT_LT(l.GetedgesCount(), 28);
            EXPECT_EQ(l.GetinterpCount(), 0);
            if (i > 0)
                ExpectAt(l.cpt[0], set.GetCLine(unsigned(i - 1)).cpt[1], 0.0);
            total += l.GetedgesCount();
        }
        EXPECT_EQ(total, c.count - 2);
        ExpectAt(set.GetCLine(0).cpt[0], row.cpt[0], 0.0);
        if (c.lines == 1) {
            EXPECT_EQ(set.GetCLine(0).id, 11);
        }
    }
    CLineSegment set;
    cvector<Pnt3> one;
    one.push_back(P(1.5, 1.2));
    EXPECT_FALSE(set.CreateCLineFromPoints(m, one, cvector<int>(1, -1), 0, 0, Pnt3(0, 0, 1), 3));
    EXPECT_EQ(set.GetCLineSize(), 0);
}

// A straight stroke seen at a slant tries planes tilted about its chord and keeps
// the one crossing the fewest edges: on the flat grid that is the untilted plane,
// which reaches the end. The line keeps the normal it was given.
TEST(LineSetCreate, StraightStrokeKeepsTheUntiltedNormal)
{
    TMeshBase m = Grid();
    CLineSegment set;
    const Pnt3 a = P(6.31, 5.77), b = P(14.52, 12.13);
    const Pnt3 normal = (Plane(a, b) + Pnt3(0, 0, 0.4)).Normalize();
    int endFace = FaceAt(b);
    Pnt3 end = b;
    bool dup = true;
    ASSERT_TRUE(set.CreateStraightLine(Pnt3(0.2, 0.1, 1).Normalize(), &m, FaceAt(a), a, endFace, end, b, normal, 0,
        3, dup));
    EXPECT_FALSE(dup);
    ASSERT_EQ(set.GetCLineSize(), 1);
    const C3DLine& l = set.GetCLine(0);
    surffix::ExpectConsistent(m, l);
    EXPECT_EQ(endFace, FaceAt(b));
    ExpectAt(end, b, 1e-9);
    ExpectAt(l.cpt[1], b, 1e-9);
    EXPECT_NEAR(l.GetLength(), (b - a).Magnitude(), 1e-9);
    EXPECT_EQ(l.GetNorm().x, normal.x);
    EXPECT_EQ(l.GetNorm().y, normal.y);
    EXPECT_EQ(l.GetNorm().z, normal.z);
    EXPECT_EQ(l.id, 1);

    EXPECT_FALSE(set.CreateStraightLine(Pnt3(0, 0, 1), &m, -1, a, endFace, end, b, normal, 0, 3, dup));
    EXPECT_FALSE(dup);
}

// A stroke crossing two lines inside one face takes both crossings in the order
// the set lists those lines; a plane cut orders them along itself.
TEST(LineSetCreate, StrokeCrossingsInOneFaceFollowTheSet)
{
    TMeshBase m = Grid();
    const int f = Lower(10, 10);
    const Pnt3 a = P(10.9, 10.05), b = P(10.9, 18.5);
    for (bool stroke : {true, false}) {
        SCOPED_TRACE(stroke ? "stroke" : "plane cut");
        CLineSegment set;
        set.AddCLine(InFace(f, P(10.8, 10.7), P(10.95, 10.7), 7)); // farther from a
        set.AddCLine(InFace(f, P(10.8, 10.3), P(10.95, 10.3), 8));
        set.SetMaxId(8);
        ASSERT_TRUE(stroke ? Stroke(set, m, a, b) : Cut(set, m, a, b));
        const C3DLine& l = set.GetCLine(2);
        ASSERT_EQ(l.GetinterpCount(), 2);
        EXPECT_EQ(l.interclineid[0], stroke ? 7 : 8);
        EXPECT_EQ(l.interclineid[1], stroke ? 8 : 7);
        ExpectAt(l.interp[stroke ? 0 : 1], P(10.9, 10.7), 1e-9);
        EXPECT_EQ(l.interpinfid[0], f);
        // Both crossed lines hold the mirror.
        for (unsigned k = 0; k < 2; ++k) {
            ASSERT_EQ(set.GetCLine(k).GetinterpCount(), 1);
            EXPECT_EQ(set.GetCLine(k).interclineid[0], 9);
        }
    }
}
