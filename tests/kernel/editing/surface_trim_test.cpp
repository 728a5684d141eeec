// Sides of a closed surface spline on a sphere, and the trims built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/editing/surface_trim.h"
#include "tests/kernel/editing/trim_fixtures.h"

using gomb::_NewFace;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace trimfix;

namespace {

struct FlagResult {
    bool ok = false;
    cvector<int> vert, face;
    cvector<bool> edgeCut;
    cvector<Pnt3> points;
    cvector<_NewFace> newFaces;
};

FlagResult Flags(TMeshBase& m, C3DSpline& s)
{
    FlagResult r;
    r.ok = m.SurfaceTrim(s, r.vert, r.face, r.edgeCut, r.points, r.newFaces);
    return r;
}

double TriArea(const Pnt3& a, const Pnt3& b, const Pnt3& c) { return 0.5 * (b - a).Cross(c - a).Magnitude(); }

int LoopCount(TMeshBase& m)
{
    m.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, edges;
    m.FindBLoop(loops, edges);
    return static_cast<int>(loops.size());
}

} // namespace

// Vertices take the side of the plane the curve was drawn on; reversing the
// curve swaps the sides; the inside is left of the direction of travel.
TEST(SurfaceTrim, FlagsFollowThePlaneSide)
{
    TMeshBase m = Sphere50();
    const double L = m.GetAverageELen();
    const int nv = m.GetVNum();
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise from above" : "counter-clockwise from above");
        C3DSpline s = Ring(m, 10.0, 10, reversed);
        FlagResult r = Flags(m, s);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.vert.size(), r.points.size());
        ASSERT_EQ(static_cast<int>(r.face.size()), m.GetFNum());
        ASSERT_EQ(static_cast<int>(r.edgeCut.size()), m.GetENum());
        ASSERT_GT(static_cast<int>(r.points.size()), nv + 10);
        for (int v = 0; v < nv; ++v)
            EXPECT_EQ(r.points[v].x, m.GetV(v).Pos().x);

        const int above = reversed ? -1 : 1;
        std::vector<char> onCrossed(static_cast<size_t>(nv), 0);
        int crossed = 0;
        for (int f = 0; f < m.GetFNum(); ++f) {
            if (r.face[f] != 0)
                continue;
            ++crossed;
            for (int c = 0; c < 3; ++c)
                onCrossed[m.GetF(f).p(c)] = 1;
        }
        EXPECT_GT(crossed, 20);
        int checked = 0;
        for (int v = 0; v < nv; ++v) {
            const double z = m.GetV(v).Pos().z;
            if (onCrossed[v]) {
                EXPECT_EQ(r.vert[v], 1) << v;
                continue;
            }
            if (std::fabs(z - 10.0) < L)
                continue;
            ++checked;
            EXPECT_EQ(r.vert[v], z > 10.0 ? above : -above) << v;
        }
        EXPECT_GT(checked, nv * 3 / 4);
        for (unsigned i = static_cast<unsigned>(nv); i < r.vert.size(); ++i)
            EXPECT_EQ(r.vert[i], 1);
        // Uncut faces take their first corner's side.
        for (int f = 0; f < m.GetFNum(); ++f) {
            if (r.face[f] != 0 && !onCrossed[m.GetF(f).p(0)]) {
                EXPECT_EQ(r.face[f], r.vert[m.GetF(f).p(0)]);
            }
        }

        // The inside faces and the inside parts of the crossed faces make up the
        // surface on the inside: its area is the area of the cap cut off there.
        double inside = 0;
        for (int f = 0; f < m.GetFNum(); ++f)
            if (r.face[f] == 1)
                inside += m.Get3DFaceArea(f);
        double parts = 0;
        for (const _NewFace& nf : r.newFaces) {
            ASSERT_EQ(r.face[nf.FaceId], 0);
            parts += TriArea(r.points[nf.PointIds[0]], r.points[nf.PointIds[1]], r.points[nf.PointIds[2]]);
            // Every triangle lies in the face it was cut from.
            const Pnt3 n = m.GetF(nf.FaceId).Norm();
            const Pnt3 o = m.GetV(m.GetF(nf.FaceId).p(0)).Pos();
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR((r.points[nf.PointIds[k]] - o).dotmultiple(n), 0.0, 1e-6);
        }
        double total = 0;
        for (int f = 0; f < m.GetFNum(); ++f)
            total += m.Get3DFaceArea(f);
        const double capAbove = total * 40.0 / 100.0;  // a sphere's zone area is linear in height
        const double expected = reversed ? total - capAbove : capAbove;
        EXPECT_NEAR(inside + parts, expected, 0.03 * expected);
    }
}

TEST(SurfaceTrim, CurveInsideOneFaceChangesNothing)
{
    TMeshBase m = Sphere50();
    const int f = 7;
    const Pnt3 a = m.GetV(m.GetF(f).p(0)).Pos(), b = m.GetV(m.GetF(f).p(1)).Pos(), c = m.GetV(m.GetF(f).p(2)).Pos();
    const Pnt3 g = (a + b + c) * (1.0 / 3.0);
    std::vector<Pnt3> dirs;
    for (const Pnt3& corner : {a, b, c, a + b - g})
        dirs.push_back(g + (corner - g) * 0.2);
    C3DSpline s = Through(m, dirs);
    ASSERT_FALSE(s.lines.empty());
    FlagResult r = Flags(m, s);
    ASSERT_TRUE(r.ok);
    for (int v = 0; v < m.GetVNum(); ++v)
        EXPECT_EQ(r.vert[v], -1);
    for (int k = 0; k < m.GetFNum(); ++k)
        EXPECT_EQ(r.face[k], -1);
    for (unsigned i = static_cast<unsigned>(m.GetVNum()); i < r.vert.size(); ++i)
        EXPECT_EQ(r.vert[i], 1);
    EXPECT_TRUE(r.newFaces.empty());
    for (unsigned e = 0; e < r.edgeCut.size(); ++e)
        EXPECT_FALSE(r.edgeCut[e]);
}

// The mesh forms: the inside part alone, and the larger side of every spline.
TEST(SurfaceTrim, MeshFormsKeepTheirSide)
{
    TMeshBase m = Sphere50();
    const TMeshBase before = m;
    C3DSpline ring = Ring(m, 10.0, 10);
    TMeshBase cap;
    ASSERT_TRUE(m.SurfaceTrim(ring, &cap));
    EXPECT_TRUE(Identical(m, before));
    EXPECT_EQ(LoopCount(cap), 1);
    for (int v = 0; v < cap.GetVNum(); ++v)
        EXPECT_GT(cap.GetV(v).Pos().z, 5.0);
    for (int f = 0; f < cap.GetFNum(); ++f) {
        const int src = cap.GetF(f).CutTag;
        ASSERT_GE(src, 0);
        ASSERT_LT(src, m.GetFNum());
    }

    // A ring above the equator keeps what lies below it, one below keeps what lies
    // above, whichever way each runs: the band between them stays.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        cvector<C3DSpline> splines;
        splines.push_back(Ring(m, 20.0, 10, reversed));
        splines.push_back(Ring(m, -20.0, 10, !reversed));
        TMeshBase band;
        ASSERT_TRUE(m.SurfaceTrim(splines, &band, 0));
        EXPECT_EQ(LoopCount(band), 2);
        EXPECT_GT(band.GetFNum(), m.GetFNum() / 4);
        for (int v = 0; v < band.GetVNum(); ++v)
            EXPECT_LT(std::fabs(band.GetV(v).Pos().z), 25.0);
    }
}

// A curve over a boundary edge has no defined sides, and a spline kept from
// another mesh names faces and edges this one may not have: every entry point
// refuses, leaving the mesh and the outputs empty.
TEST(SurfaceTrim, RefusesWhatItCannotDivide)
{
    TMeshBase fine = Sphere50(4);
    C3DSpline stale = Ring(fine, 10.0, 10);

    TMeshBase open = Sphere50();
    C3DSpline ring = Ring(open, 10.0, 10);
    const int e = ring.lines[1].Getedges(0);
    open.GetE(e).GetFIdx(1) = -1;

    TMeshBase m = Sphere50();
    struct Case {
        const char* name;
        TMeshBase* mesh;
        C3DSpline* spline;
    } cases[] = {{"boundary edge crossed", &open, &ring}, {"spline of another mesh", &m, &stale}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMeshBase before = *c.mesh;
        FlagResult r;
        r.vert.push_back(5);
        r.points.push_back(Pnt3(1, 2, 3));
        EXPECT_FALSE(c.mesh->SurfaceTrim(*c.spline, r.vert, r.face, r.edgeCut, r.points, r.newFaces));
        EXPECT_TRUE(r.vert.empty() && r.face.empty() && r.edgeCut.empty() && r.points.empty() && r.newFaces.empty());
        TMeshBase out = Sphere50(1);
        const TMeshBase outBefore = out;
        EXPECT_FALSE(c.mesh->SurfaceTrim(*c.spline, &out));
        EXPECT_TRUE(Identical(out, outBefore));
        cvector<int> vs, fs;
        cvector<bool> cut;
        EXPECT_FALSE(c.mesh->DivideByClose3DSpline(*c.spline, vs, fs, cut));
        EXPECT_TRUE(vs.empty() && fs.empty() && cut.empty());
        cvector<Pnt3> polyline;
        EXPECT_FALSE(c.mesh->TrimMesh(*c.spline, polyline));
        EXPECT_TRUE(Identical(*c.mesh, before));
    }
}

// The division alone: the sides before crossed faces count as inside, and the
// face sides in the reverse sense.
TEST(SurfaceTrim, DivisionMatchesTheTrimFlags)
{
    TMeshBase m = Sphere50();
    C3DSpline s = Ring(m, -15.0, 12);
    cvector<int> vs, fs;
    cvector<bool> cut;
    ASSERT_TRUE(m.DivideByClose3DSpline(s, vs, fs, cut));
    FlagResult r = Flags(m, s);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(vs.size(), static_cast<unsigned>(m.GetVNum()));
    for (int f = 0; f < m.GetFNum(); ++f)
        EXPECT_EQ(fs[f], -r.face[f]) << f;
    for (unsigned e = 0; e < cut.size(); ++e)
        EXPECT_EQ(cut[e], r.edgeCut[e]);
    for (int v = 0; v < m.GetVNum(); ++v) {
        if (r.vert[v] == -1) {
            EXPECT_EQ(vs[v], -1);
        }
    }
    // An open spline divides nothing and touches no list.
    s.spline.ChangeMode(1);
    cvector<int> keep(3u, 9);
    EXPECT_FALSE(m.DivideByClose3DSpline(s, keep, fs, cut));
    EXPECT_EQ(keep.size(), 3u);
}
