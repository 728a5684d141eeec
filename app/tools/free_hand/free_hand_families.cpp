// What the families of sub-modes that are classes of their own take of the
// free-hand tool: each family names the little it uses in its own interface,
// and the tool lends it here. The requests that callers outside the tool still
// make of the tool, and that it hands on to a family, are in
// free_hand_handed_on.cpp (free_hand_outline_handed_on.cpp for the outline
// commit's work that other families use too). A file of the core that makes a
// family defines nothing a family calls back, so the core and the families
// never call each other round.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "app/tools/shared/face_pick.h"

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

bool FFreeHandDrawToy::RepickPartAt(gomb::cvector<int>& list, int x, int y)
{
    return PickToys(list, x, y, false);
}

int FFreeHandDrawToy::PickPointInGridAt(gomb::TMeshBase& mesh, FaceWindowGrid& grid, gomb::Pnt3& point, int x, int y)
{
    return PickMeshPoint(mesh, grid, point, x, y);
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

gomb::Pnt3 FFreeHandDrawToy::ModelPointAt(int x, int y)
{
    return WindowToModel(x, y);
}

void FFreeHandDrawToy::RecordSketchStep()
{
    RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
}

void FFreeHandDrawToy::RecordGeometryStep(const gomb::cvector<bool>& flags)
{
    RecordUndoStep(ModelRecord::Geometry, flags, false);
}

int FFreeHandDrawToy::PickFrontFaceAt(gomb::TMeshBase& mesh, int x, int y)
{
    return PickAFaceOnMesh(*this, mesh, false, x, y);
}

int FFreeHandDrawToy::PickFrontFaceInBoxAt(gomb::TMeshBase& mesh, int x, int y)
{
    return PickAFaceOnMesh(*this, mesh, true, x, y);
}

gomb::Pnt3 FFreeHandDrawToy::PointOnFaceAt(gomb::TMeshBase& mesh, int face, int x, int y)
{
    return GetPointOnFace(mesh, face, x, y);
}

void FFreeHandDrawToy::KeepSketchIn(int sketchSubMode)
{
    m_nSketchSubMode = sketchSubMode;
    ShowSketchDialog(true);
    m_nSubMode = 11;
    RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
}

void FFreeHandDrawToy::RecordPlacementStep(const gomb::cvector<bool>& flags)
{
    RecordUndoStep(ModelRecord::Placement, flags, false);
}

void FFreeHandDrawToy::SurfacePointAt(gomb::Pnt3& point, int face, gomb::TMeshBase& mesh, int x, int y)
{
    GetSurfacePoint(point, face, mesh, x, y);
}

gomb::Pnt3 FFreeHandDrawToy::ModelPointNear(int x, int y, const gomb::Pnt3& ref)
{
    return WindowToModel(x, y, ref);
}

void FFreeHandDrawToy::CloseStroke()
{
    const CPoint first2 = m_stroke2D[0];
    const gomb::Pnt3 first3 = m_stroke3D[0];
    m_stroke2D.push_back(first2);
    m_stroke3D.push_back(first3);
}

void FFreeHandDrawToy::ForgetBothStrokes()
{
    m_nDeformState = -1;
    m_firstStroke2D.clear();
    m_stroke2D.clear();
    m_pickedToys.clear();
    m_firstStroke3D.clear();
    m_stroke3D.clear();
}

void FFreeHandDrawToy::DropMirrorPreview()
{
    m_bCopyPreview = false;
    m_copyMeshes.clear();
}
