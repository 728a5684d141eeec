#include "kernel/editing/rim_weld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

std::uint64_t EdgeKey(int a, int b)
{
    const std::uint32_t lo = std::uint32_t(std::min(a, b)), hi = std::uint32_t(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}

// The undirected edges of the faces, each once per face that has it, sorted.
std::vector<std::uint64_t> EdgeUses(const TMeshBase& mesh, const std::vector<int>& to)
{
    std::vector<std::uint64_t> uses;
    uses.reserve(std::size_t(3) * std::size_t(mesh.GetFNum()));
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            uses.push_back(EdgeKey(to[std::size_t(mesh.GetF(f).p(k))], to[std::size_t(mesh.GetF(f).p((k + 1) % 3))]));
    std::sort(uses.begin(), uses.end());
    return uses;
}

} // namespace

int WeldCoincidentRims(TMeshBase& mesh)
{
    const int nv = mesh.GetVNum(), nf = mesh.GetFNum();
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k)
            if (mesh.GetF(f).p(k) < 0 || mesh.GetF(f).p(k) >= nv)
                return 0;
    std::vector<int> to(static_cast<std::size_t>(nv));
    for (int v = 0; v < nv; ++v)
        to[std::size_t(v)] = v;

    // Vertices on rims: ends of an edge that only one face has.
    std::vector<char> onRim(static_cast<std::size_t>(nv), 0);
    {
        const std::vector<std::uint64_t> uses = EdgeUses(mesh, to);
        for (std::size_t i = 0; i < uses.size();) {
            std::size_t j = i;
            while (j < uses.size() && uses[j] == uses[i])
                ++j;
            if (j - i == 1) {
                onRim[std::size_t(uses[i] >> 32)] = 1;
                onRim[std::size_t(uses[i] & 0xFFFFFFFFu)] = 1;
            }
            i = j;
        }
    }
    // Rim vertices in the order of their positions: equal ones lie side by side
    // and go to the first of them.
    std::vector<int> rim;
    for (int v = 0; v < nv; ++v) {
        const Pnt3& p = mesh.GetV(v).Pos();
        if (onRim[std::size_t(v)] && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            rim.push_back(v);
    }
    const auto before = [&](int a, int b) {
        const Pnt3 &p = mesh.GetV(a).Pos(), &q = mesh.GetV(b).Pos();
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        if (p.z != q.z)
            return p.z < q.z;
        return a < b;
    };
    std::sort(rim.begin(), rim.end(), before);
    int joined = 0;
    for (std::size_t i = 1; i < rim.size(); ++i) {
        const Pnt3 &p = mesh.GetV(rim[i]).Pos(), &q = mesh.GetV(rim[i - 1]).Pos();
        if (p.x == q.x && p.y == q.y && p.z == q.z) {
            to[std::size_t(rim[i])] = to[std::size_t(rim[i - 1])];
            ++joined;
        }
    }
    if (joined == 0)
        return 0;

    // Refused when a face would lose a corner or an edge would gather a third face.
    for (int f = 0; f < nf; ++f) {
        const int a = to[std::size_t(mesh.GetF(f).p(0))], b = to[std::size_t(mesh.GetF(f).p(1))],
                  c = to[std::size_t(mesh.GetF(f).p(2))];
        if (a == b || b == c || a == c)
            return 0;
    }
    const std::vector<std::uint64_t> uses = EdgeUses(mesh, to);
    for (std::size_t i = 2; i < uses.size(); ++i)
        if (uses[i] == uses[i - 2])
            return 0;

    // The vertices still used, renumbered in their order.
    std::vector<int> number(static_cast<std::size_t>(nv), -1);
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k)
            number[std::size_t(to[std::size_t(mesh.GetF(f).p(k))])] = 0;
    std::vector<TVert> kept;
    for (int v = 0; v < nv; ++v)
        if (number[std::size_t(v)] == 0) {
            number[std::size_t(v)] = int(kept.size());
            kept.push_back(mesh.GetV(v));
        }
    for (int f = 0; f < nf; ++f) {
        TFace& face = mesh.GetF(f);
        face.SetIndex(number[std::size_t(to[std::size_t(face.p(0))])], number[std::size_t(to[std::size_t(face.p(1))])],
                      number[std::size_t(to[std::size_t(face.p(2))])]);
    }
    mesh.SetVNum(int(kept.size()));
    for (std::size_t v = 0; v < kept.size(); ++v)
        mesh.GetV(int(v)) = kept[v];
    return nv - int(kept.size());
}

} // namespace gomb
