/*
 * Gathers the vertices around the brush into a list, widens it ring by ring using the vertex
 * marks, then eases each towards its neighbours' mean.
 */
#include "kernel/editing/flatten_dab.h"

#include <vector>

#include "kernel/editing/brush_region.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

void FlattenDab(TMeshBase& m, int face, const Pnt3& centre, double radius, DabClearCheck* kept)
{
    const int nv = m.GetVNum();
    if (!guard::Valid(face, static_cast<unsigned>(m.GetFNum())))
        return;
    cvector<int> list = CollectBrush(m, face, centre, radius, BrushStart::EachCorner);
    // Two rings beyond it, whatever their distance.
    for (int ring = 0; ring < 2; ++ring) {
        // Fixed before the loop, so vertices appended now wait for the next ring; a live size
        // would spread over the connected surface.
        const unsigned n = list.size();
        for (unsigned i = 0; i < n; ++i)
            ForNeighbours(m, list[i], [&](int w) {
                if (m.GetV(w).Marked == 0) {
                    m.GetV(w).Marked = 1;
                    list.push_back(w);
                }
            });
    }

    // The dab keeps the passes that leave the part clear of itself.
    std::vector<char> region(static_cast<size_t>(nv), 0);
    for (unsigned i = 0; i < list.size(); ++i)
        region[list[i]] = 1;
    PassesKeepingClear(m, region, 10, [&] {
        for (unsigned i = 0; i < list.size(); ++i) {
            const int v = list[i];
            Pnt3 mean;
            // Moves are made in place, so later vertices see earlier ones already moved. Against a
            // fixed mean, ten kept passes would leave 0.975^10, about 78%, of the gap.
            if (NeighbourMean(m, v, mean))
                m.GetV(v).Pos() += (mean - m.GetV(v).Pos()) * (1.0 / 40.0);
        }
    }, kept);
    // Normals wait until the positions are final.
    for (unsigned i = 0; i < list.size(); ++i)
        m.ComputeVertNormal(list[i]);
}


} // namespace editing
} // namespace gomb
