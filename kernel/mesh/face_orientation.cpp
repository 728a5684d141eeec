#include "kernel/mesh/face_orientation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

// One side of an edge: the face and whether it runs the edge from its smaller
// to its larger vertex.
struct Side {
    std::uint64_t key;
    int face;
    bool upward;
    bool operator<(const Side& o) const { return key != o.key ? key < o.key : face < o.face; }
};

std::uint64_t EdgeKey(int a, int b)
{
    const std::uint32_t lo = std::uint32_t(std::min(a, b)), hi = std::uint32_t(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}

// Six times the signed volume that the face encloses with the origin.
double VolumeTerm(const TMeshBase& mesh, int f, bool turned)
{
    const TFace& face = mesh.GetF(f);
    const Pnt3& a = mesh.GetV(face.p(0)).Pos();
    const Pnt3& b = mesh.GetV(face.p(turned ? 2 : 1)).Pos();
    const Pnt3& c = mesh.GetV(face.p(turned ? 1 : 2)).Pos();
    return a.dotmultiple(b.Cross(c));
}

} // namespace

int OrientFacesConsistently(TMeshBase& mesh)
{
    const int nf = mesh.GetFNum(), nv = mesh.GetVNum();
    std::vector<Side> sides;
    sides.reserve(std::size_t(3) * std::size_t(nf));
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.GetF(f).p(k), b = mesh.GetF(f).p((k + 1) % 3);
            if (a < 0 || b < 0 || a >= nv || b >= nv || a == b)
                continue;
            sides.push_back({EdgeKey(a, b), f, a < b});
        }
    std::sort(sides.begin(), sides.end());

    // Per face, the sides it has on edges shared with exactly one other face;
    // open and crowded edges are noted for the closed test.
    std::vector<std::vector<int>> partner(static_cast<std::size_t>(nf));
    std::vector<char> touchesOpen(static_cast<std::size_t>(nf), 0);
    struct Pair {
        int f, g;
        bool fUp, gUp;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i;
        while (j < sides.size() && sides[j].key == sides[i].key)
            ++j;
        if (j - i == 2 && sides[i].face != sides[i + 1].face) {
            const int id = int(pairs.size());
            pairs.push_back({sides[i].face, sides[i + 1].face, sides[i].upward, sides[i + 1].upward});
            partner[std::size_t(sides[i].face)].push_back(id);
            partner[std::size_t(sides[i + 1].face)].push_back(id);
        } else {
            for (std::size_t k = i; k < j; ++k)
                touchesOpen[std::size_t(sides[k].face)] = 1;
        }
        i = j;
    }

    std::vector<signed char> turned(static_cast<std::size_t>(nf), -1); // -1 not reached yet
    std::vector<int> piece, queue;
    int count = 0;
    for (int seed = 0; seed < nf; ++seed) {
        if (turned[std::size_t(seed)] >= 0)
            continue;
        piece.clear();
        queue.assign(1, seed);
        turned[std::size_t(seed)] = 0;
        bool closed = true;
        while (!queue.empty()) {
            const int f = queue.back();
            queue.pop_back();
            piece.push_back(f);
            closed = closed && !touchesOpen[std::size_t(f)];
            for (int id : partner[std::size_t(f)]) {
                const Pair& p = pairs[std::size_t(id)];
                const bool isF = p.f == f;
                const int g = isF ? p.g : p.f;
                if (turned[std::size_t(g)] >= 0)
                    continue;
                // The two faces must run the edge in opposite directions.
                const bool fRuns = (isF ? p.fUp : p.gUp) != (turned[std::size_t(f)] != 0);
                const bool gRaw = isF ? p.gUp : p.fUp;
                turned[std::size_t(g)] = gRaw == fRuns ? 1 : 0;
                queue.push_back(g);
            }
        }
        if (closed) {
            double volume = 0;
            for (int f : piece)
                volume += VolumeTerm(mesh, f, turned[std::size_t(f)] != 0);
            if (volume < 0)
                for (int f : piece)
                    turned[std::size_t(f)] = turned[std::size_t(f)] != 0 ? 0 : 1;
        }
        for (int f : piece)
            if (turned[std::size_t(f)] != 0) {
                TFace& face = mesh.GetF(f);
                face.SetIndex(face.p(0), face.p(2), face.p(1));
                ++count;
            }
    }
    return count;
}

} // namespace gomb
