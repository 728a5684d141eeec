// Welding a swept dome into the open rim of a bowl by two strip patches, one per
// side of the footprint.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/editing/loop_patches.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/sweep_link.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using shape::LinkSweptPart;

namespace {

constexpr int kRing = 16;

Pnt3 OnCircle(double r, double a, double z) { return Pnt3(r * std::cos(a), r * std::sin(a), z); }

// A dome over the bowl's rim: rings of kRing points from angle `phase`,
// anticlockwise seen from +z (outward faces) unless inward, with its first
// ring's halves.
struct Dome {
    TMeshBase mesh;
    cvector<Pnt3> half1, half2;
};

Dome MakeDome(double phase, bool inward)
{
    cvector<cvector<Pnt3>> rings;
    const double radius[] = {17, 12, 6};
    const double height[] = {3, 9, 14};
    for (int r = 0; r < 3; ++r) {
        cvector<Pnt3> ring;
        for (int i = 0; i < kRing; ++i)
            ring.push_back(OnCircle(radius[r], phase + (inward ? -1 : 1) * 2 * M_PI * i / kRing, height[r]));
        rings.push_back(ring);
    }
    cvector<Pnt3> tip;
    tip.push_back(Pnt3(0, 0, 18));
    rings.push_back(tip);
    Dome d;
    MakeSweepMesh(rings, d.mesh);
    d.mesh.CreateMeshEdges();
    d.mesh.ComputeNormals(true, true);
    cvector<Pnt3> closed = rings[0];
    closed.push_back(rings[0][0]);
    for (int i = 0; i <= kRing / 2; ++i)
        d.half1.push_back(closed[i]);
    for (int i = kRing / 2; i <= kRing; ++i)
        d.half2.push_back(closed[i]);
    return d;
}

// The footprint's two sides on the bowl's rim circle (radius 20, z = 0), from
// the tip at `phase` half way round and back.
void Sides(double phase, bool inward, cvector<Pnt3>& side1, cvector<Pnt3>& side2)
{
    side1.clear();
    side2.clear();
    const double turn = inward ? -1 : 1;
    for (int i = 0; i <= 6; ++i) {
        side1.push_back(OnCircle(20, phase + turn * M_PI * i / 6, 0));
        side2.push_back(OnCircle(20, phase + turn * (M_PI + M_PI * i / 6), 0));
    }
}

TMeshBase Bowl(bool inward)
{
    TMeshBase b = editfix::Hemisphere(20, 6, 24, false);
    if (inward) {
        for (int f = 0; f < b.GetFNum(); ++f) {
            gomb::TFace& face = b.GetF(f);
            face.SetIndex(face.p(2), face.p(1), face.p(0));
        }
        b.CreateMeshEdges();
    }
    b.ComputeNormals(true, true);
    return b;
}

} // namespace

TEST(SweepLink, WeldsTheDomeIntoTheBowlWhereverTheTipsFall)
{
    // The tips move round the rim so that either comes first in the rim's loop
    // order; the bowl faces outward or inward, and the footprint and the dome
    // run with the bowl's faces or against them (then the rim is walked the
    // other way round from a to b). Whatever the case, each half of the ring is
    // patched to the side of the rim it belongs to.
    struct Case {
        const char* name;
        bool bowlInward, domeInward;
    } cases[] = {
        {"outward", false, false},
        {"inward", true, true},
        {"footprint against an outward bowl", false, true},
        {"footprint against an inward bowl", true, false},
    };
    for (const Case& c : cases)
        for (double phase : {0.1, 1.9, 3.3, 5.2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tips at " << phase);
            TMeshBase bowl = Bowl(c.bowlInward);
            Dome dome = MakeDome(phase, c.domeInward);
            cvector<Pnt3> side1, side2;
            Sides(phase, c.domeInward, side1, side2);
            TMeshBase joined;
            ASSERT_TRUE(LinkSweptPart(bowl, dome.mesh, joined, side1, side2, dome.half1, dome.half2));
            EXPECT_EQ(joined.GetVNum(), bowl.GetVNum() + dome.mesh.GetVNum());
            EXPECT_EQ(unionfix::BoundaryEdges(joined), 0);
            EXPECT_EQ(unionfix::Euler(joined), 2);
            // The patch follows the swept part; with the bowl the same way round
            // the whole is consistently oriented.
            if (c.bowlInward == c.domeInward) {
                EXPECT_TRUE(unionfix::ClosedAndOriented(joined));
            }
            // Every input vertex knows its vertex in the result, at its place.
            for (const TMeshBase* in : {&bowl, &dome.mesh})
                for (int v = 0; v < in->GetVNum(); ++v)
                    ASSERT_LT((joined.GetV(in->GetV(v).MapIdx).Pos() - in->GetV(v).Pos()).Magnitude(), 1e-12);
            // A half patched to the wrong side of the rim would stretch faces
            // across the bowl; the right pairing keeps every edge short.
            for (int f = 0; f < joined.GetFNum(); ++f)
                for (int k = 0; k < 3; ++k) {
                    const Pnt3 a = joined.GetV(joined.GetF(f).p(k)).Pos();
                    const Pnt3 b = joined.GetV(joined.GetF(f).p((k + 1) % 3)).Pos();
                    ASSERT_LT((a - b).Magnitude(), 12.0) << f;
                }
        }
}

TEST(SweepLink, TrivialInputsAndRefusals)
{
    const TMeshBase bowl = Bowl(false);
    const Dome dome = MakeDome(0.1, false);
    cvector<Pnt3> side1, side2;
    Sides(0.1, false, side1, side2);

    // An empty side is copied through as success; both empty leave result alone.
    {
        TMeshBase empty, swept = dome.mesh, result;
        cvector<Pnt3> h1 = dome.half1, h2 = dome.half2;
        EXPECT_TRUE(LinkSweptPart(empty, swept, result, side1, side2, h1, h2));
        EXPECT_TRUE(unionfix::SameMesh(result, dome.mesh));
        TMeshBase surface = bowl, none, result2;
        EXPECT_TRUE(LinkSweptPart(surface, none, result2, side1, side2, h1, h2));
        EXPECT_TRUE(unionfix::SameMesh(result2, bowl));
        TMeshBase e1, e2, kept = bowl;
        EXPECT_TRUE(LinkSweptPart(e1, e2, kept, side1, side2, h1, h2));
        EXPECT_TRUE(unionfix::SameMesh(kept, bowl));
    }

    // Refusals leave result as it was.
    TMeshBase ball = unionfix::Sphere(20, Pnt3(0, 0, 0), 2);
    TMeshBase twoHoles = editfix::WithoutFaces(ball, [&](int f) {
        const double z = ball.GetV(ball.GetF(f).p(0)).Pos().z;
        return z > 17 || z < -17;
    });
    cvector<Pnt3> oneTip = side1;
    oneTip[0] = side2[0];
    struct Case {
        const char* name;
        TMeshBase surface;
        cvector<Pnt3> s1;
    } cases[] = {
        {"closed surface", ball, side1},
        {"two holes", twoHoles, side1},
        {"tips on one rim vertex", bowl, oneTip},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshBase swept = dome.mesh, result = bowl;
        cvector<Pnt3> h1 = dome.half1, h2 = dome.half2;
        EXPECT_FALSE(LinkSweptPart(c.surface, swept, result, c.s1, side2, h1, h2));
        EXPECT_TRUE(unionfix::SameMesh(result, bowl));
    }
}

TEST(SweepLink, AnOpeningElsewhereInTheSurfaceStaysOpen)
{
    // The bowl has a second hole at its bottom, far from the footprint: the dome
    // is welded into the rim the footprint lies on, and the bottom hole keeps
    // its edges.
    const TMeshBase bowl = Bowl(false);
    TMeshBase holed = editfix::WithoutFaces(bowl, [&](int f) {
        for (int k = 0; k < 3; ++k)
            if (bowl.GetV(bowl.GetF(f).p(k)).Pos().z > -17)
                return false;
        return true;
    });
    const int bottomEdges = unionfix::BoundaryEdges(holed) - 24;
    ASSERT_GT(bottomEdges, 0);
    Dome dome = MakeDome(1.9, false);
    cvector<Pnt3> side1, side2;
    Sides(1.9, false, side1, side2);
    TMeshBase joined;
    ASSERT_TRUE(LinkSweptPart(holed, dome.mesh, joined, side1, side2, dome.half1, dome.half2));
    EXPECT_EQ(joined.GetVNum(), holed.GetVNum() + dome.mesh.GetVNum());
    EXPECT_EQ(unionfix::BoundaryEdges(joined), bottomEdges);
    for (int f = 0; f < joined.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const Pnt3 a = joined.GetV(joined.GetF(f).p(k)).Pos();
            const Pnt3 b = joined.GetV(joined.GetF(f).p((k + 1) % 3)).Pos();
            ASSERT_LT((a - b).Magnitude(), 12.0) << f;
        }
}
