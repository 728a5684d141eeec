/*
 * Gives entities a name, a type and one saved state, and gives the owning array deep copies.
 * Backup and Restore go through the virtual CreateMe and operator=, so the overrides of a derived
 * class decide which state travels. The array copies with the same two calls and deletes each
 * entity it replaces.
 */
#include "foundation/ctrl_entity.h"

namespace gomb {

CtrlEntity::CtrlEntity() : name("None"), type(-1), backup(nullptr) {}

CtrlEntity::CtrlEntity(const CtrlEntity& o) : name(o.name), type(o.type), backup(nullptr) {}

uint32_t CtrlEntity::ClassID() const { return classid::CtrlEntity; }

CtrlEntity::~CtrlEntity() { delete backup; }

CtrlEntity& CtrlEntity::operator=(const CtrlEntity& o)
{
    if (&o != this) {
        name = o.name;
        type = o.type;
    }
    return *this;
}

std::string CtrlEntity::GetName() const { return name; }

bool CtrlEntity::SetName(const std::string& s)
{
    if (s.empty()) {
        name = "None";
        return false;
    }
    name = s;
    return true;
}

void CtrlEntity::SetType(int t) { type = t; }

void CtrlEntity::Backup()
{
    if (backup)
        *backup = *this; // through the virtual assignment: the derived state too
    else
        backup = CreateMe();
}

void CtrlEntity::Restore()
{
    // The backup is kept, so the same state can be brought back repeatedly until the next
    // Backup().
    if (backup)
        *this = *backup;
}

CtrlEntPtrArray::CtrlEntPtrArray(const CtrlEntPtrArray& o) : cvector<CtrlEntity*>() { *this = o; }

CtrlEntPtrArray::~CtrlEntPtrArray() { clear(); }

CtrlEntPtrArray& CtrlEntPtrArray::operator=(const CtrlEntPtrArray& o)
{
    if (&o == this)
        return *this;
    // With unequal counts no entity is reused: 3 entries assigned from 2 are all deleted, then 2
    // clones are appended.
    if (count != o.count) {
        clear();
        for (uint32_t i = 0; i < o.count; ++i)
            push_back(o.items[i] ? o.items[i]->CreateMe() : nullptr);
        return *this;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CtrlEntity*& mine = items[i];
        const CtrlEntity* theirs = o.items[i];
        if (mine && theirs && mine->ClassID() == theirs->ClassID()) {
            *mine = *theirs;
        } else if (mine != theirs) {
            // Another kind (or a null entry): an assignment would be ignored and
            // leave a stale entity, so the entry becomes a clone of the source.
            CtrlEntity* fresh = theirs ? theirs->CreateMe() : nullptr;
            // Deleted only once the clone exists, so a CreateMe that throws leaves the old entry
            // in place.
            delete mine;
            mine = fresh;
        }
    }
    return *this;
}

void CtrlEntPtrArray::Release()
{
    for (uint32_t i = 0; i < count; ++i) {
        delete items[i];
        // The null lets clear() or the destructor run after Release() without deleting twice.
        items[i] = nullptr;
    }
}

void CtrlEntPtrArray::clear()
{
    Release();
    cvector<CtrlEntity*>::clear();
}

} // namespace gomb
