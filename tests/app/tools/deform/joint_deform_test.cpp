// The joint geometry on a closed cylinder standing on the xy plane along +z:
// line and plane meeting, the narrowest section, the split, the band, the bend
// and the twist.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/tools/deform/joint_deform.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Radius 1, 16 sides, ten 1-unit rings from z = 0 to z = 10, rest positions set.
TMeshBase Limb()
{
    TMeshBase m = meshfix::ClosedCylinder(16, 10, 1.0, 10.0);
    m.ComputeNormals(true, true);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos_Org() = m.GetV(v).Pos();
    return m;
}

std::set<int> AsSet(const cvector<int>& list)
{
    std::set<int> s;
    for (int i = 0; i < int(list.size()); ++i)
        s.insert(list[i]);
    return s;
}

double Dist(const Pnt3& a, const Pnt3& b)
{
    return (a - b).Magnitude();
}

const Pnt3 kJoint(0, 0, 5.5);
const Pnt3 kUp(0, 0, 1);

} // namespace

TEST(JointGeometry, LineMeetsPlaneOrIsRefused)
{
    struct Case {
        const char* name;
        Pnt3 point, dir;
        bool ok;
        Pnt3 expected;
    } cases[] = {
        {"perpendicular", {3, 4, 9}, {0, 0, 1}, true, {3, 4, 2}},
        {"oblique", {0, 0, 0}, {1, 0, 1}, true, {2, 0, 2}},
        {"backwards direction", {1, 1, -7}, {0, 0, -1}, true, {1, 1, 2}},
        {"in the plane", {5, 5, 2}, {1, 0, 0}, false, {}},
        {"parallel beside it", {5, 5, 3}, {0, 1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        Pnt3 r(-99, -99, -99);
        const bool ok = jointdeform::IntersectLineWithPlane(r, c.point, c.dir, Pnt3(0, 0, 2), Pnt3(0, 0, 1));
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_LT(Dist(r, c.expected), 1e-3) << c.name;
        } else {
            EXPECT_EQ(r.x, -99) << c.name << ": result written on refusal";
        }
    }
}

TEST(JointGeometry, NarrowestSectionOfALimbIsItsCrossSection)
{
    const TMeshBase m = Limb();
    // Seen from +y; the candidate planes all contain the viewing direction.
    Pnt3 normal;
    cvector<Pnt3> loop;
    ASSERT_TRUE(jointdeform::ShortestSection(m, Pnt3(0, 1, 5.5), Pnt3(1, 0, 0), Pnt3(0, 1, 0), normal, loop));
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-6);
    // The section polygon of the 16-sided limb, closed on its first point.
    EXPECT_NEAR(jointdeform::LoopLength(loop), 16 * 2 * std::sin(M_PI / 16), 1e-3);
    const Pnt3 c = jointdeform::LoopCentre(loop);
    EXPECT_LT(Dist(c, kJoint), 1e-3);
    for (int i = 0; i < int(loop.size()); ++i)
        EXPECT_NEAR(loop[i].z, 5.5, 1e-6);

    // A plane that misses the part gives nothing, and writes nothing.
    Pnt3 untouched(7, 7, 7);
    cvector<Pnt3> none;
    EXPECT_FALSE(jointdeform::ShortestSection(m, Pnt3(0, 1, 50), Pnt3(1, 0, 0), Pnt3(0, 1, 0), untouched, none));
    EXPECT_EQ(untouched.x, 7);
}

// On a convex surface the plane that almost touches it gives the shortest loop
// of all: taken as the joint, it shaved a sliver off the surface and the whole
// part turned (the outside of a pipe's elbow, or a ball). The joint goes across
// the part instead.
TEST(JointGeometry, ASectionThatOnlyShavesTheSurfaceIsNoJoint)
{
    const double R = 5;
    TMeshBase ball = meshfix::Icosphere(3, R);
    ball.ComputeNormals(true, true);
    // A point on the first face, seen across its outward direction.
    const gomb::TFace& f = ball.GetF(0);
    const Pnt3 X = (ball.GetV(f.p(0)).Pos() + ball.GetV(f.p(1)).Pos() + ball.GetV(f.p(2)).Pos()) * (1.0 / 3);
    const Pnt3 out = X * (1.0 / X.Magnitude());
    const Pnt3 view = out.Cross(std::fabs(out.z) < 0.9 ? Pnt3(0, 0, 1) : Pnt3(1, 0, 0)).Normalize();
    // The candidate planes turn from the one whose normal points outwards: the
    // plane that nearly touches the ball.
    Pnt3 normal;
    cvector<Pnt3> loop;
    ASSERT_TRUE(jointdeform::ShortestSection(ball, X, out, view, normal, loop));
    EXPECT_GT(jointdeform::LoopLength(loop) / (2 * M_PI), R / 3);
}

TEST(JointGeometry, SplitTakesTheWholePositiveSideAndRefusesTwoShells)
{
    const TMeshBase m = Limb();
    cvector<int> positive;
    ASSERT_TRUE(jointdeform::SplitMeshAtLoop(m, positive, kJoint, kUp));
    std::set<int> expected;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (m.GetV(v).Pos().z > 5.5)
            expected.insert(v);
    EXPECT_EQ(AsSet(positive), expected);
    for (int i = 1; i < int(positive.size()); ++i)
        EXPECT_LT(positive[i - 1], positive[i]) << "index order";

    // Two separate limbs in one mesh: the loop around one does not split the mesh.
    std::vector<Pnt3> pts;
    std::vector<meshfix::Tri> tris;
    for (int shell = 0; shell < 2; ++shell) {
        const TMeshBase c = meshfix::ClosedCylinder(8, 4, 1.0, 10.0);
        const int base = int(pts.size());
        for (int v = 0; v < c.GetVNum(); ++v)
            pts.push_back(c.GetV(v).Pos() + Pnt3(shell * 5.0, 0, 0));
        for (int f = 0; f < c.GetFNum(); ++f)
            tris.push_back({base + c.GetF(f).p(0), base + c.GetF(f).p(1), base + c.GetF(f).p(2)});
    }
    const TMeshBase two = meshfix::Make(pts, tris);
    cvector<int> kept;
    kept.push_back(42);
    EXPECT_FALSE(jointdeform::SplitMeshAtLoop(two, kept, Pnt3(0, 0, 3.5), kUp));
    EXPECT_EQ(kept.size(), 1u);
}

// A section around one arm of a ring leaves it in one piece: the sides meet
// again round the far arm. Taking such a loop as a joint turned the whole ring
// about it and tore it open at the band.
TEST(JointGeometry, ALoopAroundTheArmOfARingDividesNothing)
{
    TMeshBase ring;
    CreateTorusMesh(3.0f, 1.0f, ring);
    for (int v = 0; v < ring.GetVNum(); ++v)
        ring.GetV(v).Pos_Org() = ring.GetV(v).Pos();
    const struct {
        const char* name;
        Pnt3 point, normal;
    } cases[] = {
        {"across the arm, through a ring of vertices", {3, 0, 0}, {0, 1, 0}},
        {"across the arm between rings", {3, 0.2, 0}, {0, 1, 0}},
        {"slanted across the arm", {0.2, 3, 0}, {1, 0.3, 0}},
        {"across the far arm, reversed", {-3, 0.1, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pnt3 n = c.normal * (1.0 / c.normal.Magnitude());
        cvector<Pnt3> loop;
        cvector<int> edges;
        ASSERT_TRUE(ring.IntersectPlane(c.point, n, loop, edges)) << "the arm has a closed section";
        cvector<int> positive;
        EXPECT_FALSE(jointdeform::SplitMeshAtLoop(ring, positive, c.point, n));
        cvector<int> a, b;
        Pnt3 start, end;
        EXPECT_FALSE(jointdeform::ComputeJointRegion(ring, 0.5, c.point, n, a, b, start, end));
        EXPECT_EQ(a.size() + b.size(), 0u) << "no region to turn";
    }
    // Nor is a cap shaved off the arm taken as the joint instead, seen from
    // above or from the side.
    const struct {
        const char* name;
        Pnt3 point, right, view;
    } looks[] = {
        {"top of the arm, seen from above", {3, 0.2, 1}, {1, 0, 0}, {0, 0, -1}},
        {"outer rim, seen from the front", {4, 0.2, 0}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        Pnt3 normal(7, 7, 7);
        cvector<Pnt3> loop;
        EXPECT_FALSE(jointdeform::ShortestSection(ring, l.point, l.right, l.view, normal, loop));
        EXPECT_EQ(Dist(normal, Pnt3(7, 7, 7)), 0.0) << "outputs untouched";
    }
}

TEST(JointGeometry, BandReachesTheRadiusOnBothSidesAndTheRestTurnsRigidly)
{
    const TMeshBase m = Limb();
    cvector<int> A, B;
    Pnt3 bandStart, bandEnd;
    ASSERT_TRUE(jointdeform::ComputeJointRegion(m, 1.2, kJoint, kUp, A, B, bandStart, bandEnd));
    EXPECT_LT(Dist(bandStart, Pnt3(0, 0, 4.3)), 1e-9);
    EXPECT_LT(Dist(bandEnd, Pnt3(0, 0, 6.7)), 1e-9);
    std::set<int> band, moving;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const double z = m.GetV(v).Pos().z;
        const bool onRing = std::fabs(Dist(m.GetV(v).Pos(), Pnt3(0, 0, z)) - 1) < 1e-9;
        if (onRing && std::fabs(z - 5.5) < 1.2)
            band.insert(v);
        else if (z > 5.5)
            moving.insert(v);
    }
    EXPECT_EQ(AsSet(B), band);
    EXPECT_EQ(AsSet(A), moving);
    EXPECT_EQ(int(B.size()), 32);

    // A wider band takes the next rings as well.
    ASSERT_TRUE(jointdeform::ComputeJointRegion(m, 1.6, kJoint, kUp, A, B, bandStart, bandEnd));
    EXPECT_EQ(int(B.size()), 64);
}

TEST(JointGeometry, BendTurnsTheMovingSideAndBlendsTheBandFromTheRest)
{
    TMeshBase m = Limb();
    cvector<int> A, B;
    Pnt3 bandStart, bandEnd;
    ASSERT_TRUE(jointdeform::ComputeJointRegion(m, 1.2, kJoint, kUp, A, B, bandStart, bandEnd));
    // Some shape the mesh held before: the bend starts from the rest positions.
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() += Pnt3(0.3, 0, 0);
    const Pnt3 view(0, 1, 0);
    const double angle = M_PI / 2;
    jointdeform::BendRegions(m, A, B, bandStart, bandEnd, kJoint, view, angle);

    const std::set<int> inA = AsSet(A), inB = AsSet(B);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const gomb::TVert& vert = m.GetV(v);
        const Pnt3 turned = kJoint + RotatePointAroundAxis(vert.Pos_Org() - kJoint, view, angle);
        if (inA.count(v)) {
            EXPECT_LT(Dist(vert.Pos(), turned), 1e-9) << v;
        } else if (inB.count(v)) {
            // Between the rest position and the full turn, nearer the rest the
            // closer the vertex lies to the fixed end of the band.
            const double k = std::min(1.0, std::fabs(vert.Pos_Org().z - 6.7) / 2.4);
            EXPECT_LT(Dist(vert.Pos(), turned * (1 - k) + vert.Pos_Org() * k), 1e-6) << v;
        } else {
            EXPECT_LT(Dist(vert.Pos(), vert.Pos_Org() + Pnt3(0.3, 0, 0)), 1e-12) << "fixed side moved: " << v;
        }
    }
}

TEST(JointGeometry, TwistRisesFromTheJointAndAddsUp)
{
    TMeshBase once = Limb(), twice = Limb();
    cvector<int> A, B;
    Pnt3 bandStart, bandEnd;
    ASSERT_TRUE(jointdeform::ComputeJointRegion(once, 1.2, kJoint, kUp, A, B, bandStart, bandEnd));
    const double step = 0.0872664625997165;
    ASSERT_TRUE(jointdeform::TwistRegions(once, A, B, kJoint, kUp, 2 * step));
    ASSERT_TRUE(jointdeform::TwistRegions(twice, A, B, kJoint, kUp, step));
    ASSERT_TRUE(jointdeform::TwistRegions(twice, A, B, kJoint, kUp, step));
    const TMeshBase rest = Limb();
    const std::set<int> region = [&] {
        std::set<int> s = AsSet(A);
        for (int i = 0; i < int(B.size()); ++i)
            s.insert(B[i]);
        return s;
    }();
    for (int v = 0; v < once.GetVNum(); ++v) {
        const Pnt3 p = once.GetV(v).Pos(), r = rest.GetV(v).Pos();
        EXPECT_LT(Dist(p, twice.GetV(v).Pos()), 1e-9) << v;
        EXPECT_NEAR(p.z, r.z, 1e-9) << v;
        EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(r.x, r.y), 1e-9) << v;
        if (!region.count(v)) {
            EXPECT_LT(Dist(p, r), 1e-12) << "outside the region: " << v;
        }
        const double turned = std::atan2(r.x * p.y - r.y * p.x, r.x * p.x + r.y * p.y);
        if (region.count(v) && std::fabs(r.z - 10) < 1e-9 && std::hypot(r.x, r.y) > 0.5) {
            EXPECT_NEAR(turned, 2 * step, 1e-9) << "far end: " << v;
        }
        if (region.count(v) && std::fabs(r.z - 5) < 1e-9) {
            EXPECT_NEAR(turned, 0, 1e-9) << "nearest ring: " << v;
        }
    }

    // A plane beside the part twists nothing.
    TMeshBase m = Limb();
    EXPECT_FALSE(jointdeform::TwistRegions(m, A, B, Pnt3(0, 0, 50), kUp, step));
    for (int v = 0; v < m.GetVNum(); ++v)
        EXPECT_LT(Dist(m.GetV(v).Pos(), rest.GetV(v).Pos()), 1e-12);
}
