// The free-hand tool's picks: the part under the cursor, the pivot of a picked
// child part, the surface point on a face and the drag of a child over its parent.
#include <GL/gl.h>

#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/face_hit.h"
#include "app/tools/shared/face_pick.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt3;

bool FFreeHandDrawToy::PickToys(gomb::cvector<int>& list, int x, int y, bool recheckParts)
{
    list.clear();
    if (!m_pDoc)
        return false;
    gomb::XToyModel& model = m_pDoc->Model();
    // A pick where no part's box reaches makes no selection pass (a stroke over
    // empty space picks at every move).
    if (!m_pView->PartsMayBeUnder(CPoint(x, y), 10, recheckParts))
        return false;
    // The view sends only the faces that may reach the pick region: a pass
    // over all parts' faces made a press over many parts wait. The parts were
    // fingerprinted for this pick by the test above.
    auto drawParts = [&]() { m_pView->DrawPartsForPicking(false); };
    m_pView->BeginPicking(CPoint(x, y), 10);
    drawParts();
    const int hit = m_pView->EndPicking();
    if (hit >= 0 && hit < model.size()) {
        list.push_back(hit);
    } else if (hit == -2) {
        // Fronts at one depth: the exact surface point nearest the viewer decides.
        const Pnt3 dir = ViewDir();
        double best = -1e8;
        int chosen = -1;
        for (int i = 0; i < model.size(); ++i) {
            // A hidden part is not there to be picked.
            if (!model.subToys[i].visible)
                continue;
            gomb::TMeshBase mesh = model.subToys[i].mesh3D;
            const int face = PickAFaceOnMesh(*this, mesh, true, x, y);
            if (face < 0)
                continue;
            Pnt3 p;
            GetSurfacePoint(p, face, mesh, x, y);
            const double d = dir.x * p.x + dir.y * p.y + dir.z * p.z;
            if (d > best) {
                best = d;
                chosen = i;
            }
        }
        if (chosen < 0) {
            // No exact point either: the first of the tied parts, not a miss.
            m_pView->BeginPicking(CPoint(x, y), 10);
            drawParts();
            chosen = m_pView->EndPicking_Plane();
        }
        if (chosen >= 0 && chosen < model.size())
            list.push_back(chosen);
    }
    return list.size() > 0;
}

int FFreeHandDrawToy::PickPivot(int x, int y)
{
    if (!m_pDoc)
        return -1;
    gomb::XToyModel& model = m_pDoc->Model();
    const Pnt3 lift = ViewDir() * 1000.0;
    const double radius = 2 * m_pView->Tools().pointRadius;
    m_pView->BeginPicking(CPoint(x, y), 10);
    for (int i = 0; i < int(m_pickedToys.size()); ++i) {
        const int part = m_pickedToys[i];
        if (part < 0 || part >= model.size() || model.subToys[part].fatherIdx == -1)
            continue;
        glLoadName(GLuint(i));
        DrawOnePt(model.subToys[part].pivot + lift, radius);
    }
    // Markers tied at one depth give the first of them.
    const int hit = m_pView->EndPicking_Plane();
    if (hit < 0 || hit >= int(m_pickedToys.size()))
        return -1;
    return m_pickedToys[hit];
}

void FFreeHandDrawToy::DragChildOverParent(int child, int x, int y)
{
    if (!m_pDoc || child < 0 || child >= m_pDoc->Model().size())
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    const int parent = model.subToys[child].fatherIdx;
    if (parent >= 0 && parent < model.size()) {
        Pnt3 hit;
        if (PickMeshPoint(model.subToys[parent].mesh3D, hit, x, y) >= 0) {
            model.TransSubToy(child, hit - model.subToys[child].pivot);
            m_bChildDragged = true;
            m_ptPrev = CPoint(x, y);
            m_pView->Render();
            return;
        }
    }
    m_ptPrev = CPoint(x, y);
}

void FFreeHandDrawToy::RecordChildDrag()
{
    if (!m_bChildDragged)
        return;
    m_bChildDragged = false;
    if (!m_pDoc || m_nDraggedChild < 0 || m_nDraggedChild >= m_pDoc->Model().size())
        return;
    // The drag moved the child and every part under it: the step holds them
    // all, or an undo or redo past it would put them back where they were.
    const gomb::XToyModel& model = m_pDoc->Model();
    const int n = model.size();
    gomb::cvector<bool> flags(unsigned(n), false);
    for (int i = 0; i < n; ++i) {
        int at = i;
        for (int up = 0; up <= n && at >= 0 && at < n && !flags[i]; ++up, at = model.subToys[at].fatherIdx)
            flags[i] = at == m_nDraggedChild;
    }
    RecordUndoStep(ModelRecord::Placement, flags, false);
}

void FFreeHandDrawToy::GetSurfacePoint(Pnt3& point, int face, gomb::TMeshBase& mesh, int x, int y)
{
    Pnt3 a, b;
    CursorRay(x, y, a, b);
    bool onFace = false;
    HitFacePlane(point, a, b, face, onFace, &mesh);
}

bool FFreeHandDrawToy::HitFacePlane(Pnt3& point, const Pnt3& a, const Pnt3& b, int face, bool& onFace,
    const gomb::TMeshBase* mesh)
{
    if (!mesh || face < 0 || face >= mesh->GetFNum())
        return false;
    const gomb::TFace& f = mesh->GetF(face);
    const Pnt3 corners[3] = {mesh->GetV(f.p(0)).Pos(), mesh->GetV(f.p(1)).Pos(), mesh->GetV(f.p(2)).Pos()};
    facehit::Hit hit;
    if (!facehit::HitTrianglePlane(corners, f.Norm(), a, b, hit))
        return false;
    point = hit.point;
    if (hit.onFace)
        onFace = true;
    return true;
}

int FFreeHandDrawToy::PartAPressWouldChange(const CPoint& point)
{
    if (!m_pDoc)
        return -1;
    const int parts = m_pDoc->Model().size();
    auto part = [parts](int i) { return i >= 0 && i < parts ? i : -1; };
    auto under = [&] {
        gomb::cvector<int> hit;
        return PickToys(hit, point.x, point.y) ? part(hit[0]) : -1;
    };
    if (m_pView->Transform().IsActive())
        // A press off the handles picks the part under it; with one picked,
        // the handles move that one.
        return m_nFirstPickedToy >= 0 ? part(m_nFirstPickedToy) : under();
    switch (m_nSubMode) {
    case SubMode::Flatten: return under();
    // A shown joint (before or after a bend): a press on an end handle bends its part.
    case SubMode::JointDeform: return m_nDeformState == DeformStep::JointRegionShown || m_nDeformState == DeformStep::JointBendRecorded ? part(m_nDeformToy) : -1;
    // Shown guides: a press on one of their points reshapes the part.
    case SubMode::ContourDeform: return m_nDeformState == DeformStep::ContourGuidesBuilt ? part(m_nFirstPickedToy) : -1;
    default: return -1;
    }
}
