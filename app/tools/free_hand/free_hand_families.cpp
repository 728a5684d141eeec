// What the families of sub-modes that are classes of their own take of the
// free-hand tool: each family names the little it uses in its own interface,
// and the tool lends it here. Where a caller outside the tool still asks the
// tool, it hands the request on to the family.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "app/tools/build/free_hand_extrude.h"
#include "app/tools/build/free_hand_primitives.h"
#include "app/tools/sketch/free_hand_sketch_edit.h"

ToolView& FFreeHandDrawToy::View()
{
    return *m_pView;
}

gomb::XToyModel& FFreeHandDrawToy::Model()
{
    return m_pDoc->Model();
}

bool FFreeHandDrawToy::PickPartAt(gomb::cvector<int>& list, int x, int y)
{
    return PickToys(list, x, y);
}

int FFreeHandDrawToy::PickFaceAt(gomb::TMeshBase& mesh, int x, int y)
{
    return PickMeshFace(mesh, x, y);
}

float FFreeHandDrawToy::PixelLength()
{
    return GetPixelLength();
}

gomb::Pnt3 FFreeHandDrawToy::ViewDirection()
{
    return ViewDir();
}

bool FFreeHandDrawToy::ExtrudeSketch()
{
    return FreeHandExtrusion(*this).ExtrudeSketch();
}

int FFreeHandDrawToy::PickPointAt(gomb::TMeshBase& mesh, gomb::Pnt3& point, int x, int y)
{
    return PickMeshPoint(mesh, point, x, y);
}

void FFreeHandDrawToy::EditSketchFrom(int sketchSubMode)
{
    delete m_pOptionDlg;
    m_pOptionDlg = nullptr;
    m_nSketchSubMode = sketchSubMode;
    ShowSketchDialog(true);
    m_nSubMode = 11;
    RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
}

bool FFreeHandDrawToy::BuildEllipsoidFromSketch()
{
    return FreeHandPrimitives(*this, *this).BuildEllipsoidFromSketch();
}

gomb::Pnt3 FFreeHandDrawToy::ModelPointAt(int x, int y)
{
    return WindowToModel(x, y);
}

void FFreeHandDrawToy::RecordSketchStep()
{
    RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
}

void FFreeHandDrawToy::TransformSketch(int x, int y)
{
    FreeHandSketchEdit(*this).TransformSketch(x, y);
}
