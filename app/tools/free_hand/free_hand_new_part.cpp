// The one procedure by which every commit of the free-hand tool adds a part to
// the model: the part limit, the new part's frame, its place on the part drawn
// over, its name, colour, paint and undo step, and what follows the adding.
#include <cstdio>

#include "app/model/part_limit.h"
#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/face_pick.h"
#include "app/tools/shared/point_lists.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"

using gomb::Pnt3;

bool FFreeHandDrawToy::CanAddPart()
{
    if (!m_pDoc)
        return false;
    if (m_pDoc->Model().size() >= partlimit::kMaxParts) {
        platform::Message(partlimit::kTooManyParts);
        return false;
    }
    return true;
}

bool FFreeHandDrawToy::AddNewPart(gomb::XSubToy& part)
{
    if (!CanAddPart())
        return false;
    gomb::XToyModel& model = m_pDoc->Model();
    part.color = m_pView->Tools().curColor;
    part.id = m_pDoc->NewPartId();
    char name[32];
    std::snprintf(name, sizeof name, "Toy%d", int(part.id));
    part.name = name;
    model.subToys.push_back(part);
    const int last = model.size() - 1;
    m_pDoc->InitSubToyTexPaint(last, part.color);

    gomb::cvector<bool> flags(unsigned(model.size()), false);
    flags[last] = true;
    RecordUndoStep(ModelRecord::Geometry, flags, false);
    return true;
}

void FFreeHandDrawToy::AfterPartAdded()
{
    m_pickedToys.clear();
    if (m_pDoc)
        m_pDoc->Model().selIdx.clear();
    RefreshModelTree();
}

void FFreeHandDrawToy::SetUpAxisNode(gomb::XSubToy& part)
{
    part.axisNode = m_pView->Node();
    part.axisNode.SetIdentity();
}

Pnt3 FFreeHandDrawToy::SurfaceDisplacement(const gomb::cvector<Pnt3>& outline, bool facePick)
{
    const Pnt3 none(0, 0, 0);
    if (!m_pDoc || outline.size() == 0)
        return none;
    const Pnt3 c = Centroid(outline);
    const Pnt3 w = ModelToWindow(c);
    const int wx = int(w.x), wy = int(w.y);

    gomb::cvector<int> under;
    if (!PickToys(under, wx, wy))
        return none;
    gomb::TMesh& mesh = m_pDoc->Model().subToys[under[0]].mesh3D;

    // The whole outline must lie over the part's front.
    gomb::cvector<Pnt3> windowPts;
    {
        ModelSpaceScope scope(*m_pView);
        for (int i = 0; i < int(outline.size()); ++i) {
            Pnt3 p;
            m_pView->Gl().Cvt3Dto2D(&p, &outline[i]);
            windowPts.push_back(p);
        }
    }
    for (int i = 0; i < int(windowPts.size()); ++i)
        if (PickAFaceOnMesh(*this, mesh, false, int(windowPts[i].x), int(windowPts[i].y)) < 0)
            return none;

    Pnt3 hit;
    if (facePick) {
        const int face = PickMeshFace(mesh, wx, wy);
        if (face < 0)
            return none;
        hit = GetPointOnFace(mesh, face, wx, wy);
    } else if (PickMeshPoint(mesh, hit, wx, wy) < 0) {
        return none;
    }
    return hit - c;
}
