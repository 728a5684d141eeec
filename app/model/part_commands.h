#pragma once
// The whole-part commands on the document's model, without any window: delete,
// paste, mirrored paste, symmetric copy and symmetric body, and the whole-mesh
// refinement, simplification and smoothing. Each changes the model and records
// exactly one undo step through the document, or changes nothing, records
// nothing and says why in at most one message. The 3D view's handlers
// (toy_view_part_commands.cpp) add the tool, the dialogs and the drawing around
// them; their enable and tick rules are part_command_state.h.
#include <functional>

#include "app/model/part_limit.h"
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"
#include "foundation/points.h"

class CDrawDoc;

namespace gomb {
class TMeshBase;
class TNode;
class XSubToy;
}

namespace partcmd {

constexpr const char* kTooDense = "模型的网格已经很密了，不能对该模型的网格加密！";
constexpr const char* kAskDelete = "确定要删除选中的模型吗？";
// A mesh with more vertices is not refined.
constexpr int kRefineVertexLimit = 25000;

// The coordinate a plane number mirrors: 1 x (left-right), 2 z (front-back),
// 3 y (up-down); -1 for any other number.
int AxisOfPlane(int plane);
// The unit vector of that coordinate, zero for another number.
gomb::Pnt3 AxisVectorOfPlane(int plane);

// What happened.
enum class Outcome {
    Done,     // the model changed and one undo step was recorded
    Refused,  // a limit held: one message, nothing changed
    Nothing,  // nothing to do: no message, nothing changed
};


// The 3D view's camera for a command that may move it: its two nodes, and
// what puts them where a new design starts.
struct ViewCamera {
    gomb::TNode& scene;
    gomb::TNode& orient;
    std::function<void()> toStart;
};

// ---- commands
// Deletes, from the last part down, every part that is in picked and whose
// mesh is shown; release runs for each before it goes (its GL buffers). Records
// a step even when no part qualified (the user confirmed a delete). When no part
// is left and a camera is given, the camera goes to the start, and the step
// keeps the camera it found for its undo.
void DeleteParts(CDrawDoc& doc, const gomb::cvector<int>& picked, const std::function<void(int)>& release,
    const ViewCamera* camera = nullptr);

// The parts named by ids (part ids, not indices: parts deleted or moved since
// they were copied are found or skipped). Appends a copy of each found part, in
// order, moved by offset, which grows by (100, 100, 100) after each; refused with
// kTooManyParts when they would make more than kMaxParts. New parts get the
// document's next ids and the names "Toy<id>", their own paint textures, no
// parent and no children. mode is recorded in the step.
Outcome PasteParts(CDrawDoc& doc, const gomb::cvector<int>& ids, gomb::Pnt3& offset, SubMode mode);
// Whether the parts named by ids that still exist fit into the model; when they
// do not, kTooManyParts is shown.
bool RoomForCopies(const CDrawDoc& doc, const gomb::cvector<int>& ids);
// As PasteParts, each copy mirrored along the plane's coordinate and placed
// against the whole model's largest value along it: c becomes M + (the part's
// largest value) - c. Faces are turned so that the copy stays outward, and each
// face shows the paint of the face it mirrors.
Outcome MirrorPasteParts(CDrawDoc& doc, const gomb::cvector<int>& ids, int plane, SubMode mode);
// Appends the mirror image of part about the plane through centre (only the
// plane's coordinate of centre counts); refused at kMaxParts parts.
Outcome SymmetricCopy(CDrawDoc& doc, int part, int plane, const gomb::Pnt3& centre, SubMode mode);
// Rebuilds part's mesh symmetric about the plane through centre with normal
// side * axis; its paint is carried over. The step holds the view nodes. When
// the mesh operation refuses (nothing on the kept side, or an unsound result)
// the part is unchanged and kMsgFailed is shown.
Outcome SymmetricBody(CDrawDoc& doc, int part, int plane, int side, const gomb::Pnt3& centre,
    const gomb::TNode& sceneNode, const gomb::TNode& viewNode, SubMode mode);

// The step after the model-size dialog scaled parts: every part's mesh.
void RecordResize(CDrawDoc& doc);

// The parts the whole-mesh commands work on: the selection, or part 0 when the
// selection is empty and the model has exactly one part (it is then selected).
// Indices that name no part are dropped from the selection.
gomb::cvector<int> WholeMeshTargets(CDrawDoc& doc);
// Refines every mesh of targets in full, its paint laid again onto the new
// faces where it was (ResamplePaintOntoNewMesh); refused with kTooDense, no part changed, when any has more than
// kRefineVertexLimit vertices. The step is recorded in sub-mode -1.
Outcome RefineParts(CDrawDoc& doc, const gomb::cvector<int>& targets);
// Reduces each mesh to half its vertices, its paint laid again onto the new
// faces where it was.
Outcome SimplifyParts(CDrawDoc& doc, const gomb::cvector<int>& targets);
// Smooths each mesh in full (boundary tags cleared first), stopping before a
// pass that would make it pass through itself; the paint stays.
Outcome SmoothParts(CDrawDoc& doc, const gomb::cvector<int>& targets);

// The mirror image of mesh along coordinate axis (0 x, 1 y, 2 z): c becomes
// sum - c, every face's first and third corners change places, and edges and
// normals are rebuilt.
void MirrorMesh(gomb::TMeshBase& mesh, int axis, double sum);

} // namespace partcmd
