#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/line_segment.h"
#include "kernel/geometry/angles_distances.h"
#include "tests/kernel/curves/line_set_fixtures.h"

using namespace setfix;

// The line under a point: measured across to a piece whose foot falls inside it,
// strictly closer than the tolerance, the earlier of equally near lines.
TEST(LineSetHits, LineUnderAPoint)
{
    CLineSegment set;
    set.AddCLine(InFace(0, P(0, 0), P(10, 0), 1));
    C3DLine bent = InFace(0, P(0, 20), P(10, 20), 2);
    bent.edges.push_back(0);
    bent.ipt.push_back(P(5, 21));
    set.AddCLine(bent);
    set.AddCLine(InFace(0, P(0, 0), P(10, 0), 3)); // the same course as line 0
    struct Case {
        const char* name;
        Pnt3 point;
        double tolerance;
        int line;
    };
    const Case cases[] = {
        {"on the line", P(4, 0), 1e-12, 0},
        {"beside it", P(4, 0.5), 0.6, 0},
        {"past the end", P(10.5, 0.001), 5, -1},
        {"on the second piece", P(7.5, 20.5), 1e-9, 1},
        {"nearer the upper line", P(5, 15), 100, 1},
        {"nothing near", P(5, 10), 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.IsInOneCline(c.point, c.tolerance), c.line);
    }
    // A tolerance equal to the distance is not enough; the next larger one is.
    const double d = GetDistanceFromPtToLine(P(4, 0.5), P(0, 0), P(10, 0));
    EXPECT_EQ(set.IsInOneCline(P(4, 0.5), d), -1);
    EXPECT_EQ(set.IsInOneCline(P(4, 0.5), std::nextafter(d, 1.0)), 0);
}

// The line end under a point: start before end, lines in order, strictly closer
// than the tolerance; each answer is a value of its own.
TEST(LineSetHits, LineEndUnderAPoint)
{
    CLineSegment set;
    set.AddCLine(InFace(0, P(0, 0), P(10, 0), 1));
    set.AddCLine(InFace(0, P(10.0003, 0), P(10, 8), 2));
    const Pnt3 at = P(10.0001, 0);
    std::optional<Pnt3> first = set.IsInOneCtrlPt(at, 0.001);
    ASSERT_TRUE(first.has_value());
    ExpectAt(*first, P(10, 0), 0.0);
    cvector<int> skip(1, 0);
    std::optional<Pnt3> later = set.IsInOneCtrlPt(at, 0.001, skip);
    ASSERT_TRUE(later.has_value());
    ExpectAt(*later, P(10.0003, 0), 0.0);
    ExpectAt(*first, P(10, 0), 0.0);
    EXPECT_FALSE(set.IsInOneCtrlPt(P(0.5, 0), 0.5).has_value());
    EXPECT_FALSE(set.IsInOneCtrlPt(P(10, 8.1), 0.05).has_value());
    EXPECT_FALSE(set.IsInOneCtrlPt(P(10, 8.01), 0.05, cvector<int>(1, 1)).has_value());
    EXPECT_TRUE(set.IsInOneCtrlPt(P(10, 8.01), 0.05, cvector<int>(1, 0)).has_value());
}

// The first line a stroke meets in a face: the nearest crossing to the stroke's
// start, lines in `skip` left out; a boundary line only counts in a face on the
// border of the mesh; other layers are not seen.
TEST(LineSetHits, FirstCrossingInAFace)
{
    TMeshBase m = Grid();
    const int inner = Lower(20, 20), border = Upper(0, 20);
    ASSERT_FALSE(m.GetF(inner).IsBoundary());
    ASSERT_TRUE(m.GetF(border).IsBoundary());
    CLineSegment set;
    set.AddCLine(InFace(inner, P(20.5, 20.2), P(20.95, 20.2), 11));
    set.AddCLine(InFace(inner, P(20.5, 20.4), P(20.95, 20.4), 12));
    set.AddCLine(InFace(inner, P(20.5, 20.3), P(20.95, 20.3), 13, 5)); // another layer
    set.AddCLine(InFace(inner, P(20.5, 20.1), P(20.95, 20.1), 14, 3, 2)); // boundary line
    set.AddCLine(InFace(border, P(0.1, 20.5), P(0.3, 20.5), 15, 3, 2));

    const Pnt3 a = P(20.9, 20.15), b = P(20.9, 20.85);
    Pnt3 hit;
    int id = -1;
    ASSERT_TRUE(set.ComputeGeneralFace(&m, inner, a, b, hit, id, 3));
    EXPECT_EQ(id, 11);
    ExpectAt(hit, P(20.9, 20.2), 1e-9);
    ASSERT_TRUE(set.ComputeFirstFace(&m, inner, a, b, hit, id, cvector<int>(1, 0), 3));
    EXPECT_EQ(id, 12);
    ExpectAt(hit, P(20.9, 20.4), 1e-9);
    ASSERT_TRUE(set.ComputeGeneralFace(&m, inner, P(20.9, 20.25), b, hit, id, 5));
    EXPECT_EQ(id, 13);

    // From below the boundary line: it is crossed first, but not in an inner face.
    id = -1;
    EXPECT_FALSE(set.ComputeGeneralFace(&m, inner, P(20.9, 20.05), b, hit, id, 3));
    EXPECT_EQ(id, 14);
    EXPECT_TRUE(set.ComputeGeneralFace(&m, border, P(0.2, 20.3), P(0.2, 20.9), hit, id, 3));
    EXPECT_EQ(id, 15);

    // Nothing crossed: false with hit and id untouched.
    id = -9;
    hit = P(1, 2);
    EXPECT_FALSE(set.ComputeGeneralFace(&m, inner, P(20.9, 20.5), b, hit, id, 3));
    EXPECT_EQ(id, -9);
    ExpectAt(hit, P(1, 2), 0.0);
    EXPECT_FALSE(set.ComputeGeneralFace(&m, Lower(3, 3), a, b, hit, id, 3));
}

// Filtering at a picked point: the lines the stroke crosses right at the pick
// (1e-4) name the nearest one; the lines met between the stroke's start and the
// pick are listed too. A pick 0.001 off every crossing finds nothing.
TEST(LineSetHits, FilterAtAPickedPoint)
{
    TMeshBase m = Grid();
    const int f = Lower(20, 20);
    CLineSegment set;
    set.AddCLine(InFace(f, P(20.5, 20.2), P(20.95, 20.2), 11));
    set.AddCLine(InFace(f, P(20.5, 20.4), P(20.95, 20.4), 12));
    set.AddCLine(InFace(f, P(20.5, 20.6), P(20.95, 20.6), 13));
    const Pnt3 a = P(20.9, 20.1), b = P(20.9, 20.85);

    int id = -1;
    cvector<int> lines;
    ASSERT_TRUE(set.FilterFirstFace(&m, f, P(20.9, 20.4 + 0.00005), a, b, id, lines, 3));
    EXPECT_EQ(id, 12);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], 1);
    EXPECT_EQ(lines[1], 0);

    id = -7;
    lines.clear();
    EXPECT_FALSE(set.FilterFirstFace(&m, f, P(20.9, 20.4 + 0.001), a, b, id, lines, 3));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(lines.size(), 0u);
    EXPECT_FALSE(set.FilterFirstFace(&m, f, P(20.9, 20.4), a, b, id, lines, 4));
}
