#include "kernel/editing/vertex_weld.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gomb {

namespace {

// Cell coordinates stay far inside the range where doubles hold integers exactly,
// so that floor() and the neighbour offsets below are exact. Positions beyond it
// share the border cells, which only costs extra exact comparisons.
const double kCellLimit = 1e15;

int64_t CellOf(double v, double cell)
{
    double c = std::floor(v / cell);
    if (c > kCellLimit)
        c = kCellLimit;
    if (c < -kCellLimit)
        c = -kCellLimit;
    return static_cast<int64_t>(c);
}

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellHash {
    size_t operator()(const CellKey& k) const
    {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool Within(const Pnt3& a, const Pnt3& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

} // namespace

void WeldVertices(const cvector<Pnt3>& pos, const cvector<char>& mayAbsorb, const cvector<char>& mayBeAbsorbed,
                  double tolerance, cvector<int>& target)
{
    const unsigned n = pos.size();
    target.resize(n);
    for (unsigned i = 0; i < n; ++i)
        target[i] = -1;
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance))
        return;

    // Vertex i is absorbed by the lowest absorber k < i that is still free and lies
    // within reach: whether k is free depends only on vertices below k, so one pass
    // in index order settles every vertex, and the free absorbers seen so far are
    // exactly the ones in the grid. Free absorbers are pairwise out of reach, so a
    // cell holds only a handful of them.
    const double cell = tolerance > 0.0 ? 2.0 * tolerance : 1.0;
    std::unordered_map<CellKey, std::vector<int>, CellHash> grid;
    grid.reserve(n / 2 + 1);

    for (unsigned i = 0; i < n; ++i) {
        const Pnt3& p = pos[i];
        if (!Finite(p))
            continue;
        const bool absorber = i < mayAbsorb.size() && mayAbsorb[i];
        const bool absorbable = i < mayBeAbsorbed.size() && mayBeAbsorbed[i];
        const CellKey c{CellOf(p.x, cell), CellOf(p.y, cell), CellOf(p.z, cell)};
        if (absorbable && !grid.empty()) {
            int best = -1;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        auto it = grid.find(CellKey{c.x + dx, c.y + dy, c.z + dz});
                        if (it == grid.end())
                            continue;
                        // Each cell list is in ascending order: its first match is its lowest.
                        for (int k : it->second) {
                            if (best != -1 && k >= best)
                                break;
                            if (Within(pos[k], p, tolerance)) {
                                best = k;
                                break;
                            }
                        }
                    }
            if (best != -1) {
                target[i] = best;
                continue;
            }
        }
        if (absorber)
            grid[c].push_back(static_cast<int>(i));
    }
}

} // namespace gomb
