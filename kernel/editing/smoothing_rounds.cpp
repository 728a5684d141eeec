#include "kernel/editing/smoothing_rounds.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/scratch_arena.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/editing/smoothing_compact.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

using smoothwork::Build;
using smoothwork::Compact;
using smoothwork::Guard;
using smoothwork::WritePositions;

namespace {

#if defined(__SSE2__)
// Two points, or vectors, side by side: one per lane. Worked out lane by lane
// with the operations and in the order of the scalar Pnt3 ones, each lane's
// result is the scalar result to the last bit.
struct Lanes {
    Lanes(__m128d x_, __m128d y_, __m128d z_) : x(x_), y(y_), z(z_) {}
    Lanes(const Pnt3& a, const Pnt3& b) : x(_mm_set_pd(b.x, a.x)), y(_mm_set_pd(b.y, a.y)), z(_mm_set_pd(b.z, a.z)) {}
    __m128d x, y, z;
};

inline Lanes operator-(const Lanes& a, const Lanes& b)
{
    return Lanes(_mm_sub_pd(a.x, b.x), _mm_sub_pd(a.y, b.y), _mm_sub_pd(a.z, b.z));
}

inline Lanes operator+(const Lanes& a, const Lanes& b)
{
    return Lanes(_mm_add_pd(a.x, b.x), _mm_add_pd(a.y, b.y), _mm_add_pd(a.z, b.z));
}

inline Lanes operator*(const Lanes& a, __m128d s)
{
    return Lanes(_mm_mul_pd(a.x, s), _mm_mul_pd(a.y, s), _mm_mul_pd(a.z, s));
}

// As Pnt3::Cross.
inline Lanes Cross(const Lanes& u, const Lanes& v)
{
    return Lanes(_mm_sub_pd(_mm_mul_pd(u.y, v.z), _mm_mul_pd(u.z, v.y)),
                 _mm_sub_pd(_mm_mul_pd(u.z, v.x), _mm_mul_pd(u.x, v.z)),
                 _mm_sub_pd(_mm_mul_pd(u.x, v.y), _mm_mul_pd(u.y, v.x)));
}

// As Pnt3::dotmultiple, and SquareMagnitude as Dot(a, a).
inline __m128d Dot(const Lanes& a, const Lanes& b)
{
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(a.x, b.x), _mm_mul_pd(a.y, b.y)), _mm_mul_pd(a.z, b.z));
}

inline void Store(const Lanes& l, Pnt3& a, Pnt3& b)
{
    _mm_storel_pd(&a.x, l.x);
    _mm_storel_pd(&a.y, l.y);
    _mm_storel_pd(&a.z, l.z);
    _mm_storeh_pd(&b.x, l.x);
    _mm_storeh_pd(&b.y, l.y);
    _mm_storeh_pd(&b.z, l.z);
}

#endif

double MeanEdgeLength(const Compact& c)
{
    const size_t ne = c.edgeEnd.size() / 2;
    auto squared = [&c](size_t e) {
        return (c.pos[c.edgeEnd[e * 2]] - c.pos[c.edgeEnd[e * 2 + 1]]).SquareMagnitude();
    };
    double sum = 0.0;
    size_t e = 0;
#if defined(__SSE2__)
    // Two edges at a time, one in each lane, their square roots rounded
    // exactly as std::sqrt rounds them, added in edge order: the same sum with
    // half the instructions.
    for (; e + 1 < ne; e += 2) {
        const int* ends = &c.edgeEnd[e * 2];
        const Lanes d = Lanes(c.pos[ends[0]], c.pos[ends[2]]) - Lanes(c.pos[ends[1]], c.pos[ends[3]]);
        const __m128d roots = _mm_sqrt_pd(Dot(d, d));
        sum += _mm_cvtsd_f64(roots);
        sum += _mm_cvtsd_f64(_mm_unpackhi_pd(roots, roots));
    }
#endif
    for (; e < ne; ++e)
        sum += std::sqrt(squared(e));
    return ne > 0 ? sum / double(ne) : 0.0;
}

// The cross product of face f's edges from corner 0, with u placed at p.
// The corners are picked by address, not copied: copies into a local array
// stall on reading back what was just written.
inline Pnt3 FaceCross(const Compact& c, int f, int u, const Pnt3& p)
{
    const int* corner = &c.corner[size_t(f) * 3];
    const Pnt3& q0 = corner[0] == u ? p : c.pos[corner[0]];
    const Pnt3& q1 = corner[1] == u ? p : c.pos[corner[1]];
    const Pnt3& q2 = corner[2] == u ? p : c.pos[corner[2]];
    return (q1 - q0).Cross(q2 - q0);
}

// The least squared cross product a guarded step may leave face f.
double Floor(const Compact& c, int f, int u) { return 0.0025 * FaceCross(c, f, u, c.pos[u]).SquareMagnitude(); }

#if defined(__SSE2__)
// Whether the faces of fan entries k and k + 1, with the try's point in slot nv,
// both keep within a right angle of their first normals and above their kept
// floors, each worked out as the loop in Step works out one face, in one lane
// of its own; their squared crosses go to area[0] and area[1].
inline bool PairKeeps(const Compact& c, int k, double* area)
{
    const int* ca = &c.fanCorner[size_t(k) * 3];
    const int* cb = ca + 3;
    const Guard& ga = c.guard[size_t(c.fan[k])];
    const Guard& gb = c.guard[size_t(c.fan[k + 1])];
    const Lanes q0(c.pos[ca[0]], c.pos[cb[0]]), q1(c.pos[ca[1]], c.pos[cb[1]]), q2(c.pos[ca[2]], c.pos[cb[2]]);
    const Lanes first(ga.first, gb.first);
    const Lanes after = Cross(q1 - q0, q2 - q0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d a = Dot(after, after);
    _mm_storeu_pd(area, a);
    // No first normal, or the cross on its side; and above the floor.
    const __m128d facing =
        _mm_or_pd(_mm_cmpngt_pd(Dot(first, first), zero), _mm_cmpgt_pd(Dot(after, first), zero));
    const __m128d above = _mm_cmpgt_pd(a, _mm_set_pd(gb.floor, ga.floor));
    return _mm_movemask_pd(_mm_and_pd(facing, above)) == 3;
}
#endif

// Moves u by step or, when the faces' first normals are given, by the largest
// of its halves (down to a sixteenth) that leaves each of u's faces within a
// right angle of its first normal and with a twentieth of its area at least; a
// step that cannot be made so is skipped. Many small steps can turn a face
// over as surely as one long one: the first normal is what counts.
void Step(Compact& c, int u, const Pnt3& step)
{
    if (c.guard.empty()) {
        c.pos[u] += step;
        return;
    }
    // The squared crosses of u's faces with u at the try's point, kept for the
    // floors of a fan of usual size.
    constexpr int kFan = 24;
    double area[kFan];
    const int b = c.fanStart[u], e = c.fanStart[u + 1];
    const bool kept = c.keptFloors;
    // With kept floors every fan entry is a face of the mesh, and a fan of
    // usual size has every cross in area: two at a time.
    const bool usual = kept && e - b <= kFan;
    Pnt3& tried = c.pos[size_t(c.nv)];
    Pnt3 s = step;
    for (int tries = 0; tries < 5; ++tries, s = s * 0.5) {
        const Pnt3 p = c.pos[u] + s;
        tried = p;
        bool keeps = true;
        int k = b;
#if defined(__SSE2__)
        if (usual)
            for (; k + 1 < e && keeps; k += 2)
                keeps = PairKeeps(c, k, &area[k - b]);
#endif
        for (; k < e && keeps; ++k) {
            const int f = c.fan[k];
            if (f < 0 || f >= c.nf)
                continue;
            // As FaceCross(c, f, u, p) works it out.
            const int* corner = &c.fanCorner[size_t(k) * 3];
            const Pnt3& q0 = c.pos[corner[0]];
            const Pnt3 after = (c.pos[corner[1]] - q0).Cross(c.pos[corner[2]] - q0);
            const Guard& g = c.guard[size_t(f)];
            const bool hadNormal = g.first.SquareMagnitude() > 0.0;
            if (!hadNormal || after.dotmultiple(g.first) > 0.0) {
                const double a = after.SquareMagnitude();
                if (k - b < kFan)
                    area[k - b] = a;
                keeps = a > (kept ? g.floor : Floor(c, f, u));
            } else {
                keeps = false;
            }
        }
        if (keeps) {
            c.pos[u] = p;
            // Only u's faces have moved, to the crosses just worked out.
            if (usual)
                for (int k = b; k < e; ++k)
                    c.guard[size_t(c.fan[k])].floor = 0.0025 * area[k - b];
            else if (kept)
                for (int k = b; k < e; ++k) {
                    const int f = c.fan[k];
                    if (f >= 0 && f < c.nf)
                        c.guard[size_t(f)].floor = k - b < kFan ? 0.0025 * area[k - b] : Floor(c, f, u);
                }
            return;
        }
    }
}

// Lets the steps keep the floors GuardFaces worked out when every face is
// listed, once, in the fan of each of its corners and in no other, as the
// mesh's own adjacency lists it: only then does a step's update reach every
// face that moved.
void KeepFloors(Compact& c)
{
    ScratchVector<unsigned char> listed(size_t(c.nf), 0, c.pos.get_allocator());
    for (int v = 0; v < c.nv; ++v)
        for (int k = c.fanStart[v]; k < c.fanStart[v + 1]; ++k) {
            const int f = c.fan[k];
            if (f < 0 || f >= c.nf)
                return;
            unsigned char slots = 0;
            for (int i = 0; i < 3; ++i)
                if (c.corner[size_t(f) * 3 + i] == v)
                    slots |= static_cast<unsigned char>(1u << i);
            if (slots == 0 || (listed[size_t(f)] & slots) != 0)
                return;
            listed[size_t(f)] |= slots;
        }
    for (int f = 0; f < c.nf; ++f)
        if (listed[size_t(f)] != 7)
            return;
    c.keptFloors = true;
}

// The step cap of both smoothers from the mean edge length.
double Cap(double meanEdge) { return 0.025 * meanEdge; }

void LaplacianPass(Compact& c, const cvector<int>& verts, double divisor, double cap)
{
    const double scale = divisor != 0.0 ? 1.0 / divisor : 1.0;
    for (unsigned i = 0; i < verts.size(); ++i) {
        const int u = verts[i];
        if (u < 0 || u >= c.nv || !c.hasMean[u])
            continue;
        Pnt3 sum(0, 0, 0);
        const int b = c.nbrStart[u], e = c.nbrStart[u + 1];
        for (int k = b; k < e; ++k)
            sum += c.pos[c.nbr[k]];
        const unsigned count = unsigned(e - b);
        const Pnt3 mean = sum * (1.0 / count);
        Step(c, u, CapStep((mean - c.pos[u]) * scale, cap));
    }
}

// The guard of every face: its unit normal now, as the mesh's normals take it.
void GuardFaces(Compact& c)
{
    c.guard.resize(size_t(c.nf));
    for (int f = 0; f < c.nf; ++f) {
        const Pnt3& p0 = c.pos[c.corner[size_t(f) * 3]];
        const Pnt3& p1 = c.pos[c.corner[size_t(f) * 3 + 1]];
        const Pnt3& p2 = c.pos[c.corner[size_t(f) * 3 + 2]];
        Pnt3 n = (p1 - p0).Cross(p2 - p0);
        const double len = n.Magnitude();
        c.guard[size_t(f)].first = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
        // Floor(c, f, corner 0), read only once KeepFloors keeps the floors.
        c.guard[size_t(f)].floor = 0.0025 * n.SquareMagnitude();
    }
    KeepFloors(c);
}

// An area-weighted normal and the area it was weighed by, of a face or summed
// over a vertex's fan.
struct Weighted {
    Pnt3 normal;
    double area = 0.0;
};

// What the last loop of the pass reads of a face, side by side: its filtered
// normal, its centre and its area.
struct FacePlane {
    Pnt3 filtered, centre;
    double area = 0.0;
};

struct FilterScratch {
    explicit FilterScratch(ScratchArena& arena) : face(arena), fan(arena), plane(arena) {}
    ScratchVector<Weighted> face, fan;
    ScratchVector<FacePlane> plane;
};

#if defined(__SSE2__)
// The first loop of the pass below for faces f and f + 1, one in each lane.
void PlanesOfTwoFaces(const Compact& c, int f, FilterScratch& s)
{
    const int* ca = &c.corner[size_t(f) * 3];
    const int* cb = ca + 3;
    const Lanes p0(c.pos[ca[0]], c.pos[cb[0]]), p1(c.pos[ca[1]], c.pos[cb[1]]), p2(c.pos[ca[2]], c.pos[cb[2]]);
    const Lanes n = Cross(p1 - p0, p2 - p0);
    const Lanes m = Cross(p0 - p2, p1 - p2);
    const __m128d len = _mm_sqrt_pd(Dot(n, n));
    const __m128d b = _mm_sqrt_pd(Dot(m, m));
    // n * (1.0 / len) where len > 0, else zero.
    const __m128d some = _mm_cmpgt_pd(len, _mm_setzero_pd());
    const Lanes scaled = n * _mm_div_pd(_mm_set1_pd(1.0), len);
    const Lanes normal(_mm_and_pd(scaled.x, some), _mm_and_pd(scaled.y, some), _mm_and_pd(scaled.z, some));
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d area = _mm_div_pd(_mm_div_pd(_mm_add_pd(len, b), two), two);
    FacePlane& planeA = s.plane[size_t(f)];
    FacePlane& planeB = s.plane[size_t(f) + 1];
    Weighted& faceA = s.face[size_t(f)];
    Weighted& faceB = s.face[size_t(f) + 1];
    _mm_storel_pd(&planeA.area, area);
    _mm_storeh_pd(&planeB.area, area);
    Store((p0 + p1 + p2) * _mm_set1_pd(1.0 / 3.0), planeA.centre, planeB.centre);
    _mm_storel_pd(&faceA.area, area);
    _mm_storeh_pd(&faceB.area, area);
    Store(normal * area, faceA.normal, faceB.normal);
}
#endif

#if defined(__SSE2__)
// The filtered normals of two windows, one in each lane, as the loop of the
// pass below works one out.
void FilteredPair(const Weighted& a, const Weighted& b, Pnt3& outA, Pnt3& outB)
{
    const __m128d w = _mm_set_pd(b.area, a.area);
    const __m128d zero = _mm_setzero_pd();
    // (sum * (1.0 / w)).Normalize() where w > 0, else zero; Normalize gives
    // zero for a vector of no length.
    const Lanes v = Lanes(a.normal, b.normal) * _mm_div_pd(_mm_set1_pd(1.0), w);
    const __m128d m = _mm_sqrt_pd(Dot(v, v));
    const __m128d keep = _mm_and_pd(_mm_cmpgt_pd(w, zero), _mm_cmpneq_pd(m, zero));
    const Lanes unit(_mm_and_pd(_mm_div_pd(v.x, m), keep), _mm_and_pd(_mm_div_pd(v.y, m), keep),
                     _mm_and_pd(_mm_div_pd(v.z, m), keep));
    Store(unit, outA, outB);
}
#endif

// The face normals it weighs by area are those of the positions it starts from,
// worked out as GuardFaces does.
void EvenFilterPass(Compact& c, const cvector<int>& verts, double weight, double cap, FilterScratch& s)
{
    const int nf = c.nf, nv = c.nv;
    s.face.resize(size_t(nf));
    s.plane.resize(size_t(nf));
    s.fan.resize(size_t(nv));
    auto validFace = [nf](int g) { return g >= 0 && g < nf; };

    int first = 0;
#if defined(__SSE2__)
    for (; first + 1 < nf; first += 2)
        PlanesOfTwoFaces(c, first, s);
#endif
    for (int f = first; f < nf; ++f) {
        const Pnt3& p0 = c.pos[c.corner[size_t(f) * 3]];
        const Pnt3& p1 = c.pos[c.corner[size_t(f) * 3 + 1]];
        const Pnt3& p2 = c.pos[c.corner[size_t(f) * 3 + 2]];
        const Pnt3 n = (p1 - p0).Cross(p2 - p0);
        const double len = n.Magnitude();
        const Pnt3 normal = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
        // Half the mean of the cross products from corner 0 and from corner 2,
        // as the mesh's face area takes it; the first is the normal's cross
        // reversed, of the same length to the last bit.
        const double a = len;
        const double b = (p0 - p2).Cross(p1 - p2).Magnitude();
        const double area = ((a + b) / 2.0) / 2.0;
        s.plane[f].area = area;
        s.plane[f].centre = (p0 + p1 + p2) * (1.0 / 3.0);
        s.face[f].area = area;
        s.face[f].normal = normal * area;
    }
    for (int v = 0; v < nv; ++v) {
        Pnt3 sum(0, 0, 0);
        double w = 0.0;
        for (int k = c.fanStart[v]; k < c.fanStart[v + 1]; ++k) {
            const int g = c.fan[k];
            if (!validFace(g))
                continue;
            sum += s.face[g].normal;
            w += s.face[g].area;
        }
        s.fan[v].normal = sum;
        s.fan[v].area = w;
    }
    // Each face's window: its edge neighbours and the faces around its corners.
    auto window = [&c, &s, &validFace](int f) {
        Weighted sum{Pnt3(0, 0, 0), 0.0};
        for (int i = 0; i < 3; ++i) {
            const int g = c.adjacent[size_t(f) * 3 + i];
            if (!validFace(g))
                continue;
            sum.normal += s.face[g].normal;
            sum.area += s.face[g].area;
        }
        for (int i = 0; i < 3; ++i) {
            const int v = c.corner[size_t(f) * 3 + i];
            sum.normal += s.fan[v].normal;
            sum.area += s.fan[v].area;
        }
        return sum;
    };
    first = 0;
#if defined(__SSE2__)
    for (; first + 1 < nf; first += 2)
        FilteredPair(window(first), window(first + 1), s.plane[size_t(first)].filtered,
                     s.plane[size_t(first) + 1].filtered);
#endif
    for (int f = first; f < nf; ++f) {
        const Weighted sum = window(f);
        const double w = sum.area;
        s.plane[f].filtered = w > 0.0 ? (sum.normal * (1.0 / w)).Normalize() : Pnt3(0, 0, 0);
    }
    for (unsigned i = 0; i < verts.size(); ++i) {
        const int u = verts[i];
        if (u < 0 || u >= nv)
            continue;
        const Pnt3 p = c.pos[u];
        Pnt3 sum(0, 0, 0);
        double total = 0.0;
        for (int k = c.fanStart[u]; k < c.fanStart[u + 1]; ++k) {
            const int g = c.fan[k];
            if (!validFace(g))
                continue;
            const FacePlane& plane = s.plane[g];
            const Pnt3& n = plane.filtered;
            const Pnt3 d = plane.centre - p;
            sum += n * (plane.area * (n.x * d.x + n.y * d.y + n.z * d.z));
            total += plane.area;
        }
        if (!(total > 0.0))
            continue;
        Step(c, u, CapStep(sum * (weight / total), cap));
    }
}

// What the compact copy and the filter's scratch take, for a mesh whose
// vertices list their edges and faces once at each end and corner.
size_t WorkingBytes(const TMeshBase& mesh, bool guarded)
{
    const size_t nv = size_t(mesh.GetVNum()), nf = size_t(mesh.GetFNum()), ne = size_t(mesh.GetENum());
    const size_t perVertex = sizeof(Pnt3) + 2 * sizeof(int) + sizeof(char) + sizeof(Weighted);
    // The faces' corners and neighbours, each face in the fans of its three
    // corners with three corners there, and the faces' numbering.
    const size_t perFace = (3 + 3 + 3 + 9) * sizeof(int) + (guarded ? sizeof(Guard) : 0) + sizeof(int) + 1 +
                           sizeof(Weighted) + sizeof(FacePlane);
    const size_t perEdge = 2 * sizeof(int) + 2 * sizeof(int);
    // Each array may be padded up to its alignment; a dozen arrays.
    return (nv + 1) * perVertex + nf * perFace + ne * perEdge + 16 * 64;
}

} // namespace

void SmoothingRounds(TMeshBase& mesh, const cvector<int>& verts, int rounds, double divisor, bool noFolds,
                     Normals normals)
{
    if (verts.size() == 0 || verts.size() > static_cast<unsigned>(mesh.GetVNum()) || rounds <= 0)
        return;
    ScratchArena arena(WorkingBytes(mesh, noFolds));
    Compact c(arena);
    if (!Build(mesh, verts, c)) {
        for (int r = 0; r < rounds; ++r) {
            mesh.SmoothenMeshNew(verts, 1, divisor, 0.0);
            mesh.SmoothenMeshByEvenFilter(verts, 1, divisor, 0.0);
        }
        return;
    }
    if (noFolds)
        GuardFaces(c);
    FilterScratch scratch(arena);
    for (int r = 0; r < rounds; ++r) {
        LaplacianPass(c, verts, divisor, Cap(MeanEdgeLength(c)));
        double cap;
        if (r + 1 < rounds) {
            cap = Cap(MeanEdgeLength(c));
        } else {
            // The last pass leaves its mean edge length in the mesh, as the
            // member function does.
            WritePositions(c, mesh);
            mesh.AverageLenCalculation();
            cap = Cap(mesh.GetAverageELen());
        }
        EvenFilterPass(c, verts, divisor, cap, scratch);
    }
    WritePositions(c, mesh);
    if (normals == Normals::WorkedOut)
        mesh.ComputeNormals(false, true);
}

} // namespace editing
} // namespace gomb
