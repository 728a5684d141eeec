#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/rounding_clear.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

TEST(RefineLocalMesh, EveryVertexSelectedSplitsEveryFaceIntoFour)
{
    TMeshBase m = meshfix::Icosphere(1, 10);
    m.ComputeNormals(false, true);
    const int v = m.GetVNum(), e = m.GetENum(), f = m.GetFNum();
    const double area = m.Get3DArea(), volume = m.Get3DVolume();
    cvector<int> flags(static_cast<unsigned>(v), 1);
    ASSERT_TRUE(m.RefineLocalMesh(flags, false));
    EXPECT_EQ(flags.size(), 0u);
    EXPECT_EQ(m.GetVNum(), v + e);
    EXPECT_EQ(m.GetFNum(), 4 * f);
    EXPECT_EQ(editfix::BoundaryEdgeCount(m), 0);
    EXPECT_NEAR(m.Get3DArea(), area, 1e-9 * area);
    EXPECT_NEAR(m.Get3DVolume(), volume, 1e-9 * volume);
    // New vertices sit at the midpoints of the old edges, in edge order.
    const TMeshBase before = meshfix::Icosphere(1, 10);
    for (int k = 0; k < e; ++k) {
        const Pnt3 mid = (before.GetV(before.GetE(k).p(0)).Pos() + before.GetV(before.GetE(k).p(1)).Pos()) * 0.5;
        EXPECT_NEAR((m.GetV(v + k).Pos() - mid).Magnitude(), 0.0, 1e-12);
        EXPECT_FLOAT_EQ(m.GetV(v + k).Color()[3], 1.0f);
    }
}

std::vector<int> List(const cvector<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// The refinement that leaves the normals makes the mesh the other one makes,
// record for record, and leaves every old vertex's and face's normal as it
// was: the inflation works its normals out only once the vertices are placed.
TEST(RefineLocalMesh, LeavingTheNormalsMakesTheSameMesh)
{
    for (const bool all : {true, false}) {
        TMeshBase worked = meshfix::Icosphere(1, 10);
        worked.ComputeNormals(false, true);
        TMeshBase left = worked;
        const TMeshBase before = worked;
        cvector<int> flags(static_cast<unsigned>(worked.GetVNum()), 1);
        if (!all)
            for (int v = 0; v < worked.GetVNum(); v += 3)
                flags[v] = 0;
        cvector<int> same = flags;
        ASSERT_TRUE(worked.RefineLocalMesh(flags, false));
        ASSERT_TRUE(left.RefineLocalMeshLeavingNormals(same));
        EXPECT_EQ(same.size(), 0u);
        ASSERT_EQ(left.GetVNum(), worked.GetVNum());
        ASSERT_EQ(left.GetFNum(), worked.GetFNum());
        ASSERT_EQ(left.GetENum(), worked.GetENum());
        for (int v = 0; v < left.GetVNum(); ++v) {
            EXPECT_EQ((left.GetV(v).Pos() - worked.GetV(v).Pos()).Magnitude(), 0.0) << v;
            EXPECT_EQ(List(left.GetV(v).AdjE()), List(worked.GetV(v).AdjE())) << v;
            EXPECT_EQ(List(left.GetV(v).AdjF()), List(worked.GetV(v).AdjF())) << v;
            if (v < before.GetVNum()) {
                EXPECT_EQ((left.GetV(v).Norm() - before.GetV(v).Norm()).Magnitude(), 0.0) << v;
            }
        }
        for (int f = 0; f < left.GetFNum(); ++f)
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(left.GetF(f).p(a), worked.GetF(f).p(a)) << f;
                EXPECT_EQ(left.GetF(f).GetEdgeRef(a), worked.GetF(f).GetEdgeRef(a)) << f;
                EXPECT_EQ(left.GetF(f).GetAdjacent(a), worked.GetF(f).GetAdjacent(a)) << f;
            }
        for (int e = 0; e < left.GetENum(); ++e)
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(left.GetE(e).p(k), worked.GetE(e).p(k)) << e;
                EXPECT_EQ(left.GetE(e).GetFIdx(k), worked.GetE(e).GetFIdx(k)) << e;
            }
        // Worked out afresh, the normals are those the other refinement gives.
        left.ComputeNormals(false, true);
        for (int v = 0; v < left.GetVNum(); ++v)
            EXPECT_EQ((left.GetV(v).Norm() - worked.GetV(v).Norm()).Magnitude(), 0.0) << v;
    }
}

TEST(RefineLocalMesh, WrongFlagCountChangesNothing)
{
    TMeshBase m = meshfix::Icosphere(1, 10);
    cvector<int> flags(static_cast<unsigned>(m.GetVNum() - 1), 1);
    EXPECT_FALSE(m.RefineLocalMesh(flags, true));
    EXPECT_EQ(flags.size(), static_cast<unsigned>(m.GetVNum() - 1));
    EXPECT_EQ(m.GetVNum(), 42);
    EXPECT_EQ(m.GetFNum(), 80);
    EXPECT_EQ(m.GetENum(), 120);
}

TEST(RefineLocalMesh, TwoAdjacentSelectedVerticesSplitOnlyTheirEdge)
{
    TMeshBase m = meshfix::Grid(2);
    cvector<int> flags(9u, 0);
    flags[4] = 1; // the centre and its right neighbour: edge (4, 5)
    flags[5] = 1;
    flags[0] = -1;
    ASSERT_TRUE(m.RefineLocalMesh(flags, false));
    EXPECT_EQ(m.GetVNum(), 10);
    EXPECT_EQ(m.GetFNum(), 10);
    EXPECT_EQ(m.GetV(9).Pos().x, 1.5);
    EXPECT_EQ(m.GetV(9).Pos().y, 1.0);
    EXPECT_NEAR(m.Get3DArea(), 4.0, 1e-12);
    int usingMid = 0;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int a = 0; a < 3; ++a)
            usingMid += m.GetF(f).p(a) == 9;
    EXPECT_EQ(usingMid, 4);
}

// One triangle with all corners selected; the edges the face does not refer to
// are not split in it, which gives each row of the split table.
TEST(RefineLocalMesh, SplitTableCoversTheFaceExactly)
{
    struct Row {
        int mask; // bit 0: P0P1, bit 1: P1P2, bit 2: P2P0
        std::vector<meshfix::Tri> faces;
    };
    // Midpoints: 3 on P0P1, 4 on P1P2, 5 on P2P0 (edge order of the triangle).
    const Row rows[] = {
        {1, {{0, 3, 2}, {1, 2, 3}}},
        {2, {{0, 1, 4}, {2, 0, 4}}},
        {4, {{0, 1, 5}, {1, 2, 5}}},
        {3, {{0, 3, 4}, {1, 4, 3}, {0, 4, 2}}},
        {5, {{0, 3, 5}, {1, 5, 3}, {2, 5, 1}}},
        {6, {{0, 1, 5}, {1, 4, 5}, {2, 5, 4}}},
        {7, {{0, 3, 5}, {1, 4, 3}, {3, 4, 5}, {2, 5, 4}}},
    };
    for (const Row& row : rows) {
        TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        m.GetF(0).GetSubMeshID() = 6;
        for (int k = 0; k < 3; ++k)
            if (!(row.mask & (1 << k)))
                m.GetF(0).SetEdgeRef(k, -1);
        cvector<int> flags(3u, 1);
        ASSERT_TRUE(m.RefineLocalMesh(flags, false));
        ASSERT_EQ(m.GetFNum(), static_cast<int>(row.faces.size())) << row.mask;
        double area = 0;
        for (int f = 0; f < m.GetFNum(); ++f) {
            EXPECT_EQ(m.GetF(f).p(0), row.faces[f].a) << row.mask << " face " << f;
            EXPECT_EQ(m.GetF(f).p(1), row.faces[f].b) << row.mask << " face " << f;
            EXPECT_EQ(m.GetF(f).p(2), row.faces[f].c) << row.mask << " face " << f;
            EXPECT_NEAR(m.GetF(f).Norm().z, 1.0, 1e-12) << row.mask << " face " << f;
            area += m.Get3DFaceArea(f);
        }
        EXPECT_NEAR(area, 0.5, 1e-12) << row.mask;
        // The face keeps its slot and attributes; the others start as defaults.
        EXPECT_EQ(m.GetF(0).GetSubMeshID(), 6);
        EXPECT_EQ(m.GetF(1).GetSubMeshID(), -1);
    }
}

TEST(RefineLocalMesh, SmoothingMovesOnlySelectedAndNewVerticesAndSkipsLoneOnes)
{
    TMeshBase m = meshfix::Grid(4);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos().z = 0.3 * std::sin(1.7 * v);
    gomb::TVert lone;
    lone.Pos() = Pnt3(7, 7, 7);
    m.SetV(lone); // referenced by no face: no neighbours
    const std::vector<Pnt3> before = editfix::Positions(m);
    cvector<int> flags(static_cast<unsigned>(m.GetVNum()), 0);
    for (int v : {6, 7, 8, 11, 12, 13, 25})
        flags[v] = 1;
    const cvector<int> selected = flags;
    ASSERT_TRUE(m.RefineLocalMesh(flags, true));
    bool someMoved = false;
    for (int v = 0; v < m.GetVNum(); ++v)
        ASSERT_TRUE(editfix::Finite(m.GetV(v).Pos())) << v;
    for (int v = 0; v < static_cast<int>(before.size()); ++v) {
        const double moved = (m.GetV(v).Pos() - before[v]).Magnitude();
        if (selected[v] != 1 || v == 25) {
            EXPECT_EQ(moved, 0.0) << v;
        } else {
            someMoved |= moved > 1e-3;
        }
    }
    EXPECT_TRUE(someMoved);
}

// Surface lines through the band of faces crossed by the plane z = h.
cvector<gomb::C3DLine> BandAt(const TMeshBase& m, double h)
{
    gomb::C3DLine line;
    for (int f = 0; f < m.GetFNum(); ++f) {
        int above = 0;
        for (int a = 0; a < 3; ++a)
            above += m.GetV(m.GetF(f).p(a)).Pos().z > h;
        if (above == 1 || above == 2)
            line.ifs.push_back(f);
    }
    line.cf[0] = line.ifs[0];
    line.cf[1] = line.ifs[line.ifs.size() - 1];
    // A line from another mesh: its faces are no faces of this one.
    gomb::C3DLine stray;
    stray.cf[0] = -1;
    stray.cf[1] = 100000;
    stray.ifs.push_back(-3);
    stray.ifs.push_back(m.GetFNum());
    cvector<gomb::C3DLine> lines;
    lines.push_back(line);
    lines.push_back(stray);
    return lines;
}

TEST(LineRegion, SelectsTheBandAndTheSmallerSide)
{
    TMeshBase m = meshfix::Icosphere(2, 10);
    const cvector<gomb::C3DLine> lines = BandAt(m, 7.0);
    cvector<int> flags;
    m.GetLineRegion(lines, flags);
    ASSERT_EQ(flags.size(), static_cast<unsigned>(m.GetVNum()));
    for (int v = 0; v < m.GetVNum(); ++v) {
        const double z = m.GetV(v).Pos().z;
        if (z > 7.0) {
            EXPECT_EQ(flags[v], 1) << v;
        } else if (z < 4.0) {
            EXPECT_NE(flags[v], 1) << v;
        }
    }
    EXPECT_GT(m.GetAverageELen(), 0.0);

    // Band and cap refined; the far side untouched.
    const int faces = m.GetFNum();
    gomb::C3DSpline spline; // the region comes from the spline's surface lines
    spline.lines = lines;
    ASSERT_TRUE(m.RefineLocalMesh(spline));
    EXPECT_GT(m.GetFNum(), faces);
    EXPECT_EQ(editfix::BoundaryEdgeCount(m), 0);
}

TEST(LineRegion, BandSmoothingMovesOnlyTheRegionByCappedSteps)
{
    TMeshBase m = meshfix::Icosphere(2, 10);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() *= 1.0 + 0.05 * std::sin(3.1 * v);
    const cvector<gomb::C3DLine> lines = BandAt(m, 7.0);
    cvector<int> flags;
    m.GetLineRegion(lines, flags);
    const double cap = 0.025 * m.GetAverageELen();
    const std::vector<Pnt3> before = editfix::Positions(m);
    gomb::C3DSpline spline;
    spline.lines = lines;
    ASSERT_TRUE(m.SmoothenMesh(spline));
    bool someMoved = false;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const double moved = (m.GetV(v).Pos() - before[v]).Magnitude();
        if (flags[v] != 1) {
            EXPECT_EQ(moved, 0.0) << v;
        }
        EXPECT_LE(moved, 50 * cap + 1e-12) << v;
        someMoved |= moved > 0.0;
    }
    EXPECT_TRUE(someMoved);
}

TEST(LineRegion, BandOverEveryVertexLeavesVertexZeroOut)
{
    TMeshBase m = meshfix::Tetrahedron();
    gomb::C3DLine line;
    for (int f = 0; f < 4; ++f)
        line.ifs.push_back(f);
    line.cf[0] = 0;
    line.cf[1] = 3;
    cvector<gomb::C3DLine> lines;
    lines.push_back(line);
    cvector<int> flags;
    m.GetLineRegion(lines, flags);
    EXPECT_EQ(flags[0], -1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 1);
}

} // namespace

// A closed part with a needle: the needle's pieces, split at its midpoints,
// would stand half as tall as the needle (the slivered part of the chain
// battery: its short side halved to 4.7e-9, and 33 pairs crossed once the
// part was placed far off). Where a face is thinner across its longest side
// than rounding can leave standing, its edges stay whole: every face of the
// result stands as tall as the standing share of rounding, or as the
// thinnest face before where that was thinner, and the part stays closed.
TEST(RefineLocalMesh, ANeedleThinnerThanRoundingIsLeftWhole)
{
    struct Row {
        const char* what;
        double needle; // the needle's height across its base
        bool split;    // its edges split
    };
    const Row rows[] = {{"a needle a tenth of a rounding tall", 1.5e-9, false},
                        {"a needle ten roundings tall", 1.5e-7, true}};
    for (const Row& row : rows) {
        // A tetrahedron whose face 0 1 2 is the needle, 1 long.
        TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0.5, row.needle, 0}, {0.5, 0.3, 1}},
                                    {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}});
        m.ComputeNormals(false, true);
        const double rounding = gomb::editing::RoundingDistance(m);
        const double demand = std::min(gomb::editing::kStandingShare * rounding, row.needle);
        cvector<int> flags(4u, 1);
        ASSERT_TRUE(m.RefineLocalMesh(flags, false)) << row.what;
        EXPECT_EQ(m.GetFNum(), row.split ? 16 : 10) << row.what;
        for (int f = 0; f < m.GetFNum(); ++f) {
            const Pnt3 t[3] = {m.GetV(m.GetF(f).p(0)).Pos(), m.GetV(m.GetF(f).p(1)).Pos(),
                               m.GetV(m.GetF(f).p(2)).Pos()};
            EXPECT_GE(gomb::editing::HeightAcrossLongest(t), demand) << row.what << ", face " << f;
        }
        EXPECT_TRUE(referee::Judge(m).SoundClosed()) << row.what;
    }
}
