/*
 * Both operations answer false and leave their meshes untouched, and the matching Available
 * queries answer false as well.
 */
#include "app/document/mesh_kernel_ops.h"

#include "kernel/mesh/mesh_base.h"

namespace meshops {

bool SymmetricAvailable()
{
    return false;
}

bool MakeSymmetric(gomb::TMeshBase&, const gomb::Pnt3&, const gomb::Pnt3&)
{
    return false;
}

bool SimplifyAvailable()
{
    return false;
}

bool Simplify(gomb::TMeshBase&, int, gomb::TMeshBase&)
{
    return false;
}

} // namespace meshops
