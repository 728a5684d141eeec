/*
 * Checks how a flat outline becomes a triangle mesh, both by the plain split and by the refined
 * one that adds inner points under an area bound. The results are judged mainly by counts, above
 * all that the boundary has as many vertices as the outline has distinct points. Several refusals
 * start from a filled mesh, so the counts afterwards tell whether the call kept the old contents
 * or emptied them.
 */
#include <gtest/gtest.h>

#include "tests/kernel/shape/inflate_fixtures.h"

#include <cmath>
#include <limits>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/outline_triangulation.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;

using inflatetest::Square;

namespace {

int BoundaryCount(const TMeshBase& m)
{
    int n = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        n += m.GetV(v).IsOnBoundary() ? 1 : 0;
    return n;
}

// Marks the corners of the faces, then looks for an unmarked vertex. A mesh with vertices but no
// faces fails, an empty one passes.
bool EveryVertexUsed(const TMeshBase& m)
{
    cvector<int> used(static_cast<unsigned>(m.GetVNum()), 0);
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            used[m.GetF(f).GetIndex(k)] = 1;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (!used[v])
            return false;
    return true;
}

} // namespace

TEST(OutlineTriangulation, CoarseSquare)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
    EXPECT_EQ(mesh.GetFNum(), 2);
    EXPECT_EQ(mesh.GetVNum(), 4);
    // Four sides and one diagonal, which the two faces share.
    EXPECT_EQ(mesh.GetENum(), 5);
    EXPECT_EQ(BoundaryCount(mesh), 4);
    for (int f = 0; f < 2; ++f)
        EXPECT_NEAR(mesh.GetF(f).Norm().z, 1.0, 1e-12); // counter-clockwise, facing +z
}

TEST(OutlineTriangulation, QualityAddsOnlyInnerPoints)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriQuality, 4.0f));
    EXPECT_GT(mesh.GetVNum(), 4);
    EXPECT_EQ(BoundaryCount(mesh), 4);
    // Relies on the outline's four points coming first in the mesh, so that the added ones start
    // at index 4.
    for (int v = 4; v < mesh.GetVNum(); ++v) {
        const Pnt3& p = mesh.GetV(v).Pos();
        EXPECT_GT(p.x, 0.0);
        EXPECT_LT(p.x, 10.0);
        EXPECT_GT(p.y, 0.0);
        EXPECT_LT(p.y, 10.0);
        EXPECT_EQ(p.z, 0.0);
    }

    // An outline sampled at about the triangle size meets the bound everywhere.
    cvector<Pnt2> dense;
    // The quotient picks the side and the remainder the tenth along it: i = 23 gives side 2, k =
    // 3, the point (7, 10). As k stops at 9, a corner comes only from the side that starts there.
    for (int i = 0; i < 40; ++i) {
        const int side = i / 10, k = i % 10;
        const Pnt2 corners[4] = {Pnt2(0, 0), Pnt2(10, 0), Pnt2(10, 10), Pnt2(0, 10)};
        const Pnt2 a = corners[side], b = corners[(side + 1) % 4];
        dense.push_back(Pnt2(a.x + (b.x - a.x) * k / 10.0, a.y + (b.y - a.y) * k / 10.0));
    }
    ASSERT_TRUE(shape::Triangulation(dense, mesh, shape::kTriQuality, 2.0f));
    EXPECT_EQ(BoundaryCount(mesh), 40);
    for (int f = 0; f < mesh.GetFNum(); ++f)
        EXPECT_LE(mesh.Get3DFaceArea(f), 2.0 + 1e-6);
}

TEST(OutlineTriangulation, Refusals)
{
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
    cvector<Pnt2> two;
    two.push_back(Pnt2(0, 0));
    two.push_back(Pnt2(1, 0));
    EXPECT_FALSE(shape::Triangulation(two, mesh, shape::kTriCoarse, 0.0f));
    // Too few points leave the old mesh alone, while the refusals below empty it.
    EXPECT_EQ(mesh.GetFNum(), 2); // unchanged

    struct Case {
        const char* name;
        double side;
        float area;
    } cases[] = {
        {"prints as a0.00", 10, 0.004f},
        {"not a number", 10, std::numeric_limits<float>::quiet_NaN()},
        {"infinite", 10, std::numeric_limits<float>::infinity()},
        {"negative", 10, -5.0f},
        {"far too many triangles", 1000, 0.01f},
    };
    for (const Case& c : cases) {
        // Filled anew for each case; otherwise the mesh emptied by the case before would pass the
        // count check by itself.
        ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
        EXPECT_FALSE(shape::Triangulation(Square(c.side), mesh, shape::kTriQuality, c.area)) << c.name;
        EXPECT_EQ(mesh.GetVNum(), 0) << c.name;
    }
    // All points in one line: nothing to triangulate.
    cvector<Pnt2> line;
    for (int i = 0; i < 4; ++i)
        line.push_back(Pnt2(i, 0));
    EXPECT_FALSE(shape::Triangulation(line, mesh, shape::kTriCoarse, 0.0f));
    EXPECT_EQ(mesh.GetVNum(), 0);
}

TEST(OutlineTriangulation, SwitchesGrowWithTheArea)
{
    // At least two decimals and at least six significant digits: 4449.875 has six with two
    // decimals, 12.5 needs four decimals and 0.0078125 eight.
    EXPECT_EQ(shape::QualitySwitches(4449.875), "pq30a4449.88Yesz");
    EXPECT_EQ(shape::QualitySwitches(123456789.5), "pq30a123456789.50Yesz");
    // A small bound, from an outline drawn zoomed in, keeps six digits too.
    EXPECT_EQ(shape::QualitySwitches(12.5), "pq30a12.5000Yesz");
    EXPECT_EQ(shape::QualitySwitches(0.0078125), "pq30a0.00781250Yesz");
    TMeshBase mesh;
    // A bound wider than twenty characters of switches still reaches the triangulator.
    ASSERT_TRUE(shape::Triangulation(Square(20000), mesh, shape::kTriQuality, 123456789.0f));
    // The plain split gives two triangles of 2e8, above the bound of about 1.23e8, so extra
    // vertices show that the bound took effect.
    EXPECT_GT(mesh.GetVNum(), 4);
}

TEST(OutlineTriangulation, RepeatedPointsLeaveNoLooseVertex)
{
    cvector<Pnt2> loop = Square(10);
    loop.insert(loop.begin() + 2, Pnt2(10, 10)); // (10,10) twice in a row
    loop.push_back(Pnt2(0, 0));                  // and the closing repeat
    // The coarse run has only outline points; the quality run must add inner ones too, since
    // halves of area 50 exceed the bound of 10.
    for (int type : {shape::kTriCoarse, shape::kTriQuality}) {
        TMeshBase mesh;
        ASSERT_TRUE(shape::Triangulation(loop, mesh, type, 10.0f));
        EXPECT_TRUE(EveryVertexUsed(mesh)) << type;
        EXPECT_EQ(BoundaryCount(mesh), 4) << type;
    }
}

TEST(OutlineTriangulation, ExtraPointsStayInside)
{
    cvector<Pnt2> extra;
    extra.push_back(Pnt2(5, 5));
    TMeshBase mesh;
    shape::Triangulation(Square(10), extra, mesh);
    ASSERT_EQ(mesh.GetVNum(), 5);
    EXPECT_EQ(mesh.GetFNum(), 4);
    // The extra point follows the four corners, hence index 4. Joined to each corner, it makes the
    // four faces.
    EXPECT_FALSE(mesh.GetV(4).IsOnBoundary());
    EXPECT_EQ(BoundaryCount(mesh), 4);
}

TEST(OutlineTriangulation, EmptyOutputIsRefused)
{
    triangulateio empty;
    TMeshBase mesh;
    ASSERT_TRUE(shape::Triangulation(Square(10), mesh, shape::kTriCoarse, 0.0f));
    EXPECT_FALSE(shape::AddTriedInfoToMesh(&mesh, empty));
    EXPECT_EQ(mesh.GetVNum(), 0);
    EXPECT_FALSE(shape::AddTriedInfoToMesh(nullptr, empty));
}
