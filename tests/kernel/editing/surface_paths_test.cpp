#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/geometry/angles_distances.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// The face of a flat mesh (z = 0) whose triangle holds p, or -1.
int FaceHolding(const TMeshBase& m, const Pnt3& p)
{
    for (int f = 0; f < m.GetFNum(); ++f) {
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const Pnt3 a = m.GetV(m.GetF(f).p(i)).Pos(), b = m.GetV(m.GetF(f).p((i + 1) % 3)).Pos();
            inside = inside && (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0;
        }
        if (inside)
            return f;
    }
    return -1;
}

// The face of a mesh whose centroid is nearest p, and that centroid.
int NearestFace(const TMeshBase& m, const Pnt3& p, Pnt3& centroid)
{
    int best = -1;
    double bestDist = 1e300;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3 c =
            (m.GetV(m.GetF(f).p(0)).Pos() + m.GetV(m.GetF(f).p(1)).Pos() + m.GetV(m.GetF(f).p(2)).Pos()) * (1.0 / 3);
        if ((c - p).Magnitude() < bestDist) {
            bestDist = (c - p).Magnitude();
            best = f;
            centroid = c;
        }
    }
    return best;
}

double PathLength(const cvector<Pnt3>& pts)
{
    double len = 0;
    for (unsigned i = 1; i < pts.size(); ++i)
        len += (pts[i] - pts[i - 1]).Magnitude();
    return len;
}

// Each point between the ends lies on its edge, 1e-5 or more off its vertices,
// and in the plane; consecutive points share a face.
void ExpectOnSurfaceAndPlane(const TMeshBase& m, const cvector<Pnt3>& pts, const cvector<int>& edges,
                             const cvector<int>& faces, const Pnt3& planePoint, const Pnt3& normal)
{
    ASSERT_EQ(pts.size(), edges.size());
    ASSERT_EQ(pts.size(), faces.size());
    const Pnt3 n = normal.Normalize();
    for (unsigned i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(n.dotmultiple(pts[i] - planePoint), 0.0, 2e-5) << "point " << i;
        if (edges[i] < 0)
            continue;
        const Pnt3 a = m.GetV(m.GetE(edges[i]).p(0)).Pos(), b = m.GetV(m.GetE(edges[i]).p(1)).Pos();
        EXPECT_NEAR((pts[i] - a).Magnitude() + (pts[i] - b).Magnitude(), (b - a).Magnitude(), 1e-9) << i;
        EXPECT_GT((pts[i] - a).Magnitude(), 0.9e-5) << i;
        EXPECT_GT((pts[i] - b).Magnitude(), 0.9e-5) << i;
        if (i + 1 < pts.size() && faces[i] >= 0) {
            EXPECT_TRUE(edges[i + 1] < 0 || m.IsEdgeOnFace(edges[i + 1], faces[i])) << i;
        }
    }
}

// A grid with its face normals, which the path between two points reads.
template <typename Hole>
TMeshBase NormalGrid(int n, Hole hole)
{
    TMeshBase m = meshfix::Grid(n, hole);
    m.ComputeNormals(false, true);
    return m;
}

TMeshBase NormalGrid(int n)
{
    return NormalGrid(n, [](int, int) { return false; });
}

} // namespace

// Paths to a length: exactly that long wherever the length is reached (inside
// the first face crossed, or faces later, on flat and curved meshes), and ending
// at the boundary with a shorter path when the mesh runs out first.
TEST(SurfacePaths, PathToALengthIsExactlyThatLong)
{
    const TMeshBase grid = NormalGrid(10);
    const TMeshBase sphere = meshfix::Icosphere(3, 50);
    Pnt3 onSphere;
    const int sphereFace = NearestFace(sphere, Pnt3(0, 0, 50), onSphere);
    struct Case {
        const char* name;
        const TMeshBase* mesh;
        Pnt3 start;
        Pnt3 normal, dir;
        double length;
        double expected; // the path's length
    };
    const Case cases[] = {
        {"before the first crossing", &grid, Pnt3(2.3, 4.6, 0), Pnt3(0, 1, 0), Pnt3(1, 0, 0), 0.05, 0.05},
        {"a few faces on", &grid, Pnt3(2.3, 4.6, 0), Pnt3(0, 1, 0), Pnt3(1, 0, 0), 3.7, 3.7},
        {"backwards, slanted", &grid, Pnt3(6.2, 3.3, 0), Pnt3(1, 2, 0), Pnt3(-2, 1, 0), 4.25, 4.25},
        {"to the boundary", &grid, Pnt3(2.3, 4.6, 0), Pnt3(0, 1, 0), Pnt3(1, 0, 0), 100, 7.7},
        {"over a sphere", &sphere, onSphere, Pnt3(1, 0, 0), Pnt3(0, 1, 0), 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int face = c.mesh == &grid ? FaceHolding(grid, c.start) : sphereFace;
        ASSERT_GE(face, 0);
        cvector<Pnt3> pts;
        cvector<int> edges, faces;
        ASSERT_TRUE(c.mesh->InterPlaneWithLen(c.start, face, c.normal, c.dir, c.length, pts, edges, faces, false));
        ASSERT_GE(pts.size(), 2u);
        EXPECT_NEAR(PathLength(pts), c.expected, 1e-9 * c.expected + 1e-12);
        EXPECT_EQ(edges[0], -1);
        EXPECT_EQ(faces[0], face);
        for (unsigned i = 1; i < pts.size(); ++i)
            EXPECT_GT((pts[i] - pts[i - 1]).dotmultiple(c.dir), 0.0) << "point " << i << " goes forward";
        ExpectOnSurfaceAndPlane(*c.mesh, pts, edges, faces, c.start, c.normal);
        if (c.length == c.expected) {
            EXPECT_EQ(edges[edges.size() - 1], -1) << "the end lies inside a face";
        }
        for (unsigned i = 0; i < faces.size(); ++i)
            EXPECT_GE(faces[i], 0);
    }
}

// A start next to the boundary, heading for it: with nearBoundary set the path
// ends on the boundary at once; without it that crossing is too close to count
// and, with nothing else ahead, there is no path.
TEST(SurfacePaths, PathToALengthStartingAtTheBoundary)
{
    const TMeshBase grid = NormalGrid(10);
    const Pnt3 a(0.05, 4.6, 0);
    const int face = FaceHolding(grid, a);
    cvector<Pnt3> pts;
    cvector<int> edges, faces;
    ASSERT_TRUE(grid.InterPlaneWithLen(a, face, Pnt3(0, 1, 0), Pnt3(-1, 0, 0), 3, pts, edges, faces, true));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[1].x, 0.0, 1e-12);
    EXPECT_NEAR(pts[1].y, 4.6, 1e-12);
    EXPECT_EQ(edges[0], -1);
    ASSERT_GE(edges[1], 0);
    EXPECT_EQ(grid.GetE(edges[1]).GetFIdx(1), -1) << "a boundary edge";
    EXPECT_EQ(faces[0], face);
    EXPECT_EQ(faces[1], face);
    EXPECT_FALSE(grid.InterPlaneWithLen(a, face, Pnt3(0, 1, 0), Pnt3(-1, 0, 0), 3, pts, edges, faces, false));
}

// Paths between two points: in one face, across one edge, across a grid (also
// through vertices, which the walk passes 1e-5 beside), and refusals.
TEST(SurfacePaths, PathBetweenTwoPoints)
{
    const TMeshBase grid = NormalGrid(10);
    const TMeshBase holed = NormalGrid(10, [](int i, int j) { return i == 5 && j == 3; });
    struct Case {
        const char* name;
        const TMeshBase* mesh;
        Pnt3 a, b;
        bool ok;
        int points; // expected count, or 0 for any
    };
    const Case cases[] = {
        {"one face", &grid, Pnt3(3.6, 3.2, 0), Pnt3(3.8, 3.3, 0), true, 2},
        {"neighbouring faces", &grid, Pnt3(3.7, 3.2, 0), Pnt3(3.3, 3.6, 0), true, 3},
        {"across the grid", &grid, Pnt3(1.3, 1.2, 0), Pnt3(8.6, 7.1, 0), true, 0},
        {"through vertices", &grid, Pnt3(0.5, 1.25, 0), Pnt3(8.5, 5.25, 0), true, 0},
        {"over a hole", &holed, Pnt3(1.5, 3.5, 0), Pnt3(8.5, 3.5, 0), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fa = FaceHolding(*c.mesh, c.a), fb = FaceHolding(*c.mesh, c.b);
        ASSERT_GE(fa, 0);
        ASSERT_GE(fb, 0);
        cvector<Pnt3> pts;
        cvector<int> edges, faces;
        EXPECT_EQ(c.mesh->InterPlaneWith2P(c.a, fa, c.b, fb, pts, edges, faces, false, Pnt3()), c.ok);
        if (c.points) {
            EXPECT_EQ(pts.size(), static_cast<unsigned>(c.points));
        }
        ASSERT_GE(pts.size(), 2u);
        EXPECT_EQ(faces[0], fa);
        const Pnt3 ahead = (c.b - c.a).Normalize();
        const Pnt3 normal = Pnt3(0, 0, 1).Cross(ahead);
        if (!c.ok) {
            EXPECT_EQ(faces[faces.size() - 1], -1) << "stopped at the boundary";
            continue;
        }
        EXPECT_TRUE(pts[pts.size() - 1].x == c.b.x && pts[pts.size() - 1].y == c.b.y);
        EXPECT_EQ(edges[edges.size() - 1], -1);
        EXPECT_EQ(faces[faces.size() - 1], fb);
        for (unsigned i = 1; i < pts.size(); ++i)
            EXPECT_GE((pts[i] - pts[i - 1]).dotmultiple(ahead), 0.0) << i;
        EXPECT_NEAR(PathLength(pts), (c.b - c.a).Magnitude(), 1e-4);
        ExpectOnSurfaceAndPlane(*c.mesh, pts, edges, faces, c.a, normal);
    }

    // A plane across the direction to the end leaves no crossing ahead; a face
    // outside the mesh is refused.
    cvector<Pnt3> pts;
    cvector<int> edges, faces;
    const Pnt3 a(2.5, 2.2, 0), b(6.5, 2.2, 0);
    EXPECT_FALSE(grid.InterPlaneWith2P(a, FaceHolding(grid, a), b, FaceHolding(grid, b), pts, edges, faces, true,
                                       (b - a).Normalize()));
    EXPECT_FALSE(grid.InterPlaneWith2P(a, -1, b, FaceHolding(grid, b), pts, edges, faces, false, Pnt3()));
    EXPECT_FALSE(grid.InterPlaneWithLen(a, grid.GetFNum(), Pnt3(0, 1, 0), Pnt3(1, 0, 0), 2, pts, edges, faces, false));
}

// The flat forms walk the flat positions: a mesh whose 3D shape is a bent sheet
// but whose flat positions are the grid gives the flat path's length.
TEST(SurfacePaths, FlatFormsUseFlatPositions)
{
    TMeshBase m = meshfix::Grid(10);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = Pnt3(0, m.GetV(v).Pos().y, 5 + m.GetV(v).Pos().x * 3);
    m.ComputeNormals(false, true);
    const Pnt3 a(2.3, 4.6, 0);
    const TMeshBase flat = meshfix::Grid(10);
    const int face = FaceHolding(flat, a);
    const Pnt3 b(7.5, 4.6, 0);
    cvector<Pnt3> pts;
    cvector<int> edges, faces;
    ASSERT_TRUE(m.InterPlaneWithLen_2D(a, face, Pnt3(0, 1, 0), Pnt3(1, 0, 0), 3.7, pts, edges, faces, false));
    EXPECT_NEAR(PathLength(pts), 3.7, 1e-9);
    ASSERT_TRUE(m.InterPlaneWith2P_2D(a, face, b, FaceHolding(flat, b), pts, edges, faces, true, Pnt3(0, 1, 0)));
    EXPECT_NEAR(PathLength(pts), 5.2, 1e-9);
    for (unsigned i = 0; i < pts.size(); ++i)
        EXPECT_EQ(pts[i].z, 0.0) << "flat points";
}
