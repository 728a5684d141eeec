/*
 * Two tests for a surface that runs through itself. The first intersects the mesh with itself
 * through box trees and looks for a contact between faces without a common vertex; the second
 * compares face normals with sums gathered at the vertices and needs no tree.
 */
#include "kernel/shape/self_crossing.h"

#include <vector>

#include "kernel/editing/face_intersect.h"
#include "kernel/mesh/mesh_base.h"

namespace shape {

bool CrossesItself(const gomb::TMeshBase& mesh)
{
    TBBoxTree first, second;
    BuildTree(mesh, first);
    BuildTree(mesh, second);
    InterLineSegLists segsFirst, segsSecond;
    BuildSplitGroup(mesh, mesh, first, second, segsSecond, segsFirst);
    for (int f = 0; f < mesh.GetFNum() && f < int(segsFirst.size()); ++f) {
        const gomb::TFace& a = mesh.GetF(f);
        for (unsigned k = 0; k < segsFirst[f].size(); ++k) {
            const int g = segsFirst[f][k].OtherFace;
            // Both operands are the same mesh, so a face paired with itself must not count.
            if (g == f || g < 0 || g >= mesh.GetFNum())
                continue;
            const gomb::TFace& b = mesh.GetF(g);
            // Corners match by vertex index, not position: faces touching at two separate vertices
            // on one spot count as unshared.
            bool shared = false;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    shared = shared || a.GetIndex(i) == b.GetIndex(j);
            if (!shared)
                return true;
        }
    }
    return false;
}

namespace {

// The length is twice the face's area, so large faces weigh more and a face without area adds
// nothing.
gomb::Pnt3 AreaNormal(const gomb::TMeshBase& mesh, int f)
{
    const gomb::TFace& face = mesh.GetF(f);
    const gomb::Pnt3 a = mesh.GetV(face.GetIndex(0)).Pos();
    return (mesh.GetV(face.GetIndex(1)).Pos() - a).Cross(mesh.GetV(face.GetIndex(2)).Pos() - a);
}

} // namespace

bool FoldsAtACorner(const gomb::TMeshBase& mesh)
{
    const int nv = mesh.GetVNum();
    std::vector<gomb::Pnt3> around(static_cast<size_t>(nv));
    const auto usable = [&](int f) {
        const gomb::TFace& face = mesh.GetF(f);
        for (int i = 0; i < 3; ++i)
            if (face.GetIndex(i) < 0 || face.GetIndex(i) >= nv)
                return false;
        return true;
    };
    // The sums must be complete before any face is compared with them, hence two loops.
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (!usable(f))
            continue;
        const gomb::Pnt3 n = AreaNormal(mesh, f);
        for (int i = 0; i < 3; ++i)
            around[static_cast<size_t>(mesh.GetF(f).GetIndex(i))] += n;
    }
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (!usable(f))
            continue;
        const gomb::Pnt3 n = AreaNormal(mesh, f);
        // Each sum includes the face's own normal: normals (0, 0, 1) and (0, 0, -3) at a corner
        // sum to (0, 0, -2), and the first face gives -2, a fold. A product of 0 is not one.
        for (int i = 0; i < 3; ++i)
            if (n.dotmultiple(around[static_cast<size_t>(mesh.GetF(f).GetIndex(i))]) < 0)
                return true;
    }
    return false;
}

} // namespace shape
