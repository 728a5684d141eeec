// The sides a trim gives the faces on either side of its curve, checked and
// mended before anything is cut: kept islands dropped, bodies the curve never
// reaches set aside, lines that do not join and sides that disagree refused.
#include "kernel/editing/trim_sides.h"

#include <vector>

#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/index_guard.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace trimsides {

// Faces the trim keeps (flag 1) that meet no kept face beyond a removed one:
// where the curve runs nearly along an edge, an end of it can be read on the
// wrong side, and the few faces around it stay kept although removed faces
// close round them. Such an island would leave a second rim that no band
// closes. Of the kept pieces that meet removed faces, one under a twentieth
// of the largest goes; a piece the removed faces do not reach (another body)
// is not touched, and pieces of like sizes (a curve whose sides were read
// wrong) are left for the band's checks to refuse.
void DropKeptIslands(const TMeshBase& m, cvector<int>& faceSide)
{
    const int nf = m.GetFNum();
    std::vector<int> piece(static_cast<size_t>(nf), -1);
    std::vector<int> size;
    std::vector<char> meetsRemoved;
    for (int f0 = 0; f0 < nf; ++f0) {
        if (!guard::Valid(f0, faceSide.size()) || faceSide[f0] != 1 || piece[f0] >= 0)
            continue;
        const int id = static_cast<int>(size.size());
        size.push_back(0);
        meetsRemoved.push_back(0);
        std::vector<int> stack{f0};
        piece[f0] = id;
        while (!stack.empty()) {
            const int f = stack.back();
            stack.pop_back();
            ++size[id];
            for (int k = 0; k < 3; ++k) {
                const int g = m.GetF(f).GetAdjacent(k);
                if (!guard::Valid(g, faceSide.size()))
                    continue;
                if (faceSide[g] != 1)
                    meetsRemoved[id] = 1;
                else if (piece[g] < 0) {
                    piece[g] = id;
                    stack.push_back(g);
                }
            }
        }
    }
    int largest = -1;
    for (int id = 0; id < static_cast<int>(size.size()); ++id)
        if (meetsRemoved[id] && (largest < 0 || size[id] > size[largest]))
            largest = id;
    for (int f = 0; f < nf; ++f)
        if (piece[f] >= 0 && meetsRemoved[piece[f]] && 20 * size[piece[f]] < size[largest])
            faceSide[f] = -1;
}

// The faces of the pieces of the mesh (bodies joined by no edge) that the
// curve does not reach. No flood from the curve reaches them, so their sides
// stay undecided, and a trim would drop them with the removed side: a cut of
// one ball of a part made of three took the other two.
std::vector<char> PiecesAside(const TMeshBase& m, const C3DSpline& spline)
{
    const int nf = m.GetFNum();
    std::vector<char> reached(static_cast<size_t>(nf), 0);
    std::vector<int> stack;
    const auto reach = [&](int f) {
        if (guard::Valid(f, static_cast<unsigned>(nf)) && !reached[static_cast<size_t>(f)]) {
            reached[static_cast<size_t>(f)] = 1;
            stack.push_back(f);
        }
    };
    for (unsigned k = 0; k < spline.lines.size(); ++k) {
        const C3DLine& line = spline.lines[k];
        reach(line.Getcf(0));
        reach(line.Getcf(1));
        for (int i = 0; i < line.GetifsCount(); ++i)
            reach(line.Getifs(i));
    }
    while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        for (int k = 0; k < 3; ++k)
            reach(m.GetF(f).GetAdjacent(k));
    }
    for (char& r : reached)
        r = !r;
    return reached;
}

void BridgeLineJoints(TMeshBase& m, cvector<C3DLine>& lines)
{
    const unsigned n = lines.size();
    const unsigned nf = static_cast<unsigned>(m.GetFNum());
    if (!m.AverageELenValid)
        m.AverageLenCalculation();
    const double near = 1e-3 * m.GetAverageELen();
    for (unsigned k = 0; k < n; ++k) {
        C3DLine& next = lines[(k + 1) % n];
        const int from = lines[k].Getcf(1), start = next.Getcf(0), end = next.Getcf(1);
        if (from == start || !guard::Valid(from, nf) || !guard::Valid(start, nf) || !guard::Valid(end, nf) ||
            !HoldsExactly(m, next.cpt[0], from) || !HoldsExactly(m, next.cpt[0], start))
            continue;
        C3DLine laid = next;
        if (!laid.CreateForSpline(&m, unsigned(from), next.cpt[0], unsigned(end), next.cpt[1], next.GetNorm(),
                                  next.GetType(), next.GetLayerId()) ||
            laid.Getcf(0) != from || laid.Getcf(1) != end)
            continue;
        // Only the crossings lost beside the point go in: the line laid again
        // is the old one with a few crossings at the point in front of it.
        const int extra = laid.GetedgesCount() - next.GetedgesCount();
        bool same = extra > 0;
        for (int i = 0; same && i < next.GetedgesCount(); ++i)
            same = laid.Getedges(extra + i) == next.Getedges(i);
        for (int i = 0; same && i < extra; ++i)
            same = (laid.ipt[i] - next.cpt[0]).Magnitude() <= near;
        if (same)
            next = std::move(laid);
    }
}

// Whether the curve's surface lines run on unbroken: each line leaves its first
// face across its first crossed edge and ends in the face beyond its last, and
// the next line starts in the face where this one ends. A line walked along a
// plane moved off a vertex a hair from it can take another way round the vertex
// than its neighbours, and the crossings it skips leave a gap.
bool LinesJoin(const TMeshBase& m, const cvector<C3DLine>& lines)
{
    const auto onFace = [&](int e, int f) {
        for (int k = 0; k < 3; ++k)
            if (m.GetF(f).GetEdgeRef(k) == e)
                return true;
        return false;
    };
    const unsigned n = lines.size();
    for (unsigned k = 0; k < n; ++k) {
        const C3DLine& line = lines[k];
        const int first = line.Getcf(0), last = line.Getcf(1);
        const unsigned nf = static_cast<unsigned>(m.GetFNum());
        if (!guard::Valid(first, nf) || !guard::Valid(last, nf) || lines[(k + 1) % n].Getcf(0) != last)
            return false;
        const int crossings = line.GetedgesCount();
        if (crossings > 0 && (!onFace(line.Getedges(0), first) || !onFace(line.Getedges(crossings - 1), last)))
            return false;
    }
    return true;
}

// Whether, once the kept islands are dropped, no edge the curve leaves
// uncrossed lies between a kept and a removed face. A curve whose surface lines
// skip crossings (each line walking its own section, the plane moved off a
// vertex a hair from it) has a gap, and the inside floods through it: the trim
// would remove faces on both sides of the curve.
bool SidesAgree(const TMeshBase& m, cvector<int> faceSide, const cvector<bool>& edgeCut)
{
    DropKeptIslands(m, faceSide);
    for (int e = 0; e < m.GetENum(); ++e) {
        if (guard::Valid(e, edgeCut.size()) && edgeCut[e])
            continue;
        const int f = m.GetE(e).GetFIdx(0), g = m.GetE(e).GetFIdx(1);
        if (guard::Valid(f, faceSide.size()) && guard::Valid(g, faceSide.size()) && faceSide[f] * faceSide[g] < 0)
            return false;
    }
    return true;
}

// Whether the curve crosses an edge within `hair` of its kept (outside) end.
bool KeptVertexAtAHair(const TMeshBase& m, const C3DSpline& spline, const cvector<int>& vertSide, double hair)
{
    for (unsigned k = 0; k < spline.lines.size(); ++k) {
        const C3DLine& line = spline.lines[k];
        for (int j = 0; j < line.GetedgesCount(); ++j) {
            const int e = line.Getedges(j);
            if (!guard::Valid(e, static_cast<unsigned>(m.GetENum())))
                continue;
            for (int end = 0; end < 2; ++end) {
                const int v = m.GetE(e).p(end);
                if (guard::Valid(v, vertSide.size()) && vertSide[v] == -1 &&
                    (m.GetV(v).Pos() - line.Getipt(j)).Magnitude() < hair)
                    return true;
            }
        }
    }
    return false;
}

} // namespace trimsides
} // namespace gomb
