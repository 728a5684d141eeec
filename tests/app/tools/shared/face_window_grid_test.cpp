// The faces a window grid lists round a point: every face a pick there could
// hit, over random views (flat and in perspective, corners behind the eye
// included) and random points, also after local smoothing moved the faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/tools/shared/face_window_grid.h"
#include "kernel/mesh/clip_outcodes.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

// a times b, column-major 4 x 4.
void Times(const double a[16], const double b[16], double out[16])
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
}

// A turn about a random axis, a shift, then a flat or a perspective projection.
void RandomView(std::mt19937& rng, bool perspective, double clip[16])
{
    std::uniform_real_distribution<double> u(-1, 1);
    Pnt3 axis(u(rng), u(rng), u(rng));
    axis = axis * (1 / std::max(1e-9, axis.Magnitude()));
    const double a = 3.14159 * u(rng), c = std::cos(a), s = std::sin(a), t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    const double view[16] = {t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,
        t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,
        t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,
        20 * u(rng), 20 * u(rng), perspective ? -150 + 60 * u(rng) : 0, 1};
    double proj[16] = {};
    if (perspective) {
        // 60 degrees, near 10, far 1000: the ball of radius 100 reaches behind the eye at times.
        const double f = 1 / std::tan(3.14159 / 6), n = 10, fa = 1000;
        proj[0] = f * 0.75;
        proj[5] = f;
        proj[10] = (fa + n) / (n - fa);
        proj[11] = -1;
        proj[14] = 2 * fa * n / (n - fa);
    } else {
        const double h = 120 + 60 * u(rng);
        proj[0] = 1 / h;
        proj[5] = 1 / (h * 0.75);
        proj[10] = -1.0 / 2000;
        proj[15] = 1;
    }
    Times(proj, view, clip);
}

// The clip matrix of a pick region of `size` pixels round GL window point
// (x, y), as gluPickMatrix makes it.
void PickClip(const double clip[16], const int vp[4], double x, double y, double size, double out[16])
{
    double pick[16] = {};
    pick[0] = vp[2] / size;
    pick[5] = vp[3] / size;
    pick[10] = 1;
    pick[12] = (vp[2] - 2 * (x - vp[0])) / size;
    pick[13] = (vp[3] - 2 * (y - vp[1])) / size;
    pick[15] = 1;
    Times(pick, clip, out);
}

// Checks that the grid lists, round each of 60 random points, every face a
// pick there may reach, in ascending order without repeats.
void ExpectEveryReachableFaceListed(std::mt19937& rng, FaceWindowGrid& grid, const gomb::TMeshBase& mesh,
    const int vp[4], const double clip[16])
{
    std::uniform_real_distribution<double> ux(vp[0], vp[0] + vp[2]), uy(vp[1], vp[1] + vp[3]);
    std::vector<int> near;
    for (int i = 0; i < 60; ++i) {
        const double x = std::floor(ux(rng)), y = std::floor(uy(rng));
        ASSERT_TRUE(grid.FacesNear(x, y, near));
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_TRUE(std::adjacent_find(near.begin(), near.end()) == near.end());
        double pick[16];
        PickClip(clip, vp, x, y, 0.001, pick);
        const std::vector<unsigned char> codes = gomb::ClipOutcodes(mesh, pick);
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            if (gomb::FaceMayReachClip(codes, mesh.GetF(f))) {
                ASSERT_TRUE(std::binary_search(near.begin(), near.end(), f)) << "face " << f << " at " << x << ", " << y;
            }
        }
    }
}

TEST(FaceWindowGrid, ListsEveryFaceAPickMayReachAlsoAfterTheFacesMoved)
{
    std::mt19937 rng(7100071);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        gomb::TMeshBase mesh = meshfix::Icosphere(3, 100);
        mesh.ComputeNormals(true, true);
        double clip[16];
        RandomView(rng, round % 2 == 1, clip);
        const int vp[4] = {int(rng() % 20), int(rng() % 20), 300 + int(rng() % 400), 200 + int(rng() % 300)};
        FaceWindowGrid grid;
        grid.Follow(mesh, clip, vp);
        ExpectEveryReachableFaceListed(rng, grid, mesh, vp, clip);
        // A flattening drag's smoothing moves the faces round its points.
        std::uniform_int_distribution<int> face(0, mesh.GetFNum() - 1);
        for (int step = 0; step < 5; ++step) {
            for (int k = 0; k < 4; ++k) {
                const int f = face(rng);
                const gomb::TFace& at = mesh.GetF(f);
                const Pnt3 centre = (mesh.GetV(at.p(0)).Pos() + mesh.GetV(at.p(1)).Pos() + mesh.GetV(at.p(2)).Pos()) * (1.0 / 3);
                mesh.MakeLocalSmooth(f, centre, 40);
            }
            // And a vertex pulled far.
            std::uniform_real_distribution<double> u(-40, 40);
            mesh.GetV(int(rng() % unsigned(mesh.GetVNum()))).Pos() += Pnt3(u(rng), u(rng), u(rng));
            mesh.ComputeNormals(true, true);
            grid.Follow(mesh, clip, vp);
            ExpectEveryReachableFaceListed(rng, grid, mesh, vp, clip);
        }
        // Off the grid, nothing is promised.
        std::vector<int> near;
        EXPECT_FALSE(grid.FacesNear(vp[0] - 1, vp[1], near));
        EXPECT_FALSE(grid.FacesNear(vp[0], vp[1] + vp[3] + 20, near));
    }
}

} // namespace
