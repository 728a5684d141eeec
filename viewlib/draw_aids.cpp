// Small drawing aids of the view base for the derived views.
#include <QWindow>

#include <GL/gl.h>

#include "platform/popup_menus.h"
#include "viewlib/base_view.h"
#include "viewlib/view_logic.h"

using gomb::Pnt3;

// Finds the marker's size in model units by converting two window points size / 2 pixels apart at
// the depth of the model origin. A size of 10 gives points 5 pixels apart, so r is the model
// length of 6.5 pixels. The conversion reads the current GL matrices, so the scene must be set up
// first.
void CBaseView::DrawRectAroundPoint(const CPoint& point, const Pnt3& centre, double size,
    uint32_t colour)
{
    const Pnt3 origin(0, 0, 0);
    Pnt3 p0 = m_gl.Cvt2Dto3D(point.x, point.y, origin);
    Pnt3 p1 = m_gl.Cvt2Dto3D(point.x + int(size * 0.5), point.y, origin);
    p1 -= p0;
    const double r = 1.3 * p1.Magnitude();
    Pnt3 c[4];
    panorel::MarkerSquareCorners(centre, r, m_viewVec1, m_viewVec2, c);
    glLineWidth(1);
    // The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128, blue 255.
    glColor3f((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
        ((colour >> 16) & 0xFF) / 255.0f);
    glBegin(GL_LINE_LOOP);
    for (const Pnt3& p : c)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
}

void CBaseView::DrawArrow(double x, double y, double z, int direction, double size)
{
    glPushMatrix();
    glTranslated(x, y, z);
    // Applied to the vertices before the translation, so the arrow turns about its own tip, which
    // stays at (x, y, z).
    glRotated(panorel::ArrowTurnDegrees(direction), 0, 0, 1);
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    // 1.732 is about the root of 3, so each stroke leaves the tip at 30 degrees to the axis and is
    // 2 * size long.
    glVertex3d(1.732 * size, size, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(1.732 * size, -size, 0);
    glEnd();
    glPopMatrix();
}

void CBaseView::DrawArc(double radius, double angle)
{
    auto segments = panorel::ArcSegments(radius, angle);
    if (segments.empty())
        return;
    glBegin(GL_LINES);
    for (const panorel::Segment2& s : segments) {
        glVertex3d(s.x0, s.y0, 0);
        glVertex3d(s.x1, s.y1, 0);
    }
    glEnd();
}

void CBaseView::billboardCheatSphericalBegin()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    // The copy pushed here is replaced below; billboardEnd must follow to pop it, or the modelview
    // stack grows with each call.
    glPushMatrix();
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    panorel::BillboardMatrix(m);
    glLoadMatrixd(m);
    glMatrixMode(GLenum(mode));
}

void CBaseView::billboardEnd()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GLenum(mode));
}

bool CBaseView::GetHoriPointOrVertPoint(const CPoint& from, const CPoint& to, double tolerance,
    CPoint& snapped)
{
    return panorel::SnapHorizontalOrVertical(from, to, tolerance, snapped);
}

void CBaseView::ConvertVecToPoint(gomb::cvector<Pnt3>& points, gomb::cvector<CPoint>& windowPoints)
{
    windowPoints.resize(0);
    if (points.empty())
        return;
    windowPoints.resize(points.size());
    // Cvt3Dto2D reads the matrices from the GL, so the whole loop stays inside the bracket. Don't
    // call this within an open scene: SceneEnd would release the context the caller still draws
    // with.
    m_gl.SceneBegin();
    SetProjection();
    // A point outside the depth range keeps the previous point's position.
    int x = 0, y = 0;
    double depth = 0;
    for (unsigned i = 0; i < points.size(); ++i) {
        m_gl.Cvt3Dto2D(&x, &y, &depth, &points[int(i)]);
        windowPoints[int(i)] = CPoint(x, y);
    }
    m_gl.SceneEnd();
}

CPoint CBaseView::ClientToScreen(const CPoint& point) const
{
    if (!m_window)
        return point;
    // The point is in device pixels while Qt maps logical ones: at ratio 2, (300, 101) becomes
    // (150, 50).
    const double r = m_window->devicePixelRatio();
    QPoint g = m_window->mapToGlobal(QPoint(int(point.x / r), int(point.y / r)));
    return CPoint(g.x(), g.y());
}

void CBaseView::MouseClick(unsigned menuId, const CPoint& screenPoint)
{
    int command = platform::menus::TrackPopup(int(menuId), screenPoint.x, screenPoint.y,
        [this](int id, bool& enabled, bool& checked) { OnUpdateCommand(id, enabled, checked); });
    if (command != 0)
        OnCommand(command);
}
