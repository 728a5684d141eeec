#pragma once
// Nearly degenerate parts, as meshes from other programs and long edits leave
// them: some edges of a sound part split at a point a hair from one end (a
// sliver beside a needle) or a hair off the edge's middle (a crease almost
// flat), each face around a split edge fanned from its centre.
#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace sliverparts {

using gomb::Pnt3;
using gomb::TMeshBase;

// Splits each edge with probability `share`; `hair` is the split point's
// distance from the end or off the middle, in edge lengths.
inline TMeshBase Slivered(const TMeshBase& m, std::mt19937& rng, double share, double hair)
{
    std::vector<Pnt3> pts;
    for (int v = 0; v < m.GetVNum(); ++v)
        pts.push_back(m.GetV(v).Pos());
    std::map<std::pair<int, int>, int> split; // edge (low, high) -> its new vertex, or -1
    std::uniform_real_distribution<double> unit(0, 1);
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = m.GetF(f).p(k), b = m.GetF(f).p((k + 1) % 3);
            const std::pair<int, int> edge(std::min(a, b), std::max(a, b));
            if (split.count(edge))
                continue;
            split[edge] = -1;
            if (unit(rng) >= share)
                continue;
            const Pnt3 A = pts[size_t(edge.first)], B = pts[size_t(edge.second)];
            const bool nearEnd = unit(rng) < 0.5;
            pts.push_back(nearEnd ? A + (B - A) * hair
                                  : (A + B) * 0.5 + m.GetF(f).Norm() * ((B - A).Magnitude() * hair));
            split[edge] = int(pts.size()) - 1;
        }
    std::vector<meshfix::Tri> faces;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const int c[3] = {m.GetF(f).p(0), m.GetF(f).p(1), m.GetF(f).p(2)};
        std::vector<int> ring;
        for (int k = 0; k < 3; ++k) {
            ring.push_back(c[k]);
            const int mid = split[std::make_pair(std::min(c[k], c[(k + 1) % 3]), std::max(c[k], c[(k + 1) % 3]))];
            if (mid >= 0)
                ring.push_back(mid);
        }
        if (ring.size() == 3) {
            faces.push_back({c[0], c[1], c[2]});
            continue;
        }
        pts.push_back((pts[size_t(c[0])] + pts[size_t(c[1])] + pts[size_t(c[2])]) * (1.0 / 3));
        const int centre = int(pts.size()) - 1;
        for (size_t i = 0; i < ring.size(); ++i)
            faces.push_back({ring[i], ring[(i + 1) % ring.size()], centre});
    }
    return trimfix::Ready(meshfix::Make(pts, faces));
}

} // namespace sliverparts
