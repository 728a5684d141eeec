// The document's side of undo and redo: recording model snapshots and putting the
// state of a step back into the model, the view and the tool.
#include "app/model/draw_doc.h"

#include <algorithm>
#include <utility>

#include "app/model/doc_tool.h"
#include "app/model/doc_views.h"
#include "app/model/paint_image_release.h"
#include "app/model/stretch_path_fit.h"
#include "app/model/toy_snapshot_access.h"
#include "kernel/mesh/pencil_carry.h"
#include "kernel/shape/part_links.h"
#include "kernel/shape/undo_snapshots.h"
#include "platform/late_release.h"
#include "platform/progress.h"
#include "platform/side_jobs.h"
#include "platform/worker_threads.h"

namespace {

using gomb::XSubToyUndoRedoData;
using gomb::XToyModelUndoRedoData;
using toysnap::FlagAt;
using toysnap::ModelSnapshot;

// The view's record of a step that keeps the camera it found, or null.
const gomb::XViewDirUndoRedoData* CameraBefore(const gomb::CtrlEntPtrArray& step)
{
    for (unsigned k = 0; k < step.size(); ++k) {
        const gomb::CtrlEntity* e = step[int(k)];
        if (e && e->ClassID() == gomb::classid::XViewDirUndoRedoData) {
            const auto& view = static_cast<const gomb::XViewDirUndoRedoData&>(*e);
            if (view.keepsCameraBefore)
                return &view;
        }
    }
    return nullptr;
}

// A step whose model snapshots hold this many faces takes long enough to put
// back that what a menu left over the 3D view as it closed would be seen
// standing there: the view is drawn first. A shorter step draws no frame more.
constexpr double kLongStepFaces = 200000;

// The faces the model snapshots of a step hold: what putting it back rebuilds.
double FacesHeld(const gomb::CtrlEntPtrArray& step)
{
    double faces = 0;
    for (unsigned a = 0; a < step.size(); ++a)
        if (const gomb::CtrlEntity* e = step[int(a)]; e && e->ClassID() == gomb::classid::XToyModelUndoRedoData)
            for (const XSubToyUndoRedoData& part : ModelSnapshot(*e).toySnaps) {
                faces += part.meshSnap.faces.size();
                for (const gomb::MeshSnapshot& extra : part.extraSnaps)
                    faces += extra.faces.size();
            }
    return faces;
}

// A list of n flags taken from flags: missing entries are false, extra ones dropped.
gomb::cvector<bool> FlagsFor(const gomb::cvector<bool>& flags, int n)
{
    gomb::cvector<bool> out(unsigned(n), false);
    for (int i = 0; i < n; ++i)
        out[i] = FlagAt(flags, i);
    return out;
}

} // namespace

// ------------------------------------------------------------------ recording

void CDrawDoc::SetToysUndoRedoData(XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags,
    gomb::cvector<bool> paintFlags)
{
    RecordToys(data, meshFlags, paintFlags);
}

void CDrawDoc::RecordToys(XToyModelUndoRedoData* data, const gomb::cvector<bool>& meshFlags,
    const gomb::cvector<bool>& paintFlags)
{
    if (!data)
        return;
    const int n = m_model.size();
    // Every edit that changes a part records its step here: a stretch's path
    // whose piece the edit took away or reshaped goes with it.
    stretchpath::DropStrayPaths(m_model);
    BringPencilLinesAlong(meshFlags);
    data->Record(m_model, FlagsFor(meshFlags, n), FlagsFor(paintFlags, n), m_scene);
    // A part that no longer matches the lists it was read from lets go of them
    // (the steps that share them keep them).
    for (int i = 0; i < n; ++i)
        m_model.subToys[i].mesh3D.ForgetChangedReadForm();
}

void CDrawDoc::KeepPencilLines(int part)
{
    if (part < 0 || part >= m_model.size())
        return;
    gomb::CtrlEntity* source = nullptr;
    int record = -1;
    if (m_history.FindRecord(m_history.Index(), m_model.subToys[part].id, false, source, record))
        ModelSnapshot(*source).toySnaps[record].pencilLines = *m_model.subToys[part].mesh3D.GetPencilLine();
}

void CDrawDoc::BringPencilLinesAlong(const gomb::cvector<bool>& meshFlags)
{
    for (int i = 0; i < m_model.size(); ++i) {
        gomb::TMesh& mesh = m_model.subToys[i].mesh3D;
        if (!FlagAt(meshFlags, i) || mesh.GetPencilLine()->size() == 0)
            continue;
        // The part's last recorded mesh is what its lines lie on. The same faces
        // moved (smoothing, a deformation) take their points along; remade faces
        // (a cut, a merge, a refinement) have the points laid onto them.
        const gomb::CtrlEntity* source = nullptr;
        int record = -1;
        if (m_history.FindRecord(m_history.Index(), m_model.subToys[i].id, false, source, record)
            && ModelSnapshot(*source).toySnaps[record].meshSnap.SameFaces(mesh))
            mesh.SeatPencilPoints();
        else
            *mesh.GetPencilLine() = gomb::CarryPencilLines(*mesh.GetPencilLine(), mesh, gomb::PencilCarryReach(mesh));
    }
}

void CDrawDoc::SetToysChangeUndoRedoData(XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags)
{
    SetToysUndoRedoData(data, meshFlags, gomb::cvector<bool>(unsigned(meshFlags.size()), false));
}

void CDrawDoc::SetToysPaintUndoRedoData(XToyModelUndoRedoData* data, gomb::cvector<bool> paintFlags)
{
    SetToysUndoRedoData(data, gomb::cvector<bool>(unsigned(paintFlags.size()), false), paintFlags);
}

void CDrawDoc::RecordBaseStep(bool withView)
{
    m_history.Reset(0);
    m_undoRecords.clear();
    // A new project starts in the mode its tool is in (drawing an outline): undoing
    // back to it must leave that mode, so that the next stroke draws again. An
    // opened project starts in selection.
    SubMode mode = SubMode::Select;
    if (withView && m_pToyView) {
        DocTool* tool = m_pToyView->CurrentTool();
        if (DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr)
            mode = freeHand->GetSubMode();
    }
    if (withView && m_pToyView) {
        gomb::XViewDirUndoRedoData* view = new gomb::XViewDirUndoRedoData;
        view->sceneNode = m_pToyView->SceneNode();
        view->viewNode = m_pToyView->OrientNode();
        view->toolMode = StoredSubMode(mode);
        m_undoRecords.push_back(view);
    }
    XToyModelUndoRedoData* model = new XToyModelUndoRedoData;
    const unsigned n = unsigned(m_model.size());
    RecordToys(model, gomb::cvector<bool>(n, true), gomb::cvector<bool>(n, true));
    model->toolMode = StoredSubMode(mode);
    m_undoRecords.push_back(model);
    // The step takes the snapshot itself: an opened model is copied once, not twice.
    m_history.Adopt(m_undoRecords);
    // The base step is the state of a new or opened project, not a change of it.
    ClearModify();
}

void CDrawDoc::RecordAppendStep(int firstNew)
{
    const unsigned n = unsigned(m_model.size());
    gomb::cvector<bool> added(n, false);
    for (unsigned i = unsigned(firstNew < 0 ? 0 : firstNew); i < n; ++i)
        added[int(i)] = true;
    m_undoRecords.clear();
    gomb::XToyModelUndoRedoData* data = new gomb::XToyModelUndoRedoData;
    SetToysUndoRedoData(data, added, added);
    data->toolMode = StoredSubMode(SubMode::Select);
    m_undoRecords.push_back(data);
    AddUndoRedoData();
}

void CDrawDoc::RecordModelChange(const gomb::cvector<bool>& meshFlags, SubMode mode)
{
    m_undoRecords.clear();
    XToyModelUndoRedoData* model = new XToyModelUndoRedoData;
    SetToysChangeUndoRedoData(model, meshFlags);
    model->toolMode = StoredSubMode(mode);
    m_undoRecords.push_back(model);
    AddUndoRedoData();
}

// ------------------------------------------------------------------ restoring

void CDrawDoc::RecoverToyFromUndoRedoData(const XToyModelUndoRedoData* data, int record, int part)
{
    if (!data || record < 0 || record >= int(data->toySnaps.size()) || part < 0 || part >= m_model.size())
        return;
    const XSubToyUndoRedoData& r = data->toySnaps[record];
    gomb::XSubToy& p = m_model.subToys[part];
    for (int k = 0; k < 4; ++k)
        p.bufferIds[k] = r.bufferIds[k];
    p.buffersReady = false;
    p.mesh3D.AverageELenValid = false;
    r.RestoreMainMesh(p.mesh3D);
    p.extraMeshes.resize(r.extraSnaps.size());
    for (int k = 0; k < int(r.extraSnaps.size()); ++k)
        r.extraSnaps[k].Restore(p.extraMeshes[k]);
    // The flat triangulations and the axis lines that index them belong to the mesh.
    p.fineMesh2D = r.fineMesh2D;
    r.coarseMesh2D.Restore(p.coarseMesh2D);
    p.axisLines = r.axisLines;
    p.vertAxisType = r.vertAxisType;
    p.meshChanged = true;
}

void CDrawDoc::RecoverPaintFromUndoRedoData(const XToyModelUndoRedoData* data, int record, int part)
{
    if (!data || record < 0 || record >= int(data->toySnaps.size()) || part < 0 || part >= m_model.size())
        return;
    data->toySnaps[record].paintSnap.Restore(m_model.subToys[part].mesh3D, m_scene);
    m_model.subToys[part].meshChanged = true;
}

void CDrawDoc::RestoreModelSnapshot(const XToyModelUndoRedoData& data, bool undo)
{
    const int n = int(data.toySnaps.size());
    // A step over many dense parts takes seconds: each part taken over, then
    // each restored, counts one.
    const platform::ProgressRun progress(2.0 * n);
    // Each part keeps what the snapshot does not hold (working data of the
    // tools): the part with the same id is the starting point, moved over
    // whole; a part that comes back starts fresh.
    gomb::cvector<gomb::XSubToy> parts;
    parts.resize(unsigned(n));
    gomb::cvector<bool> taken(unsigned(m_model.size()), false);
    for (int i = 0; i < n; ++i) {
        const int at = m_model.GetToyIdxBasedonToyID(data.toySnaps[i].toyId);
        if (at >= 0 && !taken[at]) {
            parts[i] = std::move(m_model.subToys[at]);
            taken[at] = true;
        }
        platform::ProgressUnits();
    }
    // The parts go back into the array's own storage, as a copy put them: a
    // part held by address across the step finds the part now in its place.
    // The parts the step does not hold are plain memory, freed on another thread.
    int droppedCount = 0;
    for (int at = 0; at < m_model.size(); ++at)
        droppedCount += taken[at] ? 0 : 1;
    gomb::cvector<gomb::XSubToy> dropped;
    dropped.resize(unsigned(droppedCount));
    for (int at = 0, k = 0; at < m_model.size(); ++at)
        if (!taken[at])
            dropped[k++] = std::move(m_model.subToys[at]);
    m_model.subToys.resize(unsigned(n));
    for (int i = 0; i < n; ++i)
        m_model.subToys[i] = std::move(parts[i]);
    platform::ReleaseLater(std::move(dropped));

    // Where each part's mesh and paint come from: this step, an older one, or
    // nowhere (the mesh is emptied, the paint stays).
    struct Source {
        const XToyModelUndoRedoData* data = nullptr;
        int record = -1;
    };
    gomb::cvector<Source> meshes, paints;
    meshes.resize(unsigned(n));
    paints.resize(unsigned(n));
    const int searchFrom = undo ? m_history.Index() : m_history.Index() - 1;
    for (int i = 0; i < n; ++i) {
        const XSubToyUndoRedoData& r = data.toySnaps[i];
        // Identity, surface spline, the part's place in the tree and the path
        // of its last stretch as the step left them.
        r.Restore(m_model.subToys[i], false, false, m_scene);
        const gomb::CtrlEntity* source = nullptr;
        int record = -1;
        if (FlagAt(data.meshFlags, i))
            meshes[i] = Source{&data, i};
        else if (m_history.FindRecord(searchFrom, r.toyId, false, source, record))
            meshes[i] = Source{&ModelSnapshot(*source), record};
        if (FlagAt(data.paintFlags, i))
            paints[i] = Source{&data, i};
        else if (m_history.FindRecord(searchFrom, r.toyId, true, source, record))
            paints[i] = Source{&ModelSnapshot(*source), record};
    }
    // The meshes are rebuilt side by side, each part's only from its own
    // record, as an open builds them: one after another the undo of a delete
    // of fifty dense parts took many times their open.
    auto restoreMesh = [this, &meshes](int i) {
        if (meshes[i].data)
            RecoverToyFromUndoRedoData(meshes[i].data, meshes[i].record, i);
        else
            m_model.subToys[i].mesh3D.clear();
    };
    platform::RunEach(std::min(platform::WorkerThreads(), unsigned(n)), n, restoreMesh,
        [](int done) { platform::ProgressUnits(done); });
    // The paint puts pictures back into the scene: one part after another.
    for (int i = 0; i < n; ++i)
        if (paints[i].data)
            RecoverPaintFromUndoRedoData(paints[i].data, paints[i].record, i);
    gomb::RepairPartLinks(m_model.subToys);

    if (m_pToyView) {
        DocModelTree* tree = m_pToyView->ModelTree();
        if (tree && tree->IsShown()) {
            m_model.selIdx.clear();
            tree->UpdateModelTree();
        }
        DocTool* tool = m_pToyView->CurrentTool();
        if (DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr)
            freeHand->RestoreSubMode(SubModeFromStored(data.toolMode));
    }
    if (m_pFrame)
        if (DocColorBar* bar = m_pFrame->ColorBar()) {
            const SubMode mode = SubModeFromStored(data.toolMode);
            bar->SetToolButtonStates(mode == SubMode::Brush, mode == SubMode::CurvePaint, mode == SubMode::Fill,
                mode == SubMode::PickColour);
        }
}

void CDrawDoc::RestoreCurrentStep(bool undo)
{
    if (m_pToyView && FacesHeld(m_history.Step(m_history.Index())) >= kLongStepFaces)
        m_pToyView->ShowNowIfCovered();
    m_undoRecords = m_history.Step(m_history.Index());
    SubMode stepMode = SubMode::Select;
    for (unsigned a = 0; a < m_undoRecords.size(); ++a) {
        const gomb::CtrlEntity* e = m_undoRecords[int(a)];
        if (!e)
            continue;
        switch (e->ClassID()) {
        case gomb::classid::XToyModelUndoRedoData:
            RestoreModelSnapshot(ModelSnapshot(*e), undo);
            stepMode = SubModeFromStored(ModelSnapshot(*e).toolMode);
            break;
        case gomb::classid::XSketchUndoRedoData: {
            DocTool* tool = m_pToyView ? m_pToyView->CurrentTool() : nullptr;
            DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr;
            if (!freeHand)
                break;
            const auto& sketch = static_cast<const gomb::XSketchUndoRedoData&>(*e);
            freeHand->SetSketch(sketch.sketch, sketch.sketchIndex);
            freeHand->SetSketchShown(false);
            freeHand->RebuildSketchPolyLines();
            freeHand->SetSubMode(SubModeFromStored(sketch.toolMode));
            freeHand->SetDrawnInSubMode(SubModeFromStored(sketch.drawMode));
            if (sketch.sketch.GetCtrlPointArr().size() == 0) {
                freeHand->HideOptionDialog();
            } else {
                freeHand->SetSketchShown(true);
                if (SubModeFromStored(sketch.toolMode) == SubMode::SketchEdit) {
                    const SubMode drawn = SubModeFromStored(sketch.drawMode);
                    if (drawn == SubMode::Outline || drawn == SubMode::EllipseOutline
                        || drawn == SubMode::Extrude) {
                        freeHand->SetSketchSymmetric(sketch.symmetric);
                        m_pToyView->SetSymmetricSketch(sketch.symmetric);
                    } else if (drawn == SubMode::Revolve) {
                        freeHand->SetSketchSymmetric(true);
                        m_pToyView->SetSymmetricSketch(true);
                    }
                    freeHand->ShowSketchDialog();
                }
            }
            m_pToyView->TakeFocus();
            break;
        }
        case gomb::classid::XViewDirUndoRedoData: {
            const auto& view = static_cast<const gomb::XViewDirUndoRedoData&>(*e);
            if (m_pToyView && (!undo || SubModeFromStored(view.toolMode) == SubMode::SketchEdit))
                m_pToyView->RestoreNodes(view.sceneNode, view.viewNode);
            break;
        }
        default: break;
        }
    }
    if (DocTool* tool = m_pToyView ? m_pToyView->CurrentTool() : nullptr)
        if (DocFreeHandTool* freeHand = tool->AsFreeHand())
            freeHand->StepRestored(stepMode);
}

void CDrawDoc::AddUndoRedoData()
{
    m_history.Add(m_undoRecords);
    // The step holds copies of the images it needs: images the edit left
    // unnamed can go.
    ReleaseUnusedPaintImages(*this);
    ++m_modifyCount;
    m_modified = true;
}

void CDrawDoc::Undo()
{
    if (!m_history.CanUndo())
        return;
    if (m_pToyView)
        if (DocTool* tool = m_pToyView->CurrentTool())
            tool->Reset();
    // A step that moved the camera by itself gives back the camera it found.
    const gomb::XViewDirUndoRedoData* camera = CameraBefore(m_history.Step(m_history.Index()));
    const gomb::TNode sceneBefore = camera ? camera->sceneNodeBefore : gomb::TNode();
    const gomb::TNode viewBefore = camera ? camera->viewNodeBefore : gomb::TNode();
    m_undoRecords.clear();
    m_history.Back();
    RestoreCurrentStep(true);
    if (camera && m_pToyView)
        m_pToyView->RestoreNodes(sceneBefore, viewBefore);
    ReleaseUnusedPaintImages(*this);
    ++m_modifyCount;
    m_modified = true;
}

void CDrawDoc::Redo()
{
    if (!m_history.CanRedo())
        return;
    if (m_pToyView)
        if (DocTool* tool = m_pToyView->CurrentTool())
            tool->Reset();
    // The reset may have recorded a drag under way, which ends the redo steps.
    if (!m_history.CanRedo())
        return;
    m_undoRecords.clear();
    m_history.Forward();
    RestoreCurrentStep(false);
    ReleaseUnusedPaintImages(*this);
    ++m_modifyCount;
    m_modified = true;
}
