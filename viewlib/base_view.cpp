/*
 * Gives a document view its OpenGL window, its camera and its mouse navigation. m_node holds the
 * model's turn and shift and m_halfWidth the zoom. CreateViewWindow has to come first;
 * OnInitialUpdate then sets the starting camera, creates the context unless that is put off, and
 * builds the scene. DetectMouseOp chooses the operation that OnMouseMove applies to the node or
 * the half width before it redraws through Render. The projection and model-view setters open no
 * scene themselves, so their callers put them between SceneBegin and SceneEnd.
 */
#include "viewlib/base_view.h"

#include <QOpenGLContext>
#include <QWidget>

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/cursors.h"
#include "platform/key_state.h"
#include "viewlib/first_frame.h"
#include "viewlib/view_logic.h"

using gomb::Pnt3;

namespace {

// The model's turn when a view starts: -50 degrees about its own y axis, then
// -10 degrees about the screen's x axis.
constexpr double kStartTurnY = -0.8726646259971648;
// SetPerspectiveView tilts by this angle too, so a change here moves that preset as well.
constexpr double kStartTurnX = -0.17453292519943295;

// With w = 0 the matrix's translation drops out, so a shifted node turns a direction but does not
// displace it.
Pnt3 TurnDirection(const gomb::MatX4& m, const Pnt3& v)
{
    gomb::Pnt4 r = m * gomb::Pnt4(v.x, v.y, v.z, 0);
    return Pnt3(r.x, r.y, r.z);
}

} // namespace

CBaseView::CBaseView()
{
    for (uint32_t& e : m_selectBuffer)
        e = 0;
    m_textAgent.Init();
}

CBaseView::~CBaseView()
{
    // The window lives on until the container is deleted at the end; it must not pass events to a
    // view that is being destroyed.
    if (m_window)
        m_window->SetClient(nullptr);
    m_gl.Release();
    // The text agent's font is deleted after this body; no other view's context
    // may be current then, or its textures would go with the glyphs.
    if (QOpenGLContext* c = QOpenGLContext::currentContext())
        c->doneCurrent();
    // This takes the GL window with it. If the parent widget has already deleted the container,
    // the pointer is null and nothing happens.
    delete m_container.data();
}

QWidget* CBaseView::CreateViewWindow(QWidget* parent)
{
    // A view has one window for its life, so a second call returns the first container and ignores
    // the parent.
    if (m_container)
        return m_container;
    CGLWindow* window = new CGLWindow(this);
    m_window = window;
    m_container = QWidget::createWindowContainer(window, parent);
    m_container->setMinimumSize(1, 1);
    window->SetContainer(m_container);
    // Views take the keyboard like any other control (Tab reaches them).
    m_container->setFocusPolicy(Qt::StrongFocus);
    m_container->installEventFilter(new CViewFocusKeeper(m_container));
    return m_container;
}

// ---- camera and projection

void CBaseView::SetProjection()
{
    const double w = m_gl.Width(), h = m_gl.Height();
    // The half height follows from the half width, which keeps the scale equal in both directions:
    // a 400 x 300 window with half width 300 shows 225 units up and down. An empty window uses 1
    // and avoids a division by zero.
    const double aspect = w > 0 && h > 0 ? h / w : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-m_halfWidth, m_halfWidth, -m_halfWidth * aspect, m_halfWidth * aspect, -20000,
        20000);
    glMatrixMode(GL_MODELVIEW);
}

void CBaseView::SetProjection(int x, int y, double pickSize)
{
    const double w = m_gl.Width(), h = m_gl.Height();
    const double aspect = w > 0 && h > 0 ? h / w : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GLint vp[4] = {0, 0, m_gl.Width(), m_gl.Height()};
    glGetIntegerv(GL_VIEWPORT, vp);
    // The pick matrix has to come before glOrtho, because it enlarges the small square around the
    // cursor to the full clip volume. GL counts y from the bottom: in a viewport 300 high, y = 20
    // becomes 280.
    gluPickMatrix(x, vp[3] - y, pickSize, pickSize, vp);
    // Must stay the same volume as in the drawing projection, or picks would hit something other
    // than what is seen under the cursor.
    glOrtho(-m_halfWidth, m_halfWidth, -m_halfWidth * aspect, m_halfWidth * aspect, -20000,
        20000);
    glMatrixMode(GL_MODELVIEW);
}

void CBaseView::SetPerView(double fovy)
{
    const double w = m_gl.Width(), h = m_gl.Height();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // gluPerspective wants width over height, the inverse of the ratio used for glOrtho, and a
    // near plane above zero.
    gluPerspective(fovy, w > 0 && h > 0 ? w / h : 1.0, 100, 20000);
    glMatrixMode(GL_MODELVIEW);
}

void CBaseView::SetModelView()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye moves back as the view widens, but under glOrtho the size on screen does not depend
    // on its distance. The node is not part of this matrix; RotAxis multiplies it in.
    gluLookAt(m_center.x, m_center.y, m_halfWidth + 300, m_center.x, m_center.y, 0, 0, 1, 0);
}

void CBaseView::SetViewDir()
{
    const gomb::MatX4& inv = m_node.GetInvGlobalMatrix();
    // The inverse takes the screen's axes into the model: the first vector points to the viewer,
    // the second up. They go stale when the node turns, so this has to run again after each turn.
    m_viewVec1 = TurnDirection(inv, Pnt3(0, 0, 1));
    m_viewVec2 = TurnDirection(inv, Pnt3(0, 1, 0));
}

void CBaseView::RotAxis()
{
    // Multiplies the current matrix, so it belongs after SetModelView; called before, it would be
    // wiped out by glLoadIdentity.
    glMultMatrixd(m_node.GetGlobalMatrix().m);
}

void CBaseView::Translate(const Pnt3& v)
{
    m_node.Translate(nullptr, v);
}

void CBaseView::Zoom(double step)
{
    m_halfWidth = panorel::ClampHalfWidth(m_halfWidth + step);
}

void CBaseView::SetIdentityView()
{
    m_node.SetIdentity();
}

void CBaseView::SetPerspectiveView()
{
    m_node.SetIdentity();
    m_node.Rotate(&m_node, Pnt3(0, 1, 0), 0.7853981633974483);
    m_node.Rotate(nullptr, Pnt3(1, 0, 0), kStartTurnX);
    // The shift comes last and along the screen's axes, so the model moves straight down by 75
    // whatever the turns before it.
    m_node.Translate(nullptr, Pnt3(0, -75, 0));
    m_halfWidth = 300;
}

Pnt3 CBaseView::WorkingDepthPoint(const CPoint& point)
{
    // The reference lies toward the viewer, 50 units short of the half width, and is turned into
    // the model: at half width 300 with an identity node it is (0, 0, 250).
    Pnt3 ref = TurnDirection(m_node.GetInvGlobalMatrix(), Pnt3(0, 0, m_halfWidth - 50));
    return m_gl.Cvt2Dto3D(point.x, point.y, ref);
}

// ---- life cycle

void CBaseView::OnInitialUpdate()
{
    // A repeated call, with the context there or still owed, would reset the camera the user has
    // set and build the scene again.
    if (m_gl.Initialized() || !m_window || m_contextOwed)
        return;
    m_node.SetIdentity();
    m_node.Rotate(&m_node, Pnt3(0, 1, 0), kStartTurnY);
    m_node.Rotate(nullptr, Pnt3(1, 0, 0), kStartTurnX);
    m_halfWidth = panorel::kStartHalfWidth;
    // Without a context the view draws nothing, but its scene is still built.
    if (m_contextPutOff) {
        // The request turns into a debt that CreatePutOffContext settles later; until then
        // m_contextOwed keeps this method from running twice.
        m_contextPutOff = false;
        m_contextOwed = true;
    } else if (m_gl.Create(m_window, 1)) {
        InitGlState();
    } else {
        firstframe::NoneComing();
    }
    SetViewDir();
    BuildScene();
}

bool CBaseView::CreatePutOffContext()
{
    if (m_contextOwed && m_window) {
        // Cleared before the attempt, so a context that cannot be created is not tried again on
        // the next call.
        m_contextOwed = false;
        // The scene was built without the context: the state set-up gives the
        // context the camera's projection and model view.
        if (m_gl.Create(m_window, 1))
            InitGlState();
    }
    return m_gl.Initialized();
}

void CBaseView::InitGlState()
{
    m_gl.SceneBegin();
    SetProjection();

    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat diffuse[4] = {0.4f, 0.4f, 0.4f, 1};
    const GLfloat specular[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    const GLfloat lightDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat lightSpecular[4] = {0.1f, 0.1f, 0, 0.1f};
    // The last component 0 makes this a direction and not a place: the light comes from the
    // viewer's side, however the model is turned.
    const GLfloat lightPosition[4] = {0, 0, 1000, 0};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    // The position is taken in eye space: set it under an identity model-view.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glPopMatrix();
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 60);
    glEnable(GL_LIGHT0);
    // The packed colour has red in its lowest byte: 0x0000FF gives (1, 0, 0).
    const GLfloat modelAmbient[4] = {(m_ambient & 0xFF) / 255.0f,
        ((m_ambient >> 8) & 0xFF) / 255.0f, ((m_ambient >> 16) & 0xFF) / 255.0f, m_ambientAlpha};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glEnable(GL_LIGHTING);
    glDepthRange(0, 1);
    // Fragments at equal depth pass, so an edge drawn after a face at the same depth is still
    // seen.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    // From here on glColor sets the ambient and diffuse material, in place of the values given
    // above.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);

    SetProjection();
    SetModelView();
    m_gl.SceneEnd();
}

void CBaseView::OnDestroy()
{
    ReleaseCapture();
    // The destructor calls Release again, so it has to bear a second call.
    m_gl.Release();
}

void CBaseView::OnSize(unsigned, int, int)
{
    if (!m_gl.Initialized())
        return;
    m_gl.OnSize();
    m_gl.SceneBegin();
    // Just the projection depends on the window's shape; the picture itself waits for the next
    // Render.
    SetProjection();
    m_gl.SceneEnd();
}

void CBaseView::OnActivateView(bool activate, CBaseView*, CBaseView*)
{
    bool changed = m_active != activate;
    m_active = activate;
    if (changed)
        OnDraw();
}

void CBaseView::OnDraw()
{
    Render();
}

// Clears and flips in one call, so a derived view with a scene draws it in its own frame: whatever
// was drawn before this call is wiped, and whatever follows misses the flip.
void CBaseView::Render()
{
    if (!m_gl.Initialized())
        return;
    m_gl.SceneBegin();
    SetProjection();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_gl.Flip();
    m_gl.SceneEnd();
}

// ---- cursor and capture

void CBaseView::SetCurCursor()
{
    SetViewCursor(platform::cursors::kArrow);
}

void CBaseView::SetViewCursor(int id)
{
    platform::cursors::Set(m_window, id);
}

void CBaseView::SetCapture()
{
    // OnMouseMove asks for the capture on every move of a drag, and the flag limits that to one
    // grab.
    if (m_hasCapture)
        return;
    m_hasCapture = true;
    if (m_window)
        m_window->setMouseGrabEnabled(true);
}

void CBaseView::ReleaseCapture()
{
    if (!m_hasCapture)
        return;
    m_hasCapture = false;
    if (m_window)
        m_window->setMouseGrabEnabled(false);
}

// ---- mouse

void CBaseView::OnLButtonDown(unsigned, const CPoint& point)
{
    m_lButton = true;
    m_lastPoint = point;
    m_gl.SceneBegin();
    // The conversion below uses the current matrices, and other drawing may have left a different
    // projection.
    SetProjection();
    m_cursorPoint = WorkingDepthPoint(point);
    m_gl.SceneEnd();
    if (platform::keystate::IsAltDown())
        SetCapture();
}

void CBaseView::OnLButtonUp(unsigned, const CPoint&)
{
    m_lButton = false;
    // The capture lasts until the last button is up, so letting go of one button of a two-button
    // drag does not end it.
    if (!m_mButton && !m_rButton)
        ReleaseCapture();
}

void CBaseView::OnRButtonDown(unsigned, const CPoint& point)
{
    m_rButton = true;
    m_lastPoint = point;
    if (platform::keystate::IsAltDown())
        SetCapture();
}

void CBaseView::OnRButtonUp(unsigned, const CPoint&)
{
    m_rButton = false;
    if (!m_lButton && !m_mButton)
        ReleaseCapture();
}

void CBaseView::OnMButtonDown(unsigned, const CPoint& point)
{
    m_mButton = true;
    m_lastPoint = point;
    SetCapture();
}

void CBaseView::OnMButtonUp(unsigned, const CPoint&)
{
    m_mButton = false;
    if (!m_lButton && !m_rButton)
        ReleaseCapture();
}

void CBaseView::OnMButtonDblClk(unsigned, const CPoint&)
{
    ZoomAll();
}

// Has to run before OnMouseMove, which ignores its own flags and goes by m_mouseOp. Setting all
// three button flags from the event also corrects them when a release never reached the view.
void CBaseView::DetectMouseOp(unsigned flags)
{
    m_lButton = flags & panorel::kMkLButton;
    m_rButton = flags & panorel::kMkRButton;
    m_mButton = flags & panorel::kMkMButton;
    m_mouseOp = panorel::MouseOpFromFlags(flags, platform::keystate::IsAltDown());
}

void CBaseView::OnMouseMove(unsigned, const CPoint& point)
{
    const double dx = double(point.x) - m_lastPoint.x;
    const double dy = double(point.y) - m_lastPoint.y;

    m_gl.SceneBegin();
    SetProjection();
    // Taken before the drag changes the zoom or the node, so it belongs to the picture the user
    // was pointing at.
    const Pnt3 cursor = WorkingDepthPoint(point);
    m_gl.SceneEnd();

    const int op = m_mouseOp;
    if (op != panorel::kMouseOpNone)
        SetCapture();
    if (op == panorel::kMouseOpZoom) {
        // A move of (30, 10) gives a step of -30, so a half width of 300 becomes 270.
        Zoom(panorel::ZoomDragStep(dx, dy));
        SetViewCursor(panorel::kCursorZoom);
        Render();
    } else if (op == panorel::kMouseOpRotate) {
        for (const panorel::NodeTurn& t : panorel::RotateDragTurns(m_rotateAxis,
                 platform::keystate::IsControlDown(), dx, dy))
            m_node.Rotate(t.ownAxes ? &m_node : nullptr, t.axis, t.angle);
        SetViewDir();
        SetViewCursor(panorel::kCursorRotate);
        Render();
    } else if (op == panorel::kMouseOpPan) {
        m_gl.SceneBegin();
        SetProjection();
        SetModelView();
        // Both points are taken at the same depth and without the node, so their difference is a
        // shift along the screen's axes, as Translate with a null reference expects. At half width
        // 300 in a window 400 pixels wide a pixel is 1.5 units: a 10 pixel drag moves the model by
        // 15 and it stays under the cursor.
        Pnt3 p0 = m_gl.Cvt2Dto3D(m_lastPoint.x, m_lastPoint.y, Pnt3(0, 0, 0));
        Pnt3 p1 = m_gl.Cvt2Dto3D(point.x, point.y, Pnt3(0, 0, 0));
        m_gl.SceneEnd();
        p1 -= p0;
        m_node.Translate(nullptr, p1);
        SetViewDir();
        SetViewCursor(panorel::kCursorPan);
        Render();
    }

    m_cursorPoint = cursor;
    // Updated without a drag as well, so that the next drag starts from here and does not jump.
    m_lastPoint = point;
    if (op == panorel::kMouseOpNone)
        SetCurCursor();
    if (m_pStatusBar)
        ShowStatusCoordinateInfo(point);
}

bool CBaseView::OnMouseWheel(unsigned, short delta, const CPoint&)
{
    // A positive delta narrows the view, within the limits 50 and 4500.
    m_halfWidth = panorel::WheelHalfWidth(m_halfWidth, delta);
    Render();
    return true;
}

// ---- coordinate readout

void CBaseView::ShowStatusCoordinateInfo(const CPoint& window)
{
    if (!m_pStatusBar)
        return;
    m_gl.SceneBegin();
    SetProjection();
    // Reads the position at the depth of the origin, not at the working depth used for
    // m_cursorPoint.
    Pnt3 p = m_gl.Cvt2Dto3D(window.x, window.y, Pnt3(0, 0, 0));
    m_gl.SceneEnd();
    ShowStatusCoordinateInfo(p);
}

void CBaseView::ShowStatusCoordinateInfo(const Pnt3& p)
{
    // Without a document there is no unit to show the coordinates in.
    if (!m_pStatusBar || !m_pOperation)
        return;
    // Asked for on each call, so a change of unit or precision shows at the next mouse move.
    const double scale = m_pOperation->GetUnitScale();
    const std::string format = m_pOperation->GetPrecision();
    m_pStatusBar->SetPaneText(1, panorel::FormatReadout("x:", p.x, scale, format));
    m_pStatusBar->SetPaneText(2, panorel::FormatReadout("y:", p.y, scale, format));
    m_pStatusBar->SetPaneText(3, panorel::FormatReadout("z:", p.z, scale, format));
}
