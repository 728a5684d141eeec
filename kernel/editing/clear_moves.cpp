#include "kernel/editing/clear_moves.h"

#include "kernel/editing/union_soundness.h"
#include "kernel/geometry/exact_orientation.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

bool Collinear(const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    for (int drop = 0; drop < 3; ++drop)
        if (ExactOrient2d(a, b, c, drop) != 0)
            return false;
    return true;
}

bool Flagged(const std::vector<char>& flags, int v) { return v < int(flags.size()) && flags[v]; }

} // namespace

bool MovedFacesClear(const TMeshBase& m, const std::vector<char>& moved)
{
    const int nv = m.GetVNum();
    for (int f = 0; f < m.GetFNum(); ++f) {
        const int a = m.GetF(f).p(0), b = m.GetF(f).p(1), c = m.GetF(f).p(2);
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv)
            return false;
        if ((Flagged(moved, a) || Flagged(moved, b) || Flagged(moved, c)) &&
            Collinear(m.GetV(a).Pos(), m.GetV(b).Pos(), m.GetV(c).Pos()))
            return false;
    }
    return SeamCrossesNothing(m, moved);
}

bool MoveKeepingClear(TMeshBase& m, const std::vector<char>& moved, const std::function<void()>& move)
{
    std::vector<Pnt3> before;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (Flagged(moved, v))
            before.push_back(m.GetV(v).Pos());
    move();
    if (MovedFacesClear(m, moved))
        return true;
    std::vector<Pnt3> after;
    size_t k = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (Flagged(moved, v)) {
            after.push_back(m.GetV(v).Pos());
            m.GetV(v).Pos() = before[k++];
        }
    if (MovedFacesClear(m, moved))
        return false;
    k = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (Flagged(moved, v))
            m.GetV(v).Pos() = after[k++];
    return true;
}

} // namespace editing
} // namespace gomb
