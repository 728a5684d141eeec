// Uniting two crossing meshes by tracing their crossing curve face pair by face
// pair, cutting both along it and bridging each cut rim to the curve.
#include "kernel/editing/intersect_merge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/editing/face_box_grid.h"
#include "kernel/editing/loop_strip.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/editing/seam_relax.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/shape/loop_normal.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::editing::OtherEnd;
using gomb::editing::EnclosedVolume;
using gomb::editing::IsSoundUnion;
using gomb::editing::RelaxSelected;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

constexpr int kAttempts = 21;
constexpr int kTraceSteps = 20000;
constexpr int kRepeatedCounts = 5;
constexpr int kMaxTracedPoints = 5000;
constexpr int kMaxRimLoop = 2001;
constexpr double kShiftStep = 0.05;
constexpr double kNudge = 0.05;

double Dot(const Pnt3& a, const Pnt3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Pnt3 Pos(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }
Pnt3 Corner(const TMeshBase& m, int f, int i) { return Pos(m, m.GetF(f).GetIndex(i)); }

Pnt3 Normal(const TMeshBase& m, int f)
{
    return (Corner(m, f, 1) - Corner(m, f, 0)).Cross(Corner(m, f, 2) - Corner(m, f, 1));
}

int OppositeCorner(const TMeshBase& m, int f, int e)
{
    for (int i = 0; i < 3; ++i)
        if (m.GetF(f).GetEdgeRef(i) == e)
            return m.GetF(f).GetIndex((i + 2) % 3);
    return -1;
}

int OtherFace(const TMeshBase& m, int e, int f)
{
    const gomb::TEdge& edge = m.GetE(e);
    return edge.GetFIdx(0) == f ? edge.GetFIdx(1) : edge.GetFIdx(0);
}

enum class Outcome { Closed, Retry, Fail };

// The working state of one attempt on the two copies.
struct Trace {
    TMeshBase& a;
    TMeshBase& b;
    std::vector<int> flagA, flagB;         // 1 keep, 0 delete, -1 rim
    std::vector<char> crossedA, crossedB;  // faces the curve passes
    cvector<Pnt3> points;
    int fa = -1, fb = -1;
    int lastA = -1, lastB = -1; // last crossed edge of each mesh
    bool lastWasA = true;

    Trace(TMeshBase& ma, TMeshBase& mb)
        : a(ma), b(mb), flagA(static_cast<size_t>(ma.GetVNum()), 1), flagB(static_cast<size_t>(mb.GetVNum()), 1),
          crossedA(static_cast<size_t>(ma.GetFNum()), 0), crossedB(static_cast<size_t>(mb.GetFNum()), 0)
    {
    }

    // The first side of face f of m (but `skip`) that crosses face g of o.
    int CrossingSide(const TMeshBase& m, int f, int skip, const TMeshBase& o, int g, Pnt3& x, bool& firstBehind) const
    {
        for (int i = 0; i < 3; ++i) {
            const int e = m.GetF(f).GetEdgeRef(i);
            if (e == skip || e < 0)
                continue;
            if (SideCrossesFace(o, g, Pos(m, m.GetE(e).p(0)), Pos(m, m.GetE(e).p(1)), x, firstBehind))
                return e;
        }
        return -1;
    }
    int SkipA() const { return lastWasA ? lastA : -1; }
    int SkipB() const { return lastWasA ? -1 : lastB; }

    int CountCrossings() const
    {
        int count = 0;
        Pnt3 x;
        bool behind;
        for (int i = 0; i < 3; ++i) {
            const int e = b.GetF(fb).GetEdgeRef(i);
            if (e != SkipB() && SideCrossesFace(a, fa, Pos(b, b.GetE(e).p(0)), Pos(b, b.GetE(e).p(1)), x, behind))
                ++count;
            const int d = a.GetF(fa).GetEdgeRef(i);
            if (d != SkipA() && SideCrossesFace(b, fb, Pos(a, a.GetE(d).p(0)), Pos(a, a.GetE(d).p(1)), x, behind))
                ++count;
        }
        return count;
    }

    // Moves the corner of each current face that is off its last crossed side.
    void Nudge(bool alongNormal)
    {
        auto push = [](TMeshBase& m, int f, int e, double scale, bool normal) {
            const int v = OppositeCorner(m, f, e);
            if (v < 0)
                return;
            const gomb::TEdge& edge = m.GetE(e);
            Pnt3 dir;
            if (normal) {
                dir = Normal(m, f);
                const double len = dir.Magnitude();
                dir = len > 0.0 ? dir * (1.0 / len) : Pnt3();
            } else {
                dir = Pos(m, v) - (Pos(m, edge.p(0)) + Pos(m, edge.p(1))) * 0.5;
            }
            m.GetV(v).Pos() += dir * scale;
        };
        push(a, fa, lastA, kNudge, alongNormal);
        if (lastB != -1)
            push(b, fb, lastB, -kNudge, alongNormal);
    }

    void Flag(std::vector<int>& flags, const TMeshBase& m, int e, bool firstBehind)
    {
        const int behind = firstBehind ? m.GetE(e).p(0) : m.GetE(e).p(1);
        const int front = firstBehind ? m.GetE(e).p(1) : m.GetE(e).p(0);
        flags[behind] = 0;
        flags[front] = -1;
    }

    Outcome Run(int startEdge, int startFaceB, const Pnt3& x, bool firstBehind)
    {
        Flag(flagA, a, startEdge, firstBehind);
        fa = a.GetE(startEdge).GetFIdx(0);
        fb = startFaceB;
        lastA = startEdge;
        lastB = -1;
        lastWasA = true;
        points.push_back(x);
        crossedA[fa] = 1;
        crossedB[fb] = 1;

        int stalledA = -1, stalledB = -1;
        int counts = 0;
        for (int step = 0; step < kTraceSteps; ++step) {
            if (CountCrossings() != 1 && counts < kRepeatedCounts) {
                ++counts;
                Nudge(true);
                continue;
            }
            counts = 0;
            Pnt3 p;
            bool behind = false;
            const int ea = CrossingSide(a, fa, SkipA(), b, fb, p, behind);
            if (ea != -1) {
                Flag(flagA, a, ea, behind);
                const int f0 = a.GetE(ea).GetFIdx(0), f1 = a.GetE(ea).GetFIdx(1);
                if (points.size() >= 3 && (p - points[0]).Magnitude() < 0.001 && f0 != -1 && f1 != -1 &&
                    crossedA[f0] && crossedA[f1])
                    return Outcome::Closed;
                const int next = OtherFace(a, ea, fa);
                if (next == -1)
                    return Outcome::Fail;
                fa = next;
                crossedA[fa] = 1;
                points.push_back(p);
                lastA = ea;
                lastWasA = true;
                continue;
            }
            const int eb = CrossingSide(b, fb, SkipB(), a, fa, p, behind);
            if (eb != -1) {
                Flag(flagB, b, eb, behind);
                const int next = OtherFace(b, eb, fb);
                if (next == -1)
                    return Outcome::Fail;
                fb = next;
                crossedB[fb] = 1;
                points.push_back(p);
                lastB = eb;
                lastWasA = false;
                continue;
            }
            if (stalledA == fa && stalledB == fb)
                return Outcome::Retry;
            Nudge(false);
            stalledA = fa;
            stalledB = fb;
            if (static_cast<int>(points.size()) > kMaxTracedPoints)
                return Outcome::Retry;
        }
        return Outcome::Retry;
    }
};

// The first edge of A from index `from` with an end in the overlap box that
// crosses a face of B with a corner in it, and the first such face; the faces
// are found through a grid of their boxes (a crossing point lies in both the
// edge's box and the face's), tested in index order as a full scan would.
void FindStart(const TMeshBase& a, const TMeshBase& b, const gomb::Box& overlap, int from, int& startEdge,
    int& startFace, Pnt3& x, bool& firstBehind)
{
    std::vector<int> nearOverlap;
    for (int f = 0; f < b.GetFNum(); ++f)
        if (overlap.PtInBox(Corner(b, f, 0)) || overlap.PtInBox(Corner(b, f, 1)) || overlap.PtInBox(Corner(b, f, 2)))
            nearOverlap.push_back(f);
    const gomb::editing::FaceBoxGrid grid(b, nearOverlap, 2.0 * b.GetAverageELen());
    std::vector<int> candidates;
    for (int e = from; e < a.GetENum(); ++e) {
        const Pnt3 p = Pos(a, a.GetE(e).p(0)), q = Pos(a, a.GetE(e).p(1));
        if (!overlap.PtInBox(p) && !overlap.PtInBox(q))
            continue;
        if (grid.usable) {
            Pnt3 lo, hi;
            for (int i = 0; i < 3; ++i) {
                const double margin = 1e-9 * (std::fabs(p[i]) + std::fabs(q[i]) + 1.0);
                lo[i] = std::min(p[i], q[i]) - margin;
                hi[i] = std::max(p[i], q[i]) + margin;
            }
            grid.Near(lo, hi, candidates);
        } else {
            candidates = nearOverlap;
        }
        for (int f : candidates) {
            if (SideCrossesFace(b, f, p, q, x, firstBehind)) {
                startEdge = e;
                startFace = f;
                return;
            }
        }
    }
}

bool FlaggedFacesConnected(const TMeshBase& m, const std::vector<char>& crossed)
{
    for (int f = 0; f < m.GetFNum(); ++f) {
        if (!crossed[f])
            continue;
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const int g = m.GetF(f).GetAdjacent(i);
            if (g >= 0 && g < m.GetFNum() && crossed[g])
                ++n;
        }
        if (n < 2)
            return false;
    }
    return true;
}

// Spreads the delete flag over kept vertices up to the rim; true when both a
// deleted and a kept region remain.
bool FloodSplits(const TMeshBase& m, std::vector<int>& flags)
{
    std::vector<int> stack;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (flags[v] == 0)
            stack.push_back(v);
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        for (int e : m.GetV(v).AdjE()) {
            const int w = OtherEnd(m, e, v);
            if (w >= 0 && w < m.GetVNum() && flags[w] == 1) {
                flags[w] = 0;
                stack.push_back(w);
            }
        }
    }
    bool zero = false, one = false;
    for (int f : flags) {
        zero = zero || f == 0;
        one = one || f == 1;
    }
    return zero && one;
}

// Deletes the vertices flagged 0 with their faces, and the vertices that this
// leaves without a face (they would stay behind as stray points of the union);
// the flags follow the renumbering. Vertex and face records keep their other
// fields.
void DeleteFlagged(TMeshBase& m, std::vector<int>& flags)
{
    TMeshBase out;
    std::vector<char> used(static_cast<size_t>(m.GetVNum()), 0);
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& face = m.GetF(f);
        if (flags[face.GetIndex(0)] != 0 && flags[face.GetIndex(1)] != 0 && flags[face.GetIndex(2)] != 0)
            for (int i = 0; i < 3; ++i)
                used[face.GetIndex(i)] = 1;
    }
    std::vector<int> map(static_cast<size_t>(m.GetVNum()), -1);
    std::vector<int> kept;
    for (int v = 0; v < m.GetVNum(); ++v) {
        if (flags[v] == 0 || !used[v])
            continue;
        map[v] = out.GetVNum();
        gomb::TVert vert = m.GetV(v);
        vert.FastInit();
        out.SetV(vert);
        kept.push_back(flags[v]);
    }
    for (int f = 0; f < m.GetFNum(); ++f) {
        gomb::TFace face = m.GetF(f);
        const int c0 = map[face.GetIndex(0)], c1 = map[face.GetIndex(1)], c2 = map[face.GetIndex(2)];
        if (c0 < 0 || c1 < 0 || c2 < 0)
            continue;
        face.SetIndex(c0, c1, c2);
        face.FastInit();
        out.SetF(face);
    }
    out.CreateMeshEdges();
    out.ComputeNormals(false, true);
    out.SetBoundaryFlag(0, 0, 0);
    m = out;
    flags = kept;
}

// The rim through the vertices flagged -1, in the direction in which the faces
// run along it; false unless it is one loop of all of them.
bool RimLoop(const TMeshBase& m, const std::vector<int>& flags, cvector<int>& loop)
{
    loop.clear();
    int rimCount = 0, seed = -1;
    for (int v = 0; v < m.GetVNum(); ++v) {
        if (flags[v] == -1) {
            ++rimCount;
            if (seed == -1)
                seed = v;
        }
    }
    if (seed == -1)
        return false;
    int first = -1;
    for (int e : m.GetV(seed).AdjE()) {
        const int o = m.GetE(e).p(0) == seed ? m.GetE(e).p(1) : m.GetE(e).p(0);
        const int f = m.GetE(e).GetFIdx(0);
        if (o < 0 || flags[o] != -1 || f < 0)
            continue;
        for (int i = 0; i < 3; ++i) {
            if (m.GetF(f).GetIndex(i) == o && m.GetF(f).GetIndex((i + 1) % 3) == seed) {
                first = o;
                break;
            }
        }
        if (first != -1)
            break;
    }
    if (first == -1)
        return false;
    loop.push_back(first);
    loop.push_back(seed);
    int prev = first, cur = seed;
    while (static_cast<int>(loop.size()) < kMaxRimLoop) {
        int next = -1;
        for (int e : m.GetV(cur).AdjE()) {
            if (m.GetE(e).GetFIdx(1) != -1)
                continue;
            const int o = m.GetE(e).p(0) == cur ? m.GetE(e).p(1) : m.GetE(e).p(0);
            if (o >= 0 && o != prev && flags[o] == -1) {
                next = o;
                break;
            }
        }
        if (next == -1 || next == first)
            break;
        loop.push_back(next);
        prev = cur;
        cur = next;
    }
    return static_cast<int>(loop.size()) == rimCount;
}

// The band from the rim of m (its faces run along `rim`) to the curve; rim
// vertices that lie close to their curve point are first pulled in.
bool Bridge(TMeshBase& m, const cvector<int>& rim, const cvector<Pnt3>& thinned, double tol,
    const gomb::ColorF& colour, TMeshBase& strip)
{
    cvector<Pnt3> rimPts;
    for (int v : rim)
        rimPts.push_back(Pos(m, v));
    cvector<Pnt3> curve = thinned;
    if (Dot(GetLoopNormal(curve), GetLoopNormal(rimPts)) <= 0.0)
        std::reverse(curve.begin(), curve.end());
    OrientRowTo(rimPts, curve);
    // Each rim vertex pairs with the nearest of the next six curve points.
    const int nc = static_cast<int>(curve.size());
    int paired = 0;
    for (int k = 0; k < static_cast<int>(rim.size()); ++k) {
        int best = paired;
        double bestD = 1e300;
        for (int j = 0; j < 6; ++j) {
            const int c = (paired + j) % nc;
            const double d = (curve[c] - rimPts[k]).Magnitude();
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        }
        paired = best;
        if (bestD < 0.5 * tol)
            rimPts[k] = AdjustBoundaryVertex(&m, rim[k]);
    }
    // The band runs against the faces of m along the rim.
    std::reverse(rimPts.begin(), rimPts.end());
    OrientRowTo(rimPts, curve);
    if (!BuildLoopStrip(rimPts, curve, strip))
        return false;
    for (int v = 0; v < strip.GetVNum(); ++v)
        strip.GetV(v).Color() = colour;
    return true;
}

// Eases the seam's vertices (the welded rim of B and three rings around it),
// the traced curve's points staying; returns the vertices it may have moved.
std::vector<char> SmoothSeam(TMeshBase& out, int from, int to, const cvector<Pnt3>& curve)
{
    const int nv = out.GetVNum();
    std::vector<char> selected(static_cast<size_t>(nv), 0);
    for (int v = std::max(from, 0); v <= to && v < nv; ++v)
        selected[v] = 1;
    for (int ring = 0; ring < 3; ++ring) {
        std::vector<char> grown = selected;
        for (int v = 0; v < nv; ++v) {
            if (!selected[v])
                continue;
            for (int e : out.GetV(v).AdjE()) {
                const int w = OtherEnd(out, e, v);
                if (w >= 0 && w < nv)
                    grown[w] = 1;
            }
        }
        selected.swap(grown);
    }
    RelaxSelected(out, selected, curve);
    return selected;
}

double BoundaryArea(const TMeshBase& m)
{
    double area = 0.0;
    for (int f = 0; f < m.GetFNum(); ++f)
        area += 0.5 * Normal(m, f).Magnitude();
    return area;
}

int RimEdges(const TMeshBase& m)
{
    int n = 0;
    for (int e = 0; e < m.GetENum(); ++e)
        n += m.GetE(e).GetFIdx(1) == -1 ? 1 : 0;
    return n;
}

int EulerExcess(const TMeshBase& m) { return m.GetVNum() - m.GetENum() + m.GetFNum() - 2; }

bool Fail()
{
    platform::Message(kMeshUnionFailedText);
    return false;
}

} // namespace

bool IntersectAndMergeMesh(TMeshBase* meshA, TMeshBase* meshB)
{
    if (!meshA || !meshB || meshA->GetFNum() == 0 || meshB->GetFNum() == 0 || meshA == meshB)
        return Fail();
    // All work happens on copies, so that a failure leaves both meshes as they were.
    TMeshBase a = *meshA, b = *meshB;
    a.AverageLenCalculation();
    b.AverageLenCalculation();
    const double tol = std::min(a.GetAverageELen(), b.GetAverageELen());
    a.ComputeNormals(false, true);
    b.ComputeNormals(false, true);
    a.ComputeMeshBox3D();
    const gomb::ColorF colourA = a.GetV(0).Color(), colourB = b.GetV(0).Color();
    const int rimEdgesBefore = RimEdges(a) + RimEdges(b);
    const int eulerBefore = EulerExcess(a) + EulerExcess(b);
    const double volumeA = EnclosedVolume(a), volumeB = EnclosedVolume(b);

    // Each failed attempt shifts B; the union is of A and the shifted B, so the
    // shift may grow only while the volume it sweeps (B's area times the shift)
    // stays within a thousandth of the union.
    const double sweptPerAttempt = BoundaryArea(b) * kShiftStep * std::sqrt(3.0);
    for (int k = 0; k < kAttempts; ++k) {
        if (k >= 1 && k * sweptPerAttempt > 1e-3 * std::max(volumeA, volumeB))
            return Fail();
        if (k >= 1)
            for (int v = 0; v < b.GetVNum(); ++v)
                b.GetV(v).Pos() += Pnt3(kShiftStep, kShiftStep, kShiftStep);
        b.ComputeMeshBox3D();
        Pnt3 lo, hi;
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::max(a.MeshBox.pmin[i], b.MeshBox.pmin[i]);
            hi[i] = std::min(a.MeshBox.pmax[i], b.MeshBox.pmax[i]);
            if (lo[i] > hi[i])
                return Fail();
        }
        const gomb::Box overlap(lo, hi);

        // Start: an edge of A near the overlap that crosses a face of B near it.
        int startEdge = -1, startFace = -1;
        Pnt3 x;
        bool firstBehind = false;
        FindStart(a, b, overlap, k + 1, startEdge, startFace, x, firstBehind);
        if (startEdge == -1)
            return Fail();

        Trace trace(a, b);
        const Outcome outcome = trace.Run(startEdge, startFace, x, firstBehind);
        if (outcome == Outcome::Fail)
            return Fail();
        if (outcome == Outcome::Retry)
            continue;
        if (!FlaggedFacesConnected(a, trace.crossedA) || !FlaggedFacesConnected(b, trace.crossedB))
            continue;
        if (!FloodSplits(b, trace.flagB) || !FloodSplits(a, trace.flagA))
            continue;

        DeleteFlagged(a, trace.flagA);
        DeleteFlagged(b, trace.flagB);
        cvector<int> rimA, rimB;
        if (!RimLoop(a, trace.flagA, rimA) || !RimLoop(b, trace.flagB, rimB))
            return Fail();

        cvector<Pnt3> thinned;
        for (const Pnt3& p : trace.points)
            if (thinned.empty() || (p - thinned[static_cast<int>(thinned.size()) - 1]).Magnitude() > 0.5 * tol)
                thinned.push_back(p);

        TMeshBase stripA, stripB;
        if (!Bridge(a, rimA, thinned, tol, colourA, stripA) || !Bridge(b, rimB, thinned, tol, colourB, stripB))
            return Fail();
        // Only the rims and the bands may weld: the merge welds any two marked
        // vertices within 0.1 per axis, which on a fine mesh would also fold
        // neighbouring vertices of A or B away from the seam into one.
        for (TMeshBase* m : {&a, &b})
            for (int v = 0; v < m->GetVNum(); ++v)
                m->GetV(v).BoundaryMark = 0;
        for (int v : rimA)
            a.GetV(v).BoundaryMark = 1;
        for (int v : rimB)
            b.GetV(v).BoundaryMark = 1;
        for (TMeshBase* m : {&stripA, &stripB})
            for (int v = 0; v < m->GetVNum(); ++v)
                m->GetV(v).BoundaryMark = 1;

        const int cutVertsA = a.GetVNum();
        TMeshBase result;
        TMeshBase* parts[4] = {&a, &stripA, &stripB, &b};
        MergeMesh(&result, parts, 4);
        // The weld must close the seam into one surface of the inputs' kind: no
        // new rim, and the Euler characteristic of the two joined along a loop.
        if (RimEdges(result) != rimEdgesBefore || EulerExcess(result) != eulerBefore)
            return Fail();
        std::vector<char> seam =
            SmoothSeam(result, cutVertsA, cutVertsA + static_cast<int>(rimB.size()), thinned);
        // The bands' rows weld to the rims wherever they come within reach: judge
        // what came out. The bands' faces are those of inputs 1 and 2.
        for (int f = 0; f < result.GetFNum(); ++f)
            if (result.GetF(f).GetSubMeshID() == 1 || result.GetF(f).GetSubMeshID() == 2)
                for (int k = 0; k < 3; ++k)
                    seam[result.GetF(f).GetIndex(k)] = 1;
        if (!IsSoundUnion(result, seam, volumeA, volumeB))
            return Fail();
        result.ComputeNormals(false, true);
        *meshA = result;
        *meshB = b;
        return true;
    }
    return Fail();
}
