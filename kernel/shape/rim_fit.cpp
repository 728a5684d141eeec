// The rim of a refined flat mesh fitted back onto its outline (AdjustMeshToBound,
// flat_refinement.h), and the inner rings moved with it.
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

// The mean of the offsets of v's neighbours flagged `ring`, into mean; false
// when none is.
bool MeanNeighbourOffset(const TMeshBase& mesh, int v, const cvector<int>& flags, int ring,
                         const cvector<Pnt3>& offsets, Pnt3& mean)
{
    const TVert& vert = mesh.GetV(v);
    Pnt3 sum;
    int count = 0;
    for (int k = 0; k < vert.GetAdjENum(); ++k) {
        const int w = mesh.GetE(vert.AdjE(k)).OtherEnd(v);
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
            const int w = mesh.GetE(vert.AdjE(k)).OtherEnd(v);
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

} // namespace shape
