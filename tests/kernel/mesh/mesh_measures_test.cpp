/*
 * Checks the mesh's areas, volumes, normals, edge lengths, boxes, centres, orientation changes and
 * colours against hand-worked values or sums made directly from the positions. Many results are
 * cached behind validity flags, so several tests move a vertex between two queries to show which
 * answers are stored and which are computed afresh, and whether the 2D or the 3D positions are
 * read. The last test compares normals updated around a moved region with those of a full pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/moved_normals.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Area and enclosed volume summed straight from the positions, independent of the
// mesh's own formulas.
void DirectAreaVolume(const TMeshBase& m, double& area, double& volume)
{
    area = 0.0;
    volume = 0.0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& a = m.GetV(m.GetF(f).p(0)).Pos();
        const Pnt3& b = m.GetV(m.GetF(f).p(1)).Pos();
        const Pnt3& c = m.GetV(m.GetF(f).p(2)).Pos();
        // Half the length of the cross product of two sides is the triangle's area, whichever way
        // it is wound.
        area += 0.5 * (b - a).Cross(c - a).Magnitude();
        // The signed volume of the tetrahedron from the origin to the face. On a closed mesh with
        // outward faces the parts outside the body cancel, so the position of the origin does not
        // matter.
        volume += a.dotmultiple(b.Cross(c)) / 6.0;
    }
}

} // namespace

TEST(MeshMeasures, IcosphereAreaAndVolumeMatchItsVertices)
{
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        TMeshBase m = meshfix::Icosphere(level, 50.0);
        m.ComputeNormals(false, true);
        double area, volume;
        DirectAreaVolume(m, area, volume);
        // The tolerances are relative, since at radius 50 the area is in the tens of thousands and
        // the volume in the hundreds of thousands.
        EXPECT_NEAR(m.Get3DArea(), area, 1e-9 * area);
        EXPECT_NEAR(m.Get3DVolume(), volume, 1e-9 * volume);
        // Inscribed in the sphere, approaching it from below.
        EXPECT_LT(volume, 4.0 / 3.0 * M_PI * 50 * 50 * 50);
        EXPECT_LT(area, 4.0 * M_PI * 50 * 50);
        // Only the finest level, with 20 * 4^3 = 1280 faces, is held close to the sphere; the
        // plain icosahedron of level 0 fills only about 0.61 of it.
        if (level == 3) {
            EXPECT_NEAR(area / (4.0 * M_PI * 2500), 1.0, 0.01);
            EXPECT_NEAR(volume / (4.0 / 3.0 * M_PI * 125000), 1.0, 0.02);
        }
    }
}

TEST(MeshMeasures, CubeVolumeIsExact)
{
    TMeshBase cube = meshfix::Cube(2.0);
    cube.ComputeNormals();
    EXPECT_NEAR(cube.Get3DVolume(), 8.0, 1e-12);
    EXPECT_NEAR(cube.Get3DArea(), 24.0, 1e-12);
    // Reversing the faces changes the sign of the volume and keeps its size.
    cube.ReviseNormal();
    EXPECT_NEAR(cube.Get3DVolume(), -8.0, 1e-12);
}

TEST(MeshMeasures, TetrahedronVolumeSignAndOpenMesh)
{
    TMeshBase tet = meshfix::Tetrahedron();
    tet.ComputeNormals();
    const double v = tet.Get3DVolume();
    // The cube's volume of 8 less four cut-off corners of 4/3 each leaves 8/3.
    EXPECT_NEAR(v, 8.0 / 3.0, 1e-12); // regular tetrahedron inside the cube [-1, 1]^3
    tet.ReviseNormal();
    EXPECT_NEAR(tet.Get3DVolume(), -v, 1e-12);

    TMeshBase grid = meshfix::Grid(3);
    grid.ComputeNormals();
    // All corners lie in z = 0, so a sum of tetrahedra from the origin, as in DirectAreaVolume,
    // has nothing but zero terms; hence the exact comparison.
    EXPECT_EQ(grid.Get3DVolume(), 0.0);
    TMeshBase empty;
    EXPECT_EQ(empty.Get3DVolume(), 0.0);
}

TEST(MeshMeasures, FlatGridNormalsAreExactlyUp)
{
    // Leaving out the middle square gives the mesh an inner rim, whose vertices have fewer faces
    // around them than other inner vertices and must still get an exact unit normal.
    TMeshBase grid = meshfix::Grid(5, [](int i, int j) { return i == 2 && j == 2; });
    grid.ComputeNormals(false, true);
    for (int f = 0; f < grid.GetFNum(); ++f) {
        EXPECT_EQ(grid.GetF(f).Norm().x, 0.0);
        EXPECT_EQ(grid.GetF(f).Norm().y, 0.0);
        EXPECT_EQ(grid.GetF(f).Norm().z, 1.0);
    }
    for (int v = 0; v < grid.GetVNum(); ++v) {
        EXPECT_EQ(grid.GetV(v).Norm().x, 0.0);
        EXPECT_EQ(grid.GetV(v).Norm().y, 0.0);
        EXPECT_EQ(grid.GetV(v).Norm().z, 1.0);
        // The normal worked out for a single vertex must agree with the one stored by the whole
        // pass.
        EXPECT_EQ(grid.ComputeVertNormal(v).z, 1.0);
    }
    // The faces are counter-clockwise in their 2D positions, for which the expected sign is 1.
    grid.InitNormal2D();
    for (int f = 0; f < grid.GetFNum(); ++f)
        EXPECT_EQ(grid.GetF(f).NormIn2D(), 1);
}

TEST(MeshMeasures, IsolatedVertexNormalAndSums)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}}, {{0, 1, 2}});
    m.ComputeNormals(false, true);
    EXPECT_EQ(m.GetV(3).Norm().Magnitude(), 0.0);
    m.ComputeNormals(true, true);
    EXPECT_EQ(m.GetV(3).Norm().x, 1.0);
    // Without normalising a vertex keeps the plain sum of its faces' unit normals.
    TMeshBase grid = meshfix::Grid(2);
    grid.ComputeNormals(false, false);
    // Vertex 4 is the middle of the 3 x 3 vertices, where six faces meet, each adding a unit
    // normal (0, 0, 1).
    EXPECT_EQ(grid.GetV(4).Norm().z, 6.0);
}

TEST(MeshMeasures, DegenerateFacesGiveNoNaN)
{
    // Face 1 is a sliver with all corners on one line.
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 1, 3}});
    m.ComputeNormals();
    // A face without area gets a zero normal rather than the result of dividing by its zero
    // length. These checks have to come before the ComputeVertNormal call below, which changes the
    // stored value.
    EXPECT_EQ(m.GetF(1).Norm().Magnitude(), 0.0);
    EXPECT_EQ(m.ComputeFaceNormal(1).Magnitude(), 0.0);
    // Vertex 3 has only the sliver: it borrows the sound normal of face 0 through
    // a shared corner.
    const Pnt3 n = m.ComputeVertNormal(3);
    EXPECT_EQ(n.z, 1.0);
    // The call writes to the mesh as well: the borrowed normal replaces the zero one stored in the
    // sliver.
    EXPECT_EQ(m.GetF(1).Norm().z, 1.0);
    // A vertex whose only face is degenerate and has no sound neighbour: (1, 0, 0).
    TMeshBase line = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    EXPECT_EQ(line.ComputeVertNormal(0).x, 1.0);
    double a, b, c;
    // With zero area the weights would be 0 / 0; equal thirds are returned instead, which still
    // sum to 1.
    line.GetBarycentCoorIn3D(Pnt3(0.5, 0, 0), 0, a, b, c);
    EXPECT_EQ(a, 1.0 / 3.0);
    EXPECT_EQ(b, 1.0 / 3.0);
    EXPECT_EQ(c, 1.0 / 3.0);
    // No vertices, no edges: nothing to divide by.
    TMeshBase empty;
    empty.InitEdgeLen();
    empty.AverageLenCalculation();
    EXPECT_EQ(empty.GetAverageELen(), 0.0);
    EXPECT_EQ(empty.GetMeshCenter3D().Magnitude(), 0.0);
    EXPECT_EQ(empty.GetMeshCenter().Magnitude(), 0.0);
    // The flag stays false, so the zero returned for an empty mesh is not kept as a valid centre;
    // the rectangle below behaves the same way.
    EXPECT_FALSE(empty.CentreValid);
    const gomb::Pnt4 r = empty.GetRect();
    EXPECT_EQ(r.x, 0.0);
    EXPECT_FALSE(empty.RectValid);
}

TEST(MeshMeasures, EdgeLengthsAndMeanLength)
{
    // A 3-4-5 triangle: edge 0 is 3 long, edge 1 is 5 and edge 2 is 4, with a mean of 4.
    TMeshBase m = meshfix::Make({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
    // Moving only the 2D position tells the two sources apart: InitEdgeLen must still record 3
    // from the 3D positions, while GetELength gives 6.
    m.GetV(1).Pos2d() = Pnt3(6, 0, 0);
    m.InitEdgeLen();
    EXPECT_TRUE(m.EdgeLenInited);
    EXPECT_TRUE(m.AverageELenValid);
    EXPECT_EQ(m.GetE(0).OriLen(), 3.0);
    EXPECT_EQ(m.GetE(1).CurLen(), 5.0);
    EXPECT_DOUBLE_EQ(m.GetAverageELen(), 4.0);
    EXPECT_EQ(m.GetELength(0), 6.0) << "from the 2D positions";
    m.GetV(1).Pos() = Pnt3(6, 0, 0);
    // This refreshes the mean alone. The edges now measure 6, the root of 52 (about 7.21) and 4,
    // so the mean is about 5.74 while the recorded lengths are those of before the move.
    m.AverageLenCalculation();
    EXPECT_EQ(m.GetE(0).OriLen(), 3.0) << "records untouched";
    EXPECT_DOUBLE_EQ(m.GetAverageELen(), (6.0 + std::sqrt(52.0) + 4.0) / 3.0);
}

TEST(MeshMeasures, AreasAndBarycentricCoordinates)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    EXPECT_DOUBLE_EQ(m.Get3DFaceArea(0), 0.5);
    // Doubling the base in 2D doubles the 2D area to 1 and leaves the 3D area alone.
    m.GetV(1).Pos2d() = Pnt3(2, 0, 0);
    EXPECT_DOUBLE_EQ(m.Get2DFaceArea(0), 1.0);
    EXPECT_DOUBLE_EQ(m.Get2DArea(), 1.0);

    double a, b, c;
    m.GetBarycentCoorIn3D(Pnt3(0.25, 0.25, 0), 0, a, b, c);
    // Weights follow the corner order: for this triangle b is x, c is y and a is the rest, 1 -
    // 0.25 - 0.25 = 0.5.
    EXPECT_NEAR(a, 0.5, 1e-12);
    EXPECT_NEAR(b, 0.25, 1e-12);
    EXPECT_NEAR(c, 0.25, 1e-12);
    const double w[3] = {a, b, c};
    // The way back: the weighted sum of the corners must return the point the weights came from.
    const Pnt3 back = m.GetVertFromBarycentCoorIn3D(0, w);
    EXPECT_NEAR(back.x, 0.25, 1e-12);
    EXPECT_NEAR(back.y, 0.25, 1e-12);
    const Pnt3 viaPnt = m.GetVertFromBarycentCoorIn3D(0, Pnt3(0, 1, 0));
    EXPECT_EQ(viaPnt.x, 1.0);
    // Outside the face: a negative weight.
    m.GetBarycentCoorIn3D(Pnt3(1, 1, 0), 0, a, b, c);
    // At (1, 1) the weights are -1, 1 and 1: the negative one belongs to the corner across the
    // side the point lies beyond, and the sum is still 1.
    EXPECT_LT(a, 0.0);
    EXPECT_NEAR(a + b + c, 1.0, 1e-12);
    // In 2D positions, a clockwise face gives the same weights.
    TMeshBase cw = meshfix::Make({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}});
    // The signed areas of the face and of its parts are all negative here, so their ratios stay
    // positive.
    cw.GetBarycentCoorIn2D(Pnt3(0.25, 0.25, 0), 0, a, b, c);
    EXPECT_NEAR(a, 0.5, 1e-12);
    EXPECT_NEAR(b, 0.25, 1e-12);
    EXPECT_NEAR(c, 0.25, 1e-12);
    const double w2[3] = {0, 0, 1};
    EXPECT_EQ(cw.GetVertFromBarycentCoorIn2D(0, w2).x, 1.0);
    // A point far outside whose weights sum below 1e-6 falls back to thirds.
    cw.GetBarycentCoorIn2D(Pnt3(0.5, 0.5, 0), 0, a, b, c);
    EXPECT_NEAR(a + b + c, 1.0, 1e-12);
}

TEST(MeshMeasures, BoxesRectanglesAndCentres)
{
    TMeshBase m = meshfix::Make({{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}}, {{0, 1, 2}});
    // Building a mesh does not compute its box; the first request for the centre does, and sets
    // the flag.
    EXPECT_FALSE(m.BoxValid);
    const Pnt3 c = m.GetMeshBoxCenter3D();
    EXPECT_TRUE(m.BoxValid);
    // The box runs from -1 to 4 in x, from -2 to 5 in y and from 0 to 3 in z, so its middle is 1.5
    // on each axis.
    EXPECT_EQ(c.x, 1.5);
    EXPECT_EQ(c.y, 1.5);
    EXPECT_EQ(c.z, 1.5);
    EXPECT_EQ(m.MeshBox.pmax.x, 4.0);
    EXPECT_EQ(m.MeshBox.pmin.y, -2.0);
    // The box is a cache: moving a vertex does not change it until recomputed.
    m.GetV(0).Pos().x = 100;
    EXPECT_EQ(m.GetMeshBoxCenter3D().x, 1.5);
    m.ComputeMeshBox3D();
    // The box now reaches from -1 to 100 in x.
    EXPECT_EQ(m.GetMeshBoxCenter3D().x, 49.5);

    Pnt3 hi, lo;
    // Unlike the box centre, this reads the positions at each call and sees the moved vertex
    // without a recompute.
    m.GetRect3D(hi, lo);
    EXPECT_EQ(hi.x, 100.0);
    EXPECT_EQ(lo.z, 0.0);
    TMeshBase far = meshfix::Make({{-2000000, -3000000, 5}}, {});
    far.GetRect3D(hi, lo);
    // hi does not go below -1000000, even with the single vertex at -2000000, whereas lo follows
    // the vertex.
    EXPECT_EQ(hi.x, -1000000.0);
    EXPECT_EQ(lo.x, -2000000.0);

    // Taken from the 2D positions, which the move of vertex 0 to x = 100 in 3D did not touch, so
    // the maximum x is still 4.
    const gomb::Pnt4 r = m.GetRect();
    EXPECT_EQ(r.x, -1.0); // minimum x of the 2D positions
    EXPECT_EQ(r.y, 5.0);  // maximum y
    EXPECT_EQ(r.z, 4.0);  // maximum x
    EXPECT_EQ(r.w, -2.0); // minimum y
    EXPECT_TRUE(m.RectValid);

    const Pnt3 centre = m.GetMeshCenter();
    EXPECT_NEAR(centre.x, 4.0 / 3.0, 1e-12);
    m.GetV(1).Pos2d().x = 50;
    EXPECT_NEAR(m.GetMeshCenter().x, 4.0 / 3.0, 1e-12) << "cached";
    // The 2D centre is cached, so whoever moves a 2D position has to reset it to get a new mean,
    // here (1 + 50 + 4) / 3.
    m.ResetCentre();
    EXPECT_NEAR(m.GetMeshCenter().x, 55.0 / 3.0, 1e-12);
    EXPECT_NEAR(m.GetMeshCenter3D().x, 103.0 / 3.0, 1e-12);
    EXPECT_NEAR(m.Centre3D.x, 103.0 / 3.0, 1e-12);

    TMeshBase one = meshfix::Make({{7, 8, 9}}, {});
    EXPECT_EQ(one.GetMeshCenter().x, 7.0);
    // A single vertex is its own centre, and the cached flag stays unset, as for an empty mesh.
    EXPECT_FALSE(one.CentreValid);
    EXPECT_EQ(one.GetMeshCenter3D().z, 9.0);
    TMeshBase none;
    none.ComputeMeshBox3D();
    // The box differs from the centre and the rectangle here: an empty mesh gets a box of zeros
    // that does count as valid.
    EXPECT_TRUE(none.BoxValid);
    EXPECT_EQ(none.MeshBox.pmax.x, 0.0);
}

TEST(MeshMeasures, Orientation)
{
    // The highest first corner belongs to a face pointing down: everything flips.
    TMeshBase cap = meshfix::Make({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 2, 1}});
    cap.ComputeNormals();
    ASSERT_LT(cap.GetF(0).Norm().z, 0.0);
    cap.ChangeNorm();
    // The flip swaps the first and last corners, so 0, 2, 1 becomes 1, 2, 0.
    EXPECT_EQ(cap.GetF(0).p(0), 1);
    EXPECT_EQ(cap.GetF(0).p(2), 0);
    EXPECT_GT(cap.GetF(0).Norm().z, 0.0);
    EXPECT_LT(cap.GetV(0).Norm().z, 0.0) << "ChangeNorm leaves vertex normals";

    TMeshBase cap2 = meshfix::Make({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 1}});
    cap2.ComputeNormals();
    // Vertex 0 is the single highest point and the first corner of the face: the
    // search starting from its height finds no higher face, so nothing flips.
    cap2.ChangeModelNorm();
    EXPECT_EQ(cap2.GetF(0).p(0), 0);

    // Here the first corner of the face is vertex 1 at height 1, above vertex 0 where the search
    // starts, so the downward face is found and the model is flipped.
    TMeshBase cap3 = meshfix::Make({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, {{1, 0, 2}});
    cap3.ComputeNormals();
    ASSERT_LT(cap3.GetF(0).Norm().z, 0.0);
    cap3.ChangeModelNorm();
    EXPECT_GT(cap3.GetF(0).Norm().z, 0.0);
    EXPECT_GT(cap3.GetV(0).Norm().z, 0.0) << "vertex normals negated too";

    TMeshBase up = meshfix::Grid(1);
    up.ComputeNormals();
    up.ChangeNorm();
    EXPECT_EQ(up.GetF(0).p(0), 0) << "an upward top face is left";

    TMeshBase two = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
    // Saved before the call, since ReviseNormal exchanges the first and last edge references along
    // with the corners.
    const int refs[3] = {two.GetF(0).GetEdgeRef(0), two.GetF(0).GetEdgeRef(1), two.GetF(0).GetEdgeRef(2)};
    two.ReviseNormal();
    EXPECT_EQ(two.GetF(0).p(0), 2);
    EXPECT_EQ(two.GetF(0).GetEdgeRef(0), refs[2]);
    EXPECT_EQ(two.GetF(0).GetEdgeRef(2), refs[0]);
    EXPECT_EQ(two.GetF(0).Norm().z, -1.0);
    EXPECT_EQ(two.GetV(3).Norm().z, -1.0);
}

TEST(MeshMeasures, ColoursAndFlatRotation)
{
    TMeshBase m = meshfix::Tetrahedron();
    // The lowest byte of the colour is red, then green, then blue, each divided by 255; the fourth
    // component is set to 1 whatever the value passed.
    m.SetVertColor(0x0000FF);
    EXPECT_EQ(m.GetV(2).Color()[0], 1.0f);
    EXPECT_EQ(m.GetV(2).Color()[1], 0.0f);
    EXPECT_EQ(m.GetV(2).Color()[2], 0.0f);
    EXPECT_EQ(m.GetV(2).Color()[3], 1.0f);
    m.SetVertColor(0x00FF8000);
    EXPECT_EQ(m.GetV(0).Color()[1], 128.0f / 255.0f);
    EXPECT_EQ(m.GetV(0).Color()[2], 1.0f);

    TMeshBase grid = meshfix::Grid(1);
    grid.ComputeNormals();
    // The face colour is taken from the normal: the negative x becomes 0 and the positive y is
    // kept as 0.8.
    grid.GetF(1).Norm() = Pnt3(-0.6, 0.8, 0);
    grid.SetFaceColor();
    EXPECT_EQ(grid.GetF(0).GetColor()[2], 1.0f);
    EXPECT_EQ(grid.GetF(0).GetColor()[3], 0.0f);
    EXPECT_EQ(grid.GetF(1).GetColor()[0], 0.0f);
    EXPECT_EQ(grid.GetF(1).GetColor()[1], 0.8f);

    // A quarter turn takes the 2D position (1, 0) to (0, 1); the tolerance is there because the
    // cosine of the rounded angle is not exactly zero.
    grid.VertReset(M_PI / 2);
    EXPECT_NEAR(grid.GetV(1).Pos2d().x, 0.0, 1e-15);
    EXPECT_NEAR(grid.GetV(1).Pos2d().y, 1.0, 1e-15);
    EXPECT_EQ(grid.GetV(1).Pos().x, 1.0) << "3D positions stay";
}

// Normals worked out around a moved region equal those of the whole pass, round
// after round (each round's normals are the next one's starting point), for
// regions on closed and open meshes and moves that flatten a face to nothing.
TEST(MeshMeasures, NormalsOfAMovedRegionEqualTheWholePass)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
    };
    Case cases[] = {
        {"icosphere", meshfix::Icosphere(3, 50.0)},
        {"grid with a hole", meshfix::Grid(8, [](int i, int j) { return i == 3 && j == 4; })},
        {"cylinder", meshfix::ClosedCylinder(12, 4, 10.0, 30.0)},
    };
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(69);
    for (Case& c : cases)
        for (const bool all : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (all ? " all" : ""));
            // A copy, so that the second setting of all starts from the unmoved mesh again.
            TMeshBase m = c.mesh;
            // The update around a region relies on sound normals elsewhere, so one whole pass has
            // to come before the first round.
            m.ComputeNormals(all, true);
            for (int round = 0; round < 6; ++round) {
                // The vertices within a radius of one, moved apart or (last
                // round) all onto one point.
                const Pnt3 at = m.GetV(int(rng() % unsigned(m.GetVNum()))).Pos();
                std::vector<char> moved(size_t(m.GetVNum()), 0);
                std::uniform_real_distribution<double> d(-2.0, 2.0);
                double nearest = 1e300;
                for (int v = 0; v < m.GetVNum(); ++v) {
                    const double r = (m.GetV(v).Pos() - at).Magnitude();
                    // Skips the chosen vertex and others at the same place, such as those
                    // collapsed earlier, which would make the radius zero.
                    if (r > 0)
                        nearest = std::min(nearest, r);
                }
                // Wide enough for the nearest neighbour and a little more: on the untouched grid,
                // with spacing 1, it also takes the diagonal neighbours at 1.41.
                const double radius = 1.5 * nearest;
                for (int v = 0; v < m.GetVNum(); ++v) {
                    if ((m.GetV(v).Pos() - at).Magnitude() > radius)
                        continue;
                    moved[size_t(v)] = 1;
                    // In the last round, faces with two or more corners in the region lose their
                    // area, which brings in the zero-normal cases.
                    m.GetV(v).Pos() = round == 5 ? at : m.GetV(v).Pos() + Pnt3(d(rng), d(rng), d(rng));
                }
                // moved has one entry per vertex, and the positions must already be changed when
                // this is called.
                gomb::ComputeMovedNormals(m, moved, all, true);
                // The copy has the same moved positions, so the full pass on it gives the values
                // the regional update has to reach. The comparison is exact, and a NaN on either
                // side fails it too. It stops at the first difference, because the next round
                // would build on wrong normals.
                TMeshBase whole = m;
                whole.ComputeNormals(all, true);
                for (int v = 0; v < m.GetVNum(); ++v)
                    ASSERT_EQ((m.GetV(v).Norm() - whole.GetV(v).Norm()).Magnitude(), 0.0) << round << " v" << v;
                for (int f = 0; f < m.GetFNum(); ++f)
                    ASSERT_EQ((m.GetF(f).Norm() - whole.GetF(f).Norm()).Magnitude(), 0.0) << round << " f" << f;
            }
        }
}
