/*
 * Builds icospheres, cubes, tori, cylinders, cones and surfaces of revolution, and checks them by
 * counts, closure, volume and picked positions. Two local helpers carry the general checks: one
 * pairs every directed edge with its reverse, the other adds up signed volumes, so a closed mesh
 * turned inside out still fails by its sign. Tables of small lambdas send builders with different
 * parameters through the same checks. Input that is refused has to leave the mesh as it was.
 */
#include "kernel/shape/primitive_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "kernel/mesh/mesh_base.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Every edge is used once in each direction: closed, consistently oriented.
bool ClosedAndConsistent(const TMeshBase& m)
{
    // Face (0, 1, 2) adds (0, 1), (1, 2) and (2, 0), and its neighbour across the first edge has
    // to add (1, 0). A border edge lacks its reverse, and two neighbours wound in opposite senses
    // give the same pair twice.
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            ++directed[{m.GetF(f).p(k), m.GetF(f).p((k + 1) % 3)}];
    for (const auto& [e, n] : directed) {
        auto back = directed.find({e.second, e.first});
        if (n != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    // Without faces the loop above finds nothing wrong, so an empty mesh is turned down here.
    return m.GetFNum() > 0;
}

// Positive for a closed mesh whose faces turn outwards.
double SignedVolume(const TMeshBase& m)
{
    // Adds a · (b × c) for each face, six times the signed volume of the tetrahedron it forms with
    // the origin. The corners (1, 0, 0), (0, 1, 0), (0, 0, 1) give 1, so 1/6 after the division.
    // On a closed mesh the sum does not depend on where the origin lies.
    double v = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& a = m.GetV(m.GetF(f).p(0)).Pos();
        const Pnt3& b = m.GetV(m.GetF(f).p(1)).Pos();
        const Pnt3& c = m.GetV(m.GetF(f).p(2)).Pos();
        v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
    return v / 6.0;
}

void ExpectPoint(const Pnt3& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

} // namespace

TEST(PrimitiveMeshes, CountsClosureAndOrientation)
{
    struct Case {
        const char* what;
        void (*build)(TMeshBase&);
        int verts, faces;
    };
    // The counts check each other: a closed triangle mesh has faces / 2 + 2 vertices if it is
    // sphere-like and faces / 2 if it is a torus, as in 1280 / 2 + 2 = 642 and 1536 / 2 = 768.
    const Case cases[] = {
        {"icosphere 1", [](TMeshBase& m) { CreateIcoSphereMesh(1, m); }, 12, 20},
        {"icosphere 2", [](TMeshBase& m) { CreateIcoSphereMesh(2, m); }, 42, 80},
        {"icosphere 4", [](TMeshBase& m) { CreateIcoSphereMesh(4, m); }, 642, 1280},
        {"cube 1", [](TMeshBase& m) { CreateCubeMesh(1, 1, 1, m); }, 8, 12},
        {"cube 2 1 1", [](TMeshBase& m) { CreateCubeMesh(2, 1, 1, m); }, 12, 20},
        {"cube 2 3 4", [](TMeshBase& m) { CreateCubeMesh(2, 3, 4, m); }, 2 * (6 + 12 + 8) + 2, 4 * (6 + 12 + 8)},
        {"cube 10", [](TMeshBase& m) { CreateCubeMesh(10, 10, 10, m); }, 602, 1200},
        {"torus", [](TMeshBase& m) { CreateTorusMesh(1.0f, 0.3f, m); }, 768, 1536},
        {"cylinder 1 1", [](TMeshBase& m) { CreateCylinderMesh(1, 1, m); }, 26, 48},
        {"cylinder 5 15", [](TMeshBase& m) { CreateCylinderMesh(5, 15, m); }, 482, 960},
        {"cone 5 15", [](TMeshBase& m) { CreateConeMesh(5, 15, m); }, 382, 760},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMeshBase m;
        c.build(m);
        EXPECT_EQ(m.GetVNum(), c.verts);
        EXPECT_EQ(m.GetFNum(), c.faces);
        EXPECT_TRUE(ClosedAndConsistent(m));
        EXPECT_GT(SignedVolume(m), 0.0);
        EXPECT_GT(m.GetENum(), 0);
    }
}

TEST(PrimitiveMeshes, IcosphereLevelsAndPositions)
{
    TMeshBase one;
    CreateIcoSphereMesh(1, one);
    ExpectPoint(one.GetV(0).Pos(), 0, 0, 1);
    ExpectPoint(one.GetV(1).Pos(), 0.894427191, 0, 0.447213595);
    ExpectPoint(one.GetV(6).Pos(), -0.894427191, 0, -0.447213595);
    ExpectPoint(one.GetV(11).Pos(), 0, 0, -1);
    EXPECT_EQ(one.GetF(5).p(1), 9);

    TMeshBase two;
    CreateIcoSphereMesh(2, two);
    // A plain edge midpoint would lie about 0.851 from the centre, so this shows that new vertices
    // are moved out onto the sphere.
    for (int v = 0; v < two.GetVNum(); ++v)
        EXPECT_NEAR(two.GetV(v).Pos().Magnitude(), 1.0, 1e-12) << v;
    // New indices follow the walk: face 0's corners, then its edge midpoints.
    ExpectPoint(two.GetV(1).Pos(), 0.894427191, 0, 0.447213595);
    EXPECT_EQ(two.GetF(0).p(0), 0);
    EXPECT_EQ(two.GetF(0).p(1), 3); // midpoint of (0, 1)
    EXPECT_EQ(two.GetF(0).p(2), 5); // midpoint of (0, 2)
}

TEST(PrimitiveMeshes, CubeLattice)
{
    TMeshBase one;
    CreateCubeMesh(1, 1, 1, one);
    ExpectPoint(one.GetV(0).Pos(), -1, -1, 1);
    ExpectPoint(one.GetV(4).Pos(), -1, -1, -1);
    ExpectPoint(one.GetV(3).Pos(), 1, 1, 1);

    TMeshBase two;
    CreateCubeMesh(2, 1, 1, two);
    // With two cells along x and one along y and z, the plane x = 0 meets the lattice only on the
    // four edges parallel to x.
    int middles = 0;
    for (int v = 0; v < two.GetVNum(); ++v) {
        const Pnt3& p = two.GetV(v).Pos();
        if (std::fabs(p.x) < 1e-12) {
            ++middles;
            EXPECT_NEAR(std::fabs(p.y), 1.0, 1e-12);
            EXPECT_NEAR(std::fabs(p.z), 1.0, 1e-12);
        }
    }
    EXPECT_EQ(middles, 4);

    // Counts below one count as one.
    TMeshBase low;
    CreateCubeMesh(0, -3, 1, low);
    EXPECT_EQ(low.GetVNum(), 8);
}

TEST(PrimitiveMeshes, TorusPositionsAndRefusal)
{
    TMeshBase t;
    CreateTorusMesh(1.0f, 0.3f, t);
    // The radii are floats, and 0.3f is off by about 1.2e-8, more than the default tolerance of
    // 1e-9 allows.
    ExpectPoint(t.GetV(0).Pos(), 1.3, 0, 0, 1e-6);
    // Four steps make a quarter turn of the tube, so the indices run round the tube first.
    ExpectPoint(t.GetV(4).Pos(), 1.0, 0, 0.3, 1e-6);

    // A tube wider than the ring, or none, leaves the mesh as it was.
    CreateTorusMesh(0.2f, 0.3f, t);
    EXPECT_EQ(t.GetVNum(), 768);
    TMeshBase empty;
    CreateTorusMesh(1.0f, 0.0f, empty);
    EXPECT_EQ(empty.GetVNum(), 0);
}

TEST(PrimitiveMeshes, RevolvedRingsAndTips)
{
    EXPECT_EQ(RevolveRingSize(1.0, 0.2), 20);
    EXPECT_EQ(RevolveRingSize(1.0, 2.0), 12);
    EXPECT_EQ(RevolveRingSize(2.0, 0.25), 28);
    EXPECT_EQ(RevolveRingSize(0.0, 0.0), 12);
    // The quotient of 1e18 is beyond the range of int, so the limit has to hold for such values
    // too.
    EXPECT_EQ(RevolveRingSize(1e9, 1e-9), kMaxRingPoints);

    gomb::cvector<Pnt3> profile;
    profile.push_back(Pnt3(0, 1, 0));
    profile.push_back(Pnt3(1, 0, 0));
    TMeshBase m;
    // Two points would be two tips with no ring between them.
    EXPECT_FALSE(CreateRevolveMeshByAxisAndPts(Pnt3(0, 0, 0), Pnt3(0, 1, 0), profile, m));
    EXPECT_EQ(m.GetVNum(), 0);

    // Three points: one ring between the tips, turning right-handed about the axis.
    profile.push_back(Pnt3(0, -1, 0));
    ASSERT_TRUE(CreateRevolveMeshByAxisAndPts(Pnt3(0, 0, 0), Pnt3(0, 1, 0), profile, m));
    // Two tips and a ring of 12, with 12 faces fanned from each tip.
    ASSERT_EQ(m.GetVNum(), 14);
    EXPECT_EQ(m.GetFNum(), 24);
    ExpectPoint(m.GetV(0).Pos(), 0, 1, 0);
    ExpectPoint(m.GetV(1).Pos(), 1, 0, 0);
    // Vertex 4 is three steps of 30° past vertex 1.
    ExpectPoint(m.GetV(4).Pos(), 0, 0, -1); // a quarter turn about +y
    ExpectPoint(m.GetV(13).Pos(), 0, -1, 0);
    EXPECT_TRUE(ClosedAndConsistent(m));
    EXPECT_GT(SignedVolume(m), 0.0);
}

TEST(PrimitiveMeshes, VolumesCloseToTheRoundShapes)
{
    constexpr double pi = 3.14159265358979323846;
    struct Case {
        const char* what;
        void (*build)(TMeshBase&);
        double volume, tolerance; // relative; the faceted shapes lie inside the round ones
    };
    // A 20-sided section covers sin(18°) / (pi / 10) = 0.9836 of its circle, a shortfall of 1.6%
    // that just fits the 0.017 for cylinder and cone.
    const Case cases[] = {
        {"cube 1", [](TMeshBase& m) { CreateCubeMesh(1, 1, 1, m); }, 8.0, 1e-12},
        {"cube 10", [](TMeshBase& m) { CreateCubeMesh(10, 10, 10, m); }, 8.0, 1e-12},
        {"cube 2 3 4", [](TMeshBase& m) { CreateCubeMesh(2, 3, 4, m); }, 8.0, 1e-12},
        {"sphere", [](TMeshBase& m) { CreateIcoSphereMesh(4, m); }, 4.0 / 3.0 * pi, 0.012},
        {"cylinder", [](TMeshBase& m) { CreateCylinderMesh(5, 15, m); }, 2.0 * pi, 0.017},
        {"cone", [](TMeshBase& m) { CreateConeMesh(5, 15, m); }, 2.0 / 3.0 * pi, 0.017},
        {"torus", [](TMeshBase& m) { CreateTorusMesh(1.0f, 0.3f, m); }, 2.0 * pi * pi * 0.09, 0.03},
    };
    for (const Case& c : cases) {
        TMeshBase m;
        c.build(m);
        const double v = SignedVolume(m);
        EXPECT_NEAR(v, c.volume, c.tolerance * c.volume) << c.what;
        // The cubes fill their 8.0 exactly, so the bound leaves a little room for rounding.
        EXPECT_LE(v, c.volume * (1 + 1e-12)) << c.what;
    }
}

TEST(PrimitiveMeshes, ProfilesThatMakeNoSurfaceAreRefused)
{
    const double nan = std::nan("");
    // Four points, so the refusal comes from the zero length and not from too few points.
    gomb::cvector<Pnt3> still;
    for (int i = 0; i < 4; ++i)
        still.push_back(Pnt3(1, 2, 3));
    // The same profile and axis are accepted in RevolvedRingsAndTips, so each case using it fails
    // for its one changed value.
    gomb::cvector<Pnt3> good;
    good.push_back(Pnt3(0, 1, 0));
    good.push_back(Pnt3(1, 0, 0));
    good.push_back(Pnt3(0, -1, 0));
    gomb::cvector<Pnt3> broken = good;
    broken[1].x = nan;
    struct Case {
        const char* what;
        gomb::cvector<Pnt3> profile;
        Pnt3 axisPoint, axisDir;
    } cases[] = {
        {"length 0", still, Pnt3(0, 0, 0), Pnt3(0, 1, 0)},
        {"axis without direction", good, Pnt3(0, 0, 0), Pnt3(0, 0, 0)},
        {"axis direction not a number", good, Pnt3(0, 0, 0), Pnt3(nan, 1, 0)},
        {"axis point not a number", good, Pnt3(0, nan, 0), Pnt3(0, 1, 0)},
        {"profile point not a number", broken, Pnt3(0, 0, 0), Pnt3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        TMeshBase m;
        // Starting from a cube, a refused call that clears or partly fills the mesh shows in the
        // counts.
        CreateCubeMesh(1, 1, 1, m);
        EXPECT_FALSE(CreateRevolveMeshByAxisAndPts(c.axisPoint, c.axisDir, c.profile, m)) << c.what;
        EXPECT_EQ(m.GetVNum(), 8) << c.what;
        EXPECT_EQ(m.GetFNum(), 12) << c.what;
    }
}
