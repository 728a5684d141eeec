// The free-hand tool's work on whole parts: selecting them by click and rubber
// band, adding mirrored copies across a plane dragged in the view, and merging
// two parts into one by a mesh union.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/model/tool_document.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/model/part_reflection.h"
#include "kernel/editing/face_source.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

namespace {

const char* const kTooManyParts = "不能生成多于50个模型！";
// A band must be wider and higher than this to select by its area.
constexpr int kBandMinimum = 3;

bool Contains(const gomb::cvector<int>& list, int v)
{
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i] == v)
            return true;
    return false;
}

bool LeftButtonHeld()
{
    return platform::keystate::IsDown(platform::keystate::kLButton);
}

} // namespace

// ------------------------------------------------------------------ selection

void FFreeHandDrawToy::SelectButtonDown(int x, int y)
{
    m_bPressed = true;
    m_ptDown = CPoint(x, y);
    m_ptDrag = m_ptDown;
    gomb::cvector<int> hit;
    PickToys(hit, x, y);
    if (!platform::keystate::IsShiftDown()) {
        m_pickedToys = hit;
        return;
    }
    for (int i = 0; i < int(hit.size()); ++i)
        if (!Contains(m_pickedToys, hit[i]))
            m_pickedToys.push_back(hit[i]);
}

void FFreeHandDrawToy::SelectMouseMove(int x, int y)
{
    if (!LeftButtonHeld())
        return;
    m_ptDrag = CPoint(x, y);
    // Only the band changed: it is drawn over the view's copy of the scene. A
    // whole frame per move fell behind the pointer on a busy or slow machine,
    // and the queued moves kept the band on screen and the selection unmade
    // long after the release.
    m_pView->RenderToolOverlay();
}

void FFreeHandDrawToy::CommitSelect(int, int)
{
    // Only a press in selection starts a band: a release that ends a gesture
    // begun in another sub-mode (left by a right click) has no corner of its own.
    const bool band = m_bPressed && std::abs(m_ptDown.x - m_ptDrag.x) > kBandMinimum
        && std::abs(m_ptDown.y - m_ptDrag.y) > kBandMinimum;
    if (band && m_pDoc && m_pDoc->Model().size() > 0) {
        const double x0 = std::min(m_ptDown.x, m_ptDrag.x), x1 = std::max(m_ptDown.x, m_ptDrag.x);
        const double y0 = std::min(m_ptDown.y, m_ptDrag.y), y1 = std::max(m_ptDown.y, m_ptDrag.y);
        gomb::XToyModel& model = m_pDoc->Model();
        gomb::cvector<int> inside;
        for (int i = 0; i < model.size(); ++i) {
            // A hidden part is not picked by a click either.
            if (!model.subToys[i].visible)
                continue;
            const gomb::TMesh& mesh = model.subToys[i].mesh3D;
            ModelSpaceScope scope(*m_pView);
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                Pnt3 w;
                m_pView->m_gl.Cvt3Dto2D(&w, &mesh.GetV(v).Pos());
                if (w.x >= x0 && w.x <= x1 && w.y >= y0 && w.y <= y1) {
                    inside.push_back(i);
                    break;
                }
            }
        }
        m_pickedToys = inside;
    }
    m_bPressed = false;
    m_ptDown = m_ptDrag;
}

// ------------------------------------------------------------------ mirror

namespace {

struct MirrorPlane {
    Pnt3 origin;
    Pnt3 normal;
};

} // namespace

static MirrorPlane PlaneThrough(const Pnt3& p0, const Pnt3& p1, const Pnt3& viewDir)
{
    MirrorPlane plane;
    plane.origin = p0;
    const Pnt3 n = (p1 - p0).Cross(viewDir);
    plane.normal = n.Magnitude() > 0 ? n.Normalize() : Pnt3(0, 0, 0);
    return plane;
}

void FFreeHandDrawToy::PreviewMirror(int x, int y)
{
    if (!LeftButtonHeld())
        return;
    if (std::abs(x - m_ptDown.x) <= 1 && std::abs(y - m_ptDown.y) <= 1)
        return;
    m_ptDrag = CPoint(x, y);
    if (m_bPressed && m_pDoc) {
        const MirrorPlane plane =
            PlaneThrough(WindowToModel(m_ptDown.x, m_ptDown.y), WindowToModel(x, y), ViewDir());
        gomb::XToyModel& model = m_pDoc->Model();
        const int n = int(m_pickedToys.size());
        if (!m_bCopyPreview) {
            m_copyMeshes.clear();
            m_copyMeshes.resize(unsigned(n));
            for (int i = 0; i < n; ++i) {
                const int part = m_pickedToys[i];
                if (part < 0 || part >= model.size())
                    continue;
                m_copyMeshes[i] = model.subToys[part].mesh3D;
                gomb::TMeshBase& copy = m_copyMeshes[i];
                for (int v = 0; v < copy.GetVNum(); ++v)
                    copy.GetV(v).Pos() = partreflect::ReflectPoint(copy.GetV(v).Pos(), plane.origin, plane.normal);
                copy.ComputeNormals(false, true);
            }
            m_bCopyPreview = true;
        } else {
            // Only the positions follow the line: normals are not worth a move.
            for (int i = 0; i < n && i < int(m_copyMeshes.size()); ++i) {
                const int part = m_pickedToys[i];
                if (part < 0 || part >= model.size())
                    continue;
                const gomb::TMesh& source = model.subToys[part].mesh3D;
                gomb::TMeshBase& copy = m_copyMeshes[i];
                for (int v = 0; v < copy.GetVNum() && v < source.GetVNum(); ++v)
                    copy.GetV(v).Pos() = partreflect::ReflectPoint(source.GetV(v).Pos(), plane.origin, plane.normal);
            }
        }
    }
    m_pView->Render();
}

void FFreeHandDrawToy::CommitMirror(int x, int y)
{
    if (!m_bCopyPreview || !m_pDoc)
        return;
    const MirrorPlane plane = PlaneThrough(WindowToModel(m_ptDown.x, m_ptDown.y), WindowToModel(x, y), ViewDir());
    gomb::XToyModel& model = m_pDoc->Model();
    if (model.size() + int(m_pickedToys.size()) > kMaxParts) {
        platform::Message(kTooManyParts);
        return;
    }
    const int before = model.size();
    for (int i = 0; i < int(m_pickedToys.size()); ++i) {
        const int source = m_pickedToys[i];
        if (source < 0 || source >= before)
            continue;
        gomb::XSubToy copy = model.subToys[source];
        copy.fatherIdx = -1;
        copy.sonIdx.clear();
        for (uint32_t& id : copy.bufferIds)
            id = 0;
        copy.buffersReady = false;
        partreflect::ReflectPart(copy, plane.origin, plane.normal);
        copy.id = m_pDoc->NewPartId();
        char name[32];
        std::snprintf(name, sizeof name, "Toy%d", int(copy.id));
        copy.name = name;
        model.subToys.push_back(copy);
        gomb::XSubToy& made = model.subToys[model.size() - 1];
        partpaint::CopyMirroredPaint(m_pDoc->Scene(), model.subToys[source], made);
    }
    m_nSubMode = -1;

    m_pDoc->UndoRecords().clear();
    gomb::cvector<bool> flags(unsigned(model.size()), false);
    for (int i = before; i < model.size(); ++i)
        flags[i] = true;
    auto* record = new gomb::XToyModelUndoRedoData;
    m_pDoc->SetToysUndoRedoData(record, flags, flags);
    record->toolMode = -1;
    m_pDoc->UndoRecords().push_back(record);
    m_pDoc->AddUndoRedoData();
    RefreshModelTree();

    DropMirrorPreview();
    m_bPressed = false;
}

void FFreeHandDrawToy::DropMirrorPreview()
{
    m_bCopyPreview = false;
    m_copyMeshes.clear();
}

// ------------------------------------------------------------------ merge

void FFreeHandDrawToy::StartMerge(int x, int y)
{
    gomb::cvector<int> hit;
    PickToys(hit, x, y);
    if (hit.size() == 0) {
        m_nDeformToy = -1;
        return;
    }
    if (m_nDeformState == -1) {
        m_pickedToys = hit;
        m_nDeformToy = hit[0];
    }
}

void FFreeHandDrawToy::CommitMerge(int x, int y)
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    gomb::cvector<int> hit;
    PickToys(hit, x, y);
    const int second = hit.size() == 1 ? hit[0] : -1;
    int first = m_nDeformToy;
    if (first < 0 || second < 0 || first == second || first >= model.size() || second >= model.size())
        return;

    platform::WaitCursor wait;
    m_mergeLinesA.clear();
    m_mergeLinesB.clear();
    gomb::TMeshBase merged;
    if (!MeshBoolOperator(merged, model.subToys[first].mesh3D, model.subToys[second].mesh3D, 0, m_mergeLinesA,
            m_mergeLinesB))
        return;
    const partpaint::PaintBefore firstPaint = partpaint::PaintOf(model.subToys[first].mesh3D);
    const partpaint::PaintBefore secondPaint = partpaint::PaintOf(model.subToys[second].mesh3D);
    const uint32_t secondColour = model.subToys[second].color;
    model.subToys[first].mesh3D = gomb::TMesh(merged);
    m_pView->ReleaseSubToyBuffers(second);
    model.DeleteOneModel(second);
    if (second < first)
        --first;
    m_nDeformToy = first;

    m_nSubMode = -1;
    m_nDeformState = -1;
    m_pickedToys.clear();
    model.selIdx.clear();
    m_pView->m_copyList.clear();

    gomb::XSubToy& part = model.subToys[first];
    part.mesh3D.AverageELenValid = false;
    part.mesh3D.BoxValid = false;
    part.meshChanged = true;
    // Each face of the union shows the paint of its source face in the atlas of
    // the part it came from.
    gomb::TMesh& mesh = part.mesh3D;
    partpaint::TransferMergedPaint(*m_pDoc, mesh, part.color, firstPaint, secondPaint);
    const uint32_t c = secondColour;
    const int secondIndex =
        m_pDoc->AddTexPaintColor(0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    if (secondIndex >= 0)
        UpdateBaseColorAfterFill(first, secondIndex);

    gomb::cvector<bool> flags(unsigned(model.size()), false);
    flags[first] = true;
    RecordUndoStep(ModelRecord::Geometry, flags, false);
}
