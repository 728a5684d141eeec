/*
 * Builds closed triangle meshes of simple solids by appending vertices in a fixed order and then
 * joining them by index. Cylinder and cone only draw a profile and hand it to the revolve code,
 * which checks it, picks a ring size, lays the rings and turns them the other way if the enclosed
 * volume comes out negative. Torus, sphere and cube compute their own vertices and faces and end
 * in one shared step for edges and normals. Since faces refer to vertices by position, each
 * builder clears the mesh before its first vertex, and the order of the vertices must match the
 * index arithmetic.
 */
#include "kernel/shape/primitive_meshes.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_append.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/ring_tube.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

using meshappend::AddVertex;
using meshappend::AddFace;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Runs once the last face is in. The revolved solids do not pass through here; their faces come
// from AddRingTubeFaces.
void Finish(TMeshBase& mesh)
{
    mesh.CreateMeshEdges();
    mesh.ComputeNormals(false, true);
}

Pnt3 Cross(const Pnt3& a, const Pnt3& b)
{
    return Pnt3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool IsFinite(const Pnt3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// Picks one ring size for a whole surface from the ratio of its widest radius to its longest
// profile segment, so finer profiles get finer rings. Distance 1 and segment 0.25 give q = 2 and
// 12 + 4 * 2 = 20 points, as long as that is below the limit. The negated comparisons also send a
// NaN to the minimum of 12, and the limit is tested before the cast so that a huge q never reaches
// int.
int RevolveRingSize(double maxDistance, double longestSegment)
{
    if (!(longestSegment > 0.0))
        return 12;
    const double q = maxDistance / (2.0 * longestSegment);
    if (!(q >= 0.0))
        return 12;
    // A profile whose points crowd far from the axis would ask for rings of
    // unbounded size.
    if (q >= double(kMaxRingPoints - 12) / 4.0)
        return kMaxRingPoints;
    return 12 + 4 * int(std::floor(q));
}

namespace {

// The profile seen in the half-plane of its axis, (height along the axis,
// distance from it): the surface of revolution passes through itself where this
// line crosses itself, a ring collapses where an inner point lies on the axis,
// and the band between two rings twists where their points lie on different
// sides of the axis (their starts half a turn apart or more).
bool RevolvesIntoItself(const Pnt3& axisPoint, const Pnt3& axisDir, const cvector<Pnt3>& profile)
{
    // With a unit axis, h and r below are true lengths that can be compared with the tolerance.
    // The caller has already refused an axis of length zero.
    const Pnt3 a = axisDir * (1.0 / axisDir.Magnitude());
    const int n = int(profile.size());
    cvector<gomb::Pnt2> halfPlane;
    Pnt3 previous(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const Pnt3 v = profile[i] - axisPoint;
        const double h = Dot(a, v);
        const Pnt3 across = v - a * h;
        const double r = across.Magnitude();
        const bool inner = i > 0 && i + 1 < n;
        // Only inner points become rings, so the two tips may lie on the axis.
        if (inner && !(r >= kRingTubeSamePoint))
            return true;
        // Starts at the second ring, because the point before the first ring is a tip, which may
        // lie on the axis and then has no direction to compare with. A right angle between
        // neighbours already counts as a twist.
        if (inner && i > 1 && !(Dot(across, previous) > 0.0))
            return true;
        previous = across;
        halfPlane.push_back(gomb::Pnt2(h, r));
    }
    return IsLineSelfIntersect(halfPlane);
}

} // namespace

namespace {

// The volume the faces enclose, positive when they point outwards, summed
// about c (a point near the mesh, for precision).
double VolumeAbout(const TMeshBase& mesh, const Pnt3& c)
{
    // Each face adds six times the signed volume of the tetrahedron it forms with c; the division
    // at the end takes the six out again.
    double sum = 0.0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        const Pnt3 a = mesh.GetV(face.GetIndex(0)).Pos() - c, b = mesh.GetV(face.GetIndex(1)).Pos() - c,
                   d = mesh.GetV(face.GetIndex(2)).Pos() - c;
        sum += Dot(a, Cross(b, d));
    }
    return sum / 6.0;
}

} // namespace

// Refuses bad input before touching the mesh, so a false result leaves the old content in place.
// The first and last profile points become single tip vertices and each point between them becomes
// a ring.
bool CreateRevolveMeshByAxisAndPts(Pnt3 axisPoint, Pnt3 axisDir, const cvector<Pnt3>& given, TMeshBase& mesh)
{
    if (given.size() < 3)
        return false;
    // Repeats are dropped before counting, since three given points may hold only two distinct
    // ones, which leave no ring between the tips.
    const cvector<Pnt3> profile = WithoutRepeatedPoints(given);
    const int n = int(profile.size());
    if (n < 3)
        return false;
    // A profile that does not move has no ring size (its longest segment divides
    // it), an axis without a direction or a point that is not a number turns
    // nothing into a ring.
    if (!IsFinite(axisPoint) || !IsFinite(axisDir) || !(axisDir.Magnitude() > 0.0))
        return false;
    double longest = 0.0;
    // Looking at both ends of each segment also covers the last point in the finite check.
    for (int i = 0; i + 1 < n; ++i) {
        if (!IsFinite(profile[i]) || !IsFinite(profile[i + 1]))
            return false;
        const double l = (profile[i + 1] - profile[i]).Magnitude();
        longest = l > longest ? l : longest;
    }
    if (!(longest > 0.0) || RevolvesIntoItself(axisPoint, axisDir, profile))
        return false;
    double farthest = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double d = GetDistOfPntToLn(profile[i], axisPoint, axisPoint + axisDir);
        farthest = d > farthest ? d : farthest;
    }
    // All rings share one size, so point j of a ring has a partner j in the next.
    const int s = RevolveRingSize(farthest, longest);
    const int rings = n - 2;

    // Lays down start tip, rings and end tip, 2 + rings * s vertices in all; four profile points
    // with s = 12 give 26. At j = 0 the ring starts on the profile point itself. Negating a flips
    // only the sine term, because a appears twice in the last one, so the ring keeps its start and
    // runs the other way. Clearing first lets a second call replace the first.
    auto revolve = [&](const Pnt3& a) {
        mesh.clear();
        AddVertex(mesh, profile[0]);
        for (int i = 0; i < rings; ++i) {
            const Pnt3 v = profile[i + 1] - axisPoint;
            const Pnt3 av = Cross(a, v);
            const double along = Dot(a, v);
            for (int j = 0; j < s; ++j) {
                const double t = j * 2.0 * kPi / s;
                AddVertex(mesh, axisPoint + v * std::cos(t) + av * std::sin(t) + a * (along * (1.0 - std::cos(t))));
            }
        }
        AddVertex(mesh, profile[n - 1]);
        AddRingTubeFaces(mesh, s, rings);
    };
    revolve(axisDir);
    // The faces point outwards when the axis runs from the end tip towards the
    // start tip; a profile drawn the other way along the axis would come out
    // inside out, so its rings are turned the other way round.
    if (VolumeAbout(mesh, axisPoint) < 0.0)
        revolve(axisDir * -1.0);
    return true;
}

// Sweeps 16-point circles through 48 steps about the z axis, giving 768 vertices and 1536 faces.
// Radii that fail the check, NaN included, leave the mesh as it was.
void CreateTorusMesh(float R, float r, TMeshBase& mesh)
{
    // A tube as wide as its ring closes the hole into one point, where all the
    // inner faces meet and cross; a tube wider still passes through itself.
    if (!(r >= 1e-6f) || !(R > r) || !std::isfinite(R))
        return;
    mesh.clear();
    const float twoPi = 6.2831855f;
    for (int i = 0; i < 48; ++i) {
        const float theta = float(i) * twoPi / 48.0f;
        for (int j = 0; j < 16; ++j) {
            const float phi = float(j) * twoPi / 16.0f;
            const float rho = R + r * std::cos(phi);
            AddVertex(mesh, Pnt3(std::cos(theta) * rho, rho * std::sin(theta), r * std::sin(phi)));
        }
    }
    // The remainders close both directions: V(47, j) is joined to V(0, j), and j = 15 to j = 0.
    // The arguments must not be negative.
    auto V = [](int i, int j) { return 16 * (i % 48) + (j % 16); };
    for (int i = 0; i < 48; ++i) {
        for (int j = 0; j < 16; ++j) {
            // Both triangles run from growing theta to growing phi, which faces outwards: at i = j
            // = 0 these directions are +y and +z, and their cross product is +x.
            AddFace(mesh, V(i, j), V(i + 1, j), V(i, j + 1));
            AddFace(mesh, V(i, j + 1), V(i + 1, j), V(i + 1, j + 1));
        }
    }
    Finish(mesh);
}

// Starts from an icosahedron and splits each triangle into four, level - 1 times: level 1 has 12
// vertices and 20 faces, level 2 has 42 and 80. A level below 1 gives the same shape as level 1.
void CreateIcoSphereMesh(int level, TMeshBase& mesh)
{
    std::vector<Pnt3> pos;
    pos.push_back(Pnt3(0, 0, 1));
    for (int k = 0; k < 5; ++k) {
        const double t = 2.0 * kPi * k / 5.0;
        pos.push_back(Pnt3(0.894427191 * std::cos(t), 0.894427191 * std::sin(t), 0.447213595));
    }
    // Vertices 6 to 10 are the opposites of 1 to 5, so the lower ring sits 36 degrees round from
    // the upper one. The face table depends on this numbering.
    for (int k = 1; k <= 5; ++k)
        pos.push_back(pos[size_t(k)] * -1.0);
    pos.push_back(Pnt3(0, 0, -1));
    std::vector<std::array<int, 3>> faces = {
        {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1},
        {1, 9, 2}, {2, 10, 3}, {3, 6, 4}, {4, 7, 5}, {5, 8, 1},
        {4, 6, 7}, {5, 7, 8}, {1, 8, 9}, {2, 9, 10}, {3, 10, 6},
        {11, 9, 8}, {11, 10, 9}, {11, 6, 10}, {11, 7, 6}, {11, 8, 7},
    };

    for (int pass = 1; pass < level; ++pass) {
        // Maps an old vertex to its new index, -1 until a face first uses it. Vertices are
        // renumbered on each pass, so old indices must not be mixed with new ones.
        std::vector<int> fresh(pos.size(), -1);
        std::map<std::pair<int, int>, int> middle;
        std::vector<Pnt3> nextPos;
        std::vector<std::array<int, 3>> nextFaces;
        // Splitting a closed triangle mesh of this kind turns V vertices into 4V - 6 (12 into 42),
        // so this is enough room.
        nextPos.reserve(pos.size() * 4);
        nextFaces.reserve(faces.size() * 4);
        auto corner = [&](int v) {
            if (fresh[size_t(v)] < 0) {
                fresh[size_t(v)] = int(nextPos.size());
                nextPos.push_back(pos[size_t(v)]);
            }
            return fresh[size_t(v)];
        };
        auto mid = [&](int u, int v) {
            // The smaller index goes first, so the two faces sharing an edge, which run along it
            // in opposite directions, find the same midpoint and no seam opens.
            const std::pair<int, int> key(u < v ? u : v, u < v ? v : u);
            auto it = middle.find(key);
            if (it != middle.end())
                return it->second;
            const int m = int(nextPos.size());
            nextPos.push_back((pos[size_t(u)] + pos[size_t(v)]) * 0.5);
            middle[key] = m;
            return m;
        };
        for (const auto& f : faces) {
            const int a = corner(f[0]), b = corner(f[1]), c = corner(f[2]);
            const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ac = mid(f[0], f[2]);
            // All four children keep the parent's winding.
            nextFaces.push_back({a, ab, ac});
            nextFaces.push_back({ab, b, bc});
            nextFaces.push_back({ab, bc, ac});
            nextFaces.push_back({ac, bc, c});
        }
        pos.swap(nextPos);
        faces.swap(nextFaces);
    }
    // Midpoints stay on the flat icosahedron faces through all passes and are pushed out to the
    // unit sphere only here.
    if (level != 1) {
        for (Pnt3& p : pos) {
            const double m = p.Magnitude();
            if (m > 0.0)
                p = p * (1.0 / m);
        }
    }
    mesh.clear();
    for (const Pnt3& p : pos)
        AddVertex(mesh, p);
    for (const auto& f : faces)
        AddFace(mesh, f[0], f[1], f[2]);
    Finish(mesh);
}

// Builds the cube [-1, 1]^3 from six index grids that share the vertices along edges and corners;
// two cells each way give 26 vertices, not 54. Counts below 1 are raised to 1.
void CreateCubeMesh(int nx, int ny, int nz, TMeshBase& mesh)
{
    nx = nx < 1 ? 1 : nx;
    ny = ny < 1 ? 1 : ny;
    nz = nz < 1 ? 1 : nz;
    mesh.clear();
    using Grid = std::vector<std::vector<int>>;
    auto grid = [](int a, int b) { return Grid(size_t(a + 1), std::vector<int>(size_t(b + 1), -1)); };
    int count = 0;
    // Takes coordinates in 0 to 2 and returns the index of the new vertex. The count must stay in
    // step with the mesh, so vertices are added through this alone.
    auto add = [&](double x, double y, double z) {
        AddVertex(mesh, Pnt3(x - 1.0, y - 1.0, z - 1.0));
        return count++;
    };
    auto X = [nx](int i) { return 2.0 * i / nx; };
    auto Y = [ny](int j) { return 2.0 * j / ny; };
    auto Z = [nz](int k) { return 2.0 * k / nz; };

    Grid T = grid(nx, ny), Bo = grid(nx, ny);
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j)
            T[size_t(i)][size_t(j)] = add(X(i), Y(j), 2.0);
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j)
            Bo[size_t(i)][size_t(j)] = add(X(i), Y(j), 0.0);

    // The x sides are indexed [k][j]. They borrow their bottom and top rows from Bo and T, which
    // must be filled first, and add only the rows between.
    Grid Xm = grid(nz, ny), Xp = grid(nz, ny);
    auto side = [&](Grid& g, int edgeI, double x) {
        for (int j = 0; j <= ny; ++j) {
            g[0][size_t(j)] = Bo[size_t(edgeI)][size_t(j)];
            g[size_t(nz)][size_t(j)] = T[size_t(edgeI)][size_t(j)];
        }
        for (int k = 1; k < nz; ++k)
            for (int j = 0; j <= ny; ++j)
                g[size_t(k)][size_t(j)] = add(x, Y(j), Z(k));
    };
    side(Xm, 0, 0.0);
    side(Xp, nx, 2.0);

    // The y sides are indexed [i][k] and borrow all four borders, so they must come after the x
    // sides. Corners are written twice with the same index.
    Grid Yp = grid(nx, nz), Ym = grid(nx, nz);
    auto front = [&](Grid& g, int edgeJ, double y) {
        for (int k = 0; k <= nz; ++k) {
            g[0][size_t(k)] = Xm[size_t(k)][size_t(edgeJ)];
            g[size_t(nx)][size_t(k)] = Xp[size_t(k)][size_t(edgeJ)];
        }
        for (int i = 0; i <= nx; ++i) {
            g[size_t(i)][0] = Bo[size_t(i)][size_t(edgeJ)];
            g[size_t(i)][size_t(nz)] = T[size_t(i)][size_t(edgeJ)];
        }
        for (int i = 1; i < nx; ++i)
            for (int k = 1; k < nz; ++k)
                g[size_t(i)][size_t(k)] = add(X(i), y, Z(k));
    };
    front(Yp, ny, 2.0);
    front(Ym, 0, 0.0);

    auto at = [](const Grid& g, int a, int b) { return g[size_t(a)][size_t(b)]; };
    // The corner order differs from side to side because each grid's axes lie differently; each
    // order here makes the faces point out of the cube.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            AddFace(mesh, at(T, i, j + 1), at(T, i, j), at(T, i + 1, j));
            AddFace(mesh, at(T, i, j + 1), at(T, i + 1, j), at(T, i + 1, j + 1));
        }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            AddFace(mesh, at(Bo, i, j), at(Bo, i, j + 1), at(Bo, i + 1, j + 1));
            AddFace(mesh, at(Bo, i, j), at(Bo, i + 1, j + 1), at(Bo, i + 1, j));
        }
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j) {
            AddFace(mesh, at(Xm, k, j), at(Xm, k + 1, j + 1), at(Xm, k, j + 1));
            AddFace(mesh, at(Xm, k, j), at(Xm, k + 1, j), at(Xm, k + 1, j + 1));
        }
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j) {
            AddFace(mesh, at(Xp, k + 1, j), at(Xp, k, j), at(Xp, k, j + 1));
            AddFace(mesh, at(Xp, k + 1, j), at(Xp, k, j + 1), at(Xp, k + 1, j + 1));
        }
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            AddFace(mesh, at(Yp, i + 1, k), at(Yp, i, k), at(Yp, i, k + 1));
            AddFace(mesh, at(Yp, i + 1, k), at(Yp, i, k + 1), at(Yp, i + 1, k + 1));
        }
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            AddFace(mesh, at(Ym, i, k), at(Ym, i + 1, k), at(Ym, i + 1, k + 1));
            AddFace(mesh, at(Ym, i, k), at(Ym, i + 1, k + 1), at(Ym, i, k + 1));
        }
    Finish(mesh);
}

// The profile runs from the top centre over the rim and down the wall to the bottom centre. The
// wall loop includes both rims, so the cap loops stop short of radius 1 and no point is doubled.
void CreateCylinderMesh(int nr, int nh, TMeshBase& mesh)
{
    nr = nr < 1 ? 1 : nr;
    nh = nh < 1 ? 1 : nh;
    cvector<Pnt3> profile;
    profile.push_back(Pnt3(0, 1, 0));
    for (int i = 1; i < nr; ++i)
        profile.push_back(Pnt3(double(i) / nr, 1, 0));
    for (int i = 0; i <= nh; ++i)
        profile.push_back(Pnt3(1, 1.0 - 2.0 * i / nh, 0));
    for (int i = 1; i < nr; ++i)
        profile.push_back(Pnt3(1.0 - double(i) / nr, -1, 0));
    profile.push_back(Pnt3(0, -1, 0));
    CreateRevolveMeshByAxisAndPts(Pnt3(0, 0, 0), Pnt3(0, 1, 0), profile, mesh);
}

// The slope loop ends on the base rim (1, -1), so the base loop starts one step further in. With
// nh = 2 the slope points are (0.5, 0) and (1, -1), and the apex stays a single tip vertex.
void CreateConeMesh(int nr, int nh, TMeshBase& mesh)
{
    nr = nr < 1 ? 1 : nr;
    nh = nh < 1 ? 1 : nh;
    cvector<Pnt3> profile;
    profile.push_back(Pnt3(0, 1, 0));
    for (int i = 1; i <= nh; ++i)
        profile.push_back(Pnt3(double(i) / nh, 1.0 - 2.0 * i / nh, 0));
    for (int i = 1; i < nr; ++i)
        profile.push_back(Pnt3(1.0 - double(i) / nr, -1, 0));
    profile.push_back(Pnt3(0, -1, 0));
    CreateRevolveMeshByAxisAndPts(Pnt3(0, 0, 0), Pnt3(0, 1, 0), profile, mesh);
}
