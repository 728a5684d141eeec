#pragma once
// gomb::TScene: the container of a scene: a root node with its subtree, the
// scene objects and node properties that nodes point to, the textures, and the
// prototypes from which objects are created by class id when a scene is read
// back. References are encoded as 32-bit indices: a node's position in a depth
// first, parent before children walk with 0x10000000 set, an object's list
// position with 0x40000000, a property's with 0x80000000, 0xFFFFFFFF for none.
#include <cstdint>
#include <unordered_map>

#include "foundation/box.h"
#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/stream.h"
#include "foundation/texture.h"

namespace gomb {

class TScene;

class BaseObject {
public:
    BaseObject() = default;
    BaseObject(const BaseObject&) = default;
    BaseObject& operator=(const BaseObject&) = default;
    virtual ~BaseObject() = default;

    virtual unsigned long ClassID() const = 0;
    virtual bool Save(CStreamO& out, TScene& scene) = 0;
    virtual bool Load(CStreamI& in, TScene& scene) = 0;
    // A new object of the same kind (asked of prototypes).
    virtual BaseObject* CreateMe() const = 0;
    // Called once after the whole scene has been read.
    virtual void OnLoadDone(TScene&) {}
};

class CGeomEntity : public BaseObject {
public:
    CGeomEntity() : modified(false) {}
    CGeomEntity(const CGeomEntity& o) = default;
    CGeomEntity& operator=(const CGeomEntity& o) = default;
    ~CGeomEntity() override = default;

    unsigned GetVertCount() const { return vertices.size(); }
    Pnt3& GetVert(unsigned i) { return vertices[int(i)]; }
    const Pnt3& GetVert(unsigned i) const { return vertices[int(i)]; }
    void SetVertCount(unsigned n) { vertices.resize(n); }
    void Clear() { vertices.clear(); }
    bool Modified() const { return modified; }
    void SetModifiedFlag(bool m) { modified = m; }
    Box CalcBox() const;
    Pnt3 CalcCenter() const;
    void MultMatrix(const MatX4& m);

protected:
    cvector<Pnt3> vertices;
    bool modified;
};

// The kind of object a node's property points to; handled like objects.
class NodeProperty : public BaseObject {
};

class TScene {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kNodeFlag = 0x10000000u;
    static constexpr uint32_t kObjectFlag = 0x40000000u;
    static constexpr uint32_t kPropertyFlag = 0x80000000u;

    TScene();
    ~TScene();
    // A scene owns everything it points to: it is not copied.
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    TNode* GetRootNode() { return &root; }
    const TNode* GetRootNode() const { return &root; }

    int AddObject(CGeomEntity* o);
    int AddProperty(NodeProperty* p);
    unsigned GetObjectCount() const { return objects.size(); }
    unsigned GetPropertyCount() const { return properties.size(); }
    unsigned GetTextureCount() const { return textures.size(); }
    CGeomEntity* GetObjectA(unsigned i) { return objects[int(i)]; }
    NodeProperty* GetProperty(unsigned i) { return properties[int(i)]; }
    // Null when i is not below the count.
    Texture* GetTexture(unsigned i) { return i < textures.size() ? textures[int(i)] : nullptr; }
    unsigned CreateTexture();
    // Deleting an object or property also clears the nodes that point to it.
    void DeleteObject(unsigned i);
    void DeleteProperty(unsigned i);
    void DeleteTexture(unsigned i);
    void ClearObject();
    void ClearProperty();
    void ClearTexture();
    // Moves the textures of from at index first and after to the end of this
    // scene, in their order; returns the index here of the first one moved.
    unsigned TakeTextures(TScene& from, unsigned first);
    // Clears the root and the three lists; prototypes stay.
    void Clear();

    void AddObjectInfo(BaseObject* prototype);
    void ClearInfo();

    unsigned long PointerToIndex(const TNode* n) const;
    unsigned long PointerToIndex(const CGeomEntity* o) const;
    unsigned long PointerToIndex(const NodeProperty* p) const;
    // Resolves against the tables filled while Load runs (null outside Load).
    void* IndexToPointer(unsigned long k) const;
    // The same, only for an index of the named kind; null otherwise.
    TNode* ResolveNode(unsigned long k) const;
    CGeomEntity* ResolveObject(unsigned long k) const;
    NodeProperty* ResolveProperty(unsigned long k) const;

    void FindNodeByObject(cvector<TNode*>& out, unsigned long classId);
    void FindNodeByProperty(cvector<TNode*>& out, unsigned long classId);
    // UpdateMatrix(frame) on every node, then all global matrices anew.
    void UpdateNodeCache(int frame);

    // The binary scene record ("OBJS" .. "EOSC"); both switch the stream to
    // binary mode. Load expects a cleared scene; it is false, keeping what was
    // read consistently, when the data ends or a record is cut short.
    bool Save(CStreamO& out);
    bool Load(CStreamI& in);

protected:
    BaseObject* CreateObject(unsigned long classId);

private:
    // Every node, depth first, parent before children, from the root.
    cvector<TNode*> Nodes();
    void ForgetObject(const void* o);

    TNode root;
    cvector<CGeomEntity*> objects;
    cvector<NodeProperty*> properties;
    cvector<Texture*> textures;
    cvector<BaseObject*> prototypes;
    cvector<TNode*> loadedNodes;
    cvector<CGeomEntity*> loadedObjects;
    cvector<NodeProperty*> loadedProperties;
    // Node indices while Save runs.
    std::unordered_map<const TNode*, uint32_t>* saveIndex = nullptr;
};

} // namespace gomb
