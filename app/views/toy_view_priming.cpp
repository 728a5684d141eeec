// The software renderer builds the pipeline of each kind of drawing at its
// first use in a context, tens of milliseconds apiece: copying the scene into
// its keep and back, a painted part drawn again over the kept scene, and the
// selection passes of a press (the faces of the parts near the point, and one
// face on its own). A first stroke or paint stroke paid for all
// of them at once, a quarter of a second on a small model, and the part over
// the scene 0.3 s more on a busy machine; the first hover in a transform mode
// waited for the handles' pass. They are built here instead, when the
// loop is idle after a shown frame, with the state that frame left, as the
// press will find it.
#include <QTimer>

#include <GL/gl.h>

#include "app/model/view_document.h"
#include "app/views/gizmo_shapes.h"
#include "app/views/toy_view.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/xtoymodel.h"
#include "viewlib/gl_window.h"
#include "viewlib/select_send.h"

void CToyView::PrimeWhenIdle()
{
    const uint64_t serial = m_gl.Serial();
    const bool keepDue = m_keepPrimedSerial != serial;
    const bool picksDue = m_picksPrimedSerial != serial && FirstPickablePart() >= 0;
    CGLWindow* window = GetGLWindow();
    if (m_primingAsked || !window || !(keepDue || picksDue))
        return;
    m_primingAsked = true;
    // The window goes with the view: a view gone takes the call with it.
    QTimer::singleShot(0, window, [this] {
        m_primingAsked = false;
        PrimePipelines();
    });
}

bool CToyView::PipelinesPrimed() const
{
    return m_picksPrimedSerial == m_gl.Serial() && m_keepPrimedSerial == m_gl.Serial();
}

int CToyView::FirstPickablePart()
{
    if (!m_pDoc)
        return -1;
    const gomb::XToyModel& model = m_pDoc->Model();
    for (int i = 0; i < model.size(); ++i)
        if (model.subToys[i].visible && model.subToys[i].mesh3D.GetFNum() > 0)
            return i;
    return -1;
}

void CToyView::PrimePipelines()
{
    // Paint not shown yet: the part drawn here would take up the changes the
    // next frame draws over the kept scene (its textures, its paint arrays).
    if (!m_gl.Initialized() || m_toolCallDepth > 0 || !m_paintedParts.empty())
        return;
    const uint64_t serial = m_gl.Serial();
    const int part = FirstPickablePart();
    const bool partDue = m_picksPrimedSerial != serial && part >= 0;
    if (m_keepPrimedSerial != serial || partDue) {
        m_keepPrimedSerial = serial;
        m_gl.SceneBegin();
        // The back buffer is not shown again before a frame draws over it all.
        // A scene the last frame kept stays kept.
        const int w = m_gl.Width(), h = m_gl.Height();
        const bool held = m_sceneKeep.Holds(serial, w, h);
        if (held || (m_gl.IsCurrent() && m_sceneKeep.Keep(serial, w, h))) {
            RestoreKeptScene(m_sceneKeep);
            if (partDue)
                DrawPartsOverScene({part});
            if (!held)
                m_sceneKeep.Forget();
        }
        m_gl.SceneEnd();
    }
    if (!partDue)
        return;
    m_picksPrimedSerial = serial;
    // A point of the part's first face, where both passes draw something.
    const gomb::TMesh& mesh = m_pDoc->Model().subToys[part].mesh3D;
    const gomb::TFace& face = mesh.GetF(0);
    gomb::Pnt3 corners[3];
    for (int k = 0; k < 3; ++k)
        corners[k] = mesh.GetV(face.p(k)).Pos();
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    RotAxis();
    gomb::Pnt3 at;
    m_gl.Cvt3Dto2D(&at, &corners[0]);
    m_gl.SceneEnd();
    const CPoint point(int(at.x), int(at.y));
    BeginPicking(point, 10);
    DrawPartsForPicking(false);
    EndPicking();
    BeginPicking(point, 0.001);
    glLoadName(0);
    std::vector<float> xyz;
    for (const gomb::Pnt3& p : corners)
        selectsend::Add(xyz, p);
    selectsend::Send(GL_TRIANGLES, xyz);
    gomb::cvector<int> names;
    EndPickingOnView(names);
    // The transform handles' pass, which the first hover in a transform mode
    // makes: lines, the centre ball and the rotate rings.
    BeginPicking(point, 10);
    glLoadName(0);
    DrawLine(corners[0], corners[1]);
    const double r = (corners[1] - corners[0]).Magnitude();
    gizmo::DrawSphereAt(r, corners[0]);
    gizmo::DrawArcAroundAxis(r, gomb::Pnt3(0, 0, 1), m_viewVec1, corners[0]);
    EndPicking();
}
