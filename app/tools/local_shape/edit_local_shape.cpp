/*
 * Turns mouse events into the reshaping of one part: a press picks the part and places a handle, a
 * drag of the handle moves the region around it, and a stroke becomes a control curve on the
 * surface. m_nState decides what an event means; the release takes the drag states 3 and 4 back to
 * 0 and 1 and records one undo step if the part was modified. The handlers share the stroke lists,
 * the handle, the curve and the target mesh, so a press has to set them up before the moves and
 * the release use them.
 */
#include "app/tools/local_shape/edit_local_shape.h"

#include <QWindow>

#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/local_shape/spline3d_control_dlg.h"
#include "app/tools/shared/stroke_rules.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

// A stroke shorter than this (window pixels along its path) is a click.
constexpr float kStrokeMinLength = 5.0f;
// The control curve's points: the stroke simplified at 10 pixels, then spaced 80.
constexpr double kSimplifyPixels = 10.0;
constexpr double kSpacingPixels = 80.0;
// The view-snapshot mode of this tool's undo steps.
constexpr int kUndoViewMode = -2;

FEditLocalShape* LocalShapeTool(ToolView* view)
{
    // Only this tool hands out local-shape state.
    FActionT* tool = view ? view->GetTool() : nullptr;
    return tool && tool->LocalShapeOps() ? static_cast<FEditLocalShape*>(tool) : nullptr;
}

} // namespace

FEditLocalShape::FEditLocalShape(ToolView* view, ToolDocument* doc) : F3DDefaultAction(view, doc) {}

FEditLocalShape::~FEditLocalShape()
{
    delete m_pCurveDlg;
}

FActionT* FEditLocalShape::Clone() const
{
    // The copy starts fresh on the same view and document; state, curve, handle and radius are not
    // carried over.
    return new FEditLocalShape(m_pView, m_pDoc);
}

// ------------------------------------------------------------------ state

void FEditLocalShape::Reset()
{
    // A drag or a held arrow key ended by a command or an undo has already
    // moved the vertices: recorded as the release would record it.
    if (m_bModified && m_nEditToy >= 0)
        RecordUndoStep();
    // The part index may be dropped only after the recording above, because RecordUndoStep reads
    // it to flag the changed part.
    m_nState = -1;
    m_nEditToy = -1;
    m_bModified = false;
    ClearWorkLists();
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    for (int i = 0; i < model.size(); ++i) {
        model.subToys[i].mesh3D.ShowMarkedVert = false;
        localshape::ClearMarks(model.subToys[i].mesh3D);
    }
}

void FEditLocalShape::ClearWorkLists()
{
    m_stroke2D.clear();
    m_stroke3D.clear();
}

void FEditLocalShape::ClearControlCurve()
{
    m_nSelCtrlPoint = -1;
    m_ctrlCurve.Clear();
    m_handle.Clear();
    if (m_pTargetMesh)
        for (int v = 0; v < m_pTargetMesh->GetVNum(); ++v)
            m_pTargetMesh->GetV(v).Marked = 0;
}

void FEditLocalShape::ClearPartMarkedFlags()
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    for (int i = 0; i < model.size(); ++i)
        model.subToys[i].mesh3D.ShowMarkedVert = false;
}

bool FEditLocalShape::StrokeLongerThan5() const
{
    // Adds up the path, not the distance between its ends: (0,0), (3,0), (3,3) gives 3 + 3 = 6 and
    // counts as a stroke, though the ends are only about 4.2 apart. With no point or one point the
    // loop does not run and the answer is false.
    float sum = 0;
    for (unsigned i = 1; i < m_stroke2D.size(); ++i) {
        const float dx = float(m_stroke2D[i].x - m_stroke2D[i - 1].x);
        const float dy = float(m_stroke2D[i].y - m_stroke2D[i - 1].y);
        sum += std::sqrt(dx * dx + dy * dy);
        if (sum > kStrokeMinLength)
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ mouse

int FEditLocalShape::FindSurface(const CPoint& point, Pnt3& position)
{
    int face = PickMeshPoint(*m_pTargetMesh, position, point.x, point.y);
    // Only when no face lies under the cursor is a nearby front vertex tried, which lets a press
    // slightly off the surface still land. If that fails too the result is -1, and callers must
    // not use position.
    if (face < 0)
        face = PickVertexFace(*m_pTargetMesh, point, position);
    return face;
}

void FEditLocalShape::PlaceHandleOnCtrlPoint(int i)
{
    // A face index outside the mesh gives a zero normal instead of a read past the end; such a
    // handle has a point but no shaft direction.
    const int face = m_ctrlCurve.GetCtrlFaceIdx(i);
    const Pnt3 normal = m_pTargetMesh && face >= 0 && face < m_pTargetMesh->GetFNum()
        ? m_pTargetMesh->GetF(face).Norm()
        : Pnt3(0, 0, 0);
    m_handle.Set(m_ctrlCurve.GetCtrlPoint(i), normal, face);
    m_nSelCtrlPoint = i;
    // Taken after the selection is stored; the key handler likewise takes the distances only while
    // a control point is selected.
    ComputeCurveDistances();
}

int FEditLocalShape::PartAPressWouldChange(const CPoint&)
{
    // The press position is not looked at: a shown handle is enough to name its part, even if the
    // press would miss it.
    const bool handleShown = (m_nState == 0 && m_handle.bValid)
        || (m_nState == 1 && m_ctrlCurve.GetCtrlPointCount() > 0 && m_nSelCtrlPoint >= 0);
    if (!handleShown || !m_pTargetMesh || !m_pDoc || m_nEditToy >= m_pDoc->Model().size())
        return -1;
    return m_nEditToy;
}

void FEditLocalShape::OnLButtonDown(unsigned flags, const CPoint& point)
{
    // With Alt held nothing here changes: no stroke begins and the button is not noted as down.
    if (platform::keystate::IsAltDown())
        return;
    m_bLButtonDown = true;
    m_bStrokeActive = true;
    m_bStrokeClosed = false;
    ClearWorkLists();
    // Both stroke lists get one entry per point, so the same index means the same point in each.
    m_stroke2D.push_back(point);
    m_stroke3D.push_back(WindowToModel(point.x, point.y));
    m_ptLast = point;
    ClearPartMarkedFlags();

    bool grabbed = false;
    // Reset drops the part index but leaves the mesh pointer set, so the pointer alone does not
    // show that a part is chosen.
    const bool target = m_nEditToy >= 0 && m_pTargetMesh;
    if (m_nState == 0 && target) {
        m_handle.nGrab = PickHandle(point);
        // 0 means the handle's point, 1 its shaft and -1 neither; both parts of the handle start
        // the same drag state.
        if (m_handle.nGrab >= 0) {
            m_nState = 3;
            grabbed = true;
        }
    } else if (m_nState == 1 && target && m_ctrlCurve.GetCtrlPointCount() > 0 && m_nSelCtrlPoint >= 0) {
        m_handle.nGrab = PickHandle(point);
        if (m_handle.nGrab >= 0) {
            m_nState = 4;
            grabbed = true;
        }
    }

    if (!grabbed) {
        const cvector<int> parts = PickToy(point);
        // A press on the part already chosen keeps its curve and state. Another part starts over
        // at -1, so the switch below can place a handle on it within the same press.
        if (parts.size() > 0 && parts[0] != m_nEditToy && m_pDoc && parts[0] < m_pDoc->Model().size()) {
            m_nEditToy = parts[0];
            m_pTargetMesh = &m_pDoc->Model().subToys[m_nEditToy].mesh3D;
            ClearControlCurve();
            m_nState = -1;
        }
        if (m_pTargetMesh) {
            m_pTargetMesh->ShowMarkedVert = true;
            Pnt3 p;
            switch (m_nState) {
            case -1:
            case 0:
                if (m_nEditToy >= 0) {
                    const int face = FindSurface(point, p);
                    if (face >= 0) {
                        // The same press may still grow into a stroke, so state 0 goes on
                        // collecting points in OnMouseMove and the release decides between handle
                        // and curve.
                        m_handle.Set(p, m_pTargetMesh->GetF(face).Norm(), face);
                        GatherPointRegion();
                        m_nState = 0;
                    }
                }
                break;
            case 1:
                if (m_ctrlCurve.GetCtrlPointCount() > 0) {
                    const int i = PickCtrlPoint(point);
                    if (i >= 0) {
                        // A press on a control point grabs it at once.
                        PlaceHandleOnCtrlPoint(i);
                        // PickHandle tests the handle where it stands now, so the handle has to be
                        // moved to the control point first. A miss leaves state 1 with the point
                        // selected.
                        m_handle.nGrab = PickHandle(point);
                        if (m_handle.nGrab >= 0)
                            m_nState = 4;
                    } else {
                        // A press on the surface away from the control points gives up the curve
                        // and returns to point mode; a press that misses the surface keeps the
                        // curve.
                        const int face = FindSurface(point, p);
                        if (face >= 0) {
                            ClearControlCurve();
                            m_handle.Set(p, m_pTargetMesh->GetF(face).Norm(), face);
                                GatherPointRegion();
                            m_nState = 0;
                        }
                    }
                }
                break;
            case 2:
                if (m_ctrlCurve.GetCtrlPointCount() > 0) {
                    const int i = PickCtrlPoint(point);
                    // In state 2 a press only selects the point; the moves that follow drag it
                    // over the surface.
                    if (i >= 0)
                        PlaceHandleOnCtrlPoint(i);
                }
                break;
            default: break;
            }
        }
    } else if (m_pTargetMesh) {
        m_pTargetMesh->ShowMarkedVert = true;
    }
    m_pView->Render();
    m_pView->DefaultLButtonDown(flags, point);
}

void FEditLocalShape::OnMouseMove(unsigned flags, const CPoint& point)
{
    // A move with no button held changes what is drawn only when it stands the
    // handle on another control point: the others draw no frame (a whole frame
    // of a big model per move kept the view busy, and the press waited for it).
    bool draws = m_bLButtonDown || m_nState == 2 || m_nState == 3 || m_nState == 4;
    switch (m_nState) {
    case 0:
        // The press turns into the drawing of a curve.
        if (StrokeLongerThan5()) {
            // This also drops the handle, so it is not drawn during the stroke, while the state
            // stays 0 for the release to turn the stroke into a curve. A hover never gets here,
            // since the release empties the stroke lists.
            ClearControlCurve();
            draws = true;
        }
        break;
    case 3:
        DeformAtHandle(0, point.x, point.y);
        break;
    case 4:
        DeformAlongCurve(0, point.x, point.y);
        break;
    case 1:
        if (!m_bLButtonDown) {
            const int i = PickCtrlPoint(point);
            if (i >= 0 && i != m_nSelCtrlPoint) {
                PlaceHandleOnCtrlPoint(i);
                draws = true;
            }
        }
        break;
    case 2:
        // In state 2 the press sets the selection and the release drops it, so a move without the
        // button shifts no point.
        if (m_nSelCtrlPoint >= 0)
            MoveCtrlPoint(m_nSelCtrlPoint, point.x, point.y);
        break;
    default: break;
    }

    if ((m_nState == -1 || m_nState == 0 || m_nState == 1) && m_bLButtonDown) {
        // A move that stays on the same pixel adds no point, which keeps repeated points out of
        // the stroke.
        if (std::abs(point.x - m_ptLast.x) < 1 && std::abs(point.y - m_ptLast.y) < 1) {
            m_pView->Render();
            m_pView->BaseViewMouseMove(flags, point.x, point.y);
            return;
        }
        m_ptLast = point;
        if (m_bStrokeActive && !m_bStrokeClosed) {
            m_stroke2D.push_back(point);
            m_stroke3D.push_back(WindowToModel(point.x, point.y));
            if (strokerules::ReachesStart(m_stroke2D)) {
                // Closing repeats the first point in both lists, so they stay equally long; after
                // that the flag keeps further moves from adding points until the next press.
                m_stroke2D.push_back(m_stroke2D[0]);
                m_stroke3D.push_back(m_stroke3D[0]);
                m_bStrokeClosed = true;
            }
        } else if (!m_bStrokeActive) {
            ClearWorkLists();
        }
    }
    if (draws)
        m_pView->Render();
}

bool FEditLocalShape::MakeControlCurve()
{
    cvector<Pnt3> model;
    for (unsigned i = 0; i < m_stroke2D.size(); ++i)
        model.push_back(WindowToModel(m_stroke2D[i].x, m_stroke2D[i].y));
    // Turns the pixel limits into model units, so the curve's density follows the zoom: at 0.5
    // units per pixel the stroke is simplified at 5 units and spaced 40 apart.
    const double u = GetPixelLength();
    cvector<Pnt3> simplified, spaced;
    SimplifyPolyLine(model, simplified, kSimplifyPixels * u);
    UniformPolyLine(simplified, spaced, kSpacingPixels * u);

    cvector<Pnt3> points;
    cvector<int> faces;
    bool allHit = true;
    for (unsigned i = 0; i < spaced.size(); ++i) {
        // Simplifying and spacing happen in model space, so each resulting point goes back to the
        // window to find the face under it. One miss rejects the whole stroke, because every
        // control point needs a face.
        const Pnt3 w = ModelToWindow(spaced[i]);
        const int x = int(w.x), y = int(w.y);
        const int face = PickMeshFace(*m_pTargetMesh, x, y);
        if (face < 0) {
            allHit = false;
            break;
        }
        points.push_back(GetPointOnFace(*m_pTargetMesh, face, x, y));
        faces.push_back(face);
    }
    m_pTargetMesh->ShowMarkedVert = true;
    // Leaves before the curve is replaced, and the caller then keeps its state.
    if (!allHit || points.size() < 2)
        return false;
    ClearControlCurve();
    // Kept open even for a closed stroke (whose last point repeats its first):
    // the region and the moves sample the curve from its first point to its last.
    m_ctrlCurve = gomb::C3DSpline(points, faces, 0, false);
    // The spline has to be built on the mesh before the region is gathered, since the region is
    // taken from the curve.
    m_ctrlCurve.Create3DSpline(*m_pTargetMesh);
    GatherCurveRegion();
    return true;
}

void FEditLocalShape::OpenCurveDialog()
{
    // The tool owns the dialog and keeps one at a time; deleting a null pointer does nothing the
    // first time.
    delete m_pCurveDlg;
    m_pCurveDlg = new CSpline3DControlDlg(m_pView);
    // Its buttons act on the view's current tool while that is the local-shape tool.
    ToolView* view = m_pView;
    m_pCurveDlg->SetActions(
        [view] {
            if (FEditLocalShape* tool = LocalShapeTool(view))
                tool->OnCurveDialogOK();
        },
        [view] {
            if (FEditLocalShape* tool = LocalShapeTool(view))
                tool->OnCurveDialogCancel();
        });
    // Right edge on the view's right edge, top on its top, size kept.
    if (QWindow* w = m_pView->GetGLWindow()) {
        const QPoint topRight = w->mapToGlobal(QPoint(w->width(), 0));
        // The size must be settled before the move, which subtracts the width: a right edge at
        // 1200 and a frame 300 wide put the dialog's left edge at 900.
        m_pCurveDlg->adjustSize();
        m_pCurveDlg->move(topRight.x() - m_pCurveDlg->frameGeometry().width(), topRight.y());
    }
    m_pCurveDlg->show();
    // Asks for the focus back for the view's window, so that keys go to the tool and not to the
    // dialog just shown.
    if (QWindow* w = m_pView->GetGLWindow())
        w->requestActivate();
}

void FEditLocalShape::OnLButtonUp(unsigned flags, const CPoint& point)
{
    if (m_handle.bValid)
        m_handle.nGrab = -1;
    m_bLButtonDown = false;
    m_bStrokeActive = false;
    m_bStrokeClosed = true;

    switch (m_nState) {
    // Only the drag ends; the handle and its region stay ready for the next one.
    case 3: m_nState = 0; break;
    case 4: m_nState = 1; break;
    case 2:
        if (m_nSelCtrlPoint >= 0) {
            // Moving the point changed the curve, so the region around it is gathered again.
            GatherCurveRegion();
            m_nSelCtrlPoint = -1;
        }
        break;
    case -1:
    case 0:
        // A click, or a stroke that runs off the part, fails here and leaves the state as the
        // press set it.
        if (StrokeLongerThan5() && m_pTargetMesh && MakeControlCurve()) {
            if (m_pView->Sketch().advanceFun) {
                OpenCurveDialog();
                m_nState = 2;
            } else {
                m_nState = 1;
            }
        }
        break;
    default: break;
    }
    // Emptied only now, because MakeControlCurve above reads the stroke.
    ClearWorkLists();
    if (m_nEditToy >= 0 && m_pTargetMesh)
        m_pTargetMesh->AverageELenValid = false;
    if (m_bModified && m_nEditToy >= 0)
        RecordUndoStep();
    // Cleared after the recording so that a later Reset or key release does not record the same
    // change twice.
    m_bModified = false;
    m_pView->Render();
    TellRefusal();
    m_pView->DefaultLButtonUp(flags, point);
}

bool FEditLocalShape::FinishUnreleasedDrag()
{
    // Only a drag that moved the part: a curve being drawn is no edit yet.
    if (!m_bLButtonDown || !m_bModified)
        return false;
    // Ends the drag through the normal release. The real button release that comes later finds an
    // empty stroke and m_bModified false, so it adds no second step.
    OnLButtonUp(0, m_ptLast);
    return true;
}

void FEditLocalShape::TellRefusal()
{
    // The region stopped where the part would have passed through itself: said
    // once the gesture is over, the moves up to there kept.
    if (!m_bRefused)
        return;
    // Cleared before the message, so a call that arrives while it is shown does not repeat it.
    m_bRefused = false;
    platform::Message(shape::kMsgFailed);
}

bool FEditLocalShape::OnSetCursor(QWindow*, unsigned, unsigned)
{
    m_pView->SetBaseCursor();
    return false;
}

// ------------------------------------------------------------------ dialog and undo

void FEditLocalShape::OnCurveDialogOK()
{
    // The curve stays but its handle goes; hovering over a control point in state 1 brings the
    // handle back.
    m_nState = 1;
    m_handle.Clear();
    m_pView->Render();
}

void FEditLocalShape::OnCurveDialogCancel()
{
    m_nState = -1;
    ClearControlCurve();
    m_pView->Render();
}

void FEditLocalShape::RecordUndoStep()
{
    // The range is checked again here, since the model may hold fewer parts than when the part was
    // chosen and the index is used below.
    if (!m_pDoc || m_nEditToy < 0 || m_nEditToy >= m_pDoc->Model().size())
        return;
    // Starts from an empty list, so that one step consists of the view record followed by the
    // model record.
    m_pDoc->UndoRecords().clear();
    auto* view = new gomb::XViewDirUndoRedoData;
    view->sceneNode = m_pView->Node();
    view->viewNode = m_pView->OrientNode();
    view->toolMode = kUndoViewMode;
    m_pDoc->UndoRecords().push_back(view);

    auto* model = new gomb::XToyModelUndoRedoData;
    // One flag per part, with only the edited one set: part 1 of 3 gives false, true, false.
    cvector<bool> flags(unsigned(m_pDoc->Model().size()), false);
    flags[m_nEditToy] = true;
    m_pDoc->SetToysChangeUndoRedoData(model, flags);
    model->toolMode = TransformModeNumber(m_pView->Transform().Mode());
    m_pDoc->UndoRecords().push_back(model);
    m_pDoc->AddUndoRedoData();
}
