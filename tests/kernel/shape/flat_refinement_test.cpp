#include <gtest/gtest.h>

#include "tests/kernel/shape/inflate_fixtures.h"

#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/flat_refinement.h"
#include "kernel/shape/outline_triangulation.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;

using inflatetest::Square;

namespace {

// The square's outline as a closed 3D polyline.
cvector<Pnt3> SquareOutline(double side)
{
    cvector<Pnt3> v;
    const cvector<Pnt2> s = Square(side);
    for (unsigned i = 0; i <= s.size(); ++i)
        v.push_back(Pnt3(s[i % s.size()].x, s[i % s.size()].y, 0));
    return v;
}

// Every inner edge has two faces and every rim edge one.
bool IsManifoldDisc(const TMeshBase& m)
{
    for (int e = 0; e < m.GetENum(); ++e) {
        const int n = m.GetE(e).GetAdjFCount();
        if (n != 1 && n != 2)
            return false;
    }
    return m.GetENum() > 0;
}

cvector<Pnt3> Positions(const TMeshBase& m)
{
    cvector<Pnt3> v;
    for (int i = 0; i < m.GetVNum(); ++i)
        v.push_back(m.GetV(i).Pos());
    return v;
}

} // namespace

TEST(FlatRefinement, SplitFaceRefinesAroundTheChord)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
    shape::SplitFace_2DMesh(mesh);
    // Both triangles are tips, so only the diagonal's ends are refined around: the
    // diagonal gains its midpoint.
    ASSERT_GT(mesh.GetVNum(), 4);
    bool midpoint = false;
    for (int v = 4; v < mesh.GetVNum(); ++v)
        midpoint = midpoint || (mesh.GetV(v).Pos() - Pnt3(5, 5, 0)).Magnitude() < 1e-9;
    EXPECT_TRUE(midpoint);
    EXPECT_TRUE(IsManifoldDisc(mesh));
}

TEST(FlatRefinement, SplitFaceRefinesTrianglesSpanningTheOutline)
{
    // A regular pentagon: two tips and one triangle between them whose corners all
    // lie on the outline but which has only one outline edge.
    cvector<Pnt2> pentagon;
    for (int i = 0; i < 5; ++i)
        pentagon.push_back(Pnt2(10 * std::cos(2 * M_PI * i / 5), 10 * std::sin(2 * M_PI * i / 5)));
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(pentagon, mesh, shape::kTriCoarse, 0.0f));
    ASSERT_EQ(mesh.GetFNum(), 3);
    mesh.SetBoundaryFlag(0, 0, 0);
    int middle = -1;
    for (int f = 0; f < 3; ++f) {
        int rim = 0;
        for (int k = 0; k < 3; ++k)
            rim += mesh.GetE(mesh.GetF(f).GetEdgeRef(k)).IsBoundary() ? 1 : 0;
        if (rim == 1)
            middle = f;
    }
    ASSERT_GE(middle, 0);
    Pnt3 mids[3];
    for (int k = 0; k < 3; ++k)
        mids[k] = (mesh.GetV(mesh.GetF(middle).GetIndex(k)).Pos() +
                   mesh.GetV(mesh.GetF(middle).GetIndex((k + 1) % 3)).Pos()) * 0.5;
    shape::SplitFace_2DMesh(mesh);
    // Every side of the middle triangle, its outline side too, gains its midpoint.
    for (const Pnt3& m : mids) {
        bool found = false;
        for (int v = 5; v < mesh.GetVNum(); ++v)
            found = found || (mesh.GetV(v).Pos() - m).Magnitude() < 1e-9;
        EXPECT_TRUE(found);
    }
    EXPECT_TRUE(IsManifoldDisc(mesh));
}

TEST(FlatRefinement, SplitEdgeCutsChords)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
    shape::SplitEdge_2DMesh(mesh);
    ASSERT_EQ(mesh.GetVNum(), 5);
    EXPECT_EQ(mesh.GetFNum(), 4);
    EXPECT_EQ(mesh.GetENum(), 8);
    EXPECT_NEAR((mesh.GetV(4).Pos() - Pnt3(5, 5, 0)).Magnitude(), 0.0, 1e-12);
    EXPECT_FALSE(mesh.GetV(4).IsOnBoundary());
    EXPECT_TRUE(IsManifoldDisc(mesh));
    mesh.ComputeNormals(true, true);
    for (int f = 0; f < 4; ++f)
        EXPECT_NEAR(mesh.GetF(f).Norm().z, 1.0, 1e-12); // orientation kept
    // Nothing left to split.
    shape::SplitEdge_2DMesh(mesh);
    EXPECT_EQ(mesh.GetVNum(), 5);
}

TEST(FlatRefinement, AdjustMovesRimOntoOutline)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriQuality, 3.0f));
    mesh.SetBoundaryFlag(0, 0, 0);
    cvector<Pnt3> fixed;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        if (mesh.GetV(v).IsOnBoundary())
            fixed.push_back(mesh.GetV(v).Pos());
    cvector<int> flags(static_cast<unsigned>(mesh.GetVNum()), 1);
    mesh.RefineLocalMesh(flags, false);
    mesh.SetBoundaryFlag(0, 0, 0);
    // The outline the rim should follow bulges 1 out of the bottom side.
    cvector<Pnt3> outline;
    outline.push_back(Pnt3(0, 0, 0));
    outline.push_back(Pnt3(5, -1, 0));
    outline.push_back(Pnt3(10, 0, 0));
    outline.push_back(Pnt3(10, 10, 0));
    outline.push_back(Pnt3(0, 10, 0));
    outline.push_back(Pnt3(0, 0, 0));
    const cvector<Pnt3> before = Positions(mesh);
    shape::AdjustMeshToBound(mesh, outline, fixed, 1.0f);
    int moved = 0;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const Pnt3& p = mesh.GetV(v).Pos();
        if (!mesh.GetV(v).IsOnBoundary())
            continue;
        bool isFixed = false;
        for (unsigned k = 0; k < fixed.size(); ++k)
            isFixed = isFixed || (fixed[k] - before[v]).Magnitude() < 1e-9;
        if (isFixed) {
            EXPECT_EQ((p - before[v]).Magnitude(), 0.0);
        } else if (before[v].y == 0.0) {
            // On the bulging side: now on the outline, below y = 0.
            EXPECT_LT(p.y, 0.0);
            EXPECT_NEAR(p.x, before[v].x, 1e-9); // moved across the rim
            ++moved;
        } else {
            EXPECT_NEAR((p - before[v]).Magnitude(), 0.0, 1e-9); // already on the outline
        }
    }
    EXPECT_GT(moved, 0);
}

namespace {

// Distance from p to the closed polyline (last point equal to the first).
double DistanceToPolyline(const Pnt3& p, const cvector<Pnt3>& line)
{
    double best = 1e300;
    for (unsigned i = 0; i + 1 < line.size(); ++i) {
        const Pnt3 d = line[i + 1] - line[i];
        const double len2 = d.dotmultiple(d);
        double t = len2 > 0 ? (p - line[i]).dotmultiple(d) / len2 : 0.0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::fmin(best, (p - (line[i] + d * t)).Magnitude());
    }
    return best;
}

} // namespace

// A large rim, its chords split at their midpoints, fitted to an outline of many
// segments: every midpoint lands on the outline, whether the outline's segments
// are much shorter than the probe's reach, much longer, or the reach spans the
// whole outline.
TEST(FlatRefinement, AdjustFitsEveryRimVertexOfALargeOutline)
{
    struct Case {
        double radius, step, unitLen;
    } cases[] = {{1500, 3, 1.0}, {1500, 30, 0.02}, {300, 1, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const int corners = int(2 * inflatetest::kPi * c.radius / 30);
        cvector<Pnt2> polygon;
        for (int i = 0; i < corners; ++i) {
            const double t = 2 * inflatetest::kPi * i / corners;
            polygon.push_back(Pnt2(c.radius * std::cos(t), c.radius * std::sin(t)));
        }
        // Refined as the outline builders refine it: the triangles that span the
        // rim get an inner vertex first, so that every rim midpoint has two rim
        // neighbours.
        TMeshBase mesh;
        ASSERT_TRUE(shape::Triangulation(polygon, mesh, shape::kTriQuality, float(c.radius * c.radius / 50)));
        mesh.SetBoundaryFlag(0, 0, 0);
        cvector<Pnt3> fixed;
        for (int v = 0; v < mesh.GetVNum(); ++v)
            if (mesh.GetV(v).IsOnBoundary())
                fixed.push_back(mesh.GetV(v).Pos());
        shape::SplitFace_2DMesh(mesh);
        const int original = mesh.GetVNum();
        cvector<int> flags(static_cast<unsigned>(original), 1);
        mesh.RefineLocalMesh(flags, false);
        mesh.SetBoundaryFlag(0, 0, 0);

        // Half a step round from the polygon's corners, so no midpoint starts on it.
        const int points = int(2 * inflatetest::kPi * c.radius / c.step);
        cvector<Pnt3> outline;
        for (int i = 0; i <= points; ++i) {
            const double t = 2 * inflatetest::kPi * (i % points + 0.5) / points;
            outline.push_back(Pnt3(c.radius * std::cos(t), c.radius * std::sin(t), 0));
        }
        shape::AdjustMeshToBound(mesh, outline, fixed, float(c.unitLen));
        int midpoints = 0;
        for (int v = original; v < mesh.GetVNum(); ++v) {
            if (!mesh.GetV(v).IsOnBoundary())
                continue;
            ++midpoints;
            EXPECT_LT(DistanceToPolyline(mesh.GetV(v).Pos(), outline), 1e-6) << v;
        }
        EXPECT_EQ(midpoints, int(fixed.size()));
    }
}

TEST(FlatRefinement, AdjustLeavesRimAloneWithoutCrossingOrTwoNeighbours)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
    mesh.SetBoundaryFlag(0, 0, 0);
    const cvector<Pnt3> before = Positions(mesh);
    // The outline lies far away: no probe (reach 100) meets it.
    cvector<Pnt3> far = SquareOutline(10);
    for (unsigned i = 0; i < far.size(); ++i)
        far[i] += Pnt3(1000, 1000, 0);
    cvector<Pnt3> fixed;
    shape::AdjustMeshToBound(mesh, far, fixed, 1.0f);
    for (int v = 0; v < mesh.GetVNum(); ++v)
        EXPECT_EQ((mesh.GetV(v).Pos() - before[v]).Magnitude(), 0.0);

    // The two corners on the diagonal have three rim neighbours each (the diagonal
    // joins two rim vertices); the others are fixed: nothing moves.
    cvector<Pnt3> shifted = SquareOutline(12);
    for (int e = 0; e < mesh.GetENum(); ++e) {
        if (mesh.GetE(e).GetAdjFCount() != 2)
            continue;
        for (int v = 0; v < 4; ++v)
            if (v != mesh.GetE(e).GetIndex(0) && v != mesh.GetE(e).GetIndex(1))
                fixed.push_back(mesh.GetV(v).Pos());
    }
    ASSERT_EQ(fixed.size(), 2u);
    shape::AdjustMeshToBound(mesh, shifted, fixed, 1.0f);
    for (int v = 0; v < mesh.GetVNum(); ++v)
        EXPECT_EQ((mesh.GetV(v).Pos() - before[v]).Magnitude(), 0.0);
}

TEST(FlatRefinement, RelaxationNeedsThickness)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(20), mesh, shape::kTriQuality, 4.0f));
    mesh.SetBoundaryFlag(0, 0, 0);
    cvector<int> flags(static_cast<unsigned>(mesh.GetVNum()), 1);
    mesh.RefineLocalMesh(flags, false);
    mesh.SetBoundaryFlag(0, 0, 0);
    const cvector<Pnt3> before = Positions(mesh);
    shape::Refine2DMesh(mesh, 0.19);
    for (int v = 0; v < mesh.GetVNum(); ++v)
        EXPECT_EQ((mesh.GetV(v).Pos() - before[v]).Magnitude(), 0.0);
    shape::Refine2DMesh(mesh, 0.2);
    double moved = 0.0;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const Pnt3& p = mesh.GetV(v).Pos();
        if (mesh.GetV(v).IsOnBoundary()) {
            EXPECT_EQ((p - before[v]).Magnitude(), 0.0);
        }
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_EQ(p.z, 0.0);
        moved += (p - before[v]).Magnitude();
    }
    EXPECT_GT(moved, 0.0);
}

TEST(FlatRefinement, RimRefinementAndExpansion)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(20), mesh, shape::kTriQuality, 8.0f));
    mesh.SetBoundaryFlag(0, 0, 0);
    const int vertices = mesh.GetVNum();
    shape::Refine2DMesh1(mesh);
    EXPECT_GT(mesh.GetVNum(), vertices);
    EXPECT_TRUE(IsManifoldDisc(mesh));

    // The inner vertices of a flat disc rise along the face normals (+z).
    cvector<int> inner;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        if (!mesh.GetV(v).IsOnBoundary())
            inner.push_back(v);
    ASSERT_FALSE(inner.empty());
    shape::ExpandMesh(mesh, inner, 2);
    for (unsigned i = 0; i < inner.size(); ++i) {
        const Pnt3& p = mesh.GetV(inner[i]).Pos();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.z, 0.0);
    }
}
