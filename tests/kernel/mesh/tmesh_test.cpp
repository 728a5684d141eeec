/*
 * Checks TMesh on small hand-computable grids: copying, moving and clearing, the turning and
 * shifting of its flat positions, texture coordinates, curvature and normal repair, then the paint
 * atlas and the carrying of pencil lines to a new surface. Two local helpers supply the input: a
 * mesh with normals and boundary flags ready, and a pencil line with its parallel lists filled.
 * Most tests compare exact or near-exact numbers that follow from unit squares, so changing the
 * grid layout or vertex numbering moves the expected values. In the paint tests the atlas is
 * initialised first, strips are then handed to faces, and the painted mark is set separately by
 * the caller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "kernel/mesh/pencil_carry.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::FreehandLine;
using gomb::Pnt3;
using gomb::TMesh;
using ::FacePaintInfo;
using ::TexPaint;

namespace {

// Building a TMesh from a base drops the boundary flags and cached state, so both the normals and
// the flags have to be made on the new mesh, not on the base.
TMesh Prepared(const gomb::TMeshBase& base)
{
    TMesh m(base);
    m.ComputeNormals();
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

// Fills all five lists to the same length, since they are read by a common index. Flat and surface
// points start out equal, so a test that moves one list can tell that the other stayed put.
FreehandLine LineThrough(std::initializer_list<Pnt3> flat)
{
    FreehandLine l;
    for (const Pnt3& p : flat) {
        l.FlatPts.push_back(p);
        l.SurfacePts.push_back(p);
        l.FaceIdx.push_back(1);
        l.EdgeIdx.push_back(-1);
        l.BaryCoords.push_back(Pnt3(1, 0, 0));
    }
    return l;
}

} // namespace

TEST(FreehandLine, CopiesOwnTheirListsAndClearEmptiesAll)
{
    FreehandLine a = LineThrough({Pnt3(1, 2, 3), Pnt3(4, 5, 6)});
    FreehandLine b(a);
    // Clearing the copy is the probe: if the two lines shared storage, the sizes read from the
    // source next would no longer be 2.
    b.Clear();
    EXPECT_EQ(a.FlatPts.size(), 2u);
    EXPECT_EQ(a.BaryCoords.size(), 2u);
    // The sizes are unsigned, so a sum of zero means each of the five lists is empty.
    EXPECT_EQ(b.FlatPts.size() + b.SurfacePts.size() + b.FaceIdx.size() + b.EdgeIdx.size() + b.BaryCoords.size(), 0u);
    FreehandLine c;
    c = a;
    // Written after the assignment, so c still reading 1.0 shows that assignment copied the points
    // too, not just the copy constructor.
    a.SurfacePts[0].x = 99;
    EXPECT_DOUBLE_EQ(c.SurfacePts[0].x, 1.0);
    FreehandLine empty;
    empty.Clear();
    EXPECT_EQ(empty.FlatPts.size(), 0u);
}

TEST(TMesh, DefaultsAndClassId)
{
    TMesh m;
    EXPECT_EQ(m.ClassID(), 0x5CE536B6u);
    EXPECT_EQ(m.MeshID, -1);
    EXPECT_EQ(m.GetTexIdx(), -1);
    EXPECT_EQ(m.GetCurrPencilLine(), -1);
    EXPECT_FALSE(m.IsHasST());
    EXPECT_TRUE(m.ReservedFlag);
    EXPECT_EQ(m.ReservedValue, 255);
    EXPECT_EQ(m.GetMaxWidth2d(), 0.0);
    EXPECT_FALSE(m.HasBoundaryFlagSet());
    EXPECT_FALSE(m.IsAngleInited());
}

TEST(TMesh, BaseConstructorForgetsCachesAndTakesDefaults)
{
    gomb::TMeshBase base = meshfix::Grid(2);
    // Flags, angles and the spare flag are switched on in the base first; otherwise the false
    // values below could come from a base that had nothing to forget.
    base.SetBoundaryFlag(0, 0, 0);
    base.AngleInit();
    base.SpareFlag = true;
    TMesh m(base);
    EXPECT_EQ(m.GetVNum(), base.GetVNum());
    EXPECT_EQ(m.GetFNum(), base.GetFNum());
    EXPECT_FALSE(m.HasBoundaryFlagSet());
    EXPECT_FALSE(m.IsAngleInited());
    EXPECT_FALSE(m.SpareFlag);
    EXPECT_FALSE(m.IsEdgeLenComp());
    EXPECT_EQ(m.MeshID, -1);
}

TEST(TMesh, IsHasTexFileNeedsTwoCharacters)
{
    // The one and two character names sit on either side of the limit, so an off-by-one in the
    // length check fails here.
    const struct {
        const char* name;
        bool has;
    } cases[] = {{"", false}, {"a", false}, {"ab", true}, {"tex.bmp", true}};
    for (const auto& c : cases) {
        TMesh m;
        m.SetTexFileName(c.name);
        EXPECT_EQ(m.IsHasTexFile(), c.has) << c.name;
    }
}

TEST(TMesh, CopiesAreDeepAndClearKeepsTheAtlas)
{
    TMesh a = Prepared(meshfix::Grid(2));
    a.MeshID = 7;
    a.SetTexIdx(3);
    a.SetTexFileName("paint.bmp");
    a.GetPencilLine()->push_back(LineThrough({Pnt3(0, 0, 0), Pnt3(1, 1, 0)}));
    a.InitTMeshTexPaint(512, 16, 4);
    // Moves face 2 from the shared palette strip in image 0 to the first free strip of image 1,
    // which is the image number the copy must report. The painted mark is not part of this step
    // and is set on its own.
    a.GetTexPaint().TransDrawFacePos(2);
    a.GetTexPaint().faceInfo.Edit()[2].painted = true;

    TMesh b(a);
    EXPECT_EQ(b.MeshID, 7);
    EXPECT_EQ(b.GetPencilLine()->size(), 1u);
    EXPECT_EQ(b.GetTexPaint().faceInfo[2].image, 1);
    b.Clear();
    EXPECT_EQ(b.GetVNum(), 0);
    EXPECT_EQ(b.MeshID, -1);
    EXPECT_EQ(b.GetPencilLine()->size(), 0u);
    EXPECT_STREQ(static_cast<const char*>(b.GetTexFileName()), "");
    // The texture index and the atlas survive a clear.
    EXPECT_EQ(b.GetTexIdx(), 3);
    EXPECT_EQ(b.GetTexPaint().faceInfo.size(), a.GetTexPaint().faceInfo.size());

    // The source is untouched by anything done to the copy.
    EXPECT_EQ(a.GetPencilLine()->size(), 1u);
    EXPECT_EQ((*a.GetPencilLine())[0].FlatPts.size(), 2u);
    EXPECT_TRUE(a.GetTexPaint().faceInfo[2].painted);
    // Writes through the copy's Edit() so that records still shared with the source would show up
    // as a changed mark there.
    b.GetTexPaint().faceInfo.Edit()[2].painted = false;
    EXPECT_TRUE(a.GetTexPaint().faceInfo[2].painted);

    TMesh c;
    // Copies from a into the argument, the reverse of the direction an assignment reads in.
    a.CopyTMesh(c);
    EXPECT_EQ(c.GetFNum(), a.GetFNum());
    EXPECT_EQ(c.GetPencilLine()->size(), 1u);
}

// A move carries every field a copy does, and hands the arrays over instead
// of copying them: the vertex array and each vertex's lists stay where they
// were, and the source is left with empty arrays, lists and atlas.
TEST(TMesh, MovesCarryEverythingAndHandTheArraysOver)
{
    TMesh a = Prepared(meshfix::Grid(2));
    a.MeshID = 7;
    a.SetTexIdx(3);
    a.SetTexFileName("paint.bmp");
    a.HasST() = true;
    a.ReservedIdx.push_back(5);
    a.GetCurrPencilLine() = 0;
    a.GetPencilLine()->push_back(LineThrough({Pnt3(0, 0, 0), Pnt3(1, 1, 0)}));
    a.CalculateMaxWidth2d();
    a.InitTMeshTexPaint(512, 16, 4);
    a.GetTexPaint().faceInfo.Edit()[2].painted = true;
    // The reference has to be taken before the move, because afterwards the source has nothing
    // left to compare with.
    const TMesh copy(a);
    auto expectLikeTheCopy = [&copy](const TMesh& m) {
        EXPECT_EQ(m.GetVNum(), copy.GetVNum());
        EXPECT_EQ(m.GetENum(), copy.GetENum());
        EXPECT_EQ(m.GetFNum(), copy.GetFNum());
        EXPECT_TRUE(m.HasBoundaryFlagSet());
        EXPECT_EQ(m.MeshID, 7);
        EXPECT_EQ(m.GetTexIdx(), 3);
        EXPECT_STREQ(static_cast<const char*>(m.GetTexFileName()), "paint.bmp");
        EXPECT_TRUE(m.IsHasST());
        EXPECT_EQ(m.ReservedIdx.size(), 1u);
        EXPECT_EQ(m.GetCurrPencilLine(), 0);
        EXPECT_EQ(m.GetPencilLine()->size(), 1u);
        EXPECT_EQ(m.GetMaxWidth2d(), copy.GetMaxWidth2d());
        EXPECT_EQ(m.GetTexPaint().faceInfo.size(), copy.GetTexPaint().faceInfo.size());
        EXPECT_TRUE(m.GetTexPaint().faceInfo[2].painted);
    };
    auto expectEmptied = [](const TMesh& m) {
        EXPECT_EQ(m.GetVNum() + m.GetENum() + m.GetFNum(), 0);
        EXPECT_EQ(m.GetPencilLine()->size(), 0u);
        EXPECT_EQ(m.GetTexPaint().faceInfo.size(), 0u);
    };
    // Addresses are noted before the move. A copy would have to allocate new storage while the
    // source still held its own, so equal addresses afterwards prove that the vertex array and the
    // inner vertex's face list were handed over.
    const gomb::TVert* verts = &a.GetV(0);
    const int* fan = a.GetV(4).AdjF().begin();

    TMesh b(std::move(a));
    expectLikeTheCopy(b);
    EXPECT_EQ(&b.GetV(0), verts);
    EXPECT_EQ(b.GetV(4).AdjF().begin(), fan);
    // Reading the moved-from mesh is deliberate: being empty but usable is part of what a move
    // promises here.
    expectEmptied(a);

    // The target starts with a larger grid, so leftovers of its old contents would give wrong
    // counts after the assignment.
    TMesh c = Prepared(meshfix::Grid(3));
    c = std::move(b);
    expectLikeTheCopy(c);
    EXPECT_EQ(&c.GetV(0), verts);
    expectEmptied(b);
}

TEST(TMesh, CentreOfAnEmptyMeshIsTheOrigin)
{
    TMesh m;
    // A plain mean over no points would divide zero by zero and give NaN, so the empty mesh needs
    // its own answer.
    const Pnt3 c = m.GetCenterPt();
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 0.0);
    EXPECT_EQ(c.z, 0.0);
}

TEST(TMesh, CentreIsTheMeanOfTheBoundaryPoints)
{
    // 2 x 2 grid: 8 boundary vertices around (1, 1) and one inner vertex.
    TMesh m(meshfix::Grid(2));
    // Were it counted, the mean would be (8 + 50) / 9, about 6.4, instead of 1. The boundary flags
    // have not been set on this mesh, so the centre must come out right without that call.
    m.GetV(4).Pos2d() = Pnt3(50, 50, 0); // the inner vertex does not count
    const Pnt3 c = m.GetCenterPt();
    EXPECT_NEAR(c.x, 1.0, 1e-12);
    EXPECT_NEAR(c.y, 1.0, 1e-12);
}

TEST(TMesh, RotateTurnsPositionsAndPencilPointsAboutTheCentre)
{
    TMesh m = Prepared(meshfix::Grid(2));
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos2d().z = 0.25 * v;
    m.GetPencilLine()->push_back(LineThrough({Pnt3(2, 1, 5)}));
    const TMesh before(m);

    // A full turn brings x and y back only up to rounding, while z must be bit-equal because the
    // turn is about the z axis. The differing heights given above make any mix-up between vertices
    // visible.
    m.Rotate(2 * M_PI, Pnt3(1, 1, 0));
    for (int v = 0; v < m.GetVNum(); ++v) {
        EXPECT_NEAR(m.GetV(v).Pos2d().x, before.GetV(v).Pos2d().x, 1e-12);
        EXPECT_NEAR(m.GetV(v).Pos2d().y, before.GetV(v).Pos2d().y, 1e-12);
        EXPECT_EQ(m.GetV(v).Pos2d().z, before.GetV(v).Pos2d().z);
    }

    m.Rotate(M_PI / 2); // about the boundary centre (1, 1)
    // The full turn left the pencil point at (2, 1), which is (1, 0) from the centre. A
    // counter-clockwise quarter turn makes that (0, 1), hence (1, 2).
    const Pnt3 p = (*m.GetPencilLine())[0].FlatPts[0];
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 2.0, 1e-12);
    EXPECT_EQ(p.z, 5.0);
    EXPECT_NEAR(m.GetV(0).Pos2d().x, 2.0, 1e-12); // (0, 0) -> (2, 0)
    EXPECT_NEAR(m.GetV(0).Pos2d().y, 0.0, 1e-12);
    // The 3D positions never move.
    EXPECT_EQ(m.GetV(0).Pos().x, 0.0);
}

TEST(TMesh, RotateByStrechTurnsFromTowardsTo)
{
    const struct {
        Pnt3 from, to;
        double angle;
    } cases[] = {
        {Pnt3(3, 1, 0), Pnt3(5, 1, 0), 0.0},           // same ray
        {Pnt3(3, 1, 0), Pnt3(1, 3, 0), M_PI / 2},      // quarter turn counter-clockwise
        {Pnt3(3, 1, 0), Pnt3(1, -1, 0), -M_PI / 2},    // quarter turn clockwise
    };
    for (const auto& c : cases) {
        TMesh m(meshfix::Grid(1));
        // Only the directions from the centre count. In the first case the distance grows from 2
        // to 4, yet the vertex must stay at (1, 0), neither turned nor scaled.
        m.RotateByStrech(c.from, c.to, Pnt3(1, 1, 0));
        // Vertex 1 at (1, 0) relative to the centre (1, 1) is (0, -1).
        const double ex = 1 + std::sin(c.angle);
        // Turning (0, -1) by the angle gives (sin, -cos). The counter-clockwise quarter turn
        // therefore puts the vertex at (2, 1) and the clockwise one at (0, 1).
        const double ey = 1 - std::cos(c.angle);
        EXPECT_NEAR(m.GetV(1).Pos2d().x, ex, 1e-9) << c.angle;
        EXPECT_NEAR(m.GetV(1).Pos2d().y, ey, 1e-9) << c.angle;
    }
}

TEST(TMesh, TranslateMovesPositionsAndPencilPoints)
{
    TMesh m(meshfix::Grid(1));
    m.GetPencilLine()->push_back(LineThrough({Pnt3(0.5, 0.5, 0)}));
    m.Translate(Pnt3(2, -1, 0.5));
    EXPECT_EQ(m.GetV(3).Pos2d().x, 3.0);
    EXPECT_EQ(m.GetV(3).Pos2d().y, 0.0);
    EXPECT_EQ(m.GetV(3).Pos2d().z, 0.5);
    EXPECT_EQ((*m.GetPencilLine())[0].FlatPts[0].x, 2.5);
    // The surface point keeps its 0.5: a shift of the flat layout must not touch points that lie
    // on the 3D shape.
    EXPECT_EQ((*m.GetPencilLine())[0].SurfacePts[0].x, 0.5);
}

TEST(TMesh, ComputeVertStDividesByTheWholeSize)
{
    TMesh m(meshfix::Grid(1));
    m.GetV(3).Pos2d() = Pnt3(5, 5, 0);
    // The size is cut to 10 before dividing, so 5 gives 0.5 and not 5 / 10.7, about 0.467. The
    // second coordinate is negated. By the same cut, 0.5 becomes 0 further down.
    m.ComputeVertSt(10.7);
    EXPECT_TRUE(m.IsHasST());
    EXPECT_DOUBLE_EQ(m.GetV(3).ST().x, 0.5);
    EXPECT_DOUBLE_EQ(m.GetV(3).ST().y, -0.5);

    TMesh small(meshfix::Grid(1));
    small.ComputeVertSt(0.5); // would divide by zero: nothing is made
    EXPECT_FALSE(small.IsHasST());
    EXPECT_EQ(small.GetV(3).ST().x, 0.0);
}

TEST(TMesh, CalculateMaxWidth2dTakesTheLargerSide)
{
    TMesh m(meshfix::Grid(2));
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos2d().y *= 3;
    m.CalculateMaxWidth2d();
    EXPECT_DOUBLE_EQ(m.GetMaxWidth2d(), 6.0);
}

TEST(TMesh, CurvatureIsZeroWhenFlatAndPositiveAtAConvexApex)
{
    TMesh flat = Prepared(meshfix::Grid(2));
    flat.CurvatureOnVertexCalculation();
    EXPECT_NEAR(flat.GetV(4).GetCurvature(), 0.0, 1e-12);
    // The corner (0, 0) has only its two edges and the first is not longer than
    // the second: it keeps 0.
    EXPECT_EQ(flat.GetV(0).GetCurvature(), 0.0);

    // A cone over a hexagon, normals up: the apex bulges towards its normal.
    std::vector<Pnt3> pts{Pnt3(0, 0, 1)};
    std::vector<meshfix::Tri> tris;
    // The remainder wraps the last triangle back to point 1, closing the fan so that the apex is
    // an inner vertex.
    for (int i = 0; i < 6; ++i) {
        pts.push_back(Pnt3(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0));
        tris.push_back({0, 1 + i, 1 + (i + 1) % 6});
    }
    TMesh cone = Prepared(meshfix::Make(pts, tris));
    // The sign of the curvature depends on the side the normal points to, so the winding is
    // confirmed before the sign is tested.
    ASSERT_GT(cone.GetV(0).Norm().z, 0.0);
    cone.CurvatureOnVertexCalculation();
    EXPECT_GT(cone.GetV(0).GetCurvature(), 0.0);
    // Turned inside out, the same apex is a dent.
    TMesh dent = cone;
    // Swapping two corners reverses each face's winding and so its normal, without moving a point.
    for (int f = 0; f < dent.GetFNum(); ++f) {
        const int a = dent.GetF(f).p(1);
        dent.GetF(f).p(1) = dent.GetF(f).p(2);
        dent.GetF(f).p(2) = a;
    }
    // Edges come first because the swap changed which corners each face side joins; normals follow
    // from the new winding, and curvature reads the normals.
    dent.CreateMeshEdges();
    dent.ComputeNormals();
    dent.CurvatureOnVertexCalculation();
    EXPECT_NEAR(dent.GetV(0).GetCurvature(), -cone.GetV(0).GetCurvature(), 1e-12);
}

TEST(TMesh, NormDetectAndAdjustWithoutRepairTouchesOnlyBoundaryVertexNormals)
{
    // A bent 2 x 2 grid: its inner vertex normal is not a face normal.
    gomb::TMeshBase base = meshfix::Grid(2);
    for (int v = 0; v < base.GetVNum(); ++v) {
        Pnt3& p = base.GetV(v).Pos();
        p.z = 0.3 * p.x * p.x;
    }
    TMesh m = Prepared(base);
    // Spoil the boundary normals so that their recomputation shows.
    for (int v = 0; v < m.GetVNum(); ++v)
        if (m.GetV(v).IsOnBoundary())
            m.GetV(v).Norm() = Pnt3(5, 0, 0);
    const TMesh before(m);
    m.NormDetectAndAdjust(false, nullptr);
    for (int f = 0; f < m.GetFNum(); ++f)
        EXPECT_EQ(m.GetF(f).Norm().x, before.GetF(f).Norm().x);
    EXPECT_EQ(m.GetV(4).Norm().x, before.GetV(4).Norm().x);
    for (int v = 0; v < m.GetVNum(); ++v) {
        if (!m.GetV(v).IsOnBoundary())
            continue;
        // The spoiled normal has length 5 and z 0, so unit length together with a positive z can
        // only come from a recomputation.
        EXPECT_NEAR(m.GetV(v).Norm().Magnitude(), 1.0, 1e-12) << v;
        EXPECT_GT(m.GetV(v).Norm().z, 0.0) << v;
    }
}

TEST(TMesh, NormDetectAndAdjustRepairsADegenerateFaceFromItsNeighbours)
{
    TMesh m = Prepared(meshfix::Grid(2));
    TMesh other;
    // A zero normal stands in for a face without area. Its neighbours in the flat grid all point
    // along +z, so a repair from them must give z = 1.
    m.GetF(3).Norm() = Pnt3(0, 0, 0);
    // The other mesh is empty, and the repair still happens; passing null instead, as below,
    // leaves the zero normal alone.
    m.NormDetectAndAdjust(true, &other);
    EXPECT_NEAR(m.GetF(3).Norm().z, 1.0, 1e-12);
    // Without the other mesh nothing is repaired.
    TMesh n = Prepared(meshfix::Grid(2));
    n.GetF(3).Norm() = Pnt3(0, 0, 0);
    n.NormDetectAndAdjust(true, nullptr);
    EXPECT_EQ(n.GetF(3).Norm().z, 0.0);
}

TEST(TexPaint, StripsAreHandedOutRowByRowAndImageByImage)
{
    TMesh m = Prepared(meshfix::Grid(1));
    m.InitTMeshTexPaint(512, 16, 0);
    TexPaint& t = m.GetTexPaint();
    // The value equals 512 / 16, the blocks along an image side, and is not the 16 texels passed
    // in.
    ASSERT_EQ(t.blockSize, 32);
    t.faceInfo.Edit().resize(1);
    // A strip is three blocks, 48 texels, wide, so ten fit in a row of 512: the 10th starts at 9 *
    // 48 = 432 and the 11th opens the row at y = 16. With 32 rows an image holds 320 strips, the
    // last at y = 496, and the 321st opens image 2.
    const struct {
        int nth;
        int x, y, image;
    } cases[] = {{1, 0, 0, 1}, {2, 48, 0, 1}, {10, 432, 0, 1}, {11, 0, 16, 1}, {320, 432, 496, 1}, {321, 0, 0, 2}};
    // The count runs on across the cases, so they must stay in ascending order; each call
    // overwrites the record of face 0.
    int handed = 0;
    for (const auto& c : cases) {
        while (handed < c.nth) {
            t.TransDrawFacePos(0);
            ++handed;
        }
        EXPECT_EQ(t.faceInfo[0].x, c.x) << c.nth;
        EXPECT_EQ(t.faceInfo[0].y, c.y) << c.nth;
        EXPECT_EQ(t.faceInfo[0].image, c.image) << c.nth;
        EXPECT_EQ(t.GetColorIdx(0), c.nth - 1 - (c.image - 1) * 320) << c.nth;
    }
    // Image 0, the palette made by the initialisation, plus the two opened here.
    EXPECT_EQ(t.nImage, 3);
    EXPECT_FALSE(t.faceInfo[0].painted); // the caller sets it
}

TEST(TexPaint, InitPointsEveryFaceAtThePaletteStrip)
{
    TMesh m = Prepared(meshfix::Grid(2));
    m.InitTMeshTexPaint(512, 16, 23);
    const TexPaint& t = m.GetTexPaint();
    ASSERT_EQ(t.faceInfo.size(), 8u);
    EXPECT_EQ(t.nImage, 1);
    ASSERT_EQ(t.imageTexIdx.size(), 1u);
    EXPECT_EQ(t.imageTexIdx[0], 0);
    ASSERT_EQ(t.imageFaces.size(), 1u);
    EXPECT_EQ(t.imageFaces[0].size(), 8u);
    EXPECT_EQ(t.brushRadius, 1.0);
    EXPECT_EQ(t.oldColorIdx, -1);
    for (int f = 0; f < 8; ++f) {
        const FacePaintInfo& r = t.faceInfo[f];
        // Index 23 is row 2, column 3 with ten strips to a row, so x is 3 * 48 = 144 and y is 2 *
        // 16 = 32. GetColorIdx has to invert this.
        EXPECT_EQ(r.x, 16 * 3 * 3);
        EXPECT_EQ(r.y, 16 * 2);
        EXPECT_FALSE(r.painted);
        EXPECT_EQ(t.GetColorIdx(f), 23);
        // Corner texel centres of block 1: u from x + b, d = (b - 1) / W.
        const double ul = (144 + 0.5) / 512 + 16.0 / 512;
        const double vt = (32 + 0.5) / 512;
        // From the centre of the first texel to that of the last is 15 texels, not 16, which keeps
        // the corners inside their own block.
        const double d = 15.0 / 512;
        const StripUV s = t.FaceStripUV(f);
        EXPECT_DOUBLE_EQ(s.uv[1][0][0], ul);
        EXPECT_DOUBLE_EQ(s.uv[1][0][1], vt);
        EXPECT_DOUBLE_EQ(s.uv[1][1][1], vt + d);
        EXPECT_DOUBLE_EQ(s.uv[1][2][0], ul + d);
        EXPECT_DOUBLE_EQ(s.uv[1][3][1], vt);
    }
    // Block points of face 0 (corners (0,0), (1,0), (1,1)).
    const FacePaintPoints r = m.PaintFacePoints(0);
    // The midpoint of side 0 lies between corners 0 and 1; the centre is the mean of the three
    // corners, (0 + 1 + 1) / 3 and (0 + 0 + 1) / 3.
    EXPECT_DOUBLE_EQ(r.edgeMid[0].x, 0.5);
    EXPECT_DOUBLE_EQ(r.centerPos.x, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(r.centerPos.y, 1.0 / 3.0);
    EXPECT_NEAR(r.centerNorm.z, 1.0, 1e-12);
}

// Pencil lines laid onto a remade surface: every kept point lies on its face at
// its coordinates with the flat point they give; points beyond reach of the
// surface are dropped and break the line.
TEST(PencilCarry, PointsGoToTheNearestSurfaceWithinReachOrAreDropped)
{
    struct Case {
        const char* name;
        bool gap;         // the grid's column of squares 3 is gone
        double height;    // of the line above the grid
        bool staleLists;  // faces out of range, coordinates missing
        std::vector<int> pieces; // points of each resulting line
    };
    // A line along x at y = 2.5 from x = -1 to 7 in steps of 0.5 over a 6 x 6 grid:
    // the ends hang off the grid beyond reach.
    const std::vector<Case> cases = {
        {"on the surface", false, 0.0, false, {13}},
        {"hovering within reach", false, 0.2, false, {13}},
        {"hovering beyond reach", false, 0.5, false, {}},
        {"over a gap", true, 0.0, false, {7, 5}},
        {"faces out of range", false, 0.0, true, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gomb::TMeshBase grid = meshfix::Grid(6, [&](int i, int) { return c.gap && i == 3; });
        FreehandLine line;
        // Of the 17 points, k = 2 to 14 lie over the grid, which gives 13. With the gap, only x =
        // 3.5 is lost, being 0.5 from either rim, and the line splits into 7 points up to x = 3
        // and 5 from x = 4.
        for (int k = 0; k <= 16; ++k) {
            line.SurfacePts.push_back(Pnt3(-1 + 0.5 * k, 2.5, c.height));
            // Even the lists that are not stale name face 0 for points far from it, so the result
            // must come from the positions alone.
            line.FaceIdx.push_back(c.staleLists ? 100000 + k : 0);
            if (!c.staleLists)
                line.BaryCoords.push_back(Pnt3(1, 0, 0));
        }
        gomb::cvector<FreehandLine> lines;
        lines.push_back(line);
        const double reach = gomb::PencilCarryReach(grid);
        // A quarter of the mean side of a triangle with sides 1, 1 and root 2, about 0.285, which
        // is why 0.2 is within reach and 0.5 is not. Sides are averaged per face; counting each
        // shared edge once would give about 0.281.
        EXPECT_NEAR(reach, 0.25 * (2 + std::sqrt(2.0)) / 3, 1e-12);
        const gomb::cvector<FreehandLine> out = gomb::CarryPencilLines(lines, grid, reach);
        ASSERT_EQ(out.size(), c.pieces.size());
        for (unsigned l = 0; l < out.size(); ++l) {
            const FreehandLine& o = out[int(l)];
            const int n = int(o.SurfacePts.size());
            EXPECT_EQ(n, c.pieces[l]);
            ASSERT_EQ(int(o.FaceIdx.size()), n);
            ASSERT_EQ(int(o.BaryCoords.size()), n);
            ASSERT_EQ(int(o.FlatPts.size()), n);
            ASSERT_EQ(int(o.EdgeIdx.size()), n);
            for (int k = 0; k < n; ++k) {
                const Pnt3& p = o.SurfacePts[k];
                // Holds for the line hovering at 0.2 as well: kept points are put onto the
                // surface, not merely assigned to a face.
                EXPECT_NEAR(p.z, 0, 1e-12);
                EXPECT_NEAR(p.y, 2.5, 1e-12);
                EXPECT_TRUE(p.x >= 0 && p.x <= 6 && !(c.gap && p.x > 3 && p.x < 4)) << p.x;
                ASSERT_GE(o.FaceIdx[k], 0);
                ASSERT_LT(o.FaceIdx[k], grid.GetFNum());
                const gomb::TFace& f = grid.GetF(o.FaceIdx[k]);
                const Pnt3& b = o.BaryCoords[k];
                EXPECT_GE(std::min(b.x, std::min(b.y, b.z)), -1e-12);
                const Pnt3 at = grid.GetV(f.p(0)).Pos() * b.x + grid.GetV(f.p(1)).Pos() * b.y + grid.GetV(f.p(2)).Pos() * b.z;
                EXPECT_LT((at - p).Magnitude(), 1e-12);
                EXPECT_LT((o.FlatPts[k] - p).Magnitude(), 1e-12); // the grid's flat positions are its positions
                EXPECT_EQ(o.EdgeIdx[k], -1);
            }
        }
    }
}

// Lines already held (every point within reach of a held point) are not added
// again; a line with one point elsewhere is.
TEST(PencilCarry, AddMissingLinesLeavesOutLinesAlreadyThere)
{
    gomb::cvector<FreehandLine> held;
    held.push_back(LineThrough({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0)}));
    gomb::cvector<FreehandLine> more;
    more.push_back(LineThrough({Pnt3(0.05, 0, 0), Pnt3(2, 0.05, 0)}));
    more.push_back(LineThrough({Pnt3(1, 0, 0), Pnt3(3, 0, 0)}));
    more.push_back(LineThrough({Pnt3(-5, 4, 1), Pnt3(-6, 4, 1)}));
    // The first line's points are each 0.05 from a held point, so it is left out. The second is
    // added whole because (3, 0, 0) is 1 away, although its other point is already held. Added
    // lines keep their order.
    gomb::AddMissingPencilLines(held, more, 0.1);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[1].SurfacePts[1].x, 3.0);
    EXPECT_EQ(held[2].SurfacePts[0].x, -5.0);
}
