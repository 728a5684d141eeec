#include "app/tools/ruler/ruler_measure.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <GL/gl.h>

#include "app/model/tool_document.h"
#include "app/tools/ruler/dlg_ruler.h"
#include "app/tools/ruler/ruler_logic.h"
#include "app/views/command_ids.h"
#include "platform/key_state.h"
#include "viewlib/view_logic.h"

using gomb::Pnt3;

namespace {

// Markers and the line are drawn this far towards the viewer, before the model.
constexpr double kFrontDistance = 2000.0;

} // namespace

CRulerMeasure::CRulerMeasure(ToolView* view, ToolDocument* doc) : F3DDefaultAction(view, doc)
{
    m_pDlg = MakeDialog();
    if (m_pView)
        m_pView->SetRulerShown(false);
}

CRulerMeasure::~CRulerMeasure()
{
    if (m_pView && m_pView->StatusBar())
        m_pView->StatusBar()->SetPaneText(0, ruler::StatusText(0));
    delete m_pDlg;
}

FActionT* CRulerMeasure::Clone() const
{
    return new CRulerMeasure(m_pView, m_pDoc);
}

CDlgRuler* CRulerMeasure::MakeDialog()
{
    // It takes the project's unit each time it shows a measurement.
    CDlgRuler* dlg = new CDlgRuler(m_pView);
    if (ToolView* view = m_pView) {
        // The ruler's line goes with its dialog.
        dlg->SetOnEndMeasurement([view] {
            if (FActionT* tool = view->GetTool(); tool && tool->MeasuresDistances())
                static_cast<CRulerMeasure*>(tool)->OnDialogClosed();
        });
    }
    return dlg;
}

void CRulerMeasure::HideDialog()
{
    if (m_pDlg && m_pDlg->isVisible())
        m_pDlg->hide();
}

Pnt3 CRulerMeasure::Convert(const CPoint& point)
{
    return WindowToModel(point.x, point.y, Pnt3(0, 0, 0));
}

bool CRulerMeasure::Navigating() const
{
    return m_pView->GetMouseOp() != -1;
}

void CRulerMeasure::OnViewNavigation()
{
    HideDialog();
    m_pView->SetRulerShown(false);
    m_nStep = 0;
}

void CRulerMeasure::OnDialogClosed()
{
    if (m_nStep == 2)
        m_nStep = 0;
}

void CRulerMeasure::OnLButtonDown(unsigned flags, const CPoint& point)
{
    if (Navigating()) {
        m_pView->DefaultLButtonDown(flags, point);
        return;
    }
    if (platform::keystate::IsAltDown()) {
        OnViewNavigation();
        m_pView->DefaultLButtonDown(flags, point);
        return;
    }
    if (m_nStep < 0)
        m_nStep = 0;
    if (++m_nStep > 2) {
        // A third click starts a new measurement.
        m_nStep = 1;
        HideDialog();
        m_pView->SetRulerShown(false);
    }
    const Pnt3 P = Convert(point);
    if (m_nStep == 1) {
        m_ptFirst = m_ptSecond = P;
        m_ptFirstWnd = m_ptSecondWnd = point;
        m_pView->Render();
        return;
    }
    m_ptSecond = P;
    m_ptSecondWnd = point;
    ComputeMeasurement();
    if (m_measures[0] <= ruler::kMinDistance) {
        // The same spot twice: wait for another second point.
        m_nStep = 1;
        m_pView->Render();
        return;
    }
    if (!m_pDlg) {
        m_pDlg = MakeDialog();
        m_pView->SetRulerShown(false);
    }
    m_pView->SetRulerShown(true);
    m_pDlg->setEnabled(true);
    ShowInDocumentUnit();
    // Window points are device pixels; the dialog's size is in logical pixels.
    const double ratio = m_pView->GetGLWindow() ? m_pView->GetGLWindow()->devicePixelRatio() : 1.0;
    const QSize size = m_pDlg->InitialSize();
    const CPoint corner = PlaceDialog(int(size.width() * ratio), int(size.height() * ratio));
    const CPoint screen = m_pView->ClientToScreen(corner);
    m_pDlg->move(screen.x, screen.y);
    // Beside a line near the view's edge the place can lie off the screen,
    // hiding the dialog's labels: it is pulled back onto the screen.
    if (QScreen* shown = m_pDlg->screen()) {
        const QRect area = shown->availableGeometry();
        const QSize frame = m_pDlg->frameGeometry().size().expandedTo(m_pDlg->size());
        const CPoint kept = ruler::KeepInside(CPoint(m_pDlg->x(), m_pDlg->y()), frame.width(), frame.height(),
            ruler::ViewRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        m_pDlg->move(kept.x, kept.y);
    }
    m_pDlg->show();
    m_pDlg->repaint();
    if (QWindow* w = m_pView->GetGLWindow())
        w->requestActivate();
    m_pView->Render();
}

void CRulerMeasure::OnRButtonDown(unsigned flags, const CPoint& point)
{
    if (platform::keystate::IsAltDown()) {
        OnViewNavigation();
        return;
    }
    if (m_nStep >= 1) {
        if (--m_nStep == 1) {
            HideDialog();
            m_pView->SetRulerShown(false);
            // The line follows the cursor again from the first point.
            m_ptSecond = Convert(point);
            m_pView->Render();
        }
    } else {
        delete m_pDlg;
        m_pDlg = nullptr;
        // The selection command replaces this tool: it runs after this handler.
        ToolView* view = m_pView;
        if (QWindow* w = view->GetGLWindow())
            QTimer::singleShot(0, w, [view] { view->RunViewCommand(cmd::kSelect); });
    }
    m_pView->Render();
    m_pView->DefaultRButtonDown(flags, point);
}

void CRulerMeasure::OnMouseMove(unsigned flags, const CPoint& point)
{
    if (std::abs(point.x - m_ptFirstWnd.x) < 1 && std::abs(point.y - m_ptFirstWnd.y) < 1)
        return;
    if (Navigating()) {
        m_nStep = 0;
        m_pView->DefaultMouseMove(flags, point);
        return;
    }
    const Pnt3 P = Convert(point);
    if (!platform::keystate::IsAltDown()) {
        if (m_nStep == 0) {
            m_ptFirst = m_ptSecond = P;
        } else if (m_nStep == 1) {
            m_ptSecond = P;
            m_pView->RenderToolOverlay();
            return;
        }
        // Before the first point and with a measurement shown the move changes
        // nothing drawn: no whole frame (one per move kept a big model's view busy).
        return;
    }
    m_pView->Render();
}

bool CRulerMeasure::OnMouseWheel(unsigned flags, short delta, const CPoint& point)
{
    m_pView->Render();
    return m_pView->DefaultMouseWheel(flags, delta, point);
}

bool CRulerMeasure::OnSetCursor(QWindow*, unsigned, unsigned)
{
    if (!(platform::keystate::IsAltDown() && !Navigating()))
        m_pView->SetBaseCursor();
    return false;
}

void CRulerMeasure::Draw(ToolView*)
{
    if (platform::keystate::IsAltDown() || m_nStep < 1 || m_nStep > 2)
        return;
    // The unit or the precision changed while a measurement is shown (the view
    // is drawn again after every change of them): the box follows at once.
    if (m_nStep == 2 && m_pDlg && m_pDoc
        && (m_pDlg->m_nUnit != m_pDoc->Unit() || m_pDlg->m_nPrecision != m_pDoc->Precision()))
        ShowInDocumentUnit();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    GLfloat width = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glDisable(GL_LIGHTING);
    DrawPointMarker(m_ptFirst);
    if (m_nStep == 2)
        DrawPointMarker(m_ptSecond);
    const Pnt3 v = ViewDir() * kFrontDistance;
    const Pnt3 a = m_ptFirst + v, b = m_ptSecond + v;
    glColor3f(1, 0, 0);
    glLineWidth(2);
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
    glLineWidth(width);
    glEnable(GL_LIGHTING);
    glColor4fv(colour);
}

void CRulerMeasure::ShowInDocumentUnit()
{
    // The unit may have changed since the dialog was made.
    if (m_pDoc)
        m_pDlg->SetUnitInfo(double(float(m_pDoc->UnitScale())), m_pDoc->Unit(), m_pDoc->Precision());
    m_pDlg->ShowMeasurement(m_measures);
}

void CRulerMeasure::DrawPointMarker(const Pnt3& P)
{
    Cgl& gl = m_pView->Gl();
    Pnt3 win;
    gl.Cvt3Dto2D(&win, &P);
    const int x = int(win.x), y = int(win.y);
    const Pnt3 v = ViewDir();
    const Pnt3 plane = P + v * kFrontDistance;
    const int corners[4][2] = {{x - 5, y - 5}, {x + 5, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}};
    Pnt3 q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = gl.Cvt2Dto3D(corners[i][0], corners[i][1], Pnt3(0, 0, 0));
        // Along the viewing direction into the plane in front of the model.
        const float s = float((plane - q[i]).dotmultiple(v));
        q[i] += v * double(s);
    }
    glColor3f(0, 0, 0);
    glLineWidth(1);
    glBegin(GL_LINES);
    glVertex3d(q[0].x, q[0].y, q[0].z);
    glVertex3d(q[2].x, q[2].y, q[2].z);
    glVertex3d(q[1].x, q[1].y, q[1].z);
    glVertex3d(q[3].x, q[3].y, q[3].z);
    glEnd();
}

void CRulerMeasure::ComputeMeasurement()
{
    const Pnt3 origin = Convert(CPoint(0, 0));
    const Pnt3 down = Convert(CPoint(0, 1)) - origin;
    const Pnt3 right = Convert(CPoint(1, 0)) - origin;
    m_measures = ruler::ComputeMeasurement(m_ptFirst, m_ptSecond, down, right, m_pDoc ? m_pDoc->ModelScale() : 1.0);
}

CPoint CRulerMeasure::PlaceDialog(int w, int h) const
{
    ruler::ViewRect rect;
    rect.right = m_pView->Gl().Width();
    rect.bottom = m_pView->Gl().Height();
    return ruler::PlaceDialog(w, h, m_ptFirstWnd, m_ptSecondWnd, rect);
}

void CRulerMeasure::ShowStatusText()
{
    if (m_pView && m_pView->StatusBar())
        m_pView->StatusBar()->SetPaneText(0, ruler::StatusText(m_nStep));
}

void CRulerMeasure::Reset()
{
    m_nStep = 0;
    HideDialog();
}
