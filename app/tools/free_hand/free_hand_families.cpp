// What the families of sub-modes that are classes of their own take of the
// free-hand tool: each family names the little it uses in its own interface,
// and the tool lends it here. The requests that callers outside the tool still
// make of the tool, and that it hands on to a family, are in
// free_hand_handed_on.cpp (free_hand_outline_handed_on.cpp for the outline
// commit's work that other families use too). A file of the core that makes a
// family defines nothing a family calls back, so the core and the families
// never call each other round: even the members that only hand out a piece of
// the tool's state are defined here, not in its header.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "app/tools/shared/face_pick.h"

// Needs a view to be set, since the pointer is dereferenced untested. A family that may run
// without one should ask ViewIfAny() and test the result.
ToolView& FFreeHandDrawToy::View()
{
    return *m_pView;
}

// Needs a document, which the tool can be without: Draw() tests for it before touching the model.
// Document() hands out the pointer for such a test.
gomb::XToyModel& FFreeHandDrawToy::Model()
{
    return m_pDoc->Model();
}

bool FFreeHandDrawToy::PickPartAt(gomb::cvector<int>& list, int x, int y)
{
    return PickToys(list, x, y);
}

// Differs from PickPartAt() only in passing false as the last argument of PickToys, where the
// other leaves the default.
bool FFreeHandDrawToy::RepickPartAt(gomb::cvector<int>& list, int x, int y)
{
    return PickToys(list, x, y, false);
}

// Uses the overload that takes a grid supplied by the caller, whereas PickPointAt() picks without
// one. The grid is passed by reference, so the caller keeps ownership of it.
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

// Replaces the option dialog with the sketch dialog and enters sketch editing, keeping the given
// sub-mode in m_nSketchSubMode. KeepSketchIn() does the same but leaves the option dialog alone.
void FFreeHandDrawToy::EditSketchFrom(SubMode sketchSubMode)
{
    delete m_pOptionDlg;
    // Cleared at once, so that nothing called below can reach the deleted dialog; deleting a null
    // pointer is harmless if none was open.
    m_pOptionDlg = nullptr;
    m_nSketchSubMode = sketchSubMode;
    ShowSketchDialog(true);
    m_nSubMode = SubMode::SketchEdit;
    // Recorded last, when the sub-mode and the remembered sketch sub-mode already have their new
    // values.
    RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
}

gomb::Pnt3 FFreeHandDrawToy::ModelPointAt(int x, int y)
{
    return WindowToModel(x, y);
}

// Records the same kind of step as entering sketch editing does: placement, with an empty flag
// list and true as the last argument. The two steps below pass the caller's flags and false
// instead.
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

// Shares its picking routine with PickFrontFaceAt(); only the boolean argument differs.
int FFreeHandDrawToy::PickFrontFaceInBoxAt(gomb::TMeshBase& mesh, int x, int y)
{
    return PickAFaceOnMesh(*this, mesh, true, x, y);
}

gomb::Pnt3 FFreeHandDrawToy::PointOnFaceAt(gomb::TMeshBase& mesh, int face, int x, int y)
{
    return GetPointOnFace(mesh, face, x, y);
}

void FFreeHandDrawToy::KeepSketchIn(SubMode sketchSubMode)
{
    m_nSketchSubMode = sketchSubMode;
    ShowSketchDialog(true);
    m_nSubMode = SubMode::SketchEdit;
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

// Repeats the first point at the end of both strokes, so A, B, C becomes A, B, C, A and is drawn
// with three edges. Both strokes must hold at least one point. A second call would append the
// point again, and m_bStrokeClosed is left for the caller to set.
void FFreeHandDrawToy::CloseStroke()
{
    // Copied out before the push, because growing the array may move its elements and leave a
    // reference to the first one dangling.
    const CPoint first2 = m_stroke2D[0];
    const gomb::Pnt3 first3 = m_stroke3D[0];
    m_stroke2D.push_back(first2);
    m_stroke3D.push_back(first3);
}

// Besides the strokes this empties the list of picked parts, so their pivot marks vanish too. The
// joint points keep their values, but the idle state stops Draw() from showing them.
void FFreeHandDrawToy::ForgetBothStrokes()
{
    m_nDeformState = DeformStep::Idle;
    m_firstStroke2D.clear();
    m_stroke2D.clear();
    m_pickedToys.clear();
    m_firstStroke3D.clear();
    m_stroke3D.clear();
}

// The flag and the meshes go together: the flag stops the drawing, and clearing the list drops the
// previewed copies.
void FFreeHandDrawToy::DropMirrorPreview()
{
    m_bCopyPreview = false;
    m_copyMeshes.clear();
}

// Returned by reference, as are the other writable members below: assigning to the result changes
// the tool itself, and the next draw shows it.
DeformStep& FFreeHandDrawToy::DeformState()
{
    return m_nDeformState;
}

gomb::cvector<CPoint>& FFreeHandDrawToy::Stroke2D()
{
    return m_stroke2D;
}

gomb::cvector<gomb::Pnt3>& FFreeHandDrawToy::Stroke3D()
{
    return m_stroke3D;
}

gomb::cvector<CPoint>& FFreeHandDrawToy::FirstStroke2D()
{
    return m_firstStroke2D;
}

gomb::cvector<gomb::Pnt3>& FFreeHandDrawToy::FirstStroke3D()
{
    return m_firstStroke3D;
}

// Read-only access to the same sketch that EditedSketch() lends for changing; neither makes a
// copy, so edits through one show in the other.
const CSketchCurve& FFreeHandDrawToy::Sketch()
{
    return m_sketch;
}

float FFreeHandDrawToy::ThickRatio()
{
    return m_dThickRatio;
}

bool& FFreeHandDrawToy::Pressed()
{
    return m_bPressed;
}

// For families that only read the press position. PressPointToSet() gives the same member for
// writing.
const CPoint& FFreeHandDrawToy::PressPoint()
{
    return m_ptDown;
}

CPoint& FFreeHandDrawToy::DragPoint()
{
    return m_ptDrag;
}

gomb::TMeshBase& FFreeHandDrawToy::TemplateMesh()
{
    return m_templateMesh;
}

gomb::TMeshBase& FFreeHandDrawToy::PreviewMesh()
{
    return m_previewMesh;
}

// Filling PreviewMesh() shows nothing by itself: Draw() looks at this flag alone, so a family must
// also set it, and clear it to hide the mesh.
bool& FFreeHandDrawToy::MeshPreview()
{
    return m_bMeshPreview;
}

const gomb::cvector<gomb::Pnt3>& FFreeHandDrawToy::TemplateCurve()
{
    return m_templateCurve;
}

gomb::cvector<gomb::Pnt3>& FFreeHandDrawToy::PreviewCurve()
{
    return m_previewCurve;
}

// Works for PreviewCurve() as the mesh flag does for the mesh; the two previews are independent
// and can be shown together.
bool& FFreeHandDrawToy::CurvePreview()
{
    return m_bCurvePreview;
}

CSketchCurve& FFreeHandDrawToy::EditedSketch()
{
    return m_sketch;
}

CPoint& FFreeHandDrawToy::PressPointToSet()
{
    return m_ptDown;
}

CPoint& FFreeHandDrawToy::PreviousPoint()
{
    return m_ptPrev;
}

SubMode FFreeHandDrawToy::SketchSubMode()
{
    return m_nSketchSubMode;
}

ToolDocument* FFreeHandDrawToy::Document()
{
    return m_pDoc;
}

// The list that DropMirrorPreview() empties, so references to single meshes in it must not be kept
// past that call.
gomb::cvector<gomb::TMeshBase>& FFreeHandDrawToy::CopyMeshes()
{
    return m_copyMeshes;
}

bool& FFreeHandDrawToy::CopyPreview()
{
    return m_bCopyPreview;
}

int& FFreeHandDrawToy::DeformedPart()
{
    return m_nDeformToy;
}

gomb::cvector<gomb::C3DLine>& FFreeHandDrawToy::MergeLinesA()
{
    return m_mergeLinesA;
}

gomb::cvector<gomb::C3DLine>& FFreeHandDrawToy::MergeLinesB()
{
    return m_mergeLinesB;
}

gomb::C3DSpline& FFreeHandDrawToy::SurfaceCurve()
{
    return m_surfaceCurve;
}

// The tool itself, seen as its JointState part. Nothing is copied, so joint changes made through
// the result are changes to the tool.
JointState& FFreeHandDrawToy::Joint()
{
    return *this;
}

int FFreeHandDrawToy::PickPivotAt(int x, int y)
{
    return PickPivot(x, y);
}

int& FFreeHandDrawToy::DraggedChild()
{
    return m_nDraggedChild;
}

// May be null, unlike the result of View(), so the caller has to test it.
ToolView* FFreeHandDrawToy::ViewIfAny()
{
    return m_pView;
}

int& FFreeHandDrawToy::ActiveHandle()
{
    return m_nActiveHandle;
}

gomb::cvector<int>& FFreeHandDrawToy::PartsLinedUp()
{
    return m_alignedToys;
}

bool& FFreeHandDrawToy::Transformed()
{
    return m_bTransformed;
}

bool& FFreeHandDrawToy::TransformPressed()
{
    return m_bTransformPressed;
}

// Given by value, so a family can read the button state but not alter it. Pressed() is a separate,
// writable flag, and a band needs both to be true.
bool FFreeHandDrawToy::LeftPressHeld()
{
    return m_bLButtonDown;
}

ContourDeformRecord& FFreeHandDrawToy::Contour()
{
    return m_contour;
}

bool& FFreeHandDrawToy::ContourPending()
{
    return m_bContourPending;
}

// The pointer carries no count, so the caller must know how many records it may index.
ContourSplineRecord* FFreeHandDrawToy::ContourTaken()
{
    return m_contourTaken;
}

std::vector<std::array<ContourSplineRecord, 2>>& FFreeHandDrawToy::ContourMoves()
{
    return m_contourMoves;
}

bool& FFreeHandDrawToy::FlattenStarted()
{
    return m_bFlattenStarted;
}

FaceWindowGrid& FFreeHandDrawToy::FlattenGrid()
{
    return m_flattenGrid;
}

int& FFreeHandDrawToy::FlattenGridPart()
{
    return m_nFlattenGridPart;
}

gomb::editing::DabClearCheck& FFreeHandDrawToy::FlattenCheck()
{
    return m_flattenCheck;
}

gomb::cvector<int>& FFreeHandDrawToy::FlattenedParts()
{
    return m_flattenedParts;
}

gomb::cvector<int>& FFreeHandDrawToy::StrokeParts()
{
    return m_strokeParts;
}

int& FFreeHandDrawToy::StretchState()
{
    return m_nStretchState;
}

int& FFreeHandDrawToy::StretchPartId()
{
    return m_nStretchPartId;
}

gomb::cvector<gomb::Pnt3>& FFreeHandDrawToy::StretchData()
{
    return m_stretchData;
}

bool FFreeHandDrawToy::Stroking()
{
    return m_bStroking;
}

bool& FFreeHandDrawToy::StrokeClosed()
{
    return m_bStrokeClosed;
}

const CPoint& FFreeHandDrawToy::CurrentPoint()
{
    return m_ptCur;
}

// The cursor in model space, read-only here. It is the free end of the joint's dashed line and the
// target that dragged sketch points move to.
const gomb::Pnt3& FFreeHandDrawToy::CurrentModelPoint()
{
    return m_ptCur3D;
}

gomb::Pnt3 FFreeHandDrawToy::WindowPointOf(const gomb::Pnt3& model)
{
    return ModelToWindow(model);
}

bool& FFreeHandDrawToy::Painted()
{
    return m_bPainted;
}

int& FFreeHandDrawToy::BrushSizeSteps()
{
    return m_nBrushSize;
}

gomb::Pnt3& FFreeHandDrawToy::PreviousModelPoint()
{
    return m_ptPrev3D;
}

bool& FFreeHandDrawToy::FreeLineActive()
{
    return m_bFreeLineActive;
}

int& FFreeHandDrawToy::FreeLinePart()
{
    return m_nFreeLinePart;
}
