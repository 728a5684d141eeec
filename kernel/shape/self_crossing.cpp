#include "kernel/shape/self_crossing.h"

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
            if (g == f || g < 0 || g >= mesh.GetFNum())
                continue;
            const gomb::TFace& b = mesh.GetF(g);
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

} // namespace shape
