#pragma once
// Controllable entities: objects that can be cloned, assigned through their base
// and backed up for undo, and the owning array the undo steps keep them in.
//
// Kinds are told apart by a constant class id from the virtual ClassID(), not by
// run-time type information. A derived class overrides ClassID, CreateMe and the
// base's operator=; its operator= acts only when the source's ClassID() equals its
// own id and otherwise leaves the target unchanged:
//
//     CtrlEntity& operator=(const CtrlEntity& o) override {
//         if (&o != this && o.ClassID() == ClassID()) {
//             CtrlEntity::operator=(o);
//             ... copy the state of static_cast<const Derived&>(o) ...
//         }
//         return *this;
//     }
//
// (and its own copy assignment forwarding to it).
#include <cstdint>
#include <string>

#include "foundation/cvector.h"

namespace gomb {

// The class ids of every entity kind of the system, so that all libraries agree.
namespace classid {
constexpr uint32_t CtrlEntity = 0xC2405FBC;
constexpr uint32_t CSpline = 0xD4FE5009;
constexpr uint32_t C3DSpline = 0xB4FF5697;
constexpr uint32_t XSubToyUndoRedoData = 0x09D3FC31;
constexpr uint32_t XToyModelUndoRedoData = 0x05F3C031;
constexpr uint32_t XSketchUndoRedoData = 0x06F7C031;
constexpr uint32_t XViewDirUndoRedoData = 0x07F3C031;
// Mesh and model classes carry ids of the same form without being entities.
constexpr uint32_t TMeshBase = 0x2BE712E8;
constexpr uint32_t TMesh = 0x5CE536B6;
constexpr uint32_t XSubToy = 0x10000001;
constexpr uint32_t XToyModel = 0x10000002;
} // namespace classid

class CtrlEntity {
public:
    CtrlEntity();
    // Copies name and type; the copy has no backup.
    CtrlEntity(const CtrlEntity& o);

    virtual uint32_t ClassID() const;
    // A new heap clone of the entity's own class; the caller owns it.
    virtual CtrlEntity* CreateMe() const = 0;
    // Deletes the backup, if any.
    virtual ~CtrlEntity();
    // Copies name and type, never the backup.
    virtual CtrlEntity& operator=(const CtrlEntity& o);

    std::string GetName() const;
    // An empty name sets "None" and returns false.
    bool SetName(const std::string& s);
    void SetType(int t);

    // Saves the state into the owned backup clone (made on the first call).
    void Backup();
    // Brings back the state saved by Backup(); nothing without a backup.
    void Restore();

protected:
    std::string name;
    int type;
    CtrlEntity* backup;
};

// An array of entities that owns what its pointers refer to and copies deeply.
// Null entries are allowed: they are skipped when deleting and copied as null.
class CtrlEntPtrArray : public cvector<CtrlEntity*> {
public:
    CtrlEntPtrArray() = default;
    // A deep copy: a clone of every entity of o.
    CtrlEntPtrArray(const CtrlEntPtrArray& o);
    ~CtrlEntPtrArray();

    // With another count: the entities are replaced by clones of o's. With the same
    // count: each entity is assigned from o's entity at its index when the kinds
    // match, and replaced by a clone of it when they differ.
    CtrlEntPtrArray& operator=(const CtrlEntPtrArray& o);

    CtrlEntity*& operator[](int i) { return items[i]; }
    CtrlEntity* operator[](int i) const { return items[i]; }

    // Deletes every entity in index order. The count stays and the entries become
    // null, so the array must be cleared or refilled before it is used again.
    void Release();
    // Release(), then frees the pointer array.
    void clear();
};

} // namespace gomb
