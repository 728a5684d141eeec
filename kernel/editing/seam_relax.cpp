#include "kernel/editing/seam_relax.h"

#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

constexpr int kPasses = 30;
constexpr double kStep = 1.0 / 20.0;

} // namespace

int OtherEnd(const TMeshBase& m, int e, int v) { return m.GetE(e).p(0) == v ? m.GetE(e).p(1) : m.GetE(e).p(0); }

void RelaxSelected(TMeshBase& m, const std::vector<char>& selected)
{
    const int nv = m.GetVNum();
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int v = 0; v < nv; ++v) {
            if (!selected[v])
                continue;
            Pnt3 sum;
            int count = 0;
            for (int e : m.GetV(v).AdjE()) {
                const int w = OtherEnd(m, e, v);
                if (w < 0 || w >= nv)
                    continue;
                sum += m.GetV(w).Pos();
                ++count;
            }
            if (count > 0)
                m.GetV(v).Pos() += (sum * (1.0 / count) - m.GetV(v).Pos()) * kStep;
        }
    }
}

} // namespace editing
} // namespace gomb
