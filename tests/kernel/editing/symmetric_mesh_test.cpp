#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "kernel/editing/face_source.h"
#include "kernel/editing/intersect_merge.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

const char* const kWarning = "对称后生成模型的网格可能不正确！请撤销刚才的操作，重新生成。";

// Volume of the part of a ball of radius r on the far side of a plane at signed
// distance c from its centre (a cap of height r - c).
double CapVolume(double r, double c)
{
    const double h = r - c;
    return M_PI * h * h * (3 * r - h) / 3.0;
}

struct PlaneCase {
    const char* name;
    Pnt3 point;
    Pnt3 normal;
    double offset; // signed distance of the plane from the sphere's centre along the normal
};

} // namespace

// A sphere cut by a coordinate plane, anywhere across it: the result is closed and
// outward, the two halves have the same number of faces, and its volume is twice
// the volume on the kept side.
TEST(SymmetricMesh, SphereCutByAxisPlanesGivesClosedEqualHalves)
{
    const double r = 50;
    const PlaneCase cases[] = {
        {"x through centre", Pnt3(0, 0, 0), Pnt3(1, 0, 0), 0},
        {"-y through centre", Pnt3(0, 0, 0), Pnt3(0, -1, 0), 0},
        {"z off centre", Pnt3(0, 0, 15), Pnt3(0, 0, 1), 15},
        {"-x off centre, unnormalised", Pnt3(20, 0, 0), Pnt3(-3, 0, 0), -20},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        unionfix::MessageLog log;
        TMeshBase sphere = unionfix::Sphere(r, Pnt3(0, 0, 0), 5);
        const double ideal = 4.0 / 3.0 * M_PI * r * r * r;
        const double meshShare = sphere.Get3DVolume() / ideal; // a polyhedron lies inside its sphere
        const int sourceFaces = sphere.GetFNum();

        ASSERT_TRUE(sphere.CreateSymMesh(c.point, c.normal));
        EXPECT_TRUE(log.texts.empty());
        EXPECT_TRUE(unionfix::ClosedAndOriented(sphere));
        EXPECT_EQ(unionfix::Euler(sphere), 2);
        int half[2] = {0, 0};
        for (int f = 0; f < sphere.GetFNum(); ++f) {
            const int id = sphere.GetF(f).GetSubMeshID();
            ASSERT_TRUE(id == 0 || id == 1);
            ++half[id];
        }
        EXPECT_EQ(half[0], half[1]);
        const double expected = 2 * CapVolume(r, c.offset) * meshShare;
        EXPECT_GT(sphere.Get3DVolume(), 0.0) << "faces point outward";
        EXPECT_NEAR(sphere.Get3DVolume(), expected, 0.02 * expected);

        // Source faces name faces of the input; only faces on the seam lose theirs.
        const Pnt3 n = c.normal.Normalize();
        sphere.AverageLenCalculation();
        for (int f = 0; f < sphere.GetFNum(); ++f) {
            const int src = gomb::SrcFaceID(sphere.GetF(f));
            ASSERT_LT(src, sourceFaces);
            if (src >= 0)
                continue;
            for (int a = 0; a < 3; ++a) {
                const double s = n.dotmultiple(sphere.GetV(sphere.GetF(f).p(a)).Pos() - c.point);
                EXPECT_LT(std::fabs(s), 2.5 * sphere.GetAverageELen());
            }
        }
    }
}

// Nothing on the positive side: the mesh stays as it was and the call says so.
TEST(SymmetricMesh, MeshWhollyBehindThePlaneIsRefusedUnchanged)
{
    unionfix::MessageLog log;
    TMeshBase sphere = unionfix::Sphere(10, Pnt3(0, 0, -30), 3);
    const TMeshBase before = sphere;
    EXPECT_FALSE(sphere.CreateSymMesh(Pnt3(0, 0, 0), Pnt3(0, 0, 1)));
    EXPECT_TRUE(unionfix::SameMesh(sphere, before));
    EXPECT_FALSE(sphere.CreateSymMesh(Pnt3(0, 0, 0), Pnt3(0, 0, 0))) << "a zero normal names no plane";
    EXPECT_TRUE(unionfix::SameMesh(sphere, before));
    EXPECT_TRUE(log.texts.empty());
}

// A mesh wholly in front whose rim lies exactly on the plane: the rim is pushed
// off the plane first, so nothing is flattened and the two copies stay apart
// (each keeps its rim as a boundary) instead of being welded.
TEST(SymmetricMesh, RimOnThePlaneIsPushedOffAndNotWelded)
{
    unionfix::MessageLog log;
    TMeshBase cap = editfix::Hemisphere(20, 6, 16, true);
    const int faces = cap.GetFNum();
    const int rim = editfix::BoundaryEdgeCount(cap);
    ASSERT_TRUE(cap.CreateSymMesh(Pnt3(0, 0, 0), Pnt3(0, 0, 1)));
    EXPECT_EQ(cap.GetFNum(), 2 * faces);
    EXPECT_EQ(editfix::BoundaryEdgeCount(cap), 2 * rim);
    double lowest = 1e9;
    for (int v = 0; v < cap.GetVNum(); ++v)
        lowest = std::fmin(lowest, std::fabs(cap.GetV(v).Pos().z));
    EXPECT_GT(lowest, 0.0) << "no vertex was left on the plane";
}

// A seam that welds into a face with two equal corners warns once, and the mesh
// is kept as built. A sliver straddling the plane whose two back corners flatten
// onto one point collapses that way.
TEST(SymmetricMesh, DegenerateFaceAfterWeldWarnsOnce)
{
    unionfix::MessageLog log;
    // Two triangles: a sliver whose back corners lie 0.0001 apart behind the plane.
    TMeshBase m = meshfix::Make({{0, 0, 5}, {0.0002, 0, -1}, {0.0002, 0.0001, -1}, {5, 5, 5}},
                                {{0, 1, 2}, {0, 2, 3}});
    m.CreateSymMesh(Pnt3(0, 0, 0), Pnt3(0, 0, 1));
    int degenerate = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& face = m.GetF(f);
        if (face.p(0) == face.p(1) || face.p(1) == face.p(2) || face.p(0) == face.p(2))
            ++degenerate;
    }
    ASSERT_GT(degenerate, 0);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], kWarning);
}

// A part united with its own mirror image has its seam on the plane, with
// points of the seam lying closer together than the flattened mirror's weld
// tolerance. The clipped mirror welded them as well as the twins across the
// plane, folded the result and refused it ("模型生成失败！" in the window).
TEST(SymmetricMesh, APartUnitedWithItsMirrorImageIsMadeSymmetricAtTheSeam)
{
    const unsigned seeds[] = {3, 11};
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> turn(-1.0, 1.0);
        TMeshBase a = unionfix::Sphere(50, Pnt3(), 4);
        // Turned so that it is not symmetric about the plane by itself, then
        // laid across it.
        const double ax = turn(rng), ay = turn(rng);
        for (int v = 0; v < a.GetVNum(); ++v) {
            Pnt3 p = a.GetV(v).Pos();
            p = Pnt3(p.x, p.y * std::cos(ax) - p.z * std::sin(ax), p.y * std::sin(ax) + p.z * std::cos(ax));
            p = Pnt3(p.x * std::cos(ay) + p.z * std::sin(ay), p.y, -p.x * std::sin(ay) + p.z * std::cos(ay));
            a.GetV(v).Pos() = p + Pnt3(-30, 0, 0);
        }
        a.ComputeNormals(true, true);
        TMeshBase b = a;
        for (int v = 0; v < b.GetVNum(); ++v) {
            Pnt3& p = b.GetV(v).Pos();
            p.x = -p.x;
        }
        for (int f = 0; f < b.GetFNum(); ++f) {
            gomb::TFace& face = b.GetF(f);
            face.SetIndex(face.p(2), face.p(1), face.p(0));
        }
        b.CreateMeshEdges();
        b.ComputeNormals(true, true);
        ASSERT_TRUE(IntersectAndMergeMesh(&a, &b));
        const referee::Verdict united = referee::Judge(a);
        ASSERT_TRUE(united.SoundClosed()) << united.Describe();
        ASSERT_TRUE(a.CreateSymMesh(Pnt3(0, 0, 0), Pnt3(1, 0, 0)));
        const referee::Verdict v = referee::Judge(a);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        EXPECT_NEAR(v.volume, united.volume, 1e-3 * united.volume);
    }
}
