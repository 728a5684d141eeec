// The checks a union's result must pass see each kind of fault on a sphere.
#include "kernel/editing/union_soundness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kernel/editing/union_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::EnclosedVolume;
using gomb::editing::IsClosedOrientedSurface;
using gomb::editing::IsClosedOrientedTopology;
using gomb::editing::SeamCrossesNothing;

namespace {

// Two spheres in one mesh, the second's corner `shared` replaced by the first's.
TMeshBase Pinched()
{
    TMeshBase a = unionfix::Sphere(50, Pnt3(0, 0, 0), 2), b = unionfix::Sphere(50, Pnt3(100, 0, 0), 2);
    const int n = a.GetVNum(), shared = a.GetF(0).GetIndex(0);
    for (int v = 0; v < b.GetVNum(); ++v)
        a.SetV(b.GetV(v));
    for (int f = 0; f < b.GetFNum(); ++f) {
        gomb::TFace face = b.GetF(f);
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = face.GetIndex(k) == b.GetF(0).GetIndex(0) ? shared : face.GetIndex(k) + n;
        face.SetIndex(c[0], c[1], c[2]);
        a.SetF(face);
    }
    return a;
}

} // namespace

TEST(UnionSoundness, EachFaultOfTheSurfaceIsSeen)
{
    const TMeshBase sphere = unionfix::Sphere(50, Pnt3(0, 0, 0), 3);
    ASSERT_TRUE(IsClosedOrientedSurface(sphere));
    EXPECT_NEAR(EnclosedVolume(sphere), 4.0 / 3 * M_PI * 50 * 50 * 50, 0.05 * EnclosedVolume(sphere));

    struct Case {
        std::string name;
        TMeshBase mesh;
    };
    std::vector<Case> cases;
    TMeshBase flipped = sphere;
    flipped.GetF(5).SetIndex(flipped.GetF(5).GetIndex(0), flipped.GetF(5).GetIndex(2), flipped.GetF(5).GetIndex(1));
    cases.push_back({"one face wound backwards", flipped});
    TMeshBase holed = sphere;
    holed.GetF(5).SetIndex(holed.GetF(4).GetIndex(0), holed.GetF(4).GetIndex(1), holed.GetF(4).GetIndex(2));
    cases.push_back({"a face doubled, leaving a hole", holed});
    TMeshBase flat = sphere;
    const gomb::TFace f0 = flat.GetF(0);
    flat.GetV(f0.GetIndex(2)).Pos() = (flat.GetV(f0.GetIndex(0)).Pos() + flat.GetV(f0.GetIndex(1)).Pos()) * 0.5;
    cases.push_back({"a face of zero area", flat});
    cases.push_back({"two spheres sharing a corner", Pinched()});
    for (const Case& c : cases) {
        EXPECT_FALSE(IsClosedOrientedSurface(c.mesh)) << c.name;
        // Only a flat face leaves the surface closed and oriented.
        EXPECT_EQ(IsClosedOrientedTopology(c.mesh), c.name == "a face of zero area") << c.name;
    }
    EXPECT_TRUE(IsClosedOrientedTopology(sphere));
}

TEST(UnionSoundness, CrossingsAreSoughtNearTheSeamOnly)
{
    TMeshBase dented = unionfix::Sphere(50, Pnt3(0, 0, 0), 3);
    const int moved = dented.GetF(0).GetIndex(0);
    std::vector<char> none(static_cast<size_t>(dented.GetVNum()), 0), atMoved = none;
    atMoved[moved] = 1;
    EXPECT_TRUE(SeamCrossesNothing(dented, atMoved));
    dented.GetV(moved).Pos() = Pnt3(-70, 0, 0) - dented.GetV(moved).Pos() * 0.1; // through the far side
    EXPECT_FALSE(SeamCrossesNothing(dented, atMoved));
    EXPECT_TRUE(SeamCrossesNothing(dented, none)); // nothing flagged, nothing sought
}

// Two faces in one plane sharing corner o, each with its far side on the line
// y = 1 (as the pieces of a flat side split along a straight crossing lie):
// apart along the line they meet nowhere; overlapping along it they clash.
TEST(UnionSoundness, FarSidesOnOneLineClashOnlyWhereTheyOverlap)
{
    auto fan = [](double x0, double x1, double x2, double x3) {
        TMeshBase m;
        for (const Pnt3& p : {Pnt3(0, 0, 0), Pnt3(x0, 1, 0), Pnt3(x1, 1, 0), Pnt3(x2, 1, 0), Pnt3(x3, 1, 0)}) {
            gomb::TVert v;
            v.Pos() = p;
            m.SetV(v);
        }
        gomb::TFace f;
        f.SetIndex(0, 1, 2);
        m.SetF(f);
        f.SetIndex(0, 3, 4);
        m.SetF(f);
        return m;
    };
    const std::vector<char> all(5, 1);
    EXPECT_TRUE(SeamCrossesNothing(fan(1, 2, -2, -1), all));
    EXPECT_TRUE(SeamCrossesNothing(fan(3, 4, 1, 2), all));
    EXPECT_FALSE(SeamCrossesNothing(fan(1, 3, 2, 4), all));
}

// The union is at least as large as the larger part and at most both together
// (1 % slack either way): a result that kept only the smaller part, or most of
// neither, is refused however sound its surface.
TEST(UnionSoundness, VolumeLiesBetweenTheLargerPartAndBoth)
{
    const TMeshBase sphere = unionfix::Sphere(50, Pnt3(0, 0, 0), 3);
    const double v = EnclosedVolume(sphere);
    const std::vector<char> none(static_cast<size_t>(sphere.GetVNum()), 0);
    struct Case {
        const char* name;
        double a, b;
        bool sound;
    };
    const Case cases[] = {
        {"the smaller part inside the larger", v, 0.3 * v, true},
        {"two halves side by side", 0.5 * v, 0.5 * v, true},
        {"the larger part mostly lost (a first)", 3 * v, 0.5 * v, false},
        {"the larger part mostly lost (b first)", 0.5 * v, 3 * v, false},
        {"larger than both together", 0.4 * v, 0.4 * v, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gomb::editing::IsSoundUnion(sphere, none, c.a, c.b), c.sound) << c.name;
}
