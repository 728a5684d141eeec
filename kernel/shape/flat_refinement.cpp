#include "kernel/shape/flat_refinement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/geometry/exact_orientation.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TEdge;
using gomb::TFace;
using gomb::TMeshBase;
using gomb::TVert;

namespace shape {

namespace {

// The vertex at the other end of edge e from v.
int Other(const TEdge& e, int v) { return e.GetIndex(0) == v ? e.GetIndex(1) : e.GetIndex(0); }

// The mean of the offsets of v's neighbours flagged `ring`, into mean; false
// when none is.
bool MeanNeighbourOffset(const TMeshBase& mesh, int v, const cvector<int>& flags, int ring,
                         const cvector<Pnt3>& offsets, Pnt3& mean)
{
    const TVert& vert = mesh.GetV(v);
    Pnt3 sum;
    int count = 0;
    for (int k = 0; k < vert.GetAdjENum(); ++k) {
        const int w = Other(mesh.GetE(vert.AdjE(k)), v);
        if (w < 0 || w >= mesh.GetVNum() || flags[w] != ring)
            continue;
        sum += offsets[w];
        ++count;
    }
    if (count == 0)
        return false;
    mean = sum * (1.0 / count);
    return true;
}

// Twice the signed area of face f seen from +z, with v placed at p.
double FlatArea(const TMeshBase& mesh, int f, int v, const Pnt3& p)
{
    const TFace& face = mesh.GetF(f);
    Pnt3 c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = face.GetIndex(k) == v ? p : mesh.GetV(face.GetIndex(k)).Pos();
    return (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
}

// True when v can be placed at p without turning any of its faces over or
// flattening one, as seen from +z, decided exactly.
bool TurnsNoFace(const TMeshBase& mesh, int v, const Pnt3& p)
{
    const cvector<int>& faces = mesh.GetV(v).AdjF();
    for (unsigned k = 0; k < faces.size(); ++k) {
        const TFace& face = mesh.GetF(faces[k]);
        Pnt3 before[3], after[3];
        for (int i = 0; i < 3; ++i) {
            before[i] = mesh.GetV(face.GetIndex(i)).Pos();
            after[i] = face.GetIndex(i) == v ? p : before[i];
        }
        const int was = gomb::ExactOrient2d(before[0], before[1], before[2], 2);
        if (was != 0 && gomb::ExactOrient2d(after[0], after[1], after[2], 2) != was)
            return false;
    }
    return true;
}

// Moves v by step, or by the largest of its halves (down to a sixteenth) that
// turns none of its faces over: in a narrow outline a full relaxation step can
// carry a vertex past the far side of its fan, and a folded flat mesh lifts into
// halves that pass through themselves.
void MoveKeepingFaces(TMeshBase& mesh, int v, const Pnt3& step)
{
    TVert& vert = mesh.GetV(v);
    const cvector<int>& faces = vert.AdjF();
    // The areas before the move, on the stack for a fan of usual size: the
    // relaxation moves every inner vertex several times.
    constexpr unsigned kFan = 24;
    double onStack[kFan];
    cvector<double> onHeap;
    if (faces.size() > kFan)
        onHeap.resize(faces.size());
    double* before = faces.size() > kFan ? &onHeap[0] : onStack;
    for (unsigned k = 0; k < faces.size(); ++k)
        before[k] = FlatArea(mesh, faces[k], v, vert.Pos());
    Pnt3 s = step;
    for (int tries = 0; tries < 5; ++tries, s = s * 0.5) {
        const Pnt3 p = vert.Pos() + s;
        bool keeps = true;
        for (unsigned k = 0; k < faces.size() && keeps; ++k) {
            const double a = FlatArea(mesh, faces[k], v, p);
            keeps = before[k] > 0 ? a > 0.001 * before[k] : (before[k] < 0 ? a < 0.001 * before[k] : true);
        }
        if (keeps) {
            vert.Pos() = p;
            return;
        }
    }
}

// The segments of a polyline binned by their boxes in a uniform grid, so that a
// probe finds the segments it may cross without testing each one: the fitting of
// a rim onto the outline probes once per rim vertex, and a scan of the whole
// outline each time made it grow with the square of the outline.
class SegmentGrid {
public:
    // Cells of about the given size; more of them than a few per segment are
    // merged into larger ones.
    SegmentGrid(const cvector<Pnt3>& line, double cell)
        : m_count(std::max(0, int(line.size()) - 1))
    {
        if (m_count == 0 || !(cell > 0.0) || !std::isfinite(cell))
            return;
        double lx = line[0].x, ly = line[0].y, hx = lx, hy = ly;
        for (unsigned i = 0; i < line.size(); ++i) {
            if (!std::isfinite(line[i].x) || !std::isfinite(line[i].y))
                return;
            lx = std::fmin(lx, line[i].x), hx = std::fmax(hx, line[i].x);
            ly = std::fmin(ly, line[i].y), hy = std::fmax(hy, line[i].y);
        }
        if (!std::isfinite(hx - lx) || !std::isfinite(hy - ly))
            return;
        while (((hx - lx) / cell + 1.0) * ((hy - ly) / cell + 1.0) > 4.0 * m_count + 64.0)
            cell *= 2.0;
        m_x0 = lx, m_y0 = ly, m_cell = cell;
        m_cols = int((hx - lx) / cell) + 1, m_rows = int((hy - ly) / cell) + 1;
        // Two passes, counting and then filling, so that every cell lists its
        // segments in ascending order.
        m_start.assign(size_t(m_cols) * size_t(m_rows) + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (size_t c = 1; c < m_start.size(); ++c)
                    m_start[c] += m_start[c - 1];
                m_segments.resize(size_t(m_start.back()));
            }
            std::vector<int> fill(m_start.begin(), m_start.end() - 1);
            for (int i = 0; i < m_count; ++i) {
                const Pnt3 &a = line[i], &b = line[i + 1];
                for (int r = Row(std::fmin(a.y, b.y)); r <= Row(std::fmax(a.y, b.y)); ++r)
                    for (int c = Column(std::fmin(a.x, b.x)); c <= Column(std::fmax(a.x, b.x)); ++c) {
                        const size_t at = size_t(r) * size_t(m_cols) + size_t(c);
                        if (pass == 0)
                            ++m_start[at + 1];
                        else
                            m_segments[size_t(fill[at]++)] = i;
                    }
            }
        }
    }

    // The segments, ascending and each once, that may meet the box [lo, hi]:
    // those listed in the cells the box, widened a little past rounding, reaches;
    // every segment when the grid or the box is not finite.
    void Near(const Pnt3& lo, const Pnt3& hi, std::vector<int>& out) const
    {
        out.clear();
        const double pad = 1e-6 * m_cell;
        if (m_cols == 0 || !std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
            !std::isfinite(hi.y)) {
            for (int i = 0; i < m_count; ++i)
                out.push_back(i);
            return;
        }
        const int r0 = Row(lo.y - pad), r1 = Row(hi.y + pad), c0 = Column(lo.x - pad), c1 = Column(hi.x + pad);
        if (r0 == 0 && c0 == 0 && r1 == m_rows - 1 && c1 == m_cols - 1) {
            // Every cell, and every segment is listed in one at least: a probe
            // longer than a small outline is wide reaches them all.
            for (int i = 0; i < m_count; ++i)
                out.push_back(i);
            return;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t at = size_t(r) * size_t(m_cols) + size_t(c);
                out.insert(out.end(), m_segments.begin() + m_start[at], m_segments.begin() + m_start[at + 1]);
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    int Column(double x) const { return Index((x - m_x0) / m_cell, m_cols); }
    int Row(double y) const { return Index((y - m_y0) / m_cell, m_rows); }
    static int Index(double at, int n) { return at < 1.0 ? 0 : (at >= double(n - 1) ? n - 1 : int(at)); }

    int m_count;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    int m_cols = 0, m_rows = 0;
    std::vector<int> m_start;    // per cell, its first entry in m_segments; one more at the end
    std::vector<int> m_segments;
};

} // namespace

void SplitFace_2DMesh(TMeshBase& mesh)
{
    if (!mesh.HasBoundaryFlagSet())
        mesh.SetBoundaryFlag(0, 0, 0);
    const int nv = mesh.GetVNum();
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const TFace& face = mesh.GetF(f);
        bool allRim = true;
        int rimEdges = 0;
        for (int k = 0; k < 3; ++k) {
            allRim = allRim && mesh.GetV(face.GetIndex(k)).IsOnBoundary();
            const int e = face.GetEdgeRef(k);
            if (e >= 0 && mesh.GetE(e).IsBoundary())
                ++rimEdges;
        }
        if (allRim && rimEdges != 2)
            for (int k = 0; k < 3; ++k)
                if (face.GetIndex(k) >= 0 && face.GetIndex(k) < nv)
                    flags[face.GetIndex(k)] = 1;
    }
    for (int e = 0; e < mesh.GetENum(); ++e) {
        const TEdge& edge = mesh.GetE(e);
        const int a = edge.GetIndex(0), b = edge.GetIndex(1);
        if (edge.IsBoundary() || a < 0 || b < 0 || a >= nv || b >= nv)
            continue;
        if (mesh.GetV(a).IsOnBoundary() && mesh.GetV(b).IsOnBoundary())
            flags[a] = flags[b] = 1;
    }
    mesh.RefineLocalMesh(flags, false);
}

namespace {

// The fit itself; guarded, it leaves every vertex whose move would turn one of
// its faces over where it is.
void FitRimToOutline(TMeshBase& mesh, cvector<Pnt3>& outline, cvector<Pnt3>& fixed, float unitLen, bool guarded)
{
    const int nv = mesh.GetVNum();
    cvector<Pnt3> offsets(static_cast<unsigned>(nv), Pnt3(0, 0, 0));
    const float reach = 100.0f * unitLen;
    const SegmentGrid grid(outline, double(reach));
    std::vector<int> near;
    // The fixed points grow with the rim as well: they are looked up by x, which
    // gives exactly what a scan of all of them gives. One whose x is not a
    // number is within 0.02 of nothing.
    std::vector<Pnt3> byX;
    for (unsigned k = 0; k < fixed.size(); ++k)
        if (!std::isnan(fixed[k].x))
            byX.push_back(fixed[k]);
    std::sort(byX.begin(), byX.end(), [](const Pnt3& a, const Pnt3& b) { return a.x < b.x; });
    auto isFixed = [&byX](const Pnt3& p) {
        // Every point within 0.02 in x lies in this window, widened for the
        // rounding of the differences.
        const double window = 0.03 + 1e-9 * std::fabs(p.x);
        auto k = std::lower_bound(byX.begin(), byX.end(), p.x - window,
                                  [](const Pnt3& q, double x) { return q.x < x; });
        for (; k != byX.end() && k->x < p.x + window; ++k) {
            const Pnt3 d = (p - *k).Abs();
            if (d.x < 0.02 && d.y < 0.02 && d.z < 0.02)
                return true;
        }
        return false;
    };

    for (int v = 0; v < nv; ++v) {
        TVert& vert = mesh.GetV(v);
        if (!vert.IsOnBoundary())
            continue;
        if (isFixed(vert.Pos()))
            continue;
        // Its two neighbours along the rim; a vertex with another count is left.
        Pnt3 rim[2];
        int onRim = 0;
        for (int k = 0; k < vert.GetAdjENum() && onRim <= 2; ++k) {
            const int w = Other(mesh.GetE(vert.AdjE(k)), v);
            if (w >= 0 && w < nv && mesh.GetV(w).IsOnBoundary()) {
                if (onRim < 2)
                    rim[onRim] = mesh.GetV(w).Pos();
                ++onRim;
            }
        }
        if (onRim != 2)
            continue;
        const Pnt3 ab = rim[0] - rim[1];
        const double len = ab.Magnitude();
        const double dx = len > 0 ? ab.x / len : 0.0, dy = len > 0 ? ab.y / len : 0.0;
        const Pnt3 across(-dy * reach, dx * reach, 0.0);
        const Pnt3 p = vert.Pos();
        const Pnt3 from = p + across, to = p - across;
        bool found = false;
        Pnt3 target;
        double best = 0.0;
        grid.Near(Pnt3(std::fmin(from.x, to.x), std::fmin(from.y, to.y), 0.0),
                  Pnt3(std::fmax(from.x, to.x), std::fmax(from.y, to.y), 0.0), near);
        for (const int i : near) {
            if (!IsTwoLineIntersectIn2d(from, to, outline[i], outline[i + 1]))
                continue;
            double s = 0, t = 0;
            // A segment along the probe has no single crossing point.
            if (!GetTwoLineIntersectRatio(from, to, outline[i], outline[i + 1], s, t))
                continue;
            const Pnt3 x = from + (to - from) * s;
            const double d = (x - p).Magnitude();
            if (!found || d < best) {
                found = true;
                best = d;
                target = x;
            }
        }
        if (!found || (guarded && !TurnsNoFace(mesh, v, target)))
            continue;
        offsets[v] = target - p;
        vert.Pos() = target;
    }

    // The two rings inside the rim follow by half and by 0.3 of their outer
    // neighbours' moves; the first ring records its move for the second.
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int v = 0; v < nv; ++v)
        if (mesh.GetV(v).IsOnBoundary())
            flags[v] = 0;
    const double weights[2] = {0.5, 0.3};
    for (int ring = 0; ring < 2; ++ring) {
        for (int v = 0; v < nv; ++v) {
            if (flags[v] != -1)
                continue;
            Pnt3 mean;
            if (!MeanNeighbourOffset(mesh, v, flags, ring, offsets, mean))
                continue;
            flags[v] = ring + 1;
            offsets[v] = mean * weights[ring];
            if (!guarded || TurnsNoFace(mesh, v, mesh.GetV(v).Pos() + offsets[v]))
                mesh.GetV(v).Pos() += offsets[v];
            else
                offsets[v] = Pnt3(0, 0, 0);
        }
    }
}

// The sign of face f seen from +z, decided exactly.
int FlatSign(const TMeshBase& mesh, int f)
{
    const TFace& face = mesh.GetF(f);
    return gomb::ExactOrient2d(mesh.GetV(face.GetIndex(0)).Pos(), mesh.GetV(face.GetIndex(1)).Pos(),
                               mesh.GetV(face.GetIndex(2)).Pos(), 2);
}

} // namespace

void AdjustMeshToBound(TMeshBase& mesh, cvector<Pnt3>& outline, cvector<Pnt3>& fixed, float unitLen, RimFit fit)
{
    if (!mesh.HasBoundaryFlagSet())
        mesh.SetBoundaryFlag(0, 0, 0);
    if (fit == RimFit::AsFound) {
        FitRimToOutline(mesh, outline, fixed, unitLen, false);
        return;
    }
    const int nv = mesh.GetVNum(), nf = mesh.GetFNum();
    std::vector<Pnt3> places(static_cast<std::size_t>(nv));
    for (int v = 0; v < nv; ++v)
        places[v] = mesh.GetV(v).Pos();
    std::vector<signed char> signs(static_cast<std::size_t>(nf));
    for (int f = 0; f < nf; ++f)
        signs[f] = static_cast<signed char>(FlatSign(mesh, f));
    FitRimToOutline(mesh, outline, fixed, unitLen, false);
    // Across a neck narrower than the rim's distance from the outline the
    // nearest crossing can lie on the far side, and a rim vertex pulled there
    // folds the mesh (a flat cap then passes through itself). Only then is the
    // fit made again, guarded, so that a fit that folds nothing stays as it was.
    bool folded = false;
    for (int f = 0; f < nf && !folded; ++f)
        folded = signs[f] != 0 && FlatSign(mesh, f) != signs[f];
    if (!folded)
        return;
    for (int v = 0; v < nv; ++v)
        mesh.GetV(v).Pos() = places[v];
    FitRimToOutline(mesh, outline, fixed, unitLen, true);
}

void Refine2DMesh(TMeshBase& mesh, double thickness)
{
    if (thickness < 0.2)
        return;
    const int nv = mesh.GetVNum();
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int e = 0; e < mesh.GetENum(); ++e) {
        TEdge& edge = mesh.GetE(e);
        const double len = (mesh.GetV(edge.GetIndex(0)).Pos() - mesh.GetV(edge.GetIndex(1)).Pos()).Magnitude();
        edge.OriLen() = len;
        edge.CurLen() = len;
    }
    for (int v = 0; v < nv; ++v)
        if (mesh.GetV(v).IsOnBoundary())
            flags[v] = 0;

    const double weights[2] = {0.4, 0.8};
    for (int ring = 0; ring < 2; ++ring) {
        const double w = weights[ring];
        for (int v = 0; v < nv; ++v) {
            if (flags[v] != -1)
                continue;
            TVert& vert = mesh.GetV(v);
            Pnt3 sum;
            int count = 0;
            for (int k = 0; k < vert.GetAdjENum(); ++k) {
                const int u = Other(mesh.GetE(vert.AdjE(k)), v);
                if (u >= 0 && u < nv && flags[u] == ring) {
                    sum += mesh.GetV(u).Pos();
                    ++count;
                }
            }
            if (count == 0)
                continue;
            flags[v] = ring + 1;
            MoveKeepingFaces(mesh, v, (sum * (1.0 / count) - vert.Pos()) * (1.0 - w));
        }
        for (int pass = 0; pass < 5; ++pass) {
            for (int v = 0; v < nv; ++v) {
                if (flags[v] != -1)
                    continue;
                TVert& vert = mesh.GetV(v);
                Pnt3 move;
                for (int k = 0; k < vert.GetAdjENum(); ++k) {
                    const TEdge& edge = mesh.GetE(vert.AdjE(k));
                    const int u = Other(edge, v);
                    if (u < 0 || u >= nv)
                        continue;
                    const Pnt3 d = mesh.GetV(u).Pos() - vert.Pos();
                    const double len = d.Magnitude();
                    if (len > 0)
                        move += d * ((len - edge.CurLen()) / len);
                }
                MoveKeepingFaces(mesh, v, move * 0.125);
            }
        }
    }
}

void SplitEdge_2DMesh(TMeshBase& mesh)
{
    if (!mesh.HasBoundaryFlagSet())
        mesh.SetBoundaryFlag(0, 0, 0);
    const int nv0 = mesh.GetVNum();
    // The chords: inner edges between two rim vertices. Splitting one never makes
    // another, since every new edge ends at the new inner vertex.
    cvector<int> chords;
    for (int e = 0; e < mesh.GetENum(); ++e) {
        const TEdge& edge = mesh.GetE(e);
        const int a = edge.GetIndex(0), b = edge.GetIndex(1);
        if (edge.IsBoundary() || a < 0 || b < 0 || a >= nv0 || b >= nv0)
            continue;
        if (mesh.GetV(a).IsOnBoundary() && mesh.GetV(b).IsOnBoundary())
            chords.push_back(e);
    }
    if (chords.empty())
        return;
    // Faces per vertex, kept current while faces are cut.
    cvector<cvector<int>> faces(static_cast<unsigned>(nv0));
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.GetF(f).GetIndex(k);
            if (v >= 0 && v < nv0)
                faces[v].push_back(f);
        }
    for (unsigned c = 0; c < chords.size(); ++c) {
        const int a = mesh.GetE(chords[c]).GetIndex(0), b = mesh.GetE(chords[c]).GetIndex(1);
        cvector<int> both;
        for (unsigned k = 0; k < faces[a].size(); ++k) {
            const TFace& f = mesh.GetF(faces[a][k]);
            if (f.GetIndex(0) == b || f.GetIndex(1) == b || f.GetIndex(2) == b)
                both.push_back(faces[a][k]);
        }
        if (both.size() != 2)
            continue;
        TVert mid;
        mid.Pos() = (mesh.GetV(a).Pos() + mesh.GetV(b).Pos()) * 0.5;
        const int m = mesh.GetVNum();
        mesh.SetV(mid);
        faces.push_back(cvector<int>());
        for (int k = 0; k < 2; ++k) {
            const int f = both[k];
            TFace cut = mesh.GetF(f);
            // The face keeps the corner a; the new face takes b.
            TFace added = cut;
            for (int i = 0; i < 3; ++i) {
                if (cut.GetIndex(i) == b)
                    cut.p(i) = m;
                if (added.GetIndex(i) == a)
                    added.p(i) = m;
            }
            mesh.GetF(f).SetIndex(cut.GetIndex(0), cut.GetIndex(1), cut.GetIndex(2));
            const int g = mesh.GetFNum();
            TFace fresh;
            fresh.SetIndex(added.GetIndex(0), added.GetIndex(1), added.GetIndex(2));
            mesh.SetF(fresh);
            // b leaves f and joins g; the opposite corner and m are in both.
            for (unsigned i = 0; i < faces[b].size(); ++i)
                if (faces[b][i] == f)
                    faces[b][i] = g;
            for (int i = 0; i < 3; ++i) {
                const int v = added.GetIndex(i);
                if (v != b && v != m && v < int(faces.size()))
                    faces[v].push_back(g);
            }
            faces[m].push_back(f);
            faces[m].push_back(g);
        }
    }
    mesh.CreateMeshEdges();
    mesh.SetBoundaryFlag(0, 0, 0);
}

void Refine2DMesh1(TMeshBase& mesh)
{
    const int nv = mesh.GetVNum();
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int v = 0; v < nv; ++v) {
        const TVert& vert = mesh.GetV(v);
        if (!vert.IsOnBoundary())
            continue;
        flags[v] = 1;
        for (int k = 0; k < vert.GetAdjENum(); ++k) {
            const int u = Other(mesh.GetE(vert.AdjE(k)), v);
            if (u >= 0 && u < nv)
                flags[u] = 1;
        }
    }
    mesh.RefineLocalMesh(flags, false);
    mesh.SetBoundaryFlag(0, 0, 0);
}

void ExpandMesh(TMeshBase& mesh, cvector<int>& vertices, int rounds)
{
    const int nv = mesh.GetVNum();
    const int ne = mesh.GetENum();
    const int nf = mesh.GetFNum();
    auto pos = [&](int v) -> Pnt3& { return mesh.GetV(v).Pos(); };
    cvector<float> stored(static_cast<unsigned>(ne), 0.0f);
    for (int e = 0; e < ne; ++e)
        stored[e] = float((pos(mesh.GetE(e).GetIndex(0)) - pos(mesh.GetE(e).GetIndex(1))).Magnitude());

    for (int r = 0; r < rounds; ++r) {
        // Area times unit normal of every face, from the positions at the round's start.
        cvector<Pnt3> areaNormal(static_cast<unsigned>(nf), Pnt3(0, 0, 0));
        cvector<double> area(static_cast<unsigned>(nf), 0.0);
        for (int f = 0; f < nf; ++f) {
            const TFace& face = mesh.GetF(f);
            const Pnt3 a = pos(face.GetIndex(0)), b = pos(face.GetIndex(1)), c = pos(face.GetIndex(2));
            const Pnt3 twice = (b - a).Cross(c - a);
            areaNormal[f] = twice * 0.5;
            area[f] = twice.Magnitude() * 0.5;
        }
        cvector<Pnt3> moves(vertices.size(), Pnt3(0, 0, 0));
        for (unsigned i = 0; i < vertices.size(); ++i) {
            const int v = vertices[i];
            if (v < 0 || v >= nv)
                continue;
            const TVert& vert = mesh.GetV(v);
            Pnt3 sum;
            double total = 0.0;
            for (int k = 0; k < vert.GetAdjFNum(); ++k) {
                const int f = vert.AdjF(k);
                if (f < 0 || f >= nf)
                    continue;
                sum += areaNormal[f];
                total += area[f];
            }
            if (total > 0)
                moves[i] = sum * (0.25 / total);
        }
        for (unsigned i = 0; i < vertices.size(); ++i)
            if (vertices[i] >= 0 && vertices[i] < nv)
                pos(vertices[i]) += moves[i];

        for (int pass = 0; pass < 10; ++pass) {
            for (unsigned i = 0; i < vertices.size(); ++i) {
                const int v = vertices[i];
                if (v < 0 || v >= nv)
                    continue;
                const TVert& vert = mesh.GetV(v);
                Pnt3 sum;
                double weights = 0.0;
                for (int k = 0; k < vert.GetAdjENum(); ++k) {
                    const int e = vert.AdjE(k);
                    if (e < 0 || e >= ne)
                        continue;
                    const TEdge& edge = mesh.GetE(e);
                    const int u = Other(edge, v);
                    if (u < 0 || u >= nv)
                        continue;
                    const Pnt3 d = pos(u) - pos(v);
                    const double cur = d.Magnitude();
                    if (!(cur > stored[e]) || cur <= 0)
                        continue;
                    double faceArea = 0.0;
                    for (int s = 0; s < 2; ++s) {
                        const int f = edge.GetFIdx(s);
                        if (f >= 0 && f < nf)
                            faceArea += area[f];
                    }
                    sum += d * (0.5 * (cur - stored[e]) / cur * faceArea);
                    weights += faceArea;
                }
                if (weights > 0)
                    pos(v) += sum * (1.0 / weights);
            }
        }
        mesh.ComputeNormals(true, true);
    }
}

} // namespace shape
