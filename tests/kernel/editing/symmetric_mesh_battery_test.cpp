// Making random inflated parts symmetric about random planes across them, with a
// fixed seed: each result is a sound closed mesh (or the call is refused and the
// mesh left as it was), and the faces of the relaxed seam name no source face.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/editing/face_source.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/support/test_support.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Faces whose three corners lie on the plane or next to a vertex on it were
// reshaped by the seam's relaxation: none may keep a source face.
int SeamFacesWithSource(const TMeshBase& m, const Pnt3& point, const Pnt3& normal)
{
    const Pnt3 n = normal.Normalize();
    std::vector<char> seam(size_t(m.GetVNum()), 0);
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int a = 0; a < 3; ++a)
            if (std::fabs(n.dotmultiple(m.GetV(m.GetF(f).p(a)).Pos() - point)) < 1e-5)
                for (int b = 0; b < 3; ++b)
                    seam[size_t(m.GetF(f).p(b))] = 1;
    int kept = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& face = m.GetF(f);
        if (seam[size_t(face.p(0))] && seam[size_t(face.p(1))] && seam[size_t(face.p(2))] && gomb::SrcFaceID(face) >= 0)
            ++kept;
    }
    return kept;
}

// A point inside the part's box, at most `reach` of the half extent from its
// middle along each axis.
Pnt3 PointAcross(TMeshBase& mesh, std::mt19937& rng, double reach)
{
    std::uniform_real_distribution<double> across(-reach, reach);
    mesh.ComputeMeshBox3D();
    const Pnt3 lo = mesh.MeshBox.pmin, hi = mesh.MeshBox.pmax;
    const Pnt3 mid = (lo + hi) * 0.5, half = (hi - lo) * 0.5;
    return Pnt3(mid.x + across(rng) * half.x, mid.y + across(rng) * half.y, mid.z + across(rng) * half.z);
}

TEST(SymmetricMeshBattery, RandomPartsAndPlanes)
{
    battery::Tally tally("mirror (symmetric body)");
    std::mt19937 rng(battery::Seed(5320));
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int k = 0, n = battery::Cases(12); k < n; ++k) {
        TMeshBase mesh = inflatetest::InflatedStarPart(rng);
        const TMeshBase before = mesh;
        // A plane through a point inside the part's extent, at any slant.
        const Pnt3 point = PointAcross(mesh, rng, 0.6);
        Pnt3 normal(unit(rng), unit(rng), unit(rng));
        if (k % 3 == 0)
            normal = Pnt3(normal.x, normal.y, 0); // upright, as the tool's planes mostly are
        const std::string name = "part " + std::to_string(k);
        const bool built = mesh.CreateSymMesh(point, normal);
        tally.Judge(name, built, mesh, before);
        if (built) {
            EXPECT_EQ(SeamFacesWithSource(mesh, point, normal), 0) << name;
        }
    }
}

// Parts far smaller than a unit, far from the origin or a thousand times
// larger, against planes through a vertex, along an axis or at a slant: the
// fixed tolerances of the seam reached across whole faces of the tiny parts,
// and a few planes pinched the seam or gave an edge a third face (refused
// since, then mirrored by clipping the faces across the plane). Each must be
// built sound.
TEST(SymmetricMeshBattery, TinyLargeAndDistantParts)
{
    struct Case {
        unsigned seed;
        double scale;
        Pnt3 shift;
        int plane; // 0 upright, 1 through a vertex, 2 across x, 3 slanted
    };
    const Case cases[] = {
        {1006, 1e-3, Pnt3(), 2},  {2864, 1e-3, Pnt3(), 0},
        {1017, 1e3, Pnt3(), 1},  {1593, 1, Pnt3(1e4, -2e4, 3e3), 1},
        {2360, 1, Pnt3(), 0},    {3980, 1, Pnt3(), 0},
        {2029, 0.01, Pnt3(500, 500, -300), 1}, {3519, 1, Pnt3(1e4, -2e4, 3e3), 3},
    };
    battery::Tally tally("mirror, tiny to large parts");
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<double> unit(-1, 1);
        TMeshBase mesh = inflatetest::InflatedStarPart(rng);
        for (int v = 0; v < mesh.GetVNum(); ++v)
            mesh.GetV(v).Pos() = mesh.GetV(v).Pos() * c.scale + c.shift;
        mesh.ComputeNormals(false, true);
        mesh.SetBoundaryFlag(0, 0, 0);
        mesh.InitEdgeLen();
        mesh.AverageLenCalculation();
        const TMeshBase before = mesh;
        Pnt3 point = PointAcross(mesh, rng, 0.95);
        Pnt3 normal(unit(rng), unit(rng), unit(rng));
        if (c.plane == 0)
            normal = Pnt3(normal.x, normal.y, 0);
        if (c.plane == 1)
            point = mesh.GetV(std::uniform_int_distribution<int>(0, mesh.GetVNum() - 1)(rng)).Pos();
        if (c.plane == 2)
            normal = Pnt3(1, 0, 0);
        const std::string name = "seed " + std::to_string(c.seed);
        const bool built = mesh.CreateSymMesh(point, normal);
        tally.JudgeBuilt(name, built, mesh, before);
    }
}

// The tip of a part a user trimmed, its rim where the rest was cut away,
// made symmetric about planes across the tip with the tip kept: the rim goes
// with the other side, so the result is closed, and flattening the faces that
// straddle the plane made the mirrored halves pass through each other (six
// crossing pairs) while only closed parts were checked. Each must come out
// sound, as a closed part does.
TEST(SymmetricMeshBattery, AnOpenPartWhoseRimGoesIsCheckedAsAClosedOne)
{
    std::ifstream in(testsupport::TestDataFile("parts/trimmed_tip.obj"));
    ASSERT_TRUE(in.good());
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> faces;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "v") {
            double x, y, z;
            s >> x >> y >> z;
            points.push_back(Pnt3(x, y, z));
        } else if (kind == "f") {
            int a, b, c;
            s >> a >> b >> c;
            faces.push_back({a - 1, b - 1, c - 1});
        }
    }
    TMeshBase tip = meshfix::Make(points, faces);
    tip.ComputeNormals(true, true);
    battery::Tally tally("mirror, an opened tip");
    // Planes across x at these places, the tip (larger x) kept.
    for (double x : {-122.73338, -122.8, -123.0, -124.0}) {
        TMeshBase mesh = tip;
        const bool built = mesh.CreateSymMesh(Pnt3(x, 220, 0), Pnt3(1, 0, 0));
        tally.JudgeBuilt("plane at x = " + std::to_string(x), built, mesh, tip);
    }
}

} // namespace
