/*
 * Keeps the lists behind a scene and turns them, with the node tree, into a tagged binary record
 * and back. Save writes objects, properties and textures, then the nodes in the order of Nodes(),
 * which is also the numbering PointerToIndex gives. Load makes objects from the prototypes by
 * class id, so these must be registered first; it fills the loaded tables in record order and
 * calls OnLoadDone only after reading, when references in either direction can be resolved.
 * Whatever frees an object or property first clears it from the nodes through ForgetObject.
 */
#include "foundation/scene.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/stream_bytes.h"
#include "foundation/stream_debug.h"
#include "foundation/stream_mem.h"

namespace gomb {

namespace {

constexpr unsigned kRecordReserve = 4096;

bool TagIs(const char* tag, const char* name) { return std::memcmp(tag, name, 4) == 0; }
void PutTag(CStreamO& out, const char* tag) { out.write(tag, 4); }
void PutU32(CStreamO& out, uint32_t v) { out << (unsigned long)v; }

// Class id, size and payload of one object or property.
void WriteEntry(CStreamO& out, BaseObject& o, TScene& scene)
{
    // The payload goes to memory first because its size is written ahead of it; that size lets
    // Load step over an entry whose class it cannot create.
    CStreamMem mem(kRecordReserve);
    o.Save(mem, scene);
    mem.flush();
    PutU32(out, uint32_t(o.ClassID()));
    PutU32(out, mem.get_buffer().size());
    mem.copy_all(out);
}

// Reads one class id, size and payload; the payload lands in mem.
bool ReadEntry(CStreamI& in, uint32_t& classId, CStreamMem& mem)
{
    uint32_t size = 0;
    if (!ReadU32(in, classId) || !ReadU32(in, size))
        return false;
    // Exactly size bytes leave the input, so the next entry starts in the right place however much
    // of mem the object's own Load reads.
    return CopyBytes(in, mem, size);
}

} // namespace

Box CGeomEntity::CalcBox() const
{
    // With no vertices the result is the box as its default constructor made it.
    Box b;
    for (const Pnt3& v : vertices) {
        for (int k = 0; k < 3; ++k) {
            b.pmax[k] = std::max(b.pmax[k], v[k]);
            b.pmin[k] = std::min(b.pmin[k], v[k]);
        }
    }
    return b;
}

// The middle of the bounding box, not the mean of the vertices: a box from 0 to 10 in x gives 5
// wherever the vertices crowd.
Pnt3 CGeomEntity::CalcCenter() const
{
    const Box b = CalcBox();
    return 0.5 * (b.pmax + b.pmin);
}

void CGeomEntity::MultMatrix(const MatX4& m)
{
    for (Pnt3& v : vertices)
        v = v * m;
}

TScene::TScene() = default;

TScene::~TScene()
{
    root.Clear();
    ClearTexture();
    ClearObject();
    ClearProperty();
    ClearInfo();
}

// The scene takes ownership and deletes every entry of the list, so one pointer must not be added
// twice. The index returned drops by one whenever an earlier object is deleted.
int TScene::AddObject(CGeomEntity* o)
{
    objects.push_back(o);
    return int(objects.size()) - 1;
}

int TScene::AddProperty(NodeProperty* p)
{
    properties.push_back(p);
    return int(properties.size()) - 1;
}

unsigned TScene::CreateTexture()
{
    textures.push_back(new Texture());
    return textures.size() - 1;
}

void TScene::ForgetObject(const void* o)
{
    for (TNode* n : Nodes()) {
        if (static_cast<const void*>(n->GetObjectA()) == o)
            n->SetObject(nullptr);
        if (static_cast<const void*>(n->GetProperty()) == o)
            n->SetProperty(nullptr);
    }
}

// The nodes are cleared before the delete, so that none keeps a pointer to freed memory. i must be
// below the count, and later objects move down one place.
void TScene::DeleteObject(unsigned i)
{
    CGeomEntity* o = objects[int(i)];
    objects.erase(objects.begin() + i);
    ForgetObject(o);
    delete o;
}

void TScene::DeleteProperty(unsigned i)
{
    NodeProperty* p = properties[int(i)];
    properties.erase(properties.begin() + i);
    ForgetObject(p);
    delete p;
}

void TScene::DeleteTexture(unsigned i)
{
    delete textures[int(i)];
    textures.erase(textures.begin() + i);
}

void TScene::ClearObject()
{
    // ForgetObject looks only at nodes, so the freed pointers still in the list do no harm until
    // the clear. It walks the whole tree for each object.
    for (CGeomEntity* o : objects) {
        ForgetObject(o);
        delete o;
    }
    objects.clear();
}

void TScene::ClearProperty()
{
    for (NodeProperty* p : properties) {
        ForgetObject(p);
        delete p;
    }
    properties.clear();
}

void TScene::ClearTexture()
{
    for (Texture* t : textures)
        delete t;
    textures.clear();
}

// Only pointers move, so ownership passes over without a texture being copied or freed. With 3
// textures here, 5 in from and first 2, three are appended, from keeps 2 and the result is 3. When
// first is past the end nothing moves and the result is the current count. from must be another
// scene, since its size bounds the loop.
unsigned TScene::TakeTextures(TScene& from, unsigned first)
{
    const unsigned at = textures.size();
    for (unsigned i = first; i < from.textures.size(); ++i)
        textures.push_back(from.textures[int(i)]);
    if (first < from.textures.size())
        from.textures.resize(first);
    return at;
}

void TScene::Clear()
{
    root.Clear();
    ClearTexture();
    ClearObject();
    ClearProperty();
}

void TScene::AddObjectInfo(BaseObject* prototype) { prototypes.push_back(prototype); }

void TScene::ClearInfo()
{
    for (BaseObject* p : prototypes)
        delete p;
    prototypes.clear();
}

// The first prototype with the class id wins; the new object belongs to the caller. Null when no
// prototype matches.
BaseObject* TScene::CreateObject(unsigned long classId)
{
    for (BaseObject* p : prototypes)
        if (p->ClassID() == classId)
            return p->CreateMe();
    return nullptr;
}

// Children are pushed last to first so that the first is popped next: a root with children A and
// B, where A has a child C, gives root, A, C, B. Saved node indices are positions in this list, so
// a change of order must also be made in PointerToIndex.
cvector<TNode*> TScene::Nodes()
{
    cvector<TNode*> out;
    std::vector<TNode*> stack{ &root };
    while (!stack.empty()) {
        TNode* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (unsigned i = n->GetChildCount(); i-- > 0;)
            stack.push_back(static_cast<TNode*>(n->GetChild(int(i))));
    }
    return out;
}

unsigned long TScene::PointerToIndex(const TNode* n) const
{
    if (!n)
        return kNone;
    // While Save writes the nodes, the map answers at once; otherwise the walk below counts up to
    // n in the same order. Either way the third node gives 0x10000002, and a node outside the tree
    // gives kNone.
    if (saveIndex) {
        const auto it = saveIndex->find(n);
        return it == saveIndex->end() ? kNone : (it->second | kNodeFlag);
    }
    uint32_t k = 0;
    std::vector<const TNode*> stack{ &root };
    while (!stack.empty()) {
        const TNode* t = stack.back();
        stack.pop_back();
        if (t == n)
            return k | kNodeFlag;
        ++k;
        for (unsigned i = t->GetChildCount(); i-- > 0;)
            stack.push_back(static_cast<const TNode*>(t->GetChild(int(i))));
    }
    return kNone;
}

unsigned long TScene::PointerToIndex(const CGeomEntity* o) const
{
    for (unsigned i = 0; o && i < objects.size(); ++i)
        if (objects[int(i)] == o)
            return i | kObjectFlag;
    return kNone;
}

unsigned long TScene::PointerToIndex(const NodeProperty* p) const
{
    for (unsigned i = 0; p && i < properties.size(); ++i)
        if (properties[int(i)] == p)
            return i | kPropertyFlag;
    return kNone;
}

// kNone has every flag bit set, so it must be tested before the flags. The result points to a
// TNode, CGeomEntity or NodeProperty according to the flag, and has to be cast back to exactly
// that type.
void* TScene::IndexToPointer(unsigned long k) const
{
    if (k == kNone)
        return nullptr;
    if (k & kNodeFlag)
        return ResolveNode(k);
    if (k & kObjectFlag)
        return ResolveObject(k);
    if (k & kPropertyFlag)
        return ResolveProperty(k);
    return nullptr;
}

TNode* TScene::ResolveNode(unsigned long k) const
{
    if (k == kNone || !(k & kNodeFlag))
        return nullptr;
    const unsigned p = unsigned(k & 0x0FFFFFFFu);
    return p < loadedNodes.size() ? loadedNodes[int(p)] : nullptr;
}

CGeomEntity* TScene::ResolveObject(unsigned long k) const
{
    if (k == kNone || (k & kNodeFlag) || !(k & kObjectFlag))
        return nullptr;
    // The mask drops the four top bits, where the flags lie: 0x40000003 becomes entry 3. The entry
    // itself may be null if its class could not be created.
    const unsigned p = unsigned(k & 0x0FFFFFFFu);
    return p < loadedObjects.size() ? loadedObjects[int(p)] : nullptr;
}

NodeProperty* TScene::ResolveProperty(unsigned long k) const
{
    if (k == kNone || (k & (kNodeFlag | kObjectFlag)) || !(k & kPropertyFlag))
        return nullptr;
    const unsigned p = unsigned(k & 0x0FFFFFFFu);
    return p < loadedProperties.size() ? loadedProperties[int(p)] : nullptr;
}

void TScene::FindNodeByObject(cvector<TNode*>& out, unsigned long classId)
{
    for (TNode* n : Nodes())
        if (n->GetObjectA() && n->GetObjectA()->ClassID() == classId)
            out.push_back(n);
}

void TScene::FindNodeByProperty(cvector<TNode*>& out, unsigned long classId)
{
    for (TNode* n : Nodes())
        if (n->GetProperty() && n->GetProperty()->ClassID() == classId)
            out.push_back(n);
}

void TScene::UpdateNodeCache(int frame)
{
    for (TNode* n : Nodes())
        n->UpdateMatrix(frame);
    root.Recursion(0);
}

bool TScene::Save(CStreamO& out)
{
    out.set_ascii(false);
    PutTag(out, "OBJS");
    PutU32(out, objects.size());
    for (CGeomEntity* o : objects)
        WriteEntry(out, *o, *this);
    PutTag(out, "PROP");
    PutU32(out, properties.size());
    for (NodeProperty* p : properties)
        WriteEntry(out, *p, *this);
    PutTag(out, "TEXS");
    PutU32(out, textures.size());
    for (Texture* t : textures) {
        out << t->GetName();
        PutU32(out, uint32_t(t->GetType()));
        out << t->UseMipMap();
    }
    // This section has no count; its records run until "EOSC".
    PutTag(out, "NODS");

    const cvector<TNode*> nodes = Nodes();
    std::unordered_map<const TNode*, uint32_t> index;
    for (unsigned k = 0; k < nodes.size(); ++k)
        index[nodes[int(k)]] = k;
    // The map is local to this call, so both ways out must reset saveIndex, or a later
    // PointerToIndex would read a destroyed map. Objects and properties were saved before this
    // point, so node lookups of theirs walk the tree instead.
    saveIndex = &index;
    try {
        for (TNode* n : nodes) {
            CStreamMem mem(kRecordReserve);
            n->Save(mem, *this);
            mem.flush();
            PutTag(out, "NODE");
            PutU32(out, mem.get_buffer().size());
            mem.copy_all(out);
        }
    } catch (...) {
        saveIndex = nullptr;
        throw;
    }
    saveIndex = nullptr;
    PutTag(out, "EOSC");
    return true;
}

bool TScene::Load(CStreamI& in)
{
    loadedNodes.clear();
    loadedObjects.clear();
    loadedProperties.clear();
    in.set_ascii(false);
    bool ok = true;

    // Objects, properties and textures, up to "NODS".
    for (bool more = true; ok && more;) {
        char tag[4];
        uint32_t count = 0;
        if (!ReadExact(in, tag, 4)) {
            ok = false;
            break;
        }
        // Tested before the count is read, because "NODS" is followed directly by the first node
        // record.
        if (TagIs(tag, "NODS"))
            break;
        if (!ReadU32(in, count)) {
            ok = false;
            break;
        }
        const bool isObjects = TagIs(tag, "OBJS"), isProperties = TagIs(tag, "PROP");
        if (TagIs(tag, "TEXS")) {
            ClearTexture(); // the list read replaces the old one
            for (uint32_t k = 0; k < count; ++k) {
                String name;
                uint32_t type = 0;
                uint8_t mip = 0;
                if (!ReadBinaryString(in, name) || !ReadU32(in, type) || !ReadU8(in, mip)) {
                    ok = false;
                    break;
                }
                Texture* t = new Texture(name, TEXTURE_TYPE(type));
                t->UseMipMap() = mip != 0;
                textures.push_back(t);
            }
            continue;
        }
        // Entries are taken one by one as the data holds them, whatever the count says.
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t classId = 0;
            CStreamMem mem(kRecordReserve);
            if (!ReadEntry(in, classId, mem)) {
                ok = false;
                break;
            }
            // An unknown section is read through and dropped, which works as long as it too is a
            // count followed by sized entries.
            if (!isObjects && !isProperties)
                continue;
            BaseObject* made = CreateObject(classId);
            CGeomEntity* object = isObjects ? dynamic_cast<CGeomEntity*>(made) : nullptr;
            NodeProperty* property = isProperties ? dynamic_cast<NodeProperty*>(made) : nullptr;
            if (made && !object && !property) {
                delete made; // a prototype of the other kind
                made = nullptr;
            }
            // A null is stored as well, to keep table positions equal to the saved indices. If the
            // second of three objects is unsupported, 0x40000002 still finds the third, although
            // the scene's own list then holds only two.
            if (isObjects)
                loadedObjects.push_back(object);
            else
                loadedProperties.push_back(property);
            if (!made) {
                _dump << "ClassID:";
                _dump << (unsigned long)classId;
                _dump << " is not supported\n";
                continue;
            }
            if (object) {
                // Listed before its Load runs, so the scene already owns the object if Load
                // throws.
                objects.push_back(object);
                object->Load(mem, *this);
            } else {
                properties.push_back(property);
                property->Load(mem, *this);
            }
        }
    }

    // Node records up to "EOSC": the first is the root itself.
    while (ok) {
        char tag[4];
        if (!ReadExact(in, tag, 4)) {
            ok = false;
            break;
        }
        if (TagIs(tag, "EOSC"))
            break;
        if (!TagIs(tag, "NODE"))
            continue;
        uint32_t size = 0;
        CStreamMem mem(kRecordReserve);
        if (!ReadU32(in, size) || !CopyBytes(in, mem, size)) {
            ok = false;
            break;
        }
        // The root is a member of the scene: the first record is loaded into it, and it must never
        // be deleted, unlike the nodes made here.
        TNode* n = loadedNodes.empty() ? &root : new TNode();
        if (!n->Load(mem, *this)) {
            if (n != &root)
                delete n;
            ok = false;
            break;
        }
        loadedNodes.push_back(n);
    }

    // Link what was read, even after a failure, so that every node read is
    // either in the tree or freed.
    for (TNode* n : loadedNodes)
        n->OnLoadDone(*this);
    // Orphans are gathered before any is deleted, so that GetParent is not called on a node
    // already freed.
    std::vector<TNode*> orphans;
    for (TNode* n : loadedNodes)
        if (n != &root && !n->GetParent())
            orphans.push_back(n);
    for (TNode* n : orphans)
        delete n;
    for (CGeomEntity* o : loadedObjects) {
        if (o) {
            o->OnLoadDone(*this);
            o->SetModifiedFlag(true);
        }
    }
    for (NodeProperty* p : loadedProperties)
        if (p)
            p->OnLoadDone(*this);
    // After a failed read the textures stay listed but are not reloaded.
    if (ok)
        for (Texture* t : textures)
            t->Reload(true);

    // These tables own nothing: the tree and the scene's lists keep the pointers.
    loadedNodes.clear();
    loadedObjects.clear();
    loadedProperties.clear();
    return ok;
}

} // namespace gomb
