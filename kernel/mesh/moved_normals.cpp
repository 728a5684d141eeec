/*
 * Updates face and vertex normals only around moved vertices. It gathers the faces with a flagged
 * corner, recomputes their unit normals and marks their corners, then zeroes the marked corners
 * and sums them afresh. That sum walks all faces, because a marked corner also borders faces that
 * were not recomputed and their stored normals still count.
 */
#include "kernel/mesh/moved_normals.h"

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/summed_normal.h"

namespace gomb {

void ComputeMovedNormals(TMeshBase& m, const std::vector<char>& moved, bool all, bool normalise)
{
    const TMeshBase& c = m; // reads that do not count as changes
    const int nv = c.GetVNum(), nf = c.GetFNum();
    // A vertex past the end of moved counts as unmoved.
    auto flagged = [&](int v) { return v < int(moved.size()) && moved[size_t(v)]; };
    std::vector<int> faces;
    for (int f = 0; f < nf; ++f) {
        const TFace& face = c.GetF(f);
        bool near = false;
        for (int i = 0; i < 3; ++i) {
            const int v = face.p(i);
            // This test runs before anything is written, so handing over to the full pass leaves
            // no half-updated normals.
            if (v < 0 || v >= nv) {
                m.ComputeNormals(all, normalise);
                return;
            }
            near = near || flagged(v);
        }
        if (near)
            faces.push_back(f);
    }
    // As ComputeNormals: the unit normal of each face, each corner's the sum of
    // its faces' in face order, then made unit.
    std::vector<char> corner(size_t(nv), 0);
    for (int f : faces) {
        TFace& face = m.GetF(f);
        const Pnt3& p0 = c.GetV(face.p(0)).Pos();
        const Pnt3 n = (c.GetV(face.p(1)).Pos() - p0).Cross(c.GetV(face.p(2)).Pos() - p0);
        const double len = n.Magnitude();
        // A face without area gets a zero normal, which adds nothing to its corners and avoids a
        // division by zero.
        face.Norm() = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
        for (int i = 0; i < 3; ++i)
            corner[size_t(face.p(i))] = 1;
    }
    for (int v = 0; v < nv; ++v)
        if (corner[size_t(v)])
            m.GetV(v).Norm() = Pnt3(0, 0, 0);
    for (int f = 0; f < nf; ++f) {
        const TFace& face = c.GetF(f);
        for (int i = 0; i < 3; ++i)
            if (corner[size_t(face.p(i))])
                m.GetV(face.p(i)).Norm() += face.Norm();
    }
    if (!normalise)
        return;
    for (int v = 0; v < nv; ++v) {
        if (!corner[size_t(v)])
            continue;
        TVert& vert = m.GetV(v);
        if (!all && vert.GetAdjFNum() == 0)
            continue;
        NormaliseSummedNormal(vert.Norm());
    }
}

} // namespace gomb
