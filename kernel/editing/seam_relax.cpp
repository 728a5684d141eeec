/*
 * Smooths flagged vertices by sliding them along the surface in small steps. The moving vertices
 * are chosen once, from their positions before the first pass; the passes then read neighbours
 * from the edge lists and normals from the face lists, so both must be built beforehand.
 */
#include "kernel/editing/seam_relax.h"

#include <set>
#include <tuple>

#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

constexpr int kPasses = 30;
constexpr double kStep = 1.0 / 20.0;

} // namespace

int OtherEnd(const TMeshBase& m, int e, int v) { return m.GetE(e).p(0) == v ? m.GetE(e).p(1) : m.GetE(e).p(0); }

void RelaxSelected(TMeshBase& m, const std::vector<char>& selected, const cvector<Pnt3>& pinned)
{
    const int nv = m.GetVNum();
    // Pins match only on exactly equal coordinates, so a recomputed point that differs in the last
    // digit holds nothing.
    std::set<std::tuple<double, double, double>> pins;
    for (const Pnt3& p : pinned)
        pins.emplace(p.x, p.y, p.z);
    std::vector<int> moving;
    for (int v = 0; v < nv; ++v) {
        const Pnt3& p = m.GetV(v).Pos();
        if (selected[v] && !pins.count(std::make_tuple(p.x, p.y, p.z)))
            moving.push_back(v);
    }
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int v : moving) {
            Pnt3 sum;
            int count = 0;
            for (int e : m.GetV(v).AdjE()) {
                const int w = OtherEnd(m, e, v);
                if (w < 0 || w >= nv)
                    continue;
                sum += m.GetV(w).Pos();
                ++count;
            }
            if (count == 0)
                continue;
            Pnt3 normal;
            for (int f : m.GetV(v).AdjF()) {
                if (f < 0 || f >= m.GetFNum())
                    continue;
                const Pnt3& a = m.GetV(m.GetF(f).GetIndex(0)).Pos();
                normal += (m.GetV(m.GetF(f).GetIndex(1)).Pos() - a).Cross(m.GetV(m.GetF(f).GetIndex(2)).Pos() - a);
            }
            Pnt3 move = sum * (1.0 / count) - m.GetV(v).Pos();
            const double n2 = normal.SquareMagnitude();
            // Dividing by n2 spares normalizing: move (2, 0, 1) with normal (0, 0, 4) loses (0, 0,
            // 1). A zero normal leaves the move whole.
            if (n2 > 0.0)
                move -= normal * (move.dotmultiple(normal) / n2);
            m.GetV(v).Pos() += move * kStep;
        }
    }
}

} // namespace editing
} // namespace gomb
