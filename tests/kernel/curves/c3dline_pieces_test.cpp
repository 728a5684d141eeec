/*
 * Checks a surface line as a chain of straight pieces, one per face, divided where the line
 * crosses mesh edges. A shared fixture of four unit pieces along x is listed, cut at the front,
 * back or middle, joined to a second line and measured against points, so expected results can be
 * read off as x values and face numbers. No mesh is built, since face and edge numbers are plain
 * labels here. A last table covers the static clamp of two heights against a limit.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "kernel/curves/c3dline.h"
#include "tests/kernel/curves/surface_fixtures.h"

using gomb::_LineSegment;
using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;

namespace {

// From (0,0,0) along x, crossing at x = 1, 2, 3 (edges 20, 21, 22), ending at 4:
// pieces in faces 1, 2, 3, 4.
C3DLine Straight()
{
    C3DLine l;
    // The piece faces are split over two fields: the first and last are cf[0] and cf[1], the ones
    // between are in ifs. Three crossings therefore need two ifs entries, 2 and 3, giving faces 1,
    // 2, 3, 4.
    l.Setcpt(Pnt3(0, 0, 0), 0);
    l.Setcf(1, 0);
    for (int i = 1; i <= 3; ++i) {
        l.Setipt(Pnt3(i, 0, 0));
        l.Setedges(19 + i);
        if (i < 3)
            l.Setifs(1 + i);
    }
    l.Setcpt(Pnt3(4, 0, 0), 1);
    l.Setcf(4, 1);
    return l;
}

void ExpectPieces(const cvector<_LineSegment>& list, std::initializer_list<double> starts,
    std::initializer_list<double> ends, std::initializer_list<int> faces)
{
    // A size mismatch leaves this helper at once, before list is indexed beside the iterators, but
    // the calling test runs on. Only starts is measured, so ends and faces must be given the same
    // length.
    ASSERT_EQ(list.size(), starts.size());
    unsigned i = 0;
    auto s = starts.begin();
    auto e = ends.begin();
    auto f = faces.begin();
    for (; i < list.size(); ++i, ++s, ++e, ++f) {
        EXPECT_DOUBLE_EQ(list[i].start.x, *s) << i;
        EXPECT_DOUBLE_EQ(list[i].end.x, *e) << i;
        EXPECT_EQ(list[i].face, *f) << i;
        EXPECT_EQ(list[i].tag, 0);
    }
}

} // namespace

TEST(SurfaceLinePieces, ListingAndCuttingOut)
{
    const C3DLine l = Straight();
    cvector<_LineSegment> list;
    ASSERT_TRUE(l.GetSegmentsOfCline(list));
    ExpectPieces(list, {0, 1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4});

    list.clear();
    ASSERT_TRUE(l.GetFrontPartOfCLine(Pnt3(2.5, 0, 0), 3, list));
    ExpectPieces(list, {0, 1, 2}, {1, 2, 2.5}, {1, 2, 3});
    list.clear();
    // Face 9 is on no piece: the front cut refuses it, while the back cut below succeeds with four
    // pieces.
    EXPECT_FALSE(l.GetFrontPartOfCLine(Pnt3(2.5, 0, 0), 9, list));

    list.clear();
    ASSERT_TRUE(l.GetBackPartOfCLine(Pnt3(1.5, 0, 0), 2, list));
    ExpectPieces(list, {1.5, 2, 3}, {2, 3, 4}, {2, 3, 4});
    list.clear();
    ASSERT_TRUE(l.GetBackPartOfCLine(Pnt3(1.5, 0, 0), 9, list));
    EXPECT_EQ(list.size(), 4u);

    // The middle part comes out in line order whichever point is given first.
    for (bool reversed : {false, true}) {
        list.clear();
        if (reversed)
            ASSERT_TRUE(l.GetMiddlePartOfCLine(Pnt3(3.5, 0, 0), Pnt3(0.5, 0, 0), 4, 1, list));
        else
            ASSERT_TRUE(l.GetMiddlePartOfCLine(Pnt3(0.5, 0, 0), Pnt3(3.5, 0, 0), 1, 4, list));
        ExpectPieces(list, {0.5, 1, 2, 3}, {1, 2, 3, 3.5}, {1, 2, 3, 4});
    }
    list.clear();
    // Both points lie in the piece of face 3, so a single shortened piece is expected.
    ASSERT_TRUE(l.GetMiddlePartOfCLine(Pnt3(2.2, 0, 0), Pnt3(2.7, 0, 0), 3, 3, list));
    ExpectPieces(list, {2.2}, {2.7}, {3});
}

TEST(SurfaceLinePieces, Merging)
{
    // The next line starts where this one ends and crosses edge 22 back first.
    auto next = [] {
        C3DLine o;
        o.Setcpt(Pnt3(4, 0, 0), 0);
        o.Setcf(4, 0);
        o.Setipt(Pnt3(3, 0.1, 0));
        o.Setedges(22);
        o.Setifs(3);
        o.Setipt(Pnt3(3.5, 1, 0));
        o.Setedges(30);
        o.Setcpt(Pnt3(3.6, 2, 0), 1);
        o.Setcf(7, 1);
        return o;
    };
    {
        C3DLine l = Straight();
        C3DLine o = next();
        // Edges 20, 21, 22 meet 22, 30 at the join. Both 22 entries drop out, leaving 20, 21, 30
        // and the faces 1, 2, 3, 7.
        ASSERT_TRUE(l.MergeSimpleClines(o, true, 1));
        EXPECT_EQ(l.GetiptCount(), 3);
        EXPECT_EQ(l.GetifsCount(), 2);
        EXPECT_EQ(l.edges[2], 30); // the double crossing of edge 22 is gone
        EXPECT_EQ(l.ifs[1], 3);
        EXPECT_EQ(l.cf[1], 7);
        EXPECT_DOUBLE_EQ(l.cpt[1].y, 2.0);
    }
    {
        // Touching with its own end: refused when only appending, taken otherwise.
        C3DLine l = Straight();
        C3DLine o = next();
        // Only the ends and their faces trade places; the crossings keep their order. The shared
        // point (4, 0, 0) is now o's end, and the merged line must finish at o's start, in face 7.
        std::swap(o.cpt[0], o.cpt[1]);
        std::swap(o.cf[0], o.cf[1]);
        const C3DLine before = l;
        EXPECT_FALSE(l.MergeSimpleClines(o, true, 1));
        EXPECT_EQ(l.GetiptCount(), before.GetiptCount());
        EXPECT_FALSE(l.MergeSimpleClines(o, false, 0)); // mode 0 looks only at the start
        EXPECT_TRUE(l.MergeSimpleClines(o, false, -1));
        EXPECT_EQ(l.cf[1], 7);
        EXPECT_DOUBLE_EQ(l.cpt[1].y, 2.0);
    }
    {
        C3DLine l = Straight();
        C3DLine other;
        // A start face of -1 is refused even in mode -1, which accepted the join above.
        other.Setcf(-1, 0);
        other.Setcf(1, 1);
        EXPECT_FALSE(l.MergeSimpleClines(other, false, -1));
        other.Setcf(1, 0);
        EXPECT_FALSE(l.MergeSimpleClines(other, false, 2));
    }
}

TEST(SurfaceLinePieces, Proximity)
{
    const C3DLine l = Straight();
    EXPECT_TRUE(l.IsPtIn(Pnt3(2.5, 0.05, 0), 0.1));
    EXPECT_FALSE(l.IsPtIn(Pnt3(2.5, 0.2, 0), 0.1));
    EXPECT_FALSE(l.IsPtIn(Pnt3(4.5, 0, 0), 0.1)); // beyond cpt[1]
    EXPECT_NEAR(l.GetMinDisFromPoint(Pnt3(2.5, 0.3, 0)), 0.3, 1e-12);
    // Past the end the distance is taken to the end point itself: 5 - 4 = 1.
    EXPECT_NEAR(l.GetMinDisFromPoint(Pnt3(5, 0, 0)), 1.0, 1e-12);

    // Two pieces qualify at 0.7 and 0.3: the nearer one wins.
    C3DLine bent;
    // An L shape: face 1 along y = 0, then face 2 along x = 2. One crossing needs no ifs entry, as
    // cf names both faces.
    bent.Setcpt(Pnt3(0, 0, 0), 0);
    bent.Setcf(1, 0);
    bent.Setipt(Pnt3(2, 0, 0));
    bent.Setedges(5);
    bent.Setcpt(Pnt3(2, 2, 0), 1);
    bent.Setcf(2, 1);
    Pnt3 out(9, 9, 9);
    int face = -9;
    ASSERT_TRUE(bent.GetMappingVertAndFaceIdx(Pnt3(1.7, 0.7, 0), out, face));
    EXPECT_EQ(face, 2);
    EXPECT_DOUBLE_EQ(out.x, 2.0);
    EXPECT_DOUBLE_EQ(out.y, 0.7);
    out = Pnt3(9, 9, 9);
    // The point projects beyond the start of both pieces, so there is no foot to return and out
    // keeps its 9s.
    EXPECT_FALSE(bent.GetMappingVertAndFaceIdx(Pnt3(-1, -1, 0), out, face));
    EXPECT_EQ(out.x, 9.0);
}

TEST(SurfaceLinePieces, HeightClamp)
{
    struct Case {
        int side;
        double ay, by;
        bool kept;
        double ayAfter, byAfter;
    };
    // Side 0 keeps what lies below the limit 1 and side 1 what lies above. Heights 2 and 0 become
    // 1 and 0 for side 0, but 2 and 1 for side 1. A pair wholly on the wrong side, or side 5,
    // answers false with both heights unchanged.
    const Case cases[] = {
        {0, 2, 0, true, 1, 0}, {0, 0, 2, true, 0, 1}, {0, 0.5, 0.2, true, 0.5, 0.2}, {0, 2, 3, false, 2, 3},
        {1, 2, 0, true, 2, 1}, {1, 0, 2, true, 1, 2}, {1, 0.5, 0.2, false, 0.5, 0.2}, {5, 0, 2, false, 0, 2},
    };
    for (const Case& c : cases) {
        Pnt3 a(7, c.ay, 8), b(9, c.by, 6);
        EXPECT_EQ(C3DLine::JudgeALineUpperOrLowerYvalue(a, b, 1.0, c.side), c.kept);
        EXPECT_EQ(a.y, c.ayAfter);
        EXPECT_EQ(b.y, c.byAfter);
        // Only y is clamped; the point is not slid along the segment to the limit.
        EXPECT_EQ(a.x, 7.0);
        EXPECT_EQ(b.z, 6.0);
    }
}
