/*
 * Copies the state of parts, of the sketch curve and of the 3D view into snapshot objects, and
 * writes parts back for undo and redo. A model snapshot holds one part snapshot per part, and the
 * mesh and paint flags stored beside them steer recording and restoring alike, so heavy data goes
 * back just where it was taken. Restoring sets the number of parts first, then fills them, and
 * repairs the tree links last. The sketch and view snapshots are plain holders without such
 * methods. In each class the copy constructor, both assignments and CreateMe rely on CopyMembers.
 */
#include "kernel/shape/undo_snapshots.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/scene.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/pencil_carry.h"
#include "kernel/shape/part_links.h"
#include "kernel/shape/xsubtoy.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/side_jobs.h"
#include "platform/worker_threads.h"

namespace gomb {

// ---- part snapshot -----------------------------------------------------------------

XSubToyUndoRedoData::XSubToyUndoRedoData()
{
    clear();
}

XSubToyUndoRedoData::XSubToyUndoRedoData(const XSubToyUndoRedoData& o) : CtrlEntity(o)
{
    CopyMembers(o);
}

XSubToyUndoRedoData::~XSubToyUndoRedoData()
{
    clear();
}

XSubToyUndoRedoData& XSubToyUndoRedoData::operator=(const XSubToyUndoRedoData& o)
{
    if (&o != this) {
        CtrlEntity::operator=(o);
        CopyMembers(o);
    }
    return *this;
}

XSubToyUndoRedoData& XSubToyUndoRedoData::operator=(const CtrlEntity& o)
{
    // The class id is compared before the cast, because o may be any entity of a mixed step; an
    // object of another class leaves this one unchanged.
    if (&o != this && o.ClassID() == ClassId)
        CopyMembers(static_cast<const XSubToyUndoRedoData&>(o));
    return *this;
}

XSubToyUndoRedoData* XSubToyUndoRedoData::CreateMe() const
{
    // The clone is allocated with new and belongs to the caller.
    return new XSubToyUndoRedoData(*this);
}

// Copies the members but not the base part, which the callers handle themselves. A member added to
// the class must be added here too, or clones and assigned snapshots silently lack it.
void XSubToyUndoRedoData::CopyMembers(const XSubToyUndoRedoData& o)
{
    meshSnap = o.meshSnap;
    pencilLines = o.pencilLines;
    extraSnaps = o.extraSnaps;
    surfSpline = o.surfSpline;
    toyId = o.toyId;
    toyName = o.toyName;
    toyColor = o.toyColor;
    visible = o.visible;
    for (int k = 0; k < 4; ++k)
        bufferIds[k] = o.bufferIds[k];
    paintSnap = o.paintSnap;
    fatherIdx = o.fatherIdx;
    sonIdx = o.sonIdx;
    axisNode = o.axisNode;
    pivot = o.pivot;
    boundCtrlPts = o.boundCtrlPts;
    oriBoundCtrlPts = o.oriBoundCtrlPts;
    outline = o.outline;
    oriOutline = o.oriOutline;
    sweepPts = o.sweepPts;
    fineMesh2D = o.fineMesh2D;
    coarseMesh2D = o.coarseMesh2D;
    axisLines = o.axisLines;
    vertAxisType = o.vertAxisType;
}

void XSubToyUndoRedoData::clear()
{
    meshSnap.clear();
    pencilLines.clear();
    for (MeshSnapshot& m : extraSnaps)
        m.clear();
    extraSnaps.clear();
    paintSnap.clear();
    fineMesh2D = TMesh();
    coarseMesh2D.clear();
    axisLines.clear();
    vertAxisType.clear();
}

void XSubToyUndoRedoData::Record(const XSubToy& part, bool withMesh, bool withPaint, TScene& scene)
{
    // Clearing first lets a snapshot be recorded again: the extra meshes are appended below and
    // would otherwise follow the old ones, and meshes or paint left out this time would linger.
    clear();
    toyId = part.id;
    toyName = part.name;
    toyColor = part.color;
    visible = part.visible;
    for (int k = 0; k < 4; ++k)
        bufferIds[k] = part.bufferIds[k];
    surfSpline = part.surfSpline;
    fatherIdx = part.fatherIdx;
    sonIdx = part.sonIdx;
    axisNode = part.axisNode;
    pivot = part.pivot;
    boundCtrlPts = part.boundCtrlPts;
    oriBoundCtrlPts = part.oriBoundCtrlPts;
    outline = part.outline;
    oriOutline = part.oriOutline;
    sweepPts = part.sweepPts;
    if (withMesh) {
        meshSnap.Record(part.mesh3D);
        pencilLines = *part.mesh3D.GetPencilLine();
        for (const TMesh& m : part.extraMeshes) {
            // An empty snapshot is appended and then filled in its slot, so no filled snapshot has
            // to be copied into the list.
            extraSnaps.push_back(MeshSnapshot());
            extraSnaps[int(extraSnaps.size()) - 1].Record(m);
        }
        fineMesh2D = part.fineMesh2D;
        coarseMesh2D.Record(part.coarseMesh2D);
        axisLines = part.axisLines;
        vertAxisType = part.vertAxisType;
    }
    if (withPaint)
        paintSnap.Record(part.mesh3D, scene);
}

void XSubToyUndoRedoData::RestoreMainMesh(TMesh& mesh) const
{
    // This test must come before the restore, which gives the mesh the recorded faces and so hides
    // the difference. With equal faces the lines now on the mesh are kept and the recorded ones
    // are not used.
    if (meshSnap.SameFaces(mesh)) {
        meshSnap.Restore(mesh);
        mesh.SeatPencilPoints();
        return;
    }
    // A copy, not a reference, since the mesh's own list is overwritten below.
    const cvector<FreehandLine> current = *mesh.GetPencilLine();
    meshSnap.Restore(mesh);
    *mesh.GetPencilLine() = pencilLines;
    // The reach is taken from the restored mesh, the surface the lines are laid onto. For example,
    // with line A recorded and lines A and B on the mesh now, A comes back from the snapshot, the
    // carried A is left out as already there, and B is added.
    const double reach = PencilCarryReach(mesh);
    AddMissingPencilLines(*mesh.GetPencilLine(), CarryPencilLines(current, mesh, reach), reach);
}

// The flags must be those the snapshot was recorded with. With withMesh set for a snapshot that
// recorded no mesh, extraMeshes would be resized to none and the flat meshes replaced by empty
// ones.
void XSubToyUndoRedoData::Restore(XSubToy& part, bool withMesh, bool withPaint, TScene& scene) const
{
    part.id = toyId;
    part.name = toyName;
    part.color = toyColor;
    part.visible = visible;
    for (int k = 0; k < 4; ++k)
        part.bufferIds[k] = bufferIds[k];
    part.surfSpline = surfSpline;
    part.fatherIdx = fatherIdx;
    part.sonIdx = sonIdx;
    part.axisNode = axisNode;
    part.pivot = pivot;
    part.boundCtrlPts = boundCtrlPts;
    part.oriBoundCtrlPts = oriBoundCtrlPts;
    part.outline = outline;
    part.oriOutline = oriOutline;
    part.sweepPts = sweepPts;
    if (withMesh) {
        RestoreMainMesh(part.mesh3D);
        // Matches the count first, so that each snapshot has a mesh to go into and extra meshes
        // made since are dropped.
        part.extraMeshes.resize(extraSnaps.size());
        for (int k = 0; k < int(extraSnaps.size()); ++k)
            extraSnaps[k].Restore(part.extraMeshes[k]);
        part.fineMesh2D = fineMesh2D;
        coarseMesh2D.Restore(part.coarseMesh2D);
        part.axisLines = axisLines;
        part.vertAxisType = vertAxisType;
        part.meshChanged = true;
    }
    if (withPaint) {
        // Paint follows the mesh, because its face records belong to the faces that the mesh
        // restore may just have rebuilt.
        paintSnap.Restore(part.mesh3D, scene);
        part.meshChanged = true;
    }
}

// ---- model snapshot ----------------------------------------------------------------

XToyModelUndoRedoData::XToyModelUndoRedoData() = default;

XToyModelUndoRedoData::XToyModelUndoRedoData(const XToyModelUndoRedoData& o) : CtrlEntity(o)
{
    CopyMembers(o);
}

XToyModelUndoRedoData::~XToyModelUndoRedoData()
{
    meshFlags.clear();
    paintFlags.clear();
    toySnaps.clear();
}

XToyModelUndoRedoData& XToyModelUndoRedoData::operator=(const XToyModelUndoRedoData& o)
{
    if (&o != this) {
        CtrlEntity::operator=(o);
        CopyMembers(o);
    }
    return *this;
}

XToyModelUndoRedoData& XToyModelUndoRedoData::operator=(const CtrlEntity& o)
{
    if (&o != this && o.ClassID() == ClassId)
        CopyMembers(static_cast<const XToyModelUndoRedoData&>(o));
    return *this;
}

XToyModelUndoRedoData* XToyModelUndoRedoData::CreateMe() const
{
    return new XToyModelUndoRedoData(*this);
}

// toolMode only travels with copies: neither Record nor Restore touches it.
void XToyModelUndoRedoData::CopyMembers(const XToyModelUndoRedoData& o)
{
    toySnaps = o.toySnaps;
    meshFlags = o.meshFlags;
    paintFlags = o.paintFlags;
    toolMode = o.toolMode;
}

void XToyModelUndoRedoData::Record(const XToyModel& model, const cvector<bool>& meshes,
                                   const cvector<bool>& paints, TScene& scene)
{
    const int n = model.size();
    toySnaps.clear();
    meshFlags.clear();
    paintFlags.clear();
    for (int i = 0; i < n; ++i) {
        // Pads short flag lists to one entry per part: with three parts and meshes holding a
        // single true, meshFlags becomes true, false, false.
        meshFlags.push_back(i < int(meshes.size()) && meshes[i]);
        paintFlags.push_back(i < int(paints.size()) && paints[i]);
    }
    // Every slot first: the snapshots are then taken in place, each reading only
    // its own part and the scene's images.
    toySnaps.resize(unsigned(std::max(n, 0)));
    // Reads the padded member flags, not the arguments, which may be shorter than the part list.
    // toySnaps must not change size while these calls run.
    auto take = [&](int i) { toySnaps[i].Record(model.subToys[i], meshFlags[i], paintFlags[i], scene); };

    // The first step of an opened project copies every part: with many parts the
    // copies run side by side. A step that records no mesh or paint of several
    // parts stays on this thread.
    int heavy = 0;
    // A part with both mesh and paint counts once. With 8 threads and 5 parts, one heavy part
    // gives one worker and the plain loop below; three heavy parts give three workers, which still
    // go through all 5 parts.
    for (int i = 0; i < n; ++i)
        heavy += meshFlags[i] || paintFlags[i] ? 1 : 0;
    const int workers = int(std::min(platform::WorkerThreads(), unsigned(heavy)));
    if (workers < 2) {
        for (int i = 0; i < n; ++i)
            take(i);
        return;
    }
    // On the side threads that are running already (those of the reading, for
    // an open): starting new ones cost more than the copies on a busy machine.
    platform::RunEach(unsigned(workers), n, take);
}

void XToyModelUndoRedoData::Restore(XToyModel& model, TScene& scene) const
{
    const int n = int(toySnaps.size());
    // The old count has to be read before the resize, as it marks where the returning parts begin:
    // going from 2 parts to 3 resets slot 2 alone.
    const int before = model.size();
    model.subToys.resize(unsigned(n));
    // A part that comes back starts from a fresh part, not from what its slot last held.
    for (int i = before; i < n; ++i)
        model.subToys[i] = XSubToy();
    for (int i = 0; i < n; ++i) {
        // The lists are public members and can differ in length, so a missing flag restores only
        // the light fields.
        const bool m = i < int(meshFlags.size()) && meshFlags[i];
        const bool p = i < int(paintFlags.size()) && paintFlags[i];
        toySnaps[i].Restore(model.subToys[i], m, p, scene);
    }
    // Runs after the loop because every part brings back its own parent and child indices, which
    // can be checked against each other only once all parts are in place.
    RepairPartLinks(model.subToys);
}

// ---- sketch snapshot ---------------------------------------------------------------

XSketchUndoRedoData::XSketchUndoRedoData() = default;

XSketchUndoRedoData::XSketchUndoRedoData(const XSketchUndoRedoData& o) : CtrlEntity(o)
{
    CopyMembers(o);
}

XSketchUndoRedoData::~XSketchUndoRedoData() = default;

XSketchUndoRedoData& XSketchUndoRedoData::operator=(const XSketchUndoRedoData& o)
{
    if (&o != this) {
        CtrlEntity::operator=(o);
        CopyMembers(o);
    }
    return *this;
}

XSketchUndoRedoData& XSketchUndoRedoData::operator=(const CtrlEntity& o)
{
    if (&o != this && o.ClassID() == ClassId)
        CopyMembers(static_cast<const XSketchUndoRedoData&>(o));
    return *this;
}

XSketchUndoRedoData* XSketchUndoRedoData::CreateMe() const
{
    return new XSketchUndoRedoData(*this);
}

// There is no Record or Restore for the sketch: the fields are public, and this copy is all the
// class does with them.
void XSketchUndoRedoData::CopyMembers(const XSketchUndoRedoData& o)
{
    sketch = o.sketch;
    sketchIndex = o.sketchIndex;
    auxFlag = o.auxFlag;
    symmetric = o.symmetric;
    toolMode = o.toolMode;
    drawMode = o.drawMode;
}

// ---- view snapshot -----------------------------------------------------------------

XViewDirUndoRedoData::XViewDirUndoRedoData()
{
    // All four nodes start as identity, so a snapshot that never gets an earlier camera still
    // holds defined placements.
    sceneNode.SetIdentity();
    viewNode.SetIdentity();
    sceneNodeBefore.SetIdentity();
    viewNodeBefore.SetIdentity();
}

XViewDirUndoRedoData::XViewDirUndoRedoData(const XViewDirUndoRedoData& o)
    : CtrlEntity(o)
{
    CopyMembers(o);
}

XViewDirUndoRedoData::~XViewDirUndoRedoData() = default;

XViewDirUndoRedoData& XViewDirUndoRedoData::operator=(const XViewDirUndoRedoData& o)
{
    if (&o != this) {
        CtrlEntity::operator=(o);
        CopyMembers(o);
    }
    return *this;
}

XViewDirUndoRedoData& XViewDirUndoRedoData::operator=(const CtrlEntity& o)
{
    if (&o != this && o.ClassID() == ClassId)
        CopyMembers(static_cast<const XViewDirUndoRedoData&>(o));
    return *this;
}

XViewDirUndoRedoData* XViewDirUndoRedoData::CreateMe() const
{
    return new XViewDirUndoRedoData(*this);
}

// The earlier camera is copied even when keepsCameraBefore is false; the flag tells a reader
// whether those two nodes mean anything.
void XViewDirUndoRedoData::CopyMembers(const XViewDirUndoRedoData& o)
{
    sceneNode = o.sceneNode;
    viewNode = o.viewNode;
    toolMode = o.toolMode;
    keepsCameraBefore = o.keepsCameraBefore;
    sceneNodeBefore = o.sceneNodeBefore;
    viewNodeBefore = o.viewNodeBefore;
}

} // namespace gomb
