#pragma once
// gomb::TMesh: the triangle mesh of a part, a TMeshBase with its mesh id and its
// texture reference.
//
// This is the first step of the textured mesh: the pencil lines, the texture-paint
// atlas and the mesh records of the project file join it later. It already has the
// value semantics of the full class: copies are deep and carry every field.
#include <cstdint>

#include "foundation/ctrl_entity.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

class TMesh : public TMeshBase {
public:
    static constexpr uint32_t kClassID = classid::TMesh;

    TMesh() = default;
    // The base is a copy of the given mesh; the fields of this class take their
    // defaults.
    explicit TMesh(const TMeshBase& base) : TMeshBase(base) {}
    TMesh(const TMesh&) = default;
    TMesh& operator=(const TMesh&) = default;
    ~TMesh() = default;

    uint32_t ClassID() const { return kClassID; }
    void CopyTMesh(TMesh& target) const { target = *this; }

    int GetMeshID() const { return meshId; }
    void SetMeshID(int id) { meshId = id; }
    int GetTexIdx() const { return texIdx; }
    void SetTexIdx(int i) { texIdx = i; }

private:
    int32_t meshId = -1; // -1 for none
    int32_t texIdx = -1; // index of the mesh's texture in the scene, -1 for none
};

} // namespace gomb
