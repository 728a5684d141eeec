#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "kernel/editing/neighbour_mean.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// A flat 4 x 4 grid with its centre vertex (12) raised, and one vertex without
// edges appended (25).
TMeshBase Bump()
{
    TMeshBase m = meshfix::Grid(4);
    m.GetV(12).Pos().z = 1.0;
    gomb::TVert lone;
    lone.Pos() = Pnt3(9, 9, 9);
    m.SetV(lone);
    m.ComputeNormals(false, true);
    return m;
}

cvector<int> List(std::initializer_list<int> v)
{
    cvector<int> l;
    for (int i : v)
        l.push_back(i);
    return l;
}

// Only listed vertices move, each by at most the capped step per round, and
// nothing turns into NaN.
void ExpectOnlyListedMoved(const TMeshBase& m, const std::vector<Pnt3>& before, const cvector<int>& list, double maxStep)
{
    for (int v = 0; v < m.GetVNum(); ++v) {
        ASSERT_TRUE(editfix::Finite(m.GetV(v).Pos())) << v;
        ASSERT_TRUE(editfix::Finite(m.GetV(v).Norm())) << v;
        bool listed = false;
        for (unsigned i = 0; i < list.size(); ++i)
            listed |= list[i] == v;
        const double moved = (m.GetV(v).Pos() - before[v]).Magnitude();
        if (!listed || v == 25) {
            EXPECT_EQ(moved, 0.0) << v;
        } else {
            EXPECT_LE(moved, maxStep + 1e-12) << v;
        }
    }
}

// The cap takes a step clearly below it without the square root: every step,
// of lengths on both sides of the cap and at it to the last bit, comes out as
// the length test gives it, for caps from tiny to huge.
TEST(CapStep, SameAsTheLengthTestToTheLastBit)
{
    auto byLength = [](const Pnt3& d, double cap) {
        const double len = d.Magnitude();
        return len > cap ? d * (cap / len) : d;
    };
    auto same = [](const Pnt3& a, const Pnt3& b) {
        return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
               std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
    };
    std::mt19937 rng(57);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), near(-1e-11, 1e-11);
    for (const double cap : {0.0, 1e-120, 3e-7, 0.075, 1.0, 2.5e4, 1e120}) {
        for (int i = 0; i < 2000; ++i) {
            const Pnt3 dir = Pnt3(unit(rng), unit(rng), unit(rng)).Normalize();
            // Lengths a little either side of the cap, and far either side.
            const double scale = i % 4 == 0 ? 1.0 + near(rng) : (i % 4 == 1 ? 1.0 : (i % 4 == 2 ? 0.5 : 2.0));
            const Pnt3 d = dir * (cap * scale);
            EXPECT_TRUE(same(gomb::editing::CapStep(d, cap), byLength(d, cap))) << cap << " " << i;
        }
        for (const double x : {cap, std::nextafter(cap, 0.0), std::nextafter(cap, 1e300)}) {
            const Pnt3 d(x, 0.0, 0.0);
            EXPECT_TRUE(same(gomb::editing::CapStep(d, cap), byLength(d, cap))) << cap;
        }
    }
}

TEST(SmoothenMeshNew, StepIsCappedAtAFortiethOfTheMeanEdgeLength)
{
    TMeshBase m = Bump();
    const std::vector<Pnt3> before = editfix::Positions(m);
    const cvector<int> list = List({12, 25, -1, 999, 6});
    m.SmoothenMeshNew(list, 1, 20.0, 0.0);
    const double cap = 0.025 * m.GetAverageELen();
    EXPECT_GT(m.GetAverageELen(), 1.0);
    // The bump would move by about 1/20 uncapped: it moves exactly the cap.
    EXPECT_NEAR((m.GetV(12).Pos() - before[12]).Magnitude(), cap, 1e-12);
    ExpectOnlyListedMoved(m, before, list, cap);

    // A given edge length sets the cap; a zero divisor takes the capped full step.
    TMeshBase n = Bump();
    n.SmoothenMeshNew(List({12}), 3, 0.0, 2.0);
    EXPECT_NEAR(n.GetV(12).Pos().z, 1.0 - 3 * 0.05, 1e-12);
}

TEST(SmoothenMeshNew, EmptyOrOverlongListsDoNothing)
{
    TMeshBase m = Bump();
    const std::vector<Pnt3> before = editfix::Positions(m);
    m.SmoothenMeshNew(cvector<int>(), 5, 20.0, 0.0);
    cvector<int> tooLong(static_cast<unsigned>(m.GetVNum() + 1), 12);
    m.SmoothenMeshNew(tooLong, 5, 20.0, 0.0);
    m.SmoothenMeshByEvenFilter(tooLong, 5, 1.0, 0.0);
    m.SmoothenMeshByLaplacian_HC(cvector<int>(), 5, 0.0);
    EXPECT_EQ(m.GetV(12).Pos().z, before[12].z);
    EXPECT_FALSE(m.AverageELenValid);
}

TEST(SmoothenMeshByEvenFilter, PullsTheBumpTowardsItsFacesPlanes)
{
    TMeshBase m = Bump();
    const std::vector<Pnt3> before = editfix::Positions(m);
    const cvector<int> list = List({12, 25, 7});
    m.SmoothenMeshByEvenFilter(list, 1, 1.0, 0.0);
    const double cap = 0.025 * m.GetAverageELen();
    ExpectOnlyListedMoved(m, before, list, cap);
    EXPECT_LT(m.GetV(12).Pos().z, 1.0);
    // A vertex with faces on every side in a plane stays where it is.
    TMeshBase flat = meshfix::Grid(4);
    flat.ComputeNormals(false, true);
    flat.SmoothenMeshByEvenFilter(List({6, 12}), 4, 1.0, 1.0);
    EXPECT_NEAR(flat.GetV(12).Pos().z, 0.0, 1e-15);
    EXPECT_NEAR(flat.GetV(6).Pos().x, 1.0, 1e-15);
}

TEST(SmoothenMeshByLaplacianHC, BoundedAndAtRestOnAFlatGrid)
{
    TMeshBase m = Bump();
    const std::vector<Pnt3> before = editfix::Positions(m);
    const cvector<int> list = List({12, 25, 13});
    m.SmoothenMeshByLaplacian_HC(list, 1, 0.0);
    ExpectOnlyListedMoved(m, before, list, 0.025 * m.GetAverageELen());
    EXPECT_LT(m.GetV(12).Pos().z, 1.0);

    // Neighbours' mean at the vertex and the vertex where it started: no move.
    TMeshBase flat = meshfix::Grid(4);
    flat.SmoothenMeshByLaplacian_HC(List({12}), 5, 1.0);
    EXPECT_EQ(flat.GetV(12).Pos().x, 2.0);
    EXPECT_EQ(flat.GetV(12).Pos().y, 2.0);
    EXPECT_EQ(flat.GetV(12).Pos().z, 0.0);
}

TEST(MakeLocalSmooth, CollectsWithinTheRadiusPlusTwoRings)
{
    TMeshBase m = meshfix::Grid(8);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos().z = 0.2 * std::cos(2.3 * v);
    const std::vector<Pnt3> before = editfix::Positions(m);
    // Face 0 of square (4, 4): corners (4,4), (5,4), (5,5).
    const int face = 2 * (4 * 8 + 4);
    const Pnt3 centre(4.6, 4.3, 0);

    TMeshBase tiny = m;
    tiny.MakeLocalSmooth(face, centre, 0.1);
    for (int v = 0; v < tiny.GetVNum(); ++v) {
        EXPECT_EQ(tiny.GetV(v).Marked, 0);
        EXPECT_EQ(tiny.GetV(v).Pos().z, before[v].z);
    }

    m.MakeLocalSmooth(face, centre, 1.2);
    int tagged = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = before[v];
        const double dist = std::sqrt((p.x - 4.6) * (p.x - 4.6) + (p.y - 4.3) * (p.y - 4.3) + p.z * p.z);
        tagged += m.GetV(v).Marked;
        if (dist <= 1.2) {
            EXPECT_EQ(m.GetV(v).Marked, 1) << v;
        }
        // Beyond two rings of the disc nothing is collected or moved.
        if (std::fabs(p.x - 4.6) > 4 || std::fabs(p.y - 4.3) > 4) {
            EXPECT_EQ(m.GetV(v).Marked, 0) << v;
            EXPECT_EQ(m.GetV(v).Pos().z, p.z) << v;
        }
    }
    EXPECT_GT(tagged, 10);

    // Again before the tags are cleared: only the seed corners are collected.
    const std::vector<Pnt3> second = editfix::Positions(m);
    m.MakeLocalSmooth(face, centre, 1.2);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const bool seed = v == m.GetF(face).p(0) || v == m.GetF(face).p(1) || v == m.GetF(face).p(2);
        if (!seed) {
            EXPECT_EQ(m.GetV(v).Pos().z, second[v].z) << v;
        }
    }
    // A face outside the mesh does nothing.
    m.MakeLocalSmooth(-1, centre, 5.0);
    m.MakeLocalSmooth(m.GetFNum(), centre, 5.0);
}

} // namespace
