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

    // A face with two corners joined has no area (they lie in one place): it is
    // dropped, as a sphere's pole written as a ring of repeated points needs.
    // Joins that would give an edge a third face are undone for all the points
    // joined at either end, and the faces are looked at again; whatever is
    // left unsettled after a few rounds keeps the mesh as it was.
    std::vector<char> drop(static_cast<std::size_t>(nf), 0);
    const auto corner = [&](int f, int k) { return to[std::size_t(mesh.GetF(f).p(k))]; };
    for (int round = 0;; ++round) {
        for (int f = 0; f < nf; ++f) {
            const int a = corner(f, 0), b = corner(f, 1), c = corner(f, 2);
            drop[std::size_t(f)] = a == b || b == c || a == c;
        }
        std::vector<std::uint64_t> uses;
        uses.reserve(std::size_t(3) * std::size_t(nf));
        for (int f = 0; f < nf; ++f)
            if (!drop[std::size_t(f)])
                for (int k = 0; k < 3; ++k)
                    uses.push_back(EdgeKey(corner(f, k), corner(f, (k + 1) % 3)));
        std::sort(uses.begin(), uses.end());
        std::vector<char> undo(static_cast<std::size_t>(nv), 0);
        for (std::size_t i = 2; i < uses.size(); ++i)
            if (uses[i] == uses[i - 2]) {
                undo[std::size_t(uses[i] >> 32)] = 1;
                undo[std::size_t(uses[i] & 0xFFFFFFFFu)] = 1;
            }
        // An edge the file itself gives three faces has no join to undo.
        bool undone = false;
        for (int v = 0; v < nv; ++v)
            if (undo[std::size_t(to[std::size_t(v)])] && to[std::size_t(v)] != v) {
                to[std::size_t(v)] = v;
                undone = true;
            }
        if (!undone)
            break;
        if (round == 4)
            return 0;
    }
    joined = 0;
    for (int v = 0; v < nv; ++v)
        joined += to[std::size_t(v)] != v ? 1 : 0;
    if (joined == 0)
        return 0;
    int kept = 0;
    for (int f = 0; f < nf; ++f)
        if (!drop[std::size_t(f)])
            mesh.GetF(kept++) = mesh.GetF(f);
    mesh.SetFNum(kept);

    // The vertices still used, renumbered in their order.
    std::vector<int> number(static_cast<std::size_t>(nv), -1);
    for (int f = 0; f < kept; ++f)
        for (int k = 0; k < 3; ++k)
            number[std::size_t(to[std::size_t(mesh.GetF(f).p(k))])] = 0;
    std::vector<TVert> used;
    for (int v = 0; v < nv; ++v)
        if (number[std::size_t(v)] == 0) {
            number[std::size_t(v)] = int(used.size());
            used.push_back(mesh.GetV(v));
        }
    for (int f = 0; f < kept; ++f) {
        TFace& face = mesh.GetF(f);
        face.SetIndex(number[std::size_t(to[std::size_t(face.p(0))])], number[std::size_t(to[std::size_t(face.p(1))])],
                      number[std::size_t(to[std::size_t(face.p(2))])]);
    }
    mesh.SetVNum(int(used.size()));
    for (std::size_t v = 0; v < used.size(); ++v)
        mesh.GetV(int(v)) = used[v];
    return nv - int(used.size());
}

} // namespace gomb
