#pragma once
// The free-hand tool's joint deformation (sub-mode 20): two handles on a limb,
// the narrowest cross-section at one of them as the joint, a bend about the
// viewing direction by dragging a handle, a twist and the band width with the
// arrow keys. Its state between events (JointState) is kept by the tool; the
// family reaches that state, the tool's picks and the deformed part through
// JointTool, the little the tool lends it.
#include <vector>

#include "app/tools/deform/joint_memo.h"
#include "app/tools/shared/deform_step.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/editing/clear_moves.h"

class ToolDocument;
class ToolView;

namespace gomb {
class TMesh;
class TMeshBase;
class XSubToy;
}

// The joint deformation's state between events.
struct JointState {
    // The handle being dragged and the one the last press chose (0 or 1, -1 none).
    int m_nJointPick = -1;
    int m_nJointPick2 = -1;
    // The two handles, then their places when the joint was made.
    gomb::Pnt3 m_jointPoints[4];
    int m_jointFaces[2] = {-1, -1};
    gomb::Pnt3 m_jointPlanePoint, m_jointAxis;
    float m_fJointRadius = 0.0f;
    float m_fJointUnit = 0.0f;
    gomb::cvector<int> m_jointRegionA, m_jointRegionB;
    gomb::Pnt3 m_jointBandStart, m_jointBandEnd;
    // The check that a bend keeps the part clear of itself, with the faces
    // that do not move binned once for the drag's frames.
    gomb::editing::MovedFacesCheck m_jointCheck;
    bool m_bJointChanged = false;
    // Where the moves of a bend put the handle since the last frame, oldest
    // first: every bend is worked out from the part's stored positions, so
    // only the latest one the part can take need be made.
    std::vector<gomb::Pnt3> m_jointTargets;
    int m_nJointVertCount = -1; // vertex count of the mesh when the region was made
    // The last section search and region, handed back while the part and the
    // handles stand: a press on a handle makes the joint again.
    JointMemo m_jointMemo;
    bool m_bJointTwisted = false; // a twist not yet recorded
};

// What the joint deformation uses of the free-hand tool.
class JointTool {
public:
    virtual ToolView& View() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    virtual JointState& Joint() = 0;
    // -1 idle; 0 the second handle is next; 1 handles placed; 2 a handle is
    // dragged; 3 a bend was made.
    virtual DeformStep& DeformState() = 0;
    // The deformed part (-1 none) and its main mesh, or null for an index
    // outside the model.
    virtual int& DeformedPart() = 0;
    virtual gomb::TMesh* DeformMesh(int part) = 0;
    virtual gomb::cvector<int>& PickedParts() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The picked part whose pivot marker lies under the point, or -1; and the
    // child part the drag moves over its parent (-1 none).
    virtual int PickPivotAt(int x, int y) = 0;
    virtual int& DraggedChild() = 0;
    // The front-facing triangle of mesh under the window point, or -1, and the
    // point of that face under the window point.
    virtual int PickFaceAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    virtual void SurfacePointAt(gomb::Pnt3& point, int face, gomb::TMeshBase& mesh, int x, int y) = 0;
    // The model point under a window point at the depth of ref.
    virtual gomb::Pnt3 ModelPointNear(int x, int y, const gomb::Pnt3& ref) = 0;
    virtual gomb::Pnt3 ViewDirection() = 0;
    // The model length of one window pixel at the depth of the model origin.
    virtual float PixelLength() = 0;
    // One undo step of a deformed part's mesh.
    virtual void RecordDeformStep(int part) = 0;

protected:
    ~JointTool() = default;
};

class FreeHandJoint {
public:
    explicit FreeHandJoint(JointTool& tool) : m_tool(tool), m_joint(tool.Joint()) {}

    void OnJointLButtonDown(int x, int y);
    void OnJointMouseMove(int x, int y);
    void OnJointLButtonUp(int x, int y);
    void OnJointKeyDown(unsigned key);
    void OnJointKeyUp(unsigned key);
    // Bends the part to the latest handle position the part can take, if any.
    void ApplyJointTargets();

private:
    static void MarkRegion(gomb::TMesh& mesh, const gomb::cvector<int>& a, const gomb::cvector<int>& b);
    // 0 or 1 for the handle under the window point, -1 when none.
    int PickJointHandle(int x, int y);
    // The narrowest section through point: centre, unit axis and its width on the
    // screen in pixels. False when no closed section was found.
    bool FindJointPlane(gomb::XSubToy& part, gomb::Pnt3& centre, gomb::Pnt3& axis, float& width,
        const gomb::Pnt3& point);
    // The joint at the handle other than a and its region: 2 after a found
    // section, 1 without a search or after a failed one; negated when the region
    // could not be made; 0 without a part.
    int ActivateJoint(int a);
    // False when the bend is not taken: the references share a pixel, or the
    // bend would make the part pass through itself.
    bool BendJoint(const gomb::Pnt3& fixedRef, const gomb::Pnt3& activeRef, const gomb::Pnt3& target);

    JointTool& m_tool;
    JointState& m_joint;
};
