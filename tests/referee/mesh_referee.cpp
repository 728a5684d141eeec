/*
 * Judges triangle soups by counting and by CGAL. Judge tallies faults from the corner lists first
 * and builds a CGAL mesh for the crossing test only once those lists describe a manifold; the
 * Verdict methods then turn the tallies into pass or fail. The exact volume functions take another
 * path: they convert to a kernel with exact constructions, require closed meshes and round only
 * the final volume to double. Both paths go through ToSurface, which hands back an empty mesh when
 * CGAL refuses a face.
 */
#include "tests/referee/mesh_referee.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>
#include <utility>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

namespace referee {
namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Epeck = CGAL::Exact_predicates_exact_constructions_kernel;

// Adds points and faces in soup order, so CGAL's indices equal the soup's. Corner indices are used
// unchecked and must be in range. add_face returns null_face when a face would break the manifold;
// the whole mesh is then given up, and callers notice by the face count or is_empty().
template <class Kernel>
CGAL::Surface_mesh<typename Kernel::Point_3> ToSurface(const Soup& s)
{
    using Mesh = CGAL::Surface_mesh<typename Kernel::Point_3>;
    Mesh m;
    std::vector<typename Mesh::Vertex_index> v;
    v.reserve(s.points.size());
    for (const auto& p : s.points)
        v.push_back(m.add_vertex(typename Kernel::Point_3(p[0], p[1], p[2])));
    for (const auto& f : s.faces)
        if (m.add_face(v[f[0]], v[f[1]], v[f[2]]) == Mesh::null_face())
            return Mesh();
    return m;
}

// The range test must come first for callers that go on to index points with these corners. A face
// that names a corner twice has no proper edges and is left out as well.
bool UsableCorners(const Soup& s, const std::array<int, 3>& f)
{
    const int n = static_cast<int>(s.points.size());
    for (int c : f)
        if (c < 0 || c >= n)
            return false;
    return f[0] != f[1] && f[1] != f[2] && f[0] != f[2];
}

// Vertices whose faces fall apart into several fans (joined across edges at the vertex).
int PinchedVertices(const Soup& s)
{
    // For each point, the usable faces that touch it.
    std::vector<std::vector<int>> around(s.points.size());
    for (int f = 0; f < static_cast<int>(s.faces.size()); ++f)
        if (UsableCorners(s, s.faces[f]))
            for (int c : s.faces[f])
                around[c].push_back(f);
    int pinched = 0;
    for (int v = 0; v < static_cast<int>(around.size()); ++v) {
        const std::vector<int>& fs = around[v];
        // A point with no face or one face cannot have two fans.
        if (fs.size() < 2)
            continue;
        // Union-find over the faces at v: each starts as its own group, and groups merge when two
        // faces share an edge at v. Two tetrahedra meeting only in v give six faces in two groups
        // of three, so v counts as pinched.
        std::vector<int> parent(fs.size());
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&parent](int i) {
            // Each step also points i at its grandparent, which keeps later searches short.
            while (parent[i] != i)
                i = parent[i] = parent[parent[i]];
            return i;
        };
        std::map<int, int> firstWith; // other vertex -> first face (index in fs) using edge v-other
        for (int i = 0; i < static_cast<int>(fs.size()); ++i)
            for (int c : s.faces[fs[i]]) {
                if (c == v)
                    continue;
                // emplace keeps the first face seen with this edge. When the edge is already
                // there, the later face joins that face's group.
                auto it = firstWith.emplace(c, i);
                if (!it.second)
                    parent[root(i)] = root(it.first->second);
            }
        int roots = 0;
        // Each group has exactly one face that is its own parent, so this counts the fans.
        for (int i = 0; i < static_cast<int>(fs.size()); ++i)
            roots += root(i) == i;
        pinched += roots > 1;
    }
    return pinched;
}

} // namespace

// Boundary edges are left out on purpose. crossingPairs must be 0, so the -1 of a crossing test
// that did not run fails too.
bool Verdict::SoundOpen() const
{
    return finite && badCorners == 0 && degenerateFaces == 0 && overfullEdges == 0 && misorientedEdges == 0
        && pinchedVertices == 0 && crossingPairs == 0;
}

// A closed mesh turned inside out has a negative volume and fails here.
bool Verdict::SoundClosed() const { return SoundOpen() && boundaryEdges == 0 && volume > 0; }

std::string Verdict::Describe() const
{
    std::ostringstream out;
    out << (finite ? "finite" : "NON-FINITE") << ", bad corners " << badCorners << ", degenerate faces "
        << degenerateFaces << ", boundary edges " << boundaryEdges << ", overfull edges " << overfullEdges
        << ", misoriented edges " << misorientedEdges << ", pinched vertices " << pinchedVertices
        << ", crossing pairs " << crossingPairs << ", volume " << volume;
    return out.str();
}

// Sums the signed tetrahedra between each face and the mean of the points. A closed surface gives
// the same volume from any apex, and one near the part keeps the products small when the part lies
// far from the origin; for an open surface the result depends on the apex. The tetrahedron with
// corners at the origin and one unit along each axis has four determinants of 1/4, so the sum is 1
// and the volume 1/6.
double SignedVolume(const Soup& s)
{
    std::array<long double, 3> c{0, 0, 0};
    for (const auto& p : s.points)
        for (int k = 0; k < 3; ++k)
            c[k] += p[k];
    // The second condition avoids a division by zero for a soup without points.
    for (int k = 0; k < 3 && !s.points.empty(); ++k)
        c[k] /= s.points.size();
    long double sum = 0;
    for (const auto& f : s.faces) {
        if (!UsableCorners(s, f))
            continue;
        std::array<std::array<long double, 3>, 3> q;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                q[i][k] = s.points[f[i]][k] - c[k];
        sum += q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0])
            + q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    }
    return static_cast<double>(sum / 6);
}

Verdict Judge(const Soup& s)
{
    Verdict v;
    // Corners out of range are skipped here and counted as bad corners below.
    for (const auto& f : s.faces)
        for (int c : f)
            if (c >= 0 && c < static_cast<int>(s.points.size()))
                for (double x : s.points[c])
                    v.finite = v.finite && std::isfinite(x);

    // Directed edge counts: key (low, high) -> uses low->high and high->low.
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    for (const auto& f : s.faces) {
        if (!UsableCorners(s, f)) {
            ++v.badCorners;
            continue;
        }
        // The exact collinearity test needs finite coordinates.
        if (v.finite) {
            const auto& a = s.points[f[0]];
            const auto& b = s.points[f[1]];
            const auto& c = s.points[f[2]];
            if (CGAL::collinear(Epick::Point_3(a[0], a[1], a[2]), Epick::Point_3(b[0], b[1], b[2]),
                                Epick::Point_3(c[0], c[1], c[2])))
                ++v.degenerateFaces;
        }
        for (int i = 0; i < 3; ++i) {
            // Face (5, 2, 7) runs 5 to 2, 2 to 7 and 7 to 5. Its first edge goes under key (2, 5)
            // and adds to second, because it runs from high to low.
            const int p = f[i], q = f[(i + 1) % 3];
            auto& e = edges[{std::min(p, q), std::max(p, q)}];
            (p < q ? e.first : e.second)++;
        }
    }
    // Two uses are right only as one in each direction; (2, 0) or (0, 2) means both faces run the
    // same way. Edges with one use or more than two are counted elsewhere and not as misoriented.
    for (const auto& [key, uses] : edges) {
        const int total = uses.first + uses.second;
        if (total == 1)
            ++v.boundaryEdges;
        else if (total > 2)
            ++v.overfullEdges;
        else if (uses.first != 1)
            ++v.misorientedEdges;
    }
    v.pinchedVertices = PinchedVertices(s);
    v.volume = SignedVolume(s);

    // These conditions also guarantee ToSurface valid corners. Boundary edges do not prevent the
    // test, since open parts are judged as well.
    if (v.finite && v.badCorners == 0 && v.overfullEdges == 0 && v.misorientedEdges == 0 && v.pinchedVertices == 0) {
        auto mesh = ToSurface<Epick>(s);
        // If CGAL still refused a face, the mesh is empty, the counts differ and crossingPairs
        // stays -1.
        if (mesh.number_of_faces() == s.faces.size()) {
            std::vector<std::pair<decltype(mesh)::Face_index, decltype(mesh)::Face_index>> pairs;
            PMP::self_intersections(faces(mesh), mesh, std::back_inserter(pairs));
            v.crossingPairs = static_cast<int>(pairs.size());
        }
    }
    return v;
}

std::vector<std::array<int, 2>> CrossingFaces(const Soup& s)
{
    std::vector<std::array<int, 2>> out;
    auto mesh = ToSurface<Epick>(s);
    // An empty result therefore means either no crossings or a refused surface.
    if (mesh.number_of_faces() != s.faces.size())
        return out;
    std::vector<std::pair<decltype(mesh)::Face_index, decltype(mesh)::Face_index>> pairs;
    PMP::self_intersections(faces(mesh), mesh, std::back_inserter(pairs));
    for (const auto& [f, g] : pairs)
        out.push_back({int(f.idx()), int(g.idx())});
    return out;
}

namespace {

using ExactMesh = CGAL::Surface_mesh<Epeck::Point_3>;

// Runs op on exact copies of both soups. Corefinement cuts its inputs along their intersection, so
// op takes them by non-const reference and the caller's soups stay unchanged. On false, volume is
// not written.
template <class Op>
bool ExactBoolean(const Soup& a, const Soup& b, double& volume, Op op)
{
    ExactMesh ma = ToSurface<Epeck>(a), mb = ToSurface<Epeck>(b), out;
    if (ma.is_empty() || mb.is_empty() || !CGAL::is_closed(ma) || !CGAL::is_closed(mb))
        return false;
    if (!op(ma, mb, out))
        return false;
    volume = CGAL::to_double(PMP::volume(out));
    return true;
}

} // namespace

bool ExactUnionVolume(const Soup& a, const Soup& b, double& volume)
{
    return ExactBoolean(a, b, volume, [](ExactMesh& x, ExactMesh& y, ExactMesh& out) {
        return PMP::corefine_and_compute_union(x, y, out);
    });
}

bool ExactIntersectionVolume(const Soup& a, const Soup& b, double& volume)
{
    return ExactBoolean(a, b, volume, [](ExactMesh& x, ExactMesh& y, ExactMesh& out) {
        return PMP::corefine_and_compute_intersection(x, y, out);
    });
}

bool ExactClippedVolume(const Soup& s, const std::array<double, 3>& p, const std::array<double, 3>& n,
                        double& volume)
{
    ExactMesh m = ToSurface<Epeck>(s);
    if (m.is_empty() || !CGAL::is_closed(m))
        return false;
    // The normal points to the side that is cut away. For a unit cube from 0 to 1 with p = (0, 0,
    // 0.25) and n = (0, 0, 1), the part below is kept and the volume is 0.25.
    const Epeck::Plane_3 plane(Epeck::Point_3(p[0], p[1], p[2]), Epeck::Vector_3(n[0], n[1], n[2]));
    // clip_volume(true) caps the cut, so the result is closed and its volume has a meaning.
    if (!PMP::clip(m, plane, CGAL::parameters::clip_volume(true)))
        return false;
    // A mesh wholly on the removed side leaves nothing, which is a valid answer of 0 and not a
    // failure.
    volume = m.is_empty() ? 0.0 : CGAL::to_double(PMP::volume(m));
    return true;
}

// For a at the origin, b = (1, 0, 0), c = (0, 1, 0) and d = (0, 0, 1) the determinant is 1 and so
// is the result. Swapping b and c gives -1.
int Orientation(const std::array<double, 3>& a, const std::array<double, 3>& b,
                const std::array<double, 3>& c, const std::array<double, 3>& d)
{
    // CGAL gives the sign of det[b - a, c - a, d - a]: POSITIVE on the normal's side.
    return int(CGAL::orientation(Epick::Point_3(a[0], a[1], a[2]), Epick::Point_3(b[0], b[1], b[2]),
                                 Epick::Point_3(c[0], c[1], c[2]), Epick::Point_3(d[0], d[1], d[2])));
}

} // namespace referee
