// Crossings between a few faces of a mesh and the rest of it.
#include "kernel/editing/face_folds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/editing/face_box_grid.h"
#include "kernel/geometry/filtered_orientation.h"
#include "kernel/mesh/mesh_base.h"

namespace facefolds {

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// The segment p q passes through the inside of triangle a b c, every sign clear.
bool Pierces(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const int sp = gomb::FilteredOrient3d(a, b, c, p), sq = gomb::FilteredOrient3d(a, b, c, q);
    if (sp == 0 || sq == 0 || sp == sq)
        return false;
    const int s1 = gomb::FilteredOrient3d(p, q, a, b), s2 = gomb::FilteredOrient3d(p, q, b, c);
    const int s3 = gomb::FilteredOrient3d(p, q, c, a);
    return s1 != 0 && s1 == s2 && s2 == s3;
}

struct Box {
    double lo[3], hi[3];
};

Box FaceBox(const TMeshBase& m, int f)
{
    Box b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (int k = 0; k < 3; ++k) {
        const Pnt3& p = m.GetV(m.GetF(f).p(k)).Pos();
        const double c[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            b.lo[i] = std::min(b.lo[i], c[i]);
            b.hi[i] = std::max(b.hi[i], c[i]);
        }
    }
    return b;
}

bool Overlap(const Box& a, const Box& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.hi[i] < b.lo[i] || b.hi[i] < a.lo[i])
            return false;
    return true;
}

bool Cross(const TMeshBase& m, int f, int g)
{
    int fv[3], gv[3];
    Pnt3 fp[3], gp[3];
    for (int k = 0; k < 3; ++k) {
        fv[k] = m.GetF(f).p(k);
        gv[k] = m.GetF(g).p(k);
        fp[k] = m.GetV(fv[k]).Pos();
        gp[k] = m.GetV(gv[k]).Pos();
    }
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            shared += fv[i] == gv[j];
    if (shared >= 2)
        return false;
    // The sides of one face that do not touch the other, against the other.
    auto sidesThrough = [&](const int* v, const Pnt3* p, const int* ov, const Pnt3* op) {
        for (int k = 0; k < 3; ++k) {
            const int a = v[k], b = v[(k + 1) % 3];
            if (a == ov[0] || a == ov[1] || a == ov[2] || b == ov[0] || b == ov[1] || b == ov[2])
                continue;
            if (Pierces(p[k], p[(k + 1) % 3], op[0], op[1], op[2]))
                return true;
        }
        return false;
    };
    return sidesThrough(fv, fp, gv, gp) || sidesThrough(gv, gp, fv, fp);
}

} // namespace

namespace {

// Every face against every listed face whose box meets its own.
bool AnyCrossesTestingAll(const TMeshBase& mesh, const gomb::cvector<int>& faces)
{
    const int nf = mesh.GetFNum();
    std::vector<Box> boxes;
    boxes.reserve(static_cast<size_t>(nf));
    for (int f = 0; f < nf; ++f)
        boxes.push_back(FaceBox(mesh, f));
    for (unsigned i = 0; i < faces.size(); ++i) {
        const int f = faces[i];
        if (f < 0 || f >= nf)
            continue;
        for (int g = 0; g < nf; ++g)
            if (g != f && Overlap(boxes[f], boxes[g]) && Cross(mesh, f, g))
                return true;
    }
    return false;
}

} // namespace

double SharpestFold(const TMeshBase& mesh, const gomb::cvector<int>& faces)
{
    // The listed faces' sides by their corners, lower index first; then every
    // face of the mesh meets the listed faces across its own sides.
    const int nf = mesh.GetFNum();
    // One sorted list of (side, face) rather than a hashed list a side: a
    // whole mesh's judgement made a list of its own for every side.
    std::vector<std::pair<std::uint64_t, int>> sides;
    const auto key = [](int a, int b) {
        return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
    };
    sides.reserve(3 * size_t(faces.size()));
    for (unsigned i = 0; i < faces.size(); ++i)
        if (faces[i] >= 0 && faces[i] < nf)
            for (int k = 0; k < 3; ++k)
                sides.emplace_back(key(mesh.GetF(faces[i]).p(k), mesh.GetF(faces[i]).p((k + 1) % 3)), faces[i]);
    std::sort(sides.begin(), sides.end());
    double sharpest = M_PI;
    for (int g = 0; g < nf && !sides.empty(); ++g)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.GetF(g).p(k), b = mesh.GetF(g).p((k + 1) % 3), d = mesh.GetF(g).p((k + 2) % 3);
            const std::uint64_t side = key(a, b);
            auto at = std::lower_bound(sides.begin(), sides.end(), std::make_pair(side, INT_MIN));
            for (; at != sides.end() && at->first == side; ++at) {
                const int f = at->second;
                if (f == g)
                    continue;
                int c = -1;
                for (int j = 0; j < 3; ++j)
                    if (mesh.GetF(f).p(j) != a && mesh.GetF(f).p(j) != b)
                        c = mesh.GetF(f).p(j);
                if (c < 0)
                    continue;
                // The two far corners' offsets square to the side.
                const Pnt3 A = mesh.GetV(a).Pos(), along = mesh.GetV(b).Pos() - A;
                const double ll = along.SquareMagnitude();
                if (!(ll > 0))
                    continue;
                Pnt3 u = mesh.GetV(c).Pos() - A, w = mesh.GetV(d).Pos() - A;
                u = u - along * (u.dotmultiple(along) / ll);
                w = w - along * (w.dotmultiple(along) / ll);
                const double angle = std::atan2(u.Cross(w).Magnitude(), u.dotmultiple(w));
                sharpest = std::min(sharpest, angle);
            }
        }
    return sharpest;
}

bool AnyCrosses(const TMeshBase& mesh, const gomb::cvector<int>& faces)
{
    // The listed faces (a cut's rim and cap: thousands) binned by their boxes;
    // each face of the mesh (hundreds of thousands) then meets only the listed
    // faces near it, the same pairs the test of every pair would find.
    const int nf = mesh.GetFNum();
    std::vector<int> listed;
    double extent = 0;
    for (unsigned i = 0; i < faces.size(); ++i) {
        const int f = faces[i];
        if (f < 0 || f >= nf)
            continue;
        listed.push_back(f);
        Pnt3 lo, hi;
        gomb::editing::FaceBounds(mesh, f, lo, hi);
        extent += std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    }
    if (listed.empty())
        return false;
    const double cell = extent / double(listed.size());
    if (!(cell > 0) || !std::isfinite(cell))
        return AnyCrossesTestingAll(mesh, faces);
    const gomb::editing::FaceBoxGrid grid(mesh, listed, cell);
    if (!grid.usable)
        return AnyCrossesTestingAll(mesh, faces);
    std::vector<int> near;
    for (int g = 0; g < nf; ++g) {
        Pnt3 lo, hi;
        gomb::editing::FaceBounds(mesh, g, lo, hi);
        grid.Near(lo, hi, near);
        for (int f : near)
            if (f != g && Cross(mesh, f, g))
                return true;
    }
    return false;
}

} // namespace facefolds
