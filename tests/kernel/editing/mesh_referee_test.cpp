// The referee itself must see the faults it is there to find.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kernel/editing/union_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

namespace {

using gomb::Pnt3;

TEST(MeshReferee, ASphereIsSoundAndItsFaultsAreSeen)
{
    const referee::Soup sphere = referee::FromMesh(unionfix::Sphere(50, Pnt3(0, 0, 0)));
    const referee::Verdict good = referee::Judge(sphere);
    EXPECT_TRUE(good.SoundClosed()) << good.Describe();
    EXPECT_NEAR(good.volume, 4.0 / 3 * M_PI * 50 * 50 * 50, 0.02 * good.volume);

    referee::Soup flipped = sphere;
    std::swap(flipped.faces[7][1], flipped.faces[7][2]);
    EXPECT_EQ(referee::Judge(flipped).misorientedEdges, 3);

    referee::Soup holed = sphere;
    holed.faces.pop_back();
    EXPECT_EQ(referee::Judge(holed).boundaryEdges, 3);
    EXPECT_FALSE(referee::Judge(holed).SoundClosed());
    EXPECT_TRUE(referee::Judge(holed).SoundOpen());

    referee::Soup inside = sphere; // every face wound inward
    for (auto& f : inside.faces)
        std::swap(f[1], f[2]);
    EXPECT_LT(referee::Judge(inside).volume, 0);
    EXPECT_FALSE(referee::Judge(inside).SoundClosed());

    referee::Soup flat = sphere; // a corner moved onto the line of the other two
    const auto& f0 = flat.faces[0];
    for (int k = 0; k < 3; ++k)
        flat.points[f0[2]][k] = (flat.points[f0[0]][k] + flat.points[f0[1]][k]) / 2;
    EXPECT_GE(referee::Judge(flat).degenerateFaces, 1);

    referee::Soup dented = sphere; // a point pushed through the far side
    dented.points[f0[0]] = {-60, 0, 0};
    EXPECT_GT(referee::Judge(dented).crossingPairs, 0);

    referee::Soup two = sphere; // two copies sharing a point: a pinch
    const int n = static_cast<int>(sphere.points.size());
    for (auto p : sphere.points)
        two.points.push_back({p[0] + 100, p[1], p[2]});
    const int shared = sphere.faces[0][0];
    for (auto f : sphere.faces) {
        for (int& c : f)
            c = c == shared ? shared : c + n;
        two.faces.push_back(f);
    }
    EXPECT_GE(referee::Judge(two).pinchedVertices, 1);
}

TEST(MeshReferee, ExactVolumesOfABooleanAndAClip)
{
    const double r = 50, d = 50;
    const referee::Soup a = referee::FromMesh(unionfix::Sphere(r, Pnt3(0, 0, 0)));
    const referee::Soup b = referee::FromMesh(unionfix::Sphere(r, Pnt3(d, 0, 0)));
    const double va = referee::SignedVolume(a);
    // Two equal balls: the lens is two caps of height r - d/2.
    const double h = r - d / 2, lens = 2 * M_PI * h * h * (3 * r - h) / 3;
    double uni = 0, inter = 0, half = 0;
    ASSERT_TRUE(referee::ExactUnionVolume(a, b, uni));
    ASSERT_TRUE(referee::ExactIntersectionVolume(a, b, inter));
    EXPECT_NEAR(inter, lens, 0.03 * lens);
    EXPECT_NEAR(uni, 2 * va - inter, 1e-6 * uni);
    ASSERT_TRUE(referee::ExactClippedVolume(a, {0, 0, 0}, {0, 0, 1}, half));
    EXPECT_NEAR(half, va / 2, 1e-3 * va);
}

} // namespace
