// The records CreateMeshEdges makes, pinned to the last bit: callers walk the
// edges in their order, take slot 0 of an edge as the face that made it, and
// read the vertices' lists in the order they were filled. Each mesh's records
// are reduced to one fingerprint, taken from the builder as it was before its
// speed-up; the odd meshes (non-manifold, degenerate or out-of-range corners,
// a rebuild over old lists) are where a faster builder would drift first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

class Fingerprint {
public:
    void Add(int64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= uint64_t(v >> (8 * i)) & 0xffu;
            m_hash *= 1099511628211ull;
        }
    }
    void Add(double d)
    {
        int64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        Add(bits);
    }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

// Everything the builder writes: the edges whole, each face's edge references
// and neighbours, each vertex's two lists in their order.
uint64_t EdgeRecords(const TMeshBase& m)
{
    Fingerprint h;
    h.Add(int64_t(m.GetENum()));
    for (int e = 0; e < m.GetENum(); ++e) {
        const gomb::TEdge& edge = m.GetE(e);
        for (int k = 0; k < 2; ++k) {
            h.Add(int64_t(edge.GetIndex(k)));
            h.Add(int64_t(edge.GetFIdx(k)));
        }
        h.Add(int64_t(edge.EdgeTag));
        h.Add(edge.OriLen());
        h.Add(edge.CurLen());
        h.Add(int64_t(edge.GetVisible()) | int64_t(edge.IsBoundary()) << 1 | int64_t(edge.IsVisited()) << 2);
    }
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int i = 0; i < 3; ++i) {
            h.Add(int64_t(m.GetF(f).GetEdgeRef(i)));
            h.Add(int64_t(m.GetF(f).GetAdjacent(i)));
        }
    for (int v = 0; v < m.GetVNum(); ++v) {
        const gomb::TVert& vert = m.GetV(v);
        h.Add(int64_t(vert.GetAdjENum()));
        for (int k = 0; k < vert.GetAdjENum(); ++k)
            h.Add(int64_t(vert.AdjE(k)));
        h.Add(int64_t(vert.GetAdjFNum()));
        for (int k = 0; k < vert.GetAdjFNum(); ++k)
            h.Add(int64_t(vert.AdjF(k)));
    }
    return h.Value();
}

// Faces drawn at random over few vertices, with a fixed seed: shared pairs in
// both orientations, edges of three faces and more, faces with two or three
// equal corners, and (when `outside` is set) corners outside the vertex array.
TMeshBase Soup(int verts, int faces, bool outside, unsigned seed)
{
    std::mt19937 rng(seed);
    // Drawn from the generator's own output, which the standard fixes, so that
    // the soup is the same with every library.
    const int low = outside ? -2 : 0, span = outside ? verts + 4 : verts;
    auto corner = [&rng, low, span]() { return low + int(rng() % unsigned(span)); };
    std::vector<Pnt3> pts;
    for (int v = 0; v < verts; ++v)
        pts.push_back(Pnt3(v, v % 7, v % 3));
    std::vector<meshfix::Tri> tris;
    for (int f = 0; f < faces; ++f) {
        const int a = corner(), b = corner(), c = corner();
        tris.push_back({a, b, c});
    }
    return meshfix::Make(pts, tris);
}

// The faces of `m` in a shuffled order, rebuilt over the lists and edges the
// first build left.
TMeshBase Rebuilt(TMeshBase m, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int f = m.GetFNum() - 1; f > 0; --f) {
        const int g = int(rng() % unsigned(f + 1));
        gomb::TFace a = m.GetF(f);
        gomb::TFace b = m.GetF(g);
        const int pa[3] = {a.p(0), a.p(1), a.p(2)};
        a.SetIndex(b.p(0), b.p(1), b.p(2));
        b.SetIndex(pa[0], pa[1], pa[2]);
        m.GetF(f) = a;
        m.GetF(g) = b;
    }
    m.CreateMeshEdges();
    return m;
}

// Edges built, then the faces dropped: a build without faces keeps the old edges.
TMeshBase FacesDropped()
{
    TMeshBase m = meshfix::Tetrahedron();
    m.SetFNum(0);
    m.CreateMeshEdges();
    return m;
}

// A closed fan of n faces around one vertex, numbered first or last, as a
// polygon of many corners is cut: the vertex in the middle holds n edges.
TMeshBase Fan(int n, bool middleFirst)
{
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> faces;
    const int middle = middleFirst ? 0 : n, first = middleFirst ? 1 : 0;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i - first) / n;
        points.push_back(i == middle ? Pnt3(0, 0, 0) : Pnt3(std::cos(a), std::sin(a), 0));
    }
    for (int i = 0; i < n; ++i)
        faces.push_back({middle, first + i, first + (i + 1) % n});
    return meshfix::Make(points, faces);
}

// n pages on the spine from vertex 0 to vertex 1, written from both sides,
// their outer edges joined to the spine's ends, and a corner of a face on 0
// twice: both ends of the spine and of many other edges hold hundreds of edges.
TMeshBase Pages(int n)
{
    std::vector<Pnt3> points {{0, 0, 0}, {0, 0, 1}};
    std::vector<meshfix::Tri> faces;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.push_back(Pnt3(std::cos(a), std::sin(a), 0.5));
    }
    for (int i = 0; i < n; ++i) {
        const int p = 2 + i, q = 2 + (i + 1) % n;
        faces.push_back({0, 1, p});
        faces.push_back({1, 0, q});
        faces.push_back({p, q, 1});
        faces.push_back({q, p, 0});
    }
    faces.push_back({0, 0, 2});
    return meshfix::Make(points, faces);
}

} // namespace

TEST(MeshEdgesPin, RecordsAsBuiltBefore)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {"empty", TMeshBase(), 12161962213042174405ull},
        {"faces without vertices", meshfix::Make({}, {{0, 1, 2}}), 15735343468315840853ull},
        {"vertices without faces", meshfix::Make({{0, 0, 0}, {1, 0, 0}}, {}), 4672095441862941765ull},
        {"faces dropped after a build", FacesDropped(), 7420230666907515491ull},
        {"single triangle", meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), 2368772979325691959ull},
        {"tetrahedron", meshfix::Tetrahedron(), 8888778553078258339ull},
        {"icosphere level 3", meshfix::Icosphere(3, 50.0), 2098773078541342368ull},
        {"grid with hole", meshfix::Grid(6, [](int i, int j) { return i >= 2 && i <= 3 && j >= 1 && j <= 4; }),
         5939059200513092298ull},
        {"closed cylinder, fans of 24", meshfix::ClosedCylinder(24, 3, 5.0, 10.0), 13580089276924610542ull},
        {"book", meshfix::Book(), 9605765919435693476ull},
        {"isolated vertices",
         meshfix::Make({{0, 0, 0}, {1, 0, 0}, {9, 9, 9}, {0, 1, 0}, {8, 8, 8}}, {{0, 1, 3}}),
         11156486316805772087ull},
        {"degenerate faces",
         meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                       {{0, 1, 0}, {0, 0, 0}, {1, 2, 2}, {0, 1, 2}, {0, 1, 2}, {2, 1, 0}, {1, 3, 2}}),
         7679496527358888823ull},
        {"corners out of range",
         meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{-1, 0, 1}, {0, 7, 1}, {5, 6, 7}, {0, 1, 2}, {2, 1, -3}}),
         10859487692528329314ull},
        {"soup", Soup(12, 60, false, 7), 10743223200799041076ull},
        {"soup with corners out of range", Soup(20, 200, true, 11), 11676771464433757913ull},
        {"icosphere rebuilt shuffled", Rebuilt(meshfix::Icosphere(2, 50.0), 3), 9175697952700957878ull},
        {"soup rebuilt shuffled", Rebuilt(Soup(12, 60, false, 5), 9), 3317239000092019986ull},
        {"fan around the first vertex", Fan(300, true), 11265302042316460988ull},
        {"fan around the last vertex", Fan(300, false), 3796576131666782399ull},
        {"pages on one spine, both ends of hundreds of edges", Pages(300), 15519639508763444709ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeRecords(c.mesh), c.fingerprint) << c.name;
}
