#pragma once
// The mean position of a vertex's edge neighbours, the target of every smoothing
// pass of the editing operations.
#include <cmath>

#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

// Calls visit with the other end of each of v's edges, skipping edges and ends
// outside the mesh.
template <typename Visit>
void ForNeighbours(const TMeshBase& mesh, int v, Visit&& visit)
{
    const cvector<int>& adj = mesh.GetV(v).AdjE();
    for (unsigned k = 0; k < adj.size(); ++k) {
        if (!guard::Valid(adj[k], static_cast<unsigned>(mesh.GetENum())))
            continue;
        const TEdge& e = mesh.GetE(adj[k]);
        const int w = e.p(0) != v ? e.p(0) : e.p(1);
        if (guard::Valid(w, static_cast<unsigned>(mesh.GetVNum())))
            visit(w);
    }
}

// Mean of the other ends of the edges in v's adjacent-edge list. False for a
// vertex outside the mesh or without edges: it has no neighbours to move towards.
inline bool NeighbourMean(const TMeshBase& mesh, int v, Pnt3& mean)
{
    if (!guard::Valid(v, static_cast<unsigned>(mesh.GetVNum())))
        return false;
    const cvector<int>& adj = mesh.GetV(v).AdjE();
    if (adj.size() == 0)
        return false;
    Pnt3 sum(0, 0, 0);
    for (unsigned k = 0; k < adj.size(); ++k) {
        if (!guard::Valid(adj[k], static_cast<unsigned>(mesh.GetENum())))
            return false;
        const TEdge& e = mesh.GetE(adj[k]);
        const int w = e.p(0) != v ? e.p(0) : e.p(1);
        if (!guard::Valid(w, static_cast<unsigned>(mesh.GetVNum())))
            return false;
        sum += mesh.GetV(w).Pos();
    }
    mean = sum * (1.0 / adj.size());
    return true;
}

// d shortened to length cap when it is longer.
inline Pnt3 CapStep(const Pnt3& d, double cap)
{
    const double squared = d.SquareMagnitude();
    // A step whose square lies clearly below the cap's is not longer than the
    // cap however its length rounds: it is known without the square root, which
    // otherwise holds up the step that follows. (For a cap whose square neither
    // overflows nor loses digits.)
    if (cap > 1e-100 && cap < 1e100 && squared <= cap * cap * (1.0 - 1e-12))
        return d;
    const double len = std::sqrt(squared);
    if (len > cap)
        return d * (cap / len);
    return d;
}

} // namespace editing
} // namespace gomb
