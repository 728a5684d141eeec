#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "kernel/curves/c3dline.h"
#include "tests/kernel/curves/surface_fixtures.h"

using gomb::C3DLine;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace surffix;

namespace {

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

bool Cut(TMeshBase& m, const Sample& a, const Sample& b, C3DLine& l)
{
    Pnt3 p = a.p, q = b.p;
    const Pnt3 n = m.GetIntersectPlaneNorm(p, a.face, q, b.face);
    return l.Create2(&m, unsigned(a.face), a.p, unsigned(b.face), b.p, n, 0, 3);
}

double Angle(const Pnt3& p) { return std::atan2(p.y, p.x); }

// The signed turn from angle a to angle b in (-pi, pi].
double Turn(double a, double b)
{
    double d = b - a;
    while (d > M_PI)
        d -= 2 * M_PI;
    while (d <= -M_PI)
        d += 2 * M_PI;
    return d;
}

} // namespace

// Many random pairs on a closed and on an open surface: every line that is built
// keeps its invariants and is at least as long as its chord; on the sphere it
// follows the shorter great-circle arc, on the flat grid the straight chord.
TEST(SurfaceLineCut, RandomPairsKeepTheirInvariants)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
        bool sphere;
    };
    Case cases[] = {{"sphere", Sphere(), true}, {"grid", FlatGrid(), false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        int built = 0, tried = 0;
        for (int trial = 0; trial < 300; ++trial) {
            const Sample a = RandomSample(c.mesh, rng), b = RandomSample(c.mesh, rng);
            if (a.face == b.face)
                continue;
            if (c.sphere && GetAngleOf2Vector(a.p, b.p) > M_PI * 0.9)
                continue; // no shorter way round to speak of
            ++tried;
            C3DLine l;
            l.SetId(42);
            if (!Cut(c.mesh, a, b, l))
                continue;
            ++built;
            SCOPED_TRACE(trial);
            ExpectConsistent(c.mesh, l);
            EXPECT_EQ(l.cf[0], a.face);
            EXPECT_EQ(l.cf[1], b.face);
            EXPECT_EQ(l.GetType(), 0);
            EXPECT_EQ(l.GetLayerId(), 3);
            EXPECT_EQ(l.GetId(), 42);
            EXPECT_EQ(int(l.barycentercoor.size()), l.GetiptCount() + 2);
            const double len = l.GetLength();
            EXPECT_GE(len, Chord(l) - 1e-9);
            if (c.sphere) {
                // The surface lies inside the sphere, at least 99 % of its radius.
                const double arc = 50.0 * GetAngleOf2Vector(a.p, b.p);
                EXPECT_LT(len, arc * 1.01 + 1e-6);
                EXPECT_GT(len, arc * 0.97);
            } else {
                EXPECT_NEAR(len, Chord(l), 1e-6);
            }
        }
        EXPECT_GE(built, tried * 95 / 100);
        EXPECT_GT(tried, 200);
    }
}

// A ring around a tube: a quarter turn is cut the short way; past half way the line
// goes round the other side.
TEST(SurfaceLineCut, ClosedSectionTakesTheShorterWay)
{
    TMeshBase m = Tube(24, 2, 10.0, 10.0);
    const int band = 1, sides = 24;
    auto sample = [&](int side) {
        const int f = 2 * (band * sides + side);
        return Sample{f, InFace(m, f, 0.3, 0.2)};
    };
    struct Case {
        int endSide;
        double turn; // expected sign of the way taken
        double arcSides;
    };
    const Case cases[] = {{6, 1, 6}, {11, 1, 11}, {14, -1, 10}, {20, -1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endSide);
        const Sample a = sample(1), b = sample(1 + c.endSide);
        C3DLine l;
        ASSERT_TRUE(Cut(m, a, b, l));
        ExpectConsistent(m, l);
        EXPECT_GT(Turn(Angle(l.cpt[0]), Angle(l.ipt[0])) * c.turn, 0.0);
        const double step = 2 * 10.0 * std::sin(M_PI / sides);
        EXPECT_NEAR(l.GetLength(), c.arcSides * step, step * 0.5);
    }
}

TEST(SurfaceLineCut, SameFacePairs)
{
    TMeshBase m = FlatGrid(4);
    const Pnt3 p = InFace(m, 5, 0.2, 0.2);
    struct Case {
        double gap;
        bool built;
    };
    for (const Case& c : {Case{0.01, true}, Case{0.0005, false}}) {
        C3DLine l;
        l.SetType(7);
        const Pnt3 q = p + Pnt3(c.gap, 0, 0);
        EXPECT_EQ(l.Create2(&m, 5, p, 5, q, Pnt3(0, 1, 0), 0, 1), c.built);
        if (!c.built) {
            EXPECT_EQ(l.GetType(), 7); // untouched
            continue;
        }
        EXPECT_EQ(l.GetiptCount(), 0);
        EXPECT_EQ(l.cf[0], 5);
        EXPECT_EQ(l.cf[1], 5);
        EXPECT_EQ(l.barycentercoor.size(), 2u);
        EXPECT_TRUE(l.IsInOneFace());
    }
}

// A start point on the edge the line leaves its given face by: the face beyond
// becomes the start face and that edge is not crossed.
TEST(SurfaceLineCut, StartOnAnEdgeMovesToTheNextFace)
{
    TMeshBase m = FlatGrid(6);
    // Faces 2k and 2k + 1 split square k along its diagonal; the start lies on the
    // diagonal of square (1, 1) and the end far to its upper left.
    const int square = 1 * 6 + 1;
    const Pnt3 start(1.5, 1.5, 0);
    const Sample end{2 * (4 * 6 + 0) + 1, InFace(m, 2 * (4 * 6 + 0) + 1, 0.3, 0.3)};
    Pnt3 s = start, e = end.p;
    const Pnt3 n = m.GetIntersectPlaneNorm(s, 2 * square, e, end.face);
    C3DLine l;
    ASSERT_TRUE(l.Create2(&m, unsigned(2 * square), start, unsigned(end.face), end.p, n, 0, 0));
    EXPECT_EQ(l.cf[0], 2 * square + 1);
    const int diagonal = m.GetSharedEdge(2 * square, 2 * square + 1);
    for (int i = 0; i < l.GetedgesCount(); ++i)
        EXPECT_NE(l.edges[i], diagonal);
    ExpectConsistent(m, l);
}

// Barycentric coordinates carry a line exactly through an affine map of all
// vertices; a line with one crossing keeps it in its end face.
TEST(SurfaceLineCut, BarycentricCoordinatesFollowTheMesh)
{
    TMeshBase m = Sphere();
    std::mt19937 rng(11);
    std::vector<C3DLine> lines;
    while (lines.size() < 20) {
        const Sample a = RandomSample(m, rng), b = RandomSample(m, rng);
        C3DLine l;
        if (a.face != b.face && GetAngleOf2Vector(a.p, b.p) < 2.5 && Cut(m, a, b, l))
            lines.push_back(l);
    }
    auto map = [](const Pnt3& p) { return Pnt3(2 * p.x + 0.5 * p.y + 3, p.y - 0.25 * p.z - 1, 1.5 * p.z + 0.1 * p.x); };
    std::vector<std::vector<Pnt3>> expected;
    for (C3DLine& l : lines) {
        l.CalulateBaryCenterCoorOfPoints(m);
        std::vector<Pnt3> v = Vertices(l);
        for (Pnt3& p : v)
            p = map(p);
        expected.push_back(v);
    }
    for (int i = 0; i < m.GetVNum(); ++i)
        m.GetV(i).Pos() = map(m.GetV(i).Pos());
    for (unsigned k = 0; k < lines.size(); ++k) {
        lines[k].ReCalulatePointsByBaryCenterCoor(m);
        const std::vector<Pnt3> v = Vertices(lines[k]);
        ASSERT_EQ(v.size(), expected[k].size());
        for (unsigned i = 0; i < v.size(); ++i)
            ExpectNear(v[i], expected[k][i], 1e-9);
    }

    C3DLine one;
    one.Setcpt(Pnt3(0, 0, 0), 0);
    one.Setcf(0, 0);
    one.Setipt(Pnt3(1, 0, 0));
    one.Setedges(0);
    one.Setcpt(Pnt3(2, 0, 0), 1);
    one.Setcf(1, 1);
    one.CalulateBaryCenterCoorOfPoints(m);
    ASSERT_EQ(one.barycentercoor.size(), 3u);
    double a, b, c;
    m.GetBarycentCoorIn3D(Pnt3(1, 0, 0), 1, a, b, c);
    ExpectNear(one.barycentercoor[1], Pnt3(a, b, c), 0.0);
}

TEST(SurfaceLineCut, Queries)
{
    TMeshBase m = FlatGrid(8);
    Sample a{2 * (1 * 8 + 1), InFace(m, 2 * (1 * 8 + 1), 0.3, 0.3)};
    Sample b{2 * (1 * 8 + 6), InFace(m, 2 * (1 * 8 + 6), 0.3, 0.3)};
    C3DLine l;
    ASSERT_TRUE(Cut(m, a, b, l));
    const int n = l.GetiptCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(l.GetEdgeIdxBy(l.cf[0]), l.edges[0]);
    EXPECT_EQ(l.GetEdgeIdxBy(l.cf[1]), l.edges[n - 1]);
    EXPECT_EQ(l.GetEdgeIdxBy(l.ifs[0]), l.edges[0]);
    EXPECT_EQ(l.GetEdgeIdxBy(-5), -1);
    Pnt3 x;
    EXPECT_TRUE(l.GetEdgeInterPoint(x, l.edges[1]));
    ExpectNear(x, l.ipt[1], 0.0);
    EXPECT_FALSE(l.GetEdgeInterPoint(x, -1));
    EXPECT_EQ(l.GetFaceInterEdge(&m, l.cf[1]), l.edges[n - 1]);
    ExpectNear(l.GetCptNeighborVert(0), l.ipt[0], 0.0);
    ExpectNear(l.GetCptNeighborVert(1), l.ipt[n - 1], 0.0);
    EXPECT_TRUE(l.IsStartOrEndFace(a.face));
    EXPECT_EQ(l.GetEdgeLinkFace(&m, unsigned(l.cf[0]), l.edges[0]), n > 1 ? l.ifs[0] : l.cf[1]);

    C3DLine flat;
    flat.Setcpt(Pnt3(0.1, 0.1, 0), 0);
    flat.Setcpt(Pnt3(0.2, 0.1, 0), 1);
    EXPECT_EQ(flat.GetFaceInterEdge(&m, 0), -2);
    ExpectNear(flat.GetCptNeighborVert(0), flat.cpt[1], 0.0);
}

// The variants with fewer safeguards build the same line as Create2 for points well
// inside their faces, and always a consistent one when they succeed.
TEST(SurfaceLineCut, VariantsAgreeAwayFromEdges)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
        bool open;
    };
    Case cases[] = {{"grid", FlatGrid(), true}, {"sphere", Sphere(), false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(17);
        int same = 0, tried = 0;
        for (int trial = 0; trial < 100; ++trial) {
            const Sample a = RandomSample(c.mesh, rng), b = RandomSample(c.mesh, rng);
            if (a.face == b.face || GetAngleOf2Vector(a.p, b.p) > 2.0)
                continue;
            Pnt3 p = a.p, q = b.p;
            const Pnt3 n = c.mesh.GetIntersectPlaneNorm(p, a.face, q, b.face);
            C3DLine full, spline, first;
            if (!full.Create2(&c.mesh, unsigned(a.face), a.p, unsigned(b.face), b.p, n, 5, 1))
                continue;
            ++tried;
            const bool s = spline.CreateForSpline(&c.mesh, unsigned(a.face), a.p, unsigned(b.face), b.p, n, 5, 1);
            const bool f = first.Create1(&c.mesh, unsigned(a.face), a.p, unsigned(b.face), b.p, n, 5, 1);
            for (C3DLine* l : {&spline, &first}) {
                if (!(l == &spline ? s : f))
                    continue;
                ExpectConsistent(c.mesh, *l);
                EXPECT_EQ(int(l->barycentercoor.size()), l->GetiptCount() + 2);
            }
            if (s && f && spline.Equals(full, 1e-9) && first.Equals(full, 1e-9)
                && spline.edges.size() == full.edges.size())
                ++same;
        }
        // On an open cut the variants never differ; round a closed one they go by
        // the count of crossings rather than by length, which almost always agrees.
        if (c.open)
            EXPECT_EQ(same, tried);
        else
            EXPECT_GE(same, tried * 9 / 10);
        EXPECT_GT(tried, 40);
    }
}

// A variant that cannot cut the mesh at all (a plane lying in the flat grid
// crosses none of its edges) fails before it clears the line: the line it was
// handed stays whole, its barycentric coordinates with it.
TEST(SurfaceLineCut, AVariantThatCannotCutLeavesTheLineWhole)
{
    TMeshBase m = FlatGrid(4);
    const Pnt3 p = InFace(m, 5, 0.2, 0.2), q = InFace(m, 20, 0.3, 0.3);
    Pnt3 pp = p, qq = q;
    const Pnt3 n = m.GetIntersectPlaneNorm(pp, 5, qq, 20);
    const Pnt3 inPlane(0, 0, 1);
    struct Variant {
        const char* name;
        std::function<bool(C3DLine&)> create;
    };
    const Variant variants[] = {
        {"CreateForSpline", [&](C3DLine& l) { return l.CreateForSpline(&m, 5, p, 20, q, inPlane, 5, 1); }},
        {"Create1", [&](C3DLine& l) { return l.Create1(&m, 5, p, 20, q, inPlane, 5, 1); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        C3DLine l;
        ASSERT_TRUE(l.Create2(&m, 5, p, 20, q, n, 7, 2));
        const C3DLine before = l;
        ASSERT_GT(before.barycentercoor.size(), 2u);
        EXPECT_FALSE(v.create(l));
        EXPECT_TRUE(l.Equals(before, 1e-12));
        EXPECT_EQ(l.barycentercoor.size(), before.barycentercoor.size());
        EXPECT_EQ(l.GetType(), 7);
    }
}

// The first-position variant ends a line at a corner of the given end face even
// when neither that face nor the face across its first edge at the corner lies
// on the cut: the corner's other faces are looked up. The end point lies a hair
// beside the corner, as a pick lands, on either side of it.
TEST(C3DLineCut, FirstPositionVariantEndsOnACornerFromAnyOfItsFaces)
{
    TMeshBase m = FlatGrid();
    const int corner = 10 * 21 + 10; // (10, 10)
    const Pnt3 start(3.3, 6.1, 0);
    const int startFace = 2 * (6 * 20 + 3);
    const gomb::TVert& v = m.GetV(corner);
    ASSERT_EQ(v.GetAdjFNum(), 6);
    for (const Pnt3& beside : {Pnt3(3e-4, -4e-4, 0), Pnt3(-3e-4, 4e-4, 0)}) {
        const Pnt3 end = v.Pos() + beside;
        const Pnt3 n = (end - start).Cross(Pnt3(0, 0, 1)).Normalize();
        for (int j = 0; j < v.GetAdjFNum(); ++j) {
            SCOPED_TRACE(v.AdjF(j));
            C3DLine l;
            ASSERT_TRUE(l.Create1(&m, unsigned(startFace), start, unsigned(v.AdjF(j)), end, n, 5, 1));
            EXPECT_EQ(l.GetedgesCount(), l.GetifsCount() + 1);
            ASSERT_GT(l.GetiptCount(), 0);
            EXPECT_LT((l.ipt[l.GetiptCount() - 1] - end).Magnitude(), 1.5);
        }
    }
}
