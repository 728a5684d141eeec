// Extruded parts, sub-mode 35 of the free-hand tool: a closed outline becomes a
// part of constant thickness, at once or through an editable sketch whose
// dialog builds it. The commit follows the outline commit step for step; only
// the builder, the sketch kind and the dialog differ.
#include "app/tools/part_build/free_hand_extrude.h"

#include "app/tools/shared/part_build_tool.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

void FreeHandExtrusion::CommitExtrusion()
{
    if (!m_tool.CloseOutlineStroke())
        return;
    if (m_tool.View().Sketch().advanceFun)
        m_tool.MakeOutlineSketch(SubMode::Extrude, SketchKind::Extrusion);
    else
        BuildExtrudedPart(m_tool.Stroke3D(), false);
}

bool FreeHandExtrusion::ExtrudeSketch()
{
    gomb::cvector<Pnt3> points;
    m_tool.Sketch().GetPolyLinePoints(points);
    return BuildExtrudedPart(points, true);
}

bool FreeHandExtrusion::BuildExtrudedPart(gomb::cvector<Pnt3> outline, bool fromSketch)
{
    // The sketch was made under the limit, but parts may have come since.
    if (!m_tool.CanAddPart() || outline.size() == 0)
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy part;
    m_tool.SetUpAxisNode(part);
    part.unitLen = m_tool.PixelLength();
    const Pnt3 displacement = m_tool.SurfaceDisplacement(outline, fromSketch);
    if (!part.CreateExtrudeBy2DInput(
            outline, m_tool.ViewDirection(), displacement, m_tool.ThickRatio(), fromSketch))
        return false;
    if (!m_tool.AddNewPart(part))
        return false;
    m_tool.AfterPartAdded();
    return true;
}
