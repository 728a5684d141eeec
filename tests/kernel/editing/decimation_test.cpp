#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/editing/decimation.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::Decimate;
using gomb::editing::EdgeChoice;

namespace {

// Every vertex that has faces sits in one fan: walking from face to face across
// its edges visits all of its faces, and no two edges join the same two vertices.
bool Manifold(const TMeshBase& m)
{
    std::set<std::pair<int, int>> seen;
    for (int e = 0; e < m.GetENum(); ++e) {
        const int a = std::min(m.GetE(e).p(0), m.GetE(e).p(1)), b = std::max(m.GetE(e).p(0), m.GetE(e).p(1));
        if (a == b || !seen.insert({a, b}).second)
            return false;
    }
    for (int v = 0; v < m.GetVNum(); ++v) {
        const gomb::cvector<int>& faces = m.GetV(v).AdjF();
        if (faces.size() == 0)
            continue;
        // Next face around v: the one that shares the corner after v in this face.
        std::map<int, int> next;
        for (unsigned k = 0; k < faces.size(); ++k) {
            const gomb::TFace& f = m.GetF(faces[k]);
            for (int i = 0; i < 3; ++i)
                if (f.p(i) == v)
                    next[f.p((i + 1) % 3)] = f.p((i + 2) % 3);
        }
        if (next.size() != faces.size())
            return false;
        int start = next.begin()->first, w = start;
        unsigned steps = 0;
        do {
            auto it = next.find(w);
            if (it == next.end())
                break;
            w = it->second;
            ++steps;
        } while (w != start && steps <= faces.size());
        if (w != start && m.GetV(v).IsOnBoundary() == false)
            return false;
        if (w == start && steps != faces.size())
            return false;
    }
    return true;
}

// A bumpy open sheet: an n x n grid lifted by a smooth random height field.
TMeshBase BumpySheet(int n, unsigned seed)
{
    TMeshBase m = meshfix::Grid(n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0, 6.28);
    const double a = phase(rng), b = phase(rng);
    for (int v = 0; v < m.GetVNum(); ++v) {
        Pnt3& p = m.GetV(v).Pos();
        p.z = 0.6 * std::sin(0.5 * p.x + a) * std::cos(0.4 * p.y + b);
    }
    return m;
}

std::vector<Pnt3> BoundaryPositions(TMeshBase m)
{
    m.SetBoundaryFlag(0, 0, 0);
    std::vector<Pnt3> out;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (m.GetV(v).IsOnBoundary())
            out.push_back(m.GetV(v).Pos());
    return out;
}

bool Among(const Pnt3& p, const std::vector<Pnt3>& list)
{
    for (const Pnt3& q : list)
        if (p.x == q.x && p.y == q.y && p.z == q.z)
            return true;
    return false;
}

// A double pyramid over the quad a b c d (a and b one unit apart, the rest 20
// across) with a tent t over its face a b N: a and b then share three
// neighbours (N, S and t). Collapsing the short edge a b would lay the faces
// N a t and N b t onto each other.
TMeshBase TentOverAShortEdge()
{
    const Pnt3 a(10, -0.5, 0), b(10, 0.5, 0), c(-10, 10, 0), d(-10, -10, 0), n(0, 0, 20), s(0, 0, -20);
    const Pnt3 centre = (a + b + n) * (1.0 / 3);
    const Pnt3 out = (b - a).Cross(n - a).Normalize();
    const Pnt3 t = centre + out * 5.0;
    // 0 a, 1 b, 2 c, 3 d, 4 N, 5 S, 6 t
    return meshfix::Make({a, b, c, d, n, s, t}, {{1, 4, 6}, {4, 0, 6}, {0, 1, 6}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4},
                                                 {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5}});
}

// A flat tetrahedron: its long edge p q runs under its short edge s u. Both
// faces of p q are obtuse and the quad around p q is convex, so a flip would
// replace p q by s u, which is an edge already.
TMeshBase FlatTetrahedron()
{
    return meshfix::Make({{-10, 0, 0}, {10, 0, 0}, {0, 2, 1}, {0, -2, 1}}, {{0, 2, 1}, {1, 3, 0}, {2, 0, 3}, {3, 1, 2}});
}

// FNV-1a over every field of the result a later step may read: the vertex,
// edge and face records with their adjacency, in array order, positions and
// normals bit for bit. Each input vertex and face carries its index in MapIdx
// and the sub-mesh id, so the fingerprint also shows which records survived.
class Fingerprint {
public:
    explicit Fingerprint(const TMeshBase& m)
    {
        Add(m.GetVNum());
        Add(m.GetENum());
        Add(m.GetFNum());
        for (int v = 0; v < m.GetVNum(); ++v) {
            const gomb::TVert& r = m.GetV(v);
            Add(r.Pos());
            Add(r.Norm());
            Add(r.MapIdx);
            Add(r.BoundaryMark);
            Add(r.IsOnBoundary());
            Add(r.AdjE());
            Add(r.AdjF());
        }
        for (int e = 0; e < m.GetENum(); ++e) {
            const gomb::TEdge& r = m.GetE(e);
            for (int i = 0; i < 2; ++i) {
                Add(r.p(i));
                Add(r.GetFIdx(i));
            }
            Add(r.EdgeTag);
            Add(r.IsBoundary());
            Add(r.CurLen());
        }
        for (int f = 0; f < m.GetFNum(); ++f) {
            const gomb::TFace& r = m.GetF(f);
            for (int i = 0; i < 3; ++i) {
                Add(r.p(i));
                Add(r.GetEdgeRef(i));
                Add(r.GetAdjacent(i));
            }
            Add(r.Norm());
            Add(r.GetSubMeshID());
            Add(r.FaceSpare);
        }
    }
    uint64_t Value() const { return m_hash; }

private:
    void Add(uint64_t word)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (word >> (8 * i)) & 0xffu;
            m_hash *= 0x100000001b3ull;
        }
    }
    void Add(int i) { Add(static_cast<uint64_t>(static_cast<int64_t>(i))); }
    void Add(bool b) { Add(b ? 1 : 0); }
    void Add(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Add(bits);
    }
    void Add(const Pnt3& p)
    {
        Add(p.x);
        Add(p.y);
        Add(p.z);
    }
    void Add(const gomb::cvector<int>& list)
    {
        Add(static_cast<int>(list.size()));
        for (unsigned i = 0; i < list.size(); ++i)
            Add(list[i]);
    }

    uint64_t m_hash = 0xcbf29ce484222325ull;
};

// The mesh with each vertex and face numbered in a field the decimation carries.
TMeshBase Numbered(TMeshBase m)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).MapIdx = v;
    for (int f = 0; f < m.GetFNum(); ++f)
        m.GetF(f).GetSubMeshID() = f;
    return m;
}

} // namespace

// Neither the collapse of the short edge under the tent nor the flip of the flat
// tetrahedron's long edge is made: what is done leaves a sound closed mesh.
TEST(Decimation, CollapseOrFlipThatWouldLayFacesOnEachOtherIsRefused)
{
    const TMeshBase tent = TentOverAShortEdge();
    ASSERT_TRUE(referee::Judge(tent).SoundClosed()) << referee::Judge(tent).Describe();

    TMeshBase out;
    ASSERT_TRUE(tent.Simplification(out, tent.GetVNum() - 1, true));
    EXPECT_TRUE(referee::Judge(out).SoundClosed()) << referee::Judge(out).Describe();

    TMeshBase flipped = FlatTetrahedron();
    ASSERT_TRUE(referee::Judge(flipped).SoundClosed()) << referee::Judge(flipped).Describe();
    flipped.InitEdgeLen();
    flipped.SetBoundaryFlag(0, 0, 0);
    flipped.Swapping();
    flipped.CreateMeshEdges();
    EXPECT_TRUE(Manifold(flipped));
    EXPECT_TRUE(referee::Judge(flipped).SoundClosed()) << referee::Judge(flipped).Describe();
}

// An icosphere of radius 50 halved: exactly the target, still a closed, oriented,
// manifold sphere, with a small loss of volume, and with the working marks gone
// from the boundary tags.
TEST(Decimation, IcosphereHalvedStaysAClosedManifoldSphere)
{
    const TMeshBase sphere = meshfix::Icosphere(4, 50);
    TMeshBase before = sphere;
    before.ComputeNormals(false, true);
    const double volume = before.Get3DVolume();
    const int target = sphere.GetVNum() / 2;
    for (bool collapseBoundary : {true, false}) {
        SCOPED_TRACE(collapseBoundary);
        TMeshBase out;
        ASSERT_TRUE(sphere.Simplification(out, target, collapseBoundary, nullptr));
        EXPECT_EQ(out.GetVNum(), target);
        EXPECT_TRUE(unionfix::ClosedAndOriented(out));
        EXPECT_TRUE(Manifold(out));
        EXPECT_EQ(unionfix::Euler(out), 2);
        EXPECT_EQ(2 * out.GetENum(), 3 * out.GetFNum());
        const double after = out.Get3DVolume();
        EXPECT_GT(after, 0.0);
        EXPECT_LT(std::fabs(after - volume) / volume, 0.02);
        for (int v = 0; v < out.GetVNum(); ++v)
            ASSERT_EQ(out.GetV(v).BoundaryMark, 0) << "a closed result has no vertex a merge may weld";
    }
    EXPECT_TRUE(unionfix::SameMesh(sphere, meshfix::Icosphere(4, 50))) << "the source is not changed";
}

// Open sheets: boundary vertices never move; with collapseBoundary false none is
// removed, with it true only where the rim is straight. The boundary tags of the
// result are the boundary, not the working marks.
TEST(Decimation, BoundaryOfOpenSheetStaysInPlace)
{
    const TMeshBase sheet = BumpySheet(20, 7);
    const std::vector<Pnt3> rim = BoundaryPositions(sheet);
    for (bool collapseBoundary : {false, true}) {
        SCOPED_TRACE(collapseBoundary);
        TMeshBase out;
        ASSERT_TRUE(sheet.Simplification(out, sheet.GetVNum() / 2, collapseBoundary));
        EXPECT_EQ(out.GetVNum(), sheet.GetVNum() / 2);
        EXPECT_TRUE(Manifold(out));
        EXPECT_EQ(unionfix::Euler(out), 1) << "still one disc";
        const std::vector<Pnt3> outRim = BoundaryPositions(out);
        for (const Pnt3& p : outRim)
            EXPECT_TRUE(Among(p, rim)) << p.x << " " << p.y << " " << p.z;
        if (collapseBoundary) {
            EXPECT_LT(outRim.size(), rim.size()) << "the straight sides of the grid thin out";
        } else {
            EXPECT_EQ(outRim.size(), rim.size());
        }
        for (int v = 0; v < out.GetVNum(); ++v)
            ASSERT_EQ(out.GetV(v).BoundaryMark, out.GetV(v).IsOnBoundary() ? 1 : 0);
    }
}

// The queue finds the same edge as a scan of all edges at every step, so both
// give the same mesh bit for bit, on closed and open meshes, down to targets the
// collapses may not reach. The two larger meshes have more edges than the queue
// orders at once, so it also takes the waiting ones in by slices there.
TEST(Decimation, QueueChoosesTheSameEdgesAsAFullScan)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
        double share;
    };
    const Case cases[] = {
        {"icosphere", meshfix::Icosphere(2, 10), 0.5},
        {"icosphere to a few", meshfix::Icosphere(2, 10), 0.02},
        {"torus", editfix::Torus(10, 3, 16, 8), 0.4},
        {"hemisphere", editfix::Hemisphere(10, 5, 12, true), 0.5},
        {"bumpy sheet", BumpySheet(9, 3), 0.3},
        {"cube", meshfix::Cube(2), 0.5},
        {"large torus of equal lengths", editfix::Torus(10, 3, 64, 32), 0.3},
        {"large bumpy sheet", BumpySheet(45, 11), 0.3},
    };
    for (const Case& c : cases)
        for (bool collapseBoundary : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (collapseBoundary ? " collapsing boundary" : ""));
            const int target = static_cast<int>(c.mesh.GetVNum() * c.share);
            TMeshBase byQueue, byScan;
            const bool q = Decimate(c.mesh, byQueue, target, collapseBoundary, EdgeChoice::Queue);
            const bool s = Decimate(c.mesh, byScan, target, collapseBoundary, EdgeChoice::Scan);
            EXPECT_EQ(q, s);
            EXPECT_TRUE(unionfix::SameMesh(byQueue, byScan));
        }
}

// A fan whose shortest edge runs from the centre to a rim vertex K lying just off
// the line of two other rim vertices: removing the centre into K would leave a
// corner of about 179 degrees, so that collapse is refused and whatever is
// collapsed instead keeps every corner between about 9.9 and 170 degrees.
TEST(Decimation, CollapseThatWouldFlattenACornerIsRefused)
{
    const std::vector<Pnt3> p = {{0, 0, 0},    {0.3, 0, 0},     {0.3, 0.6, 0},  {0.29, 1.2, 0},
                                 {-1, 0.5, 0}, {-0.8, -0.8, 0}, {0.5, -0.8, 0}};
    std::vector<meshfix::Tri> t;
    for (int i = 1; i <= 6; ++i)
        t.push_back({0, i, i % 6 + 1});
    const TMeshBase fan = meshfix::Make(p, t);
    for (bool collapseBoundary : {false, true}) {
        SCOPED_TRACE(collapseBoundary);
        TMeshBase out;
        ASSERT_TRUE(fan.Simplification(out, fan.GetVNum() - 1, collapseBoundary));
        for (int f = 0; f < out.GetFNum(); ++f)
            for (int i = 0; i < 3; ++i) {
                const Pnt3 a = out.GetV(out.GetF(f).p(i)).Pos();
                const Pnt3 b = out.GetV(out.GetF(f).p((i + 1) % 3)).Pos();
                const Pnt3 c = out.GetV(out.GetF(f).p((i + 2) % 3)).Pos();
                const double degrees = std::acos((b - a).Normalize().dotmultiple((c - a).Normalize())) * 180 / M_PI;
                EXPECT_GT(degrees, 9.8) << "face " << f;
                EXPECT_LT(degrees, 170.2) << "face " << f;
            }
    }
}

// The result on fixed meshes is pinned: any change to the bookkeeping of the
// collapses, the compaction or the flips that changes a single bit of the result,
// its record order or its adjacency shows here. The torus and the sheet are
// regular grids, where equal lengths make the tie rule decide.
TEST(Decimation, ResultIsPinnedOnFixedMeshes)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
        double share;
        bool collapseBoundary;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {"icosphere", meshfix::Icosphere(3, 50), 0.5, true, 0x7135a8ecf639549full},
        {"icosphere to a seventh, boundary kept", meshfix::Icosphere(3, 50), 0.15, false, 0x0355d5ae4c75a19aull},
        // Down to the tetrahedron: its last collapse would leave two faces
        // lying on each other and is refused.
        {"icosphere to a few", meshfix::Icosphere(2, 10), 0.02, true, 0x0522721a2a650f17ull},
        {"torus", editfix::Torus(10, 3, 30, 12), 0.5, true, 0xbc880f7aaec8b49dull},
        {"hemisphere", editfix::Hemisphere(10, 6, 16, true), 0.4, true, 0x31c05eedabfa4da5ull},
        {"bumpy sheet", BumpySheet(14, 5), 0.3, true, 0x30dd48a22ac0ad4full},
        {"bumpy sheet keeping boundary", BumpySheet(14, 5), 0.3, false, 0x0e3d19e89ebd2e82ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMeshBase in = Numbered(c.mesh);
        TMeshBase out;
        ASSERT_TRUE(in.Simplification(out, static_cast<int>(in.GetVNum() * c.share), c.collapseBoundary));
        EXPECT_EQ(Fingerprint(out).Value(), c.fingerprint) << std::hex << "0x" << Fingerprint(out).Value();
    }
}

// The mesh with every vertex moved by up to a tenth of scale along each axis,
// with a fixed seed: lengths no longer tie and some collapses get refused.
TMeshBase Jittered(TMeshBase m, double scale, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(-0.1 * scale, 0.1 * scale);
    for (int v = 0; v < m.GetVNum(); ++v) {
        Pnt3& p = m.GetV(v).Pos();
        p.x += step(rng);
        p.y += step(rng);
        p.z += step(rng);
    }
    return m;
}

// Larger meshes pinned at three depths of decimation, with the boundary
// collapsed and kept: large enough that the queue takes its edges in by
// slices, deep enough that many collapses get refused and tried again.
TEST(Decimation, LargerResultsArePinned)
{
    struct Mesh {
        const char* name;
        TMeshBase mesh;
    };
    const Mesh meshes[] = {
        {"torus of equal lengths", editfix::Torus(10, 3, 64, 32)},
        {"icosphere", meshfix::Icosphere(4, 50)},
        {"jittered icosphere", Jittered(meshfix::Icosphere(4, 50), 1.5, 7)},
        {"jittered torus", Jittered(editfix::Torus(10, 3, 64, 32), 0.5, 9)},
        {"bumpy sheet", BumpySheet(40, 13)},
        {"jittered hemisphere", Jittered(editfix::Hemisphere(10, 20, 48, true), 0.4, 17)},
    };
    const double shares[] = {0.5, 0.2, 0.03};
    // Per mesh, per share: boundary collapsed, boundary kept.
    const uint64_t pins[6][3][2] = {
        {{0x5245f75583633175ull, 0x5245f75583633175ull}, {0x790694968a2281f1ull, 0x790694968a2281f1ull}, {0x889e8b00c95dab2bull, 0x889e8b00c95dab2bull}},
        {{0xe822ed38e55dabe8ull, 0xe822ed38e55dabe8ull}, {0x9ba31501ce6bf843ull, 0x9ba31501ce6bf843ull}, {0xbcc18eb8233a47b7ull, 0xbcc18eb8233a47b7ull}},
        {{0xddf3ff6490b09c05ull, 0xddf3ff6490b09c05ull}, {0xf64c8fb23bf49ce8ull, 0xf64c8fb23bf49ce8ull}, {0xb66d3d18a5c98574ull, 0xe0f770c8f0484215ull}},
        {{0x187b8f32c673623bull, 0x187b8f32c673623bull}, {0xf15400b27edc0269ull, 0xf15400b27edc0269ull}, {0x4d7bdaf9906035e4ull, 0x4d7bdaf9906035e4ull}},
        {{0x98fcdf2fc9bed742ull, 0x4062858f873ca055ull}, {0x6f0e070b59dafcbeull, 0xacbdea8774af9cfbull}, {0x36495710a7211312ull, 0xa74bccfc311f3d39ull}},
        {{0x026a85eb5605d3beull, 0xa769bc8c8226f155ull}, {0xeedcd33ea5ccb423ull, 0xb56766d6ee5de277ull}, {0xe1225e521b7b2c3eull, 0x5fddab9f63b0f083ull}},
    };
    for (int m = 0; m < 6; ++m) {
        const TMeshBase in = Numbered(meshes[m].mesh);
        for (int s = 0; s < 3; ++s)
            for (int b = 0; b < 2; ++b) {
                SCOPED_TRACE(std::string(meshes[m].name) + " to " + std::to_string(shares[s]) +
                             (b == 0 ? " collapsing boundary" : " keeping boundary"));
                TMeshBase out;
                in.Simplification(out, static_cast<int>(in.GetVNum() * shares[s]), b == 0);
                EXPECT_EQ(Fingerprint(out).Value(), pins[m][s][b]) << std::hex << "0x" << Fingerprint(out).Value();
            }
    }
}

// Nothing to do, or nothing allowed: false and a plain copy.
TEST(Decimation, NoCollapseGivesFalseAndAPlainCopy)
{
    const TMeshBase sphere = meshfix::Icosphere(1, 5);
    const TMeshBase triangle = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    struct Case {
        const char* name;
        const TMeshBase* mesh;
        int target;
        bool collapseBoundary;
    };
    const Case cases[] = {
        {"target at the vertex count", &sphere, sphere.GetVNum(), true},
        {"target above it", &sphere, sphere.GetVNum() + 5, true},
        {"only boundary vertices, kept", &triangle, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshBase out = meshfix::Cube(1);
        EXPECT_FALSE(c.mesh->Simplification(out, c.target, c.collapseBoundary));
        EXPECT_TRUE(unionfix::SameMesh(out, *c.mesh));
    }
}

// Flips on a sheared grid: every inner square's long diagonal becomes the short
// one, but no boundary edge, nor an edge of a face next to one, is flipped.
TEST(Decimation, SwappingShortensDiagonalsAwayFromTheBoundary)
{
    const int n = 6;
    TMeshBase m = meshfix::Grid(n);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos().x += 0.8 * m.GetV(v).Pos().y;
    m.InitEdgeLen();
    m.SetBoundaryFlag(0, 0, 0);
    std::set<std::pair<int, int>> before;
    for (int e = 0; e < m.GetENum(); ++e)
        before.insert({std::min(m.GetE(e).p(0), m.GetE(e).p(1)), std::max(m.GetE(e).p(0), m.GetE(e).p(1))});
    const int faces = m.GetFNum();

    m.Swapping();
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    EXPECT_EQ(m.GetFNum(), faces);
    for (int f = 0; f < m.GetFNum(); ++f)
        EXPECT_GT(m.GetF(f).Norm().z, 0.99) << "face " << f << " keeps its orientation";
    auto index = [n](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const bool longKept = m.GetEdgeIdBy(index(i, j), index(i + 1, j + 1)) >= 0;
            const bool shortMade = m.GetEdgeIdBy(index(i + 1, j), index(i, j + 1)) >= 0;
            // A square whose diagonal's faces touch a boundary edge keeps it.
            const bool nearRim = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            EXPECT_EQ(longKept, nearRim) << i << "," << j;
            EXPECT_EQ(shortMade, !nearRim) << i << "," << j;
        }
    for (int e = 0; e < m.GetENum(); ++e)
        if (m.GetE(e).GetFIdx(1) == -1) {
            EXPECT_TRUE(before.count({std::min(m.GetE(e).p(0), m.GetE(e).p(1)),
                                      std::max(m.GetE(e).p(0), m.GetE(e).p(1))}));
        }
}

// A vertex without a number for a coordinate gives its edges lengths that
// compare with nothing: the queue never orders them, and the decimation stops
// when only they are left instead of reading past its heap.
TEST(Decimation, EdgesOfUnmeasurableLengthEndTheCollapses)
{
    TMeshBase sphere = meshfix::Icosphere(1, 5);
    sphere.GetV(0).Pos() = Pnt3(std::nan(""), 0, 0);
    sphere.GetV(1).Pos() = Pnt3(0, std::nan(""), 0);
    TMeshBase out;
    sphere.Simplification(out, 3, true);
    EXPECT_GE(out.GetVNum(), 3);
    EXPECT_LE(out.GetVNum(), sphere.GetVNum());
}

// An open sheet encloses nothing, so the side its faces point to is not judged:
// a grid with a low bump at its centre, whose interior is all collapsed, comes
// out flat, enclosing no volume, and is taken as it is.
TEST(Decimation, OpenSheetBroughtFlatIsTaken)
{
    TMeshBase sheet = meshfix::Grid(4);
    sheet.GetV(12).Pos().z = 0.05;
    TMeshBase out;
    ASSERT_TRUE(sheet.Simplification(out, 16, false));
    EXPECT_EQ(out.GetVNum(), 16);
    for (int v = 0; v < out.GetVNum(); ++v)
        EXPECT_EQ(out.GetV(v).Pos().z, 0.0);
}
