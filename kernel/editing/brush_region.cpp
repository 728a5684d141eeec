/*
 * Grows the vertex region under a brush from the corners of one face, with the vertices' Marked
 * tags as the visited set. Nothing here clears those tags, so the ones left by one collection
 * block the flood of the next.
 */
#include "kernel/editing/brush_region.h"

#include "kernel/editing/neighbour_mean.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

bool ValidFaceCorners(const TMeshBase& m, int f)
{
    if (!guard::Valid(f, static_cast<unsigned>(m.GetFNum())))
        return false;
    for (int a = 0; a < 3; ++a)
        if (!guard::Valid(m.GetF(f).p(a), static_cast<unsigned>(m.GetVNum())))
            return false;
    return true;
}

cvector<int> CollectBrush(TMeshBase& m, int face, const Pnt3& centre, double radius, BrushStart start)
{
    cvector<int> list;
    // The negated comparison turns away a NaN radius along with zero and negative ones.
    if (start == BrushStart::WholeFace ? !ValidFaceCorners(m, face) || !(radius > 0.0)
                                       : !guard::Valid(face, static_cast<unsigned>(m.GetFNum())))
        return list;
    auto within = [&](int v) { return (m.GetV(v).Pos() - centre).Magnitude() <= radius; };
    for (int a = 0; a < 3; ++a) {
        const int v = m.GetF(face).p(a);
        // The distance test holds for both start modes: a brush of radius 1 in the middle of a
        // face whose corners are 5 away collects nothing.
        if (guard::Valid(v, static_cast<unsigned>(m.GetVNum())) && within(v)) {
            list.push_back(v);
            m.GetV(v).Marked = 1;
        }
    }
    cvector<int> stack = list;
    while (stack.size() > 0) {
        const int v = stack[stack.size() - 1];
        stack.pop_back();
        ForNeighbours(m, v, [&](int w) {
            if (m.GetV(w).Marked == 0 && within(w)) {
                m.GetV(w).Marked = 1;
                list.push_back(w);
                stack.push_back(w);
            }
        });
    }
    return list;
}

} // namespace editing
} // namespace gomb
