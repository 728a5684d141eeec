/*
 * Passes each whole-mesh operation straight to the kernel's TMeshBase and hands back its result,
 * while both availability checks answer true without conditions.
 */
#include "app/model/mesh_kernel_ops.h"

#include "kernel/mesh/mesh_base.h"

namespace meshops {

bool SymmetricAvailable()
{
    return true;
}

bool MakeSymmetric(gomb::TMeshBase& mesh, const gomb::Pnt3& centre, const gomb::Pnt3& normal)
{
    return mesh.CreateSymMesh(centre, normal);
}

bool SimplifyAvailable()
{
    return true;
}

bool Simplify(gomb::TMeshBase& mesh, int target, gomb::TMeshBase& out)
{
    return mesh.Simplification(out, target, true, nullptr);
}

} // namespace meshops
