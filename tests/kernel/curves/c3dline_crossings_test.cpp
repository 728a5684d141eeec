#include <gtest/gtest.h>

#include "kernel/curves/c3dline.h"
#include "tests/kernel/curves/surface_fixtures.h"

using gomb::C3DLine;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace surffix;

namespace {

// A line across the flat grid from face 0 through faces 1 and 2 to face 3.
C3DLine Path()
{
    C3DLine l;
    l.Setcpt(Pnt3(0, 0, 0), 0);
    l.Setcf(10, 0);
    l.Setipt(Pnt3(1, 0, 0));
    l.Setedges(100);
    l.Setifs(11);
    l.Setipt(Pnt3(2, 0, 0));
    l.Setedges(101);
    l.Setifs(12);
    l.Setipt(Pnt3(3, 0, 0));
    l.Setedges(102);
    l.Setcpt(Pnt3(4, 0, 0), 1);
    l.Setcf(13, 1);
    return l;
}

void Cross(C3DLine& l, Pnt3 p, int id, int face)
{
    l.Setinterp(p);
    l.Setinterclineid(id);
    l.Setinterpinfid(face);
}

} // namespace

TEST(SurfaceLineCrossings, FaceRecordsCoverThePath)
{
    C3DLine l = Path();
    gomb::cvector<gomb::_InterInfo> info;
    ASSERT_TRUE(l.GetInterInfo(info));
    ASSERT_EQ(info.size(), 4u);
    const int faces[] = {10, 11, 12, 13};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(info[i].faceid, faces[i]);
        EXPECT_EQ(info[i].clineidx.size(), 0u);
    }
    C3DLine one;
    one.Setcf(5, 0);
    one.Setcf(5, 1);
    ASSERT_TRUE(one.GetInterInfo(info));
    EXPECT_EQ(info.size(), 2u);
}

// Crossings are ordered along the line, those on its own ends or off its path
// dropped; an end-only clean keeps everything else in place.
TEST(SurfaceLineCrossings, CleaningAndOrdering)
{
    C3DLine l = Path();
    Cross(l, Pnt3(3.5, 0, 0), 1, 13);
    Cross(l, Pnt3(0, 0, 0), 2, 10);   // the start itself
    Cross(l, Pnt3(2.5, 0, 0), 3, 12);
    Cross(l, Pnt3(0.75, 0, 0), 4, 10);
    Cross(l, Pnt3(0.25, 0, 0), 5, 10);
    Cross(l, Pnt3(1.5, 0, 0), 6, 99); // off the path
    Cross(l, Pnt3(4, 0, 0), 7, 13);   // the end itself
    Cross(l, Pnt3(0, 0, 0), 8, 11);   // the start point, but recorded in another face

    C3DLine cleaned = l;
    cleaned.DeleteIncorrectInterCLinesInfo();
    const int kept[] = {1, 3, 4, 5, 6, 8};
    ASSERT_EQ(cleaned.GetinterpCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cleaned.Getinterclineid(i), kept[i]);

    l.SortInterPointsInfo();
    const int order[] = {5, 4, 8, 3, 1};
    ASSERT_EQ(l.GetinterpCount(), 5);
    ASSERT_EQ(l.GetinterpinfidCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(l.Getinterclineid(i), order[i]);
    EXPECT_EQ(l.GetCptNeighborInterIdx(0), 0);
    EXPECT_EQ(l.GetCptNeighborInterIdx(1), 4);

    // A line that stays in one face keeps only that face's crossings.
    C3DLine loop;
    loop.Setcpt(Pnt3(0, 0, 0), 0);
    loop.Setcpt(Pnt3(1, 0, 0), 1);
    loop.Setcf(3, 0);
    loop.Setcf(3, 1);
    Cross(loop, Pnt3(0.5, 0, 0), 1, 3);
    Cross(loop, Pnt3(0.5, 1, 0), 2, 4);
    loop.SortInterPointsInfo();
    ASSERT_EQ(loop.GetinterpCount(), 1);
    EXPECT_EQ(loop.Getinterclineid(0), 1);

    // Without any crossing point the end face is measured from the start.
    C3DLine bare;
    bare.Setcpt(Pnt3(0, 0, 0), 0);
    bare.Setcpt(Pnt3(3, 0, 0), 1);
    bare.Setcf(1, 0);
    bare.Setcf(2, 1);
    Cross(bare, Pnt3(2, 0, 0), 1, 2);
    Cross(bare, Pnt3(1, 0, 0), 2, 2);
    bare.SortInterPointsInfo();
    ASSERT_EQ(bare.GetinterpCount(), 2);
    EXPECT_EQ(bare.Getinterclineid(0), 2);
}

TEST(SurfaceLineCrossings, NeighbourOfAnEnd)
{
    struct Case {
        Pnt3 first, second;
        int faceFirst, faceSecond;
        int startNeighbour;
    };
    const Case cases[] = {
        {Pnt3(3, 0, 0), Pnt3(1, 0, 0), 10, 10, 1}, // the second is nearer
        {Pnt3(1, 1, 0), Pnt3(1, -1, 0), 10, 10, 0}, // equal: the first
        {Pnt3(3, 0, 0), Pnt3(1, 0, 0), 10, 11, 0}, // different faces
    };
    for (const Case& c : cases) {
        C3DLine l = Path();
        EXPECT_EQ(l.GetCptNeighborInterIdx(0), -1);
        Cross(l, c.first, 1, c.faceFirst);
        EXPECT_EQ(l.GetCptNeighborInterIdx(1), 0);
        Cross(l, c.second, 2, c.faceSecond);
        EXPECT_EQ(l.GetCptNeighborInterIdx(0), c.startNeighbour);
    }
}

TEST(SurfaceLineCrossings, EqualsEitherWayRound)
{
    const C3DLine a = Path();
    C3DLine reversed;
    reversed.Setcpt(a.cpt[1], 0);
    reversed.Setcpt(a.cpt[0], 1);
    reversed.Setcf(a.cf[1], 0);
    reversed.Setcf(a.cf[0], 1);
    for (int i = a.GetiptCount() - 1; i >= 0; --i)
        reversed.Setipt(a.ipt[i]);
    EXPECT_TRUE(a.Equals(a, 0.001));
    EXPECT_TRUE(a.Equals(reversed, 0.001));
    EXPECT_TRUE(reversed.Equals(a, 0.001));
    C3DLine moved = reversed;
    moved.ipt[1] = moved.ipt[1] + Pnt3(0, 0.25, 0);
    EXPECT_FALSE(a.Equals(moved, 0.25));
    EXPECT_TRUE(a.Equals(moved, 0.26));
    C3DLine shorter = a;
    shorter.Deleteipt(0);
    EXPECT_FALSE(a.Equals(shorter, 1.0));
}

// The related-info pass stores each point in the face after it and puts it back
// after the mesh moved.
TEST(SurfaceLineCrossings, RelatedInfoFollowsATranslation)
{
    TMeshBase m = Sphere();
    std::mt19937 rng(3);
    C3DLine l;
    for (;;) {
        const Sample a = RandomSample(m, rng), b = RandomSample(m, rng);
        Pnt3 p = a.p, q = b.p;
        if (a.face != b.face && GetAngleOf2Vector(p, q) < 1.5
            && l.Create2(&m, unsigned(a.face), a.p, unsigned(b.face), b.p,
                m.GetIntersectPlaneNorm(p, a.face, q, b.face), 0, 0)
            && l.GetiptCount() > 2)
            break;
    }
    const std::vector<Pnt3> before = Vertices(l);
    l.ComupteRelateInfo(&m);
    ASSERT_EQ(l.iptbary.size(), l.ipt.size());
    l.UpdateByRelatedInfo(m);
    std::vector<Pnt3> after = Vertices(l);
    for (unsigned i = 0; i < before.size(); ++i)
        EXPECT_NEAR((after[i] - before[i]).Magnitude(), 0.0, 1e-9);
    const Pnt3 t(3, -2, 1);
    for (int i = 0; i < m.GetVNum(); ++i)
        m.GetV(i).Pos() = m.GetV(i).Pos() + t;
    l.Setinterp(Pnt3(1, 1, 1));
    l.UpdateByRelatedInfo(m);
    after = Vertices(l);
    for (unsigned i = 0; i < before.size(); ++i)
        EXPECT_NEAR((after[i] - (before[i] + t)).Magnitude(), 0.0, 1e-9);
    EXPECT_EQ(l.Getinterp(0).x, 1.0); // crossings with other lines stay
}

// Pieces between crossings: framed by the two control points, ordered along the
// line, each carrying the edges it crosses.
TEST(SurfaceLineCrossings, PiecesBetweenCrossings)
{
    TMeshBase m = FlatGrid(8);
    const Sample a{2 * (2 * 8 + 0) + 1, InFace(m, 2 * (2 * 8 + 0) + 1, 0.3, 0.3)};
    const Sample b{2 * (2 * 8 + 7), InFace(m, 2 * (2 * 8 + 7), 0.3, 0.3)};
    Pnt3 p = a.p, q = b.p;
    C3DLine l;
    l.SetId(9);
    ASSERT_TRUE(l.Create2(&m, unsigned(a.face), a.p, unsigned(b.face), b.p,
        m.GetIntersectPlaneNorm(p, a.face, q, b.face), 0, 2));
    const int n = l.GetiptCount();
    ASSERT_GE(n, 6);

    // Only the frame: one piece with the whole line.
    l.IntersectionDispose(&m);
    ASSERT_EQ(l.interinform.size(), 2u);
    ASSERT_EQ(l.subclines.size(), 1u);
    EXPECT_EQ(l.subclines[0].edges.size(), l.edges.size());
    EXPECT_EQ(l.subclines[0].clineid, 9);
    EXPECT_EQ(l.subclines[0].layerid, 2);

    // Two crossings given out of order in two middle faces.
    l.interinform.clear();
    gomb::_IntersectInform later, earlier;
    later.face = l.ifs[3];
    later.point = (l.ipt[3] + l.ipt[4]) * 0.5;
    later.ids.push_back(5);
    earlier.face = l.ifs[1];
    earlier.point = (l.ipt[1] + l.ipt[2]) * 0.5;
    earlier.ids.push_back(6);
    l.interinform.push_back(later);
    l.interinform.push_back(earlier);
    l.IntersectionDispose(&m);
    ASSERT_EQ(l.interinform.size(), 4u);
    EXPECT_EQ(l.interinform[1].ids[0], 6);
    EXPECT_EQ(l.interinform[2].ids[0], 5);
    ASSERT_EQ(l.subclines.size(), 3u);
    // The middle piece runs from face ifs[1] to ifs[3] across edges 2 and 3.
    const _SubClineInfo& mid = l.subclines[1];
    EXPECT_EQ(mid.startface, l.ifs[1]);
    EXPECT_EQ(mid.endface, l.ifs[3]);
    ASSERT_EQ(mid.edges.size(), 2u);
    EXPECT_EQ(mid.edges[0], l.edges[2]);
    EXPECT_EQ(mid.edges[1], l.edges[3]);
    ASSERT_EQ(mid.ifs.size(), 1u);
    EXPECT_EQ(mid.ifs[0], l.ifs[2]);
}
