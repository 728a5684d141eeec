#pragma once
// gomb::TNode: the placement node of the scene tree. It holds a base matrix, a
// local matrix built from its key-frame tracks and the base matrix, the global
// matrix (local x parent's global) and its inverse, an optional scene object
// and property, a material id and a visibility flag.
//
// Copies of a node deep-copy its children, so a copy and its source never
// share (and never both delete) a child.
#include <cstdint>
#include <vector>

#include "foundation/controllers.h"
#include "foundation/matrix.h"
#include "foundation/points.h"
#include "foundation/stream.h"
#include "foundation/tree.h"

namespace gomb {

class CGeomEntity;
class NodeProperty;
class TScene;

class TNode : public Tree, public Named {
public:
    TNode();
    TNode(const TNode& o);
    TNode& operator=(const TNode& o);
    ~TNode() override;

    // A default node appended as the last child.
    Tree* NewChild() override;

    MatX4& GetBaseMatrix() { return baseMatrix; }
    const MatX4& GetBaseMatrix() const { return baseMatrix; }
    MatX4& GetLocalMatrix() { return localMatrix; }
    const MatX4& GetLocalMatrix() const { return localMatrix; }
    MatX4& GetGlobalMatrix() { return globalMatrix; }
    const MatX4& GetGlobalMatrix() const { return globalMatrix; }
    MatX4& GetInvGlobalMatrix() { return invGlobalMatrix; }
    const MatX4& GetInvGlobalMatrix() const { return invGlobalMatrix; }

    PosController& GetPositionController() { return position; }
    const PosController& GetPositioController() const { return position; }
    SclController& GetScalingController() { return scaling; }
    const SclController& GetScalingController() const { return scaling; }
    RotController& GetRotationController() { return rotation; }
    const RotController& GetRotationController() const { return rotation; }

    CGeomEntity* GetObjectA() { return object; }
    const CGeomEntity* GetObjectA() const { return object; }
    void SetObject(CGeomEntity* o) { object = o; }
    NodeProperty* GetProperty() const { return property; }
    void SetProperty(NodeProperty* p) { property = p; }
    unsigned GetMaterialID() const { return materialId; }
    void SetMaterialID(unsigned id) { materialId = id; }
    bool GetVisible() const { return visible; }
    void SetVisible(bool v) { visible = v; }

    TNode* GetParentNode() const { return static_cast<TNode*>(parent); }

    Pnt3 Transform(const Pnt3& p) const { return p * globalMatrix; }
    Pnt3 InverseTransform(const Pnt3& p) const { return p * invGlobalMatrix; }

    // local := S x R x T x base from the tracks at frame; the global matrices
    // are left to a following Recursion.
    void UpdateMatrix(int frame);
    void CalcChild() { Recursion(0); }
    // Compose a move, a per-axis scale or a rotation (radians) into the local
    // matrix, in world space (ref null), in the node's own frame (ref this) or
    // in ref's frame; then the subtree's global matrices are recomputed.
    void Translate(TNode* ref, const Pnt3& v);
    void Scale(TNode* ref, const Pnt3& s);
    void Rotate(TNode* ref, const Pnt3& axis, double angle);
    void SetIdentity();
    void CalcInvMatrixFromGlobalMatrix();
    void CalcLocalMatrixFromGlobalMatrix();
    bool CheckUpdate(int) const;
    // Deletes the children, drops object and property, empties the tracks and
    // resets base matrix and name; the other matrices, material and visibility stay.
    void Clear();

    // Binary node record (inside the scene record).
    bool Save(CStreamO& out, TScene& scene);
    bool Load(CStreamI& in, TScene& scene);
    // Node record of the project file.
    bool SaveToy(CStreamO& out, TScene& scene);
    bool LoadToy(CStreamI& in, TScene& scene, bool separated, int);
    // Resolves the object, property and child indices read by Load or LoadToy.
    // Until then the node exposes none of them. A child that does not resolve
    // to a node, is the scene's root, already has a parent or is this node or
    // one of its ancestors is dropped.
    void OnLoadDone(TScene& scene);
    bool HasPendingIndices() const { return pending; }
    uint32_t PendingObjectIndex() const { return pendingObject; }
    uint32_t PendingPropertyIndex() const { return pendingProperty; }
    const std::vector<uint32_t>& PendingChildIndices() const { return pendingChildren; }

protected:
    void SetParent(TNode* p) { parent = p; }
    void OnRecursion(int) override;
    Tree* CloneNode() const override;

private:
    struct NoChildren {};
    TNode(const TNode& o, NoChildren);
    void CopyFields(const TNode& o);
    void ComposeLocal(TNode* ref, const MatX4& m);
    void ClearPending();

    MatX4 baseMatrix;
    MatX4 localMatrix;
    MatX4 globalMatrix;
    MatX4 invGlobalMatrix;
    PosController position;
    SclController scaling;
    RotController rotation;
    CGeomEntity* object;
    NodeProperty* property;
    uint32_t materialId;
    bool visible;

    // Encoded indices read by Load or LoadToy, waiting for OnLoadDone.
    bool pending;
    uint32_t pendingObject;
    uint32_t pendingProperty;
    std::vector<uint32_t> pendingChildren;
};

} // namespace gomb
