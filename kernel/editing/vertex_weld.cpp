#include "kernel/editing/vertex_weld.h"

#include <cmath>
#include <cstdint>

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
        // The table takes the low bits, which the products above leave poorly
        // mixed for neighbouring cells: without this, linear probing formed
        // long runs on regular grids of some sizes (a weld of 361 000 vertices
        // four times slower than one of 501 000).
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return static_cast<size_t>(h);
    }
};

bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool Within(const Pnt3& a, const Pnt3& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// The free absorbers by cell: an open-addressed table of the cells in use,
// each with the first and last of its vertices, chained in the order they
// came (ascending). Two arrays for the whole weld instead of a node and a list
// for every cell; held in our own arrays, whose large mappings are reused: a
// weld of a million vertices would otherwise fault in a fresh table of tens of
// megabytes a page at a time.
class CellGrid {
public:
    CellGrid(unsigned vertices, unsigned absorbers)
    {
        size_t size = 16;
        while (size < 2 * size_t(absorbers))
            size *= 2;
        m_slots.resize(static_cast<unsigned>(size), Slot{{0, 0, 0}, -1, -1});
        m_next.resize(vertices, -1);
        m_mask = size - 1;
    }

    bool Empty() const { return m_count == 0; }

    // The first vertex in cell c, -1 for none; Next gives the one after it.
    int First(const CellKey& c) const
    {
        const Slot& s = m_slots[Find(c)];
        return s.first;
    }
    int Next(int v) const { return m_next[size_t(v)]; }

    void Add(const CellKey& c, int v)
    {
        Slot& s = m_slots[Find(c)];
        if (s.first == -1) {
            s.key = c;
            s.first = v;
        } else {
            m_next[size_t(s.last)] = v;
        }
        s.last = v;
        ++m_count;
    }

private:
    struct Slot {
        CellKey key;
        int first; // -1: the slot is free
        int last;
    };

    // The slot of cell c, or the empty slot where it would go. The table is
    // never more than half full, so the probe ends.
    size_t Find(const CellKey& c) const
    {
        size_t at = CellHash()(c) & m_mask;
        while (m_slots[at].first != -1 && !(m_slots[at].key == c))
            at = (at + 1) & m_mask;
        return at;
    }

    cvector<Slot> m_slots;
    cvector<int> m_next;
    size_t m_mask = 0;
    unsigned m_count = 0;
};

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
    unsigned absorbers = 0;
    for (unsigned i = 0; i < n && i < mayAbsorb.size(); ++i)
        absorbers += mayAbsorb[i] ? 1u : 0u;
    CellGrid grid(n, absorbers);

    for (unsigned i = 0; i < n; ++i) {
        const Pnt3& p = pos[i];
        if (!Finite(p))
            continue;
        const bool absorber = i < mayAbsorb.size() && mayAbsorb[i];
        const bool absorbable = i < mayBeAbsorbed.size() && mayBeAbsorbed[i];
        const CellKey c{CellOf(p.x, cell), CellOf(p.y, cell), CellOf(p.z, cell)};
        if (absorbable && !grid.Empty()) {
            // Only the cells that meet the cube of reach around p, mostly two a
            // side instead of three. Its corners lie a little beyond the reach:
            // a point the exact test takes differs from p by at most the reach
            // and a rounding, and the cells of values in order are in order.
            const double r = 1.01 * tolerance;
            const CellKey lo{CellOf(p.x - r, cell), CellOf(p.y - r, cell), CellOf(p.z - r, cell)};
            const CellKey hi{CellOf(p.x + r, cell), CellOf(p.y + r, cell), CellOf(p.z + r, cell)};
            int best = -1;
            for (int64_t x = lo.x; x <= hi.x; ++x)
                for (int64_t y = lo.y; y <= hi.y; ++y)
                    for (int64_t z = lo.z; z <= hi.z; ++z) {
                        // Each cell's chain is in ascending order: its first match is its lowest.
                        for (int k = grid.First(CellKey{x, y, z}); k != -1; k = grid.Next(k)) {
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
            grid.Add(c, static_cast<int>(i));
    }
}

} // namespace gomb
