#include "app/model/part_commands.h"

#include <cstdio>

#include "app/model/draw_doc.h"
#include "app/model/mesh_kernel_ops.h"
#include "app/model/paint_resample.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_reflection.h"
#include "app/model/part_tex_paint.h"
#include "kernel/editing/part_smoothing.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/mesh/mesh_mirror.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/progress.h"
#include "platform/prompter.h"

using gomb::Pnt3;

namespace partcmd {

namespace {


bool IsPart(const CDrawDoc& doc, int index)
{
    return index >= 0 && index < doc.m_model.size();
}

enum class Snapshot { Geometry, Placement };

// The view's record of a step: its camera as the step leaves it.
gomb::XViewDirUndoRedoData* ViewRecord(const gomb::TNode& sceneNode, const gomb::TNode& viewNode, SubMode mode)
{
    auto* view = new gomb::XViewDirUndoRedoData;
    view->sceneNode = sceneNode;
    view->viewNode = viewNode;
    view->toolMode = StoredSubMode(mode);
    return view;
}

// One undo step: optionally the view's record (which the step takes), then the
// model with the flagged parts.
void RecordStep(CDrawDoc& doc, Snapshot kind, const gomb::cvector<bool>& flags, SubMode mode,
    gomb::XViewDirUndoRedoData* view = nullptr)
{
    doc.m_undoRecords.clear();
    if (view)
        doc.m_undoRecords.push_back(view);
    auto* model = new gomb::XToyModelUndoRedoData;
    if (kind == Snapshot::Geometry)
        doc.SetToysUndoRedoData(model, flags, flags);
    else
        doc.SetToysChangeUndoRedoData(model, flags);
    model->toolMode = StoredSubMode(mode);
    doc.m_undoRecords.push_back(model);
    doc.AddUndoRedoData();
}

// Flags for every part, true for the last `last` parts.
gomb::cvector<bool> LastFlags(const CDrawDoc& doc, int last)
{
    const int n = doc.m_model.size();
    gomb::cvector<bool> flags(unsigned(n), false);
    for (int i = n - last; i < n; ++i)
        if (i >= 0)
            flags[i] = true;
    return flags;
}

gomb::cvector<bool> FlagsOf(const CDrawDoc& doc, const gomb::cvector<int>& parts)
{
    gomb::cvector<bool> flags(unsigned(doc.m_model.size()), false);
    for (int i = 0; i < int(parts.size()); ++i)
        if (IsPart(doc, parts[i]))
            flags[parts[i]] = true;
    return flags;
}

// The indices of the parts that still carry the ids, in order.
gomb::cvector<int> FindParts(const CDrawDoc& doc, const gomb::cvector<int>& ids)
{
    gomb::cvector<int> found;
    for (int i = 0; i < int(ids.size()); ++i) {
        const int index = doc.m_model.GetToyIdxBasedonToyID(ids[i]);
        if (index >= 0)
            found.push_back(index);
    }
    return found;
}

bool RoomFor(const CDrawDoc& doc, int more)
{
    if (doc.m_model.size() + more > partlimit::kMaxParts) {
        platform::Message(partlimit::kTooManyParts);
        return false;
    }
    return true;
}

void MarkChanged(gomb::TMeshBase& mesh)
{
    mesh.BoxValid = false;
    mesh.AverageELenValid = false;
}

// A copy of part `index` ready to be changed and appended: a top-level part
// without GL buffers of its own yet.
gomb::XSubToy CopyOf(const CDrawDoc& doc, int index)
{
    gomb::XSubToy copy = doc.m_model.subToys[index];
    copy.fatherIdx = -1;
    copy.sonIdx.clear();
    for (uint32_t& id : copy.bufferIds)
        id = 0;
    copy.buffersReady = false;
    return copy;
}

// Names the copy, appends it and returns its index.
int Append(CDrawDoc& doc, gomb::XSubToy& copy)
{
    copy.id = doc.m_nextToyId++;
    char name[32];
    std::snprintf(name, sizeof name, "Toy%d", int(copy.id));
    copy.name = name;
    MarkChanged(copy.mesh3D);
    doc.m_model.subToys.push_back(copy);
    return doc.m_model.size() - 1;
}

// Mirrors the whole copy, as MirrorMesh does its main mesh (each coordinate c
// along the axis becomes sum - c): a stretch's path, a line stretch's piece,
// the outline, curves and pivot follow it. Otherwise they stay where the source
// is, and the copy's next move, rebuild or joint bend starts from them.
void ReflectWholePart(gomb::XSubToy& copy, int axis, double sum)
{
    Pnt3 origin(0, 0, 0), normal(0, 0, 0);
    origin[axis] = sum / 2;
    normal[axis] = 1;
    partreflect::ReflectPart(copy, origin, normal);
}

double MaxAlong(gomb::TMeshBase& mesh, int axis)
{
    mesh.ComputeMeshBox3D();
    return mesh.MeshBox.pmax[axis];
}

} // namespace

int AxisOfPlane(int plane)
{
    switch (plane) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    default: return -1;
    }
}

Pnt3 AxisVectorOfPlane(int plane)
{
    Pnt3 v(0, 0, 0);
    const int axis = AxisOfPlane(plane);
    if (axis >= 0)
        v[axis] = 1;
    return v;
}

void DeleteParts(CDrawDoc& doc, const gomb::cvector<int>& picked, const std::function<void(int)>& release,
    const ViewCamera* camera)
{
    for (int n = doc.m_model.size() - 1; n >= 0; --n) {
        if (!doc.m_model.subToys[n].visible || !IsInTheVarray(n, picked))
            continue;
        if (release)
            release(n);
        doc.m_model.DeleteOneModel(n);
    }
    doc.m_model.selIdx.clear();
    gomb::XViewDirUndoRedoData* view = nullptr;
    if (camera && doc.m_model.size() == 0) {
        // The empty model is drawn from the start's camera; the undo brings the
        // parts back where the user saw them, the redo goes to the start again.
        const gomb::TNode sceneBefore = camera->scene, orientBefore = camera->orient;
        camera->toStart();
        view = ViewRecord(camera->scene, camera->orient, SubMode::Select);
        view->keepsCameraBefore = true;
        view->sceneNodeBefore = sceneBefore;
        view->viewNodeBefore = orientBefore;
    }
    RecordStep(
        doc, Snapshot::Placement, gomb::cvector<bool>(unsigned(doc.m_model.size()), false), SubMode::Select, view);
}

bool RoomForCopies(const CDrawDoc& doc, const gomb::cvector<int>& ids)
{
    return RoomFor(doc, int(FindParts(doc, ids).size()));
}

void RecordResize(CDrawDoc& doc)
{
    RecordStep(doc, Snapshot::Placement, gomb::cvector<bool>(unsigned(doc.m_model.size()), true), SubMode::Select);
}

Outcome PasteParts(CDrawDoc& doc, const gomb::cvector<int>& ids, Pnt3& offset, SubMode mode)
{
    const gomb::cvector<int> sources = FindParts(doc, ids);
    if (sources.size() == 0)
        return Outcome::Nothing;
    if (!RoomFor(doc, int(sources.size())))
        return Outcome::Refused;
    for (int j = 0; j < int(sources.size()); ++j) {
        gomb::XSubToy copy = CopyOf(doc, sources[j]);
        // The whole copy moves, not its main mesh alone: a stretch's path or a
        // line stretch's piece left behind would be drawn where the source is,
        // and a later move of the copy would carry them off into empty space.
        copy.TransSubToy(offset);
        offset += Pnt3(100, 100, 100);
        const int index = Append(doc, copy);
        gomb::XSubToy& made = doc.m_model.subToys[index];
        partpaint::CopySubToyTextures(doc.m_scene, doc.m_model.subToys[sources[j]], made);
    }
    RecordStep(doc, Snapshot::Geometry, LastFlags(doc, int(sources.size())), mode);
    return Outcome::Done;
}

Outcome MirrorPasteParts(CDrawDoc& doc, const gomb::cvector<int>& ids, int plane, SubMode mode)
{
    const int axis = AxisOfPlane(plane);
    const gomb::cvector<int> sources = FindParts(doc, ids);
    if (axis < 0 || sources.size() == 0)
        return Outcome::Nothing;
    if (!RoomFor(doc, int(sources.size())))
        return Outcome::Refused;
    double minX, maxX, maxY, minY, maxZ, minZ;
    doc.m_model.GetToyBox(minX, maxX, maxY, minY, maxZ, minZ);
    const double modelMax[3] = {maxX, maxY, maxZ};
    const double M = modelMax[axis];
    for (int j = 0; j < int(sources.size()); ++j) {
        gomb::XSubToy copy = CopyOf(doc, sources[j]);
        ReflectWholePart(copy, axis, M + MaxAlong(copy.mesh3D, axis));
        const int index = Append(doc, copy);
        gomb::XSubToy& made = doc.m_model.subToys[index];
        partpaint::CopyMirroredPaint(doc.m_scene, doc.m_model.subToys[sources[j]], made);
    }
    RecordStep(doc, Snapshot::Geometry, LastFlags(doc, int(sources.size())), mode);
    return Outcome::Done;
}

Outcome SymmetricCopy(CDrawDoc& doc, int part, int plane, const Pnt3& centre, SubMode mode)
{
    const int axis = AxisOfPlane(plane);
    if (axis < 0 || !IsPart(doc, part))
        return Outcome::Nothing;
    if (!RoomFor(doc, 1))
        return Outcome::Refused;
    gomb::XSubToy copy = CopyOf(doc, part);
    ReflectWholePart(copy, axis, 2 * centre[axis]);
    const int index = Append(doc, copy);
    gomb::XSubToy& made = doc.m_model.subToys[index];
    partpaint::CopyMirroredPaint(doc.m_scene, doc.m_model.subToys[part], made);
    RecordStep(doc, Snapshot::Geometry, LastFlags(doc, 1), mode);
    return Outcome::Done;
}

Outcome SymmetricBody(CDrawDoc& doc, int part, int plane, int side, const Pnt3& centre,
    const gomb::TNode& sceneNode, const gomb::TNode& viewNode, SubMode mode)
{
    if (AxisOfPlane(plane) < 0 || !IsPart(doc, part))
        return Outcome::Nothing;
    gomb::XSubToy& target = doc.m_model.subToys[part];
    const partpaint::PaintBefore oldPaint = partpaint::PaintOf(target.mesh3D);
    const uint32_t colour = target.color;
    Pnt3 n = AxisVectorOfPlane(plane);
    n *= side < 0 ? -1.0 : 1.0;
    // The kernel refuses a plane with nothing of the part on its kept side and a
    // result that would not be a sound closed body; the part stays as it was.
    if (!meshops::MakeSymmetric(target.mesh3D, centre, n)) {
        platform::Message(shape::kMsgFailed);
        return Outcome::Refused;
    }
    target.color = colour;
    MarkChanged(target.mesh3D);
    partpaint::TransferPaintToNewMesh(doc, target.mesh3D, oldPaint, colour);
    gomb::cvector<int> one;
    one.push_back(part);
    RecordStep(doc, Snapshot::Geometry, FlagsOf(doc, one), mode, ViewRecord(sceneNode, viewNode, mode));
    return Outcome::Done;
}

gomb::cvector<int> WholeMeshTargets(CDrawDoc& doc)
{
    gomb::cvector<int>& sel = doc.m_model.selIdx;
    gomb::cvector<int> kept;
    for (int i = 0; i < int(sel.size()); ++i)
        if (IsPart(doc, sel[i]) && !IsInTheVarray(sel[i], kept))
            kept.push_back(sel[i]);
    if (kept.size() == 0 && doc.m_model.size() == 1)
        kept.push_back(0);
    sel = kept;
    return kept;
}

namespace {

// The passes a whole-part smoothing makes over every vertex (15 Laplacian, 20
// of the normal filter), for its progress.
constexpr double kWholeSmoothingPasses = 35;

// The vertices of the parts targets names, for the progress of a command on them.
double TargetVertices(CDrawDoc& doc, const gomb::cvector<int>& targets)
{
    double n = 0;
    for (int i = 0; i < int(targets.size()); ++i)
        if (IsPart(doc, targets[i]))
            n += doc.m_model.subToys[targets[i]].mesh3D.GetVNum();
    return n;
}

// A command that remakes every face of a part (a refinement, a simplification)
// and then lays its paint again: the mesh work counts `meshUnits` of the run,
// the paint `paintedTimes` as many again where every face carries paint of
// its own (bench_paint_resample on a ball of 200,000 faces), a twentieth where
// none does. The paint reports its faces as it lays them, inside its share.
struct RemakeWork {
    double meshUnits;
    double paintUnits;
    RemakeWork(double meshUnits, double paintedTimes, const gomb::TMesh& mesh)
        : meshUnits(meshUnits),
          paintUnits(meshUnits * (0.05 + paintedTimes * partpaint::PaintedShare(mesh.GetTexPaint())))
    {
    }
    double Total() const { return meshUnits + paintUnits; }
};

// A refinement's share is counted in its part's vertices.
constexpr double kRefinePaintTimes = 8;
// A simplification counts its collapses, half of its part's vertices.
constexpr double kSimplifyPaintTimes = 15;

RemakeWork RefineWork(const gomb::XSubToy& part)
{
    return RemakeWork(part.mesh3D.GetVNum(), kRefinePaintTimes, part.mesh3D);
}
RemakeWork SimplifyWork(const gomb::XSubToy& part)
{
    return RemakeWork(part.mesh3D.GetVNum() / 2, kSimplifyPaintTimes, part.mesh3D);
}

template <typename Work>
double TargetWork(CDrawDoc& doc, const gomb::cvector<int>& targets, Work work)
{
    double n = 0;
    for (int i = 0; i < int(targets.size()); ++i)
        if (IsPart(doc, targets[i]))
            n += work(doc.m_model.subToys[targets[i]]).Total();
    return n;
}

// Lays the paint of before again onto part's remade mesh, in its share of the run.
void LayPaintAgain(CDrawDoc& doc, gomb::XSubToy& part, const partpaint::PaintBefore& before, const RemakeWork& work)
{
    const platform::ProgressShare share(work.paintUnits);
    partpaint::ResamplePaintOntoNewMesh(doc, part.mesh3D, before, part.color);
}

// Refines every part of targets whole, adding those refined to refined; true
// when the kernel left a part as it was (a closed part whose split faces would
// cross the rest), which then takes no new paint and no part of the step.
// A part's refinement (about a second at the vertex limit) fills its share as
// it reports its steps, then its paint its own as it is laid. The bar closes
// before a refusal is said.
bool RefineEach(CDrawDoc& doc, const gomb::cvector<int>& targets, gomb::cvector<int>& refined)
{
    bool refused = false;
    platform::ProgressRun progress(TargetWork(doc, targets, RefineWork));
    for (int i = 0; i < int(targets.size()); ++i) {
        if (!IsPart(doc, targets[i]))
            continue;
        gomb::XSubToy& part = doc.m_model.subToys[targets[i]];
        const RemakeWork work = RefineWork(part);
        gomb::cvector<int> flags(unsigned(part.mesh3D.GetVNum()), 1);
        const partpaint::PaintBefore paint = partpaint::PaintOf(part.mesh3D);
        bool split = false;
        {
            const platform::ProgressShare share(work.meshUnits);
            split = part.mesh3D.RefineLocalMesh(flags, false);
        }
        if (!split) {
            refused = true;
            platform::ProgressUnits(work.paintUnits);
            continue;
        }
        LayPaintAgain(doc, part, paint, work);
        MarkChanged(part.mesh3D);
        refined.push_back(targets[i]);
    }
    return refused;
}

} // namespace

Outcome RefineParts(CDrawDoc& doc, const gomb::cvector<int>& targets)
{
    if (targets.size() == 0)
        return Outcome::Nothing;
    for (int i = 0; i < int(targets.size()); ++i)
        if (IsPart(doc, targets[i]) && doc.m_model.subToys[targets[i]].mesh3D.GetVNum() > kRefineVertexLimit) {
            platform::Message(kTooDense);
            return Outcome::Refused;
        }
    gomb::cvector<int> refined;
    const bool refused = RefineEach(doc, targets, refined);
    if (refined.size() > 0)
        RecordStep(doc, Snapshot::Geometry, FlagsOf(doc, refined), SubMode::Select);
    if (refused)
        platform::Message(shape::kMsgFailed);
    return refined.size() > 0 ? Outcome::Done : Outcome::Refused;
}

Outcome SimplifyParts(CDrawDoc& doc, const gomb::cvector<int>& targets)
{
    bool changed = false;
    platform::ProgressRun progress(TargetWork(doc, targets, SimplifyWork));
    for (int i = 0; i < int(targets.size()); ++i) {
        if (!IsPart(doc, targets[i]))
            continue;
        gomb::XSubToy& part = doc.m_model.subToys[targets[i]];
        const RemakeWork work = SimplifyWork(part);
        gomb::TMeshBase reduced;
        bool simplified = false;
        {
            const platform::ProgressShare share(work.meshUnits);
            simplified = meshops::Simplify(part.mesh3D, part.mesh3D.GetVNum() / 2, reduced);
        }
        if (!simplified) {
            platform::ProgressUnits(work.paintUnits);
            continue;
        }
        const partpaint::PaintBefore paint = partpaint::PaintOf(part.mesh3D);
        static_cast<gomb::TMeshBase&>(part.mesh3D) = reduced;
        LayPaintAgain(doc, part, paint, work);
        MarkChanged(part.mesh3D);
        changed = true;
    }
    if (!changed)
        return Outcome::Nothing;
    RecordStep(doc, Snapshot::Geometry, FlagsOf(doc, targets), SubMode::Select);
    return Outcome::Done;
}

Outcome SmoothParts(CDrawDoc& doc, const gomb::cvector<int>& targets)
{
    if (targets.size() == 0)
        return Outcome::Nothing;
    // The smoothing's passes count the vertices they move.
    platform::ProgressRun progress(kWholeSmoothingPasses * TargetVertices(doc, targets));
    for (int i = 0; i < int(targets.size()); ++i) {
        if (!IsPart(doc, targets[i]))
            continue;
        gomb::TMesh& mesh = doc.m_model.subToys[targets[i]].mesh3D;
        gomb::editing::SmoothWholePart(mesh);
        MarkChanged(mesh);
    }
    RecordStep(doc, Snapshot::Placement, FlagsOf(doc, targets), SubMode::Select);
    return Outcome::Done;
}

void MirrorMesh(gomb::TMeshBase& mesh, int axis, double sum)
{
    if (axis < 0 || axis > 2)
        return;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        Pnt3& p = mesh.GetV(v).Pos();
        p[axis] = sum - p[axis];
    }
    meshmirror::RewindMirrored(mesh);
}

} // namespace partcmd
