// Crossings between a few faces of a mesh and the rest of it.
#include "kernel/editing/face_folds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/mesh/mesh_base.h"

namespace facefolds {

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// The sign of the volume of a b c d, 0 when rounding could change it (the
// static error bound of the determinant in double precision).
int Orient(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d)
{
    const double ax = a.x - d.x, ay = a.y - d.y, az = a.z - d.z;
    const double bx = b.x - d.x, by = b.y - d.y, bz = b.z - d.z;
    const double cx = c.x - d.x, cy = c.y - d.y, cz = c.z - d.z;
    const double m1 = bx * cy - by * cx, m2 = cx * ay - cy * ax, m3 = ax * by - ay * bx;
    const double det = az * m1 + bz * m2 + cz * m3;
    const double permanent = (std::fabs(bx * cy) + std::fabs(by * cx)) * std::fabs(az)
                             + (std::fabs(cx * ay) + std::fabs(cy * ax)) * std::fabs(bz)
                             + (std::fabs(ax * by) + std::fabs(ay * bx)) * std::fabs(cz);
    const double bound = 1e-14 * permanent;
    return det > bound ? 1 : (det < -bound ? -1 : 0);
}

// The segment p q passes through the inside of triangle a b c, every sign clear.
bool Pierces(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const int sp = Orient(a, b, c, p), sq = Orient(a, b, c, q);
    if (sp == 0 || sq == 0 || sp == sq)
        return false;
    const int s1 = Orient(p, q, a, b), s2 = Orient(p, q, b, c), s3 = Orient(p, q, c, a);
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

bool AnyCrosses(const TMeshBase& mesh, const gomb::cvector<int>& faces)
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

} // namespace facefolds
