// Wavefront OBJ meshes as an import reads them: grouped, checked and prepared for
// the model. Whatever the bytes, a mesh that is handed on names only its own
// vertices, lies within the 3D view's room with finite normals, and every face
// keeps its three edges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/exchange/data_io.h"
#include "app/exchange/obj_import.h"
#include "fuzz/fuzz_support.h"
#include "kernel/mesh/mesh_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzsupport::Prepare();
    gomb::cvector<gomb::TMeshBase> meshes;
    if (CDataIO::ReadObjGroupsFromText(reinterpret_cast<const char*>(data), size, meshes) == ObjRead::Ok) {
        for (unsigned m = 0; m < meshes.size(); ++m) {
            const gomb::TMeshBase& mesh = meshes[int(m)];
            for (int f = 0; f < mesh.GetFNum(); ++f)
                for (int k = 0; k < 3; ++k)
                    if (mesh.GetF(f).p(k) < 0 || mesh.GetF(f).p(k) >= mesh.GetVNum())
                        std::abort();
        }
        objimport::FitIntoView(meshes);
        if (objimport::PrepareMeshes(meshes) != true)
            std::abort();
        for (unsigned m = 0; m < meshes.size(); ++m) {
            const gomb::TMeshBase& mesh = meshes[int(m)];
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                const gomb::Pnt3& p = mesh.GetV(v).Pos();
                const gomb::Pnt3& n = mesh.GetV(v).Norm();
                for (double c : {p.x, p.y, p.z})
                    if (!(std::abs(c) <= objimport::kImportReach * (1 + 1e-12)))
                        std::abort();
                for (double c : {n.x, n.y, n.z})
                    if (!std::isfinite(c))
                        std::abort();
            }
        }
    } else if (meshes.size() != 0) {
        std::abort(); // a refused file hands nothing on
    }

    // The whole-file reader takes a path.
    const std::string path = fuzzsupport::ScratchFile("fuzz.obj", data, size);
    gomb::TMeshBase one;
    if (CDataIO::GetInstance()->LoadObj(path, &one))
        for (int f = 0; f < one.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                if (one.GetF(f).p(k) < 0 || one.GetF(f).p(k) >= one.GetVNum())
                    std::abort();
    return 0;
}
