// The free-hand tool's work on whole parts: selecting them by click and rubber
// band, adding mirrored copies across a plane dragged in the view, and merging
// two parts into one by a mesh union.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/tools/select/free_hand_select.h"

#include "app/model/part_limit.h"
#include "app/model/sub_mode.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_reflection.h"
#include "app/model/part_tex_paint.h"
#include "app/model/tool_document.h"
#include "app/tools/paint/fill_base_colour.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "kernel/curves/c3dline.h"
#include "kernel/editing/face_source.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "platform/progress.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

namespace {

// A band must be wider and higher than this to select by its area.
constexpr int kBandMinimum = 3;


bool LeftButtonHeld()
{
    return platform::keystate::IsDown(platform::keystate::kLButton);
}

} // namespace

// ------------------------------------------------------------------ selection

void FreeHandSelection::SelectButtonDown(int x, int y)
{
    m_tool.Pressed() = true;
    m_tool.PressPointToSet() = CPoint(x, y);
    m_tool.DragPoint() = m_tool.PressPointToSet();
    gomb::cvector<int> hit;
    m_tool.PickPartAt(hit, x, y);
    if (!platform::keystate::IsShiftDown()) {
        m_tool.PickedParts() = hit;
        return;
    }
    for (int i = 0; i < int(hit.size()); ++i)
        if (!IsInTheVarray(hit[i], m_tool.PickedParts()))
            m_tool.PickedParts().push_back(hit[i]);
}

void FreeHandSelection::SelectMouseMove(int x, int y)
{
    if (!LeftButtonHeld())
        return;
    m_tool.DragPoint() = CPoint(x, y);
    // Only the band changed: it is drawn over the view's copy of the scene. A
    // whole frame per move fell behind the pointer on a busy or slow machine,
    // and the queued moves kept the band on screen and the selection unmade
    // long after the release.
    m_tool.View().RenderToolOverlay();
}

void FreeHandSelection::CommitSelect(int, int)
{
    // Only a press in selection starts a band: a release that ends a gesture
    // begun in another sub-mode (left by a right click) has no corner of its own.
    const bool band = m_tool.Pressed() && std::abs(m_tool.PressPointToSet().x - m_tool.DragPoint().x) > kBandMinimum
        && std::abs(m_tool.PressPointToSet().y - m_tool.DragPoint().y) > kBandMinimum;
    if (band && m_tool.Document() && m_tool.Document()->Model().size() > 0) {
        const double x0 = std::min(m_tool.PressPointToSet().x, m_tool.DragPoint().x), x1 = std::max(m_tool.PressPointToSet().x, m_tool.DragPoint().x);
        const double y0 = std::min(m_tool.PressPointToSet().y, m_tool.DragPoint().y), y1 = std::max(m_tool.PressPointToSet().y, m_tool.DragPoint().y);
        gomb::XToyModel& model = m_tool.Document()->Model();
        gomb::cvector<int> inside;
        for (int i = 0; i < model.size(); ++i) {
            // A hidden part is not picked by a click either.
            if (!model.subToys[i].visible)
                continue;
            const gomb::TMesh& mesh = model.subToys[i].mesh3D;
            ModelSpaceScope scope(m_tool.View());
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                Pnt3 w;
                m_tool.View().Gl().Cvt3Dto2D(&w, &mesh.GetV(v).Pos());
                if (w.x >= x0 && w.x <= x1 && w.y >= y0 && w.y <= y1) {
                    inside.push_back(i);
                    break;
                }
            }
        }
        m_tool.PickedParts() = inside;
    }
    m_tool.Pressed() = false;
    m_tool.PressPointToSet() = m_tool.DragPoint();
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

void FreeHandSelection::PreviewMirror(int x, int y)
{
    if (!LeftButtonHeld())
        return;
    if (std::abs(x - m_tool.PressPointToSet().x) <= 1 && std::abs(y - m_tool.PressPointToSet().y) <= 1)
        return;
    m_tool.DragPoint() = CPoint(x, y);
    if (m_tool.Pressed() && m_tool.Document()) {
        const MirrorPlane plane =
            PlaneThrough(m_tool.ModelPointAt(m_tool.PressPointToSet().x, m_tool.PressPointToSet().y), m_tool.ModelPointAt(x, y), m_tool.ViewDirection());
        gomb::XToyModel& model = m_tool.Document()->Model();
        const int n = int(m_tool.PickedParts().size());
        if (!m_tool.CopyPreview()) {
            m_tool.CopyMeshes().clear();
            m_tool.CopyMeshes().resize(unsigned(n));
            for (int i = 0; i < n; ++i) {
                const int part = m_tool.PickedParts()[i];
                if (part < 0 || part >= model.size())
                    continue;
                m_tool.CopyMeshes()[i] = model.subToys[part].mesh3D;
                gomb::TMeshBase& copy = m_tool.CopyMeshes()[i];
                for (int v = 0; v < copy.GetVNum(); ++v)
                    copy.GetV(v).Pos() = partreflect::ReflectPoint(copy.GetV(v).Pos(), plane.origin, plane.normal);
                copy.ComputeNormals(false, true);
            }
            m_tool.CopyPreview() = true;
        } else {
            // Only the positions follow the line: normals are not worth a move.
            for (int i = 0; i < n && i < int(m_tool.CopyMeshes().size()); ++i) {
                const int part = m_tool.PickedParts()[i];
                if (part < 0 || part >= model.size())
                    continue;
                const gomb::TMesh& source = model.subToys[part].mesh3D;
                gomb::TMeshBase& copy = m_tool.CopyMeshes()[i];
                for (int v = 0; v < copy.GetVNum() && v < source.GetVNum(); ++v)
                    copy.GetV(v).Pos() = partreflect::ReflectPoint(source.GetV(v).Pos(), plane.origin, plane.normal);
            }
        }
    }
    m_tool.View().Render();
}

void FreeHandSelection::CommitMirror(int x, int y)
{
    if (!m_tool.CopyPreview() || !m_tool.Document())
        return;
    const MirrorPlane plane = PlaneThrough(m_tool.ModelPointAt(m_tool.PressPointToSet().x, m_tool.PressPointToSet().y), m_tool.ModelPointAt(x, y), m_tool.ViewDirection());
    gomb::XToyModel& model = m_tool.Document()->Model();
    if (model.size() + int(m_tool.PickedParts().size()) > partlimit::kMaxParts) {
        platform::Message(partlimit::kTooManyParts);
        return;
    }
    // A dense painted part takes seconds to copy, reflect and record.
    platform::WaitCursor wait;
    const int before = model.size();
    for (int i = 0; i < int(m_tool.PickedParts().size()); ++i) {
        const int source = m_tool.PickedParts()[i];
        if (source < 0 || source >= before)
            continue;
        gomb::XSubToy copy = model.subToys[source];
        copy.fatherIdx = -1;
        copy.sonIdx.clear();
        for (uint32_t& id : copy.bufferIds)
            id = 0;
        copy.buffersReady = false;
        partreflect::ReflectPart(copy, plane.origin, plane.normal);
        copy.id = m_tool.Document()->NewPartId();
        char name[32];
        std::snprintf(name, sizeof name, "Toy%d", int(copy.id));
        copy.name = name;
        model.subToys.push_back(copy);
        gomb::XSubToy& made = model.subToys[model.size() - 1];
        partpaint::CopyMirroredPaint(m_tool.Document()->Scene(), model.subToys[source], made);
    }
    m_tool.SetSubMode(SubMode::Select);

    m_tool.Document()->UndoRecords().clear();
    gomb::cvector<bool> flags(unsigned(model.size()), false);
    for (int i = before; i < model.size(); ++i)
        flags[i] = true;
    auto* record = new gomb::XToyModelUndoRedoData;
    m_tool.Document()->SetToysUndoRedoData(record, flags, flags);
    record->toolMode = StoredSubMode(SubMode::Select);
    m_tool.Document()->UndoRecords().push_back(record);
    m_tool.Document()->AddUndoRedoData();
    m_tool.RefreshModelTree();

    m_tool.DropMirrorPreview();
    m_tool.Pressed() = false;
}

// ------------------------------------------------------------------ merge

void FreeHandSelection::StartMerge(int x, int y)
{
    gomb::cvector<int> hit;
    m_tool.PickPartAt(hit, x, y);
    if (hit.size() == 0) {
        m_tool.DeformedPart() = -1;
        return;
    }
    if (m_tool.DeformState() == DeformStep::Idle) {
        m_tool.PickedParts() = hit;
        m_tool.DeformedPart() = hit[0];
    }
}

void FreeHandSelection::CommitMerge(int x, int y)
{
    if (!m_tool.Document())
        return;
    gomb::XToyModel& model = m_tool.Document()->Model();
    gomb::cvector<int> hit;
    m_tool.PickPartAt(hit, x, y);
    const int second = hit.size() == 1 ? hit[0] : -1;
    int first = m_tool.DeformedPart();
    if (first < 0 || second < 0 || first == second || first >= model.size() || second >= model.size())
        return;

    platform::WaitCursor wait;
    // Dense parts take seconds: the union counts its steps, the paint carried
    // over to the united part one more.
    const double parts = model.subToys[first].mesh3D.GetFNum() + model.subToys[second].mesh3D.GetFNum();
    platform::ProgressRun progress(
        MeshUnionProgressUnits(model.subToys[first].mesh3D, model.subToys[second].mesh3D) + parts);
    m_tool.MergeLinesA().clear();
    m_tool.MergeLinesB().clear();
    gomb::TMeshBase merged;
    if (!MeshBoolOperator(merged, model.subToys[first].mesh3D, model.subToys[second].mesh3D, 0, m_tool.MergeLinesA(),
            m_tool.MergeLinesB()))
        return;
    const partpaint::PaintBefore firstPaint = partpaint::PaintOf(model.subToys[first].mesh3D);
    const partpaint::PaintBefore secondPaint = partpaint::PaintOf(model.subToys[second].mesh3D);
    const uint32_t secondColour = model.subToys[second].color;
    // The pencil lines of both parts, laid onto the union when its step is recorded.
    gomb::cvector<gomb::FreehandLine> pencil = *model.subToys[first].mesh3D.GetPencilLine();
    for (const gomb::FreehandLine& line : *model.subToys[second].mesh3D.GetPencilLine())
        pencil.push_back(line);
    model.subToys[first].mesh3D = gomb::TMesh(merged);
    *model.subToys[first].mesh3D.GetPencilLine() = std::move(pencil);
    m_tool.View().ReleaseSubToyBuffers(second);
    model.DeleteOneModel(second);
    if (second < first)
        --first;
    m_tool.DeformedPart() = first;

    m_tool.SetSubMode(SubMode::Select);
    m_tool.DeformState() = DeformStep::Idle;
    m_tool.PickedParts().clear();
    model.selIdx.clear();
    m_tool.View().CopyList().clear();

    gomb::XSubToy& part = model.subToys[first];
    part.mesh3D.AverageELenValid = false;
    part.mesh3D.BoxValid = false;
    part.meshChanged = true;
    // Each face of the union shows the paint of its source face in the atlas of
    // the part it came from.
    gomb::TMesh& mesh = part.mesh3D;
    partpaint::TransferMergedPaint(*m_tool.Document(), mesh, part.color, firstPaint, secondPaint);
    platform::ProgressUnits(parts);
    const uint32_t c = secondColour;
    const int secondIndex =
        m_tool.Document()->AddTexPaintColor(0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    if (secondIndex >= 0)
        UpdateBaseColorAfterFill(*m_tool.Document(), first, secondIndex);

    gomb::cvector<bool> flags(unsigned(model.size()), false);
    flags[first] = true;
    m_tool.RecordGeometryStep(flags);
}
