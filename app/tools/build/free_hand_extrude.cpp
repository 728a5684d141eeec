// Extruded parts, sub-mode 35 of the free-hand tool: a closed outline becomes a
// part of constant thickness, at once or through an editable sketch whose
// dialog builds it. The commit follows the outline commit step for step; only
// the builder, the sketch kind and the dialog differ.
#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

void FFreeHandDrawToy::CommitExtrusion()
{
    if (!CloseOutlineStroke())
        return;
    if (m_pView->m_advanceFun)
        MakeOutlineSketch(35, CSketchCurve::kExtrusion);
    else
        BuildExtrudedPart(m_stroke3D, false);
}

bool FFreeHandDrawToy::ExtrudeSketch()
{
    gomb::cvector<Pnt3> points;
    m_sketch.GetPolyLinePoints(points);
    return BuildExtrudedPart(points, true);
}

bool FFreeHandDrawToy::BuildExtrudedPart(gomb::cvector<Pnt3> outline, bool fromSketch)
{
    // The sketch was made under the limit, but parts may have come since.
    if (!CanAddPart() || outline.size() == 0)
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy part;
    SetUpAxisNode(part);
    part.unitLen = GetPixelLength();
    const Pnt3 displacement = SurfaceDisplacement(outline, fromSketch);
    if (!part.CreateExtrudeBy2DInput(outline, ViewDir(), displacement, m_dThickRatio, fromSketch))
        return false;
    if (!AddNewPart(part))
        return false;
    AfterPartAdded();
    return true;
}
