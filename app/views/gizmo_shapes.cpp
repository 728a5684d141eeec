/*
 * Computes the points of circles and arrowheads in plain arithmetic, then sends them to the GL in
 * immediate mode. Circle and arc share CirclePoints, which turns one start vector about the axis
 * in equal steps; the arrowheads share ArrowHeadFan and DrawFan. Colour comes from the state the
 * caller has set.
 */
#include "app/views/gizmo_shapes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "foundation/point_ops.h"

using gomb::Pnt3;

namespace gizmo {

namespace {

Pnt3 Unit(const Pnt3& v)
{
    const double m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 0 ? Pnt3(v.x / m, v.y / m, v.z / m) : Pnt3(0, 0, 0);
}

Pnt3 Cross(const Pnt3& a, const Pnt3& b)
{
    return Pnt3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Pnt3 Scaled(const Pnt3& v, double s)
{
    return Pnt3(v.x * s, v.y * s, v.z * s);
}

void Emit(const Pnt3& p)
{
    glVertex3f(float(p.x), float(p.y), float(p.z));
}

void DrawFan(const std::vector<Pnt3>& fan)
{
    glBegin(GL_TRIANGLE_FAN);
    for (const Pnt3& p : fan)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
}

} // namespace

std::vector<Pnt3> CirclePoints(double r, const Pnt3& axis, const Pnt3& viewDir, const Pnt3& centre, bool full)
{
    std::vector<Pnt3> points;
    const Pnt3 k = Unit(axis);
    const Pnt3& u = viewDir;
    const double d = Dot(k, u);
    // Nearly parallel vectors give a cross product too short to trust for a direction, so each
    // coordinate of k is shifted by 0.01. For unit vectors 0.9999 means an angle of about 0.8
    // degrees.
    const Pnt3 w = (d > 0.9999 || d < -0.9999) ? Cross(u, Pnt3(k.x - 0.01, k.y - 0.01, k.z - 0.01)) : Cross(u, k);
    const double wl = std::sqrt(Dot(w, w));
    if (!(wl > 0))
        return points;
    const Pnt3 p0 = Scaled(w, r / wl);
    const Pnt3 kp = Cross(k, p0);
    // Zero but for rounding unless the nudge was used; then p0 leans a little along the axis, and
    // the rotation below needs this part to keep the radius vector's length.
    const double kk = Dot(k, p0);
    const float step = float(M_PI / 16);
    // 32 steps of pi/16 make a full turn, which the line loop closes from point 31 to 0; the half
    // turn takes 17 points because point 16 lies at pi.
    const int n = full ? 32 : 17;
    for (int i = 0; i < n; ++i) {
        const double t = i * step;
        const double c = std::cos(t), s = std::sin(t);
        points.push_back(Pnt3(centre.x + p0.x * c + kp.x * s + k.x * kk * (1 - c),
            centre.y + p0.y * c + kp.y * s + k.y * kk * (1 - c),
            centre.z + p0.z * c + kp.z * s + k.z * kk * (1 - c)));
    }
    return points;
}

std::vector<Pnt3> ArrowHeadFan(int axis, double r, double len, const Pnt3& e)
{
    std::vector<Pnt3> fan;
    Pnt3 tip = e;
    tip[axis < 0 || axis > 2 ? 0 : axis] += len;
    fan.push_back(tip);
    std::vector<Pnt3> rim;
    // Point 16 falls on point 0 (16 * pi/8 = 2 pi) and closes the rim.
    for (int j = 0; j <= 16; ++j) {
        const double phi = j * M_PI / 8;
        const double a = r * std::cos(phi), b = r * std::sin(phi);
        switch (axis) {
        // Here z takes the cosine and x the sine, so the rim turns about +y the same way as the
        // others turn about their axes.
        case 1: rim.push_back(Pnt3(e.x + b, e.y, e.z + a)); break;
        case 2: rim.push_back(Pnt3(e.x + a, e.y + b, e.z)); break;
        default: rim.push_back(Pnt3(e.x, e.y + a, e.z + b)); break;
        }
    }
    fan.insert(fan.end(), rim.begin(), rim.end());
    fan.push_back(e);
    fan.insert(fan.end(), rim.begin(), rim.end());
    return fan;
}

void DrawSphereAt(double r, const Pnt3& c)
{
    glPushMatrix();
    glTranslated(c.x, c.y, c.z);
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluSphere(q, r, 20, 20);
    gluDeleteQuadric(q);
    glPopMatrix();
}

// Must be made before glBegin and end after glEnd, as lighting may be neither queried nor switched
// between them. Made inside another's life, it finds lighting off and leaves it off.
UnlitLines::UnlitLines() : m_lit(glIsEnabled(GL_LIGHTING) == GL_TRUE)
{
    glDisable(GL_LIGHTING);
}

UnlitLines::~UnlitLines()
{
    if (m_lit)
        glEnable(GL_LIGHTING);
}

void DrawCircleAroundAxis(double r, const Pnt3& axis, const Pnt3& viewDir, const Pnt3& centre)
{
    UnlitLines unlit;
    glBegin(GL_LINE_LOOP);
    for (const Pnt3& p : CirclePoints(r, axis, viewDir, centre, true))
        Emit(p);
    glEnd();
}

void DrawArcAroundAxis(double r, const Pnt3& axis, const Pnt3& viewDir, const Pnt3& centre)
{
    UnlitLines unlit;
    glBegin(GL_LINE_STRIP);
    for (const Pnt3& p : CirclePoints(r, axis, viewDir, centre, false))
        Emit(p);
    glEnd();
}

void DrawArrowHeadX(double r, double len, const Pnt3& end)
{
    DrawFan(ArrowHeadFan(0, r, len, end));
}

void DrawArrowHeadY(double r, double len, const Pnt3& end)
{
    DrawFan(ArrowHeadFan(1, r, len, end));
}

void DrawArrowHeadZ(double r, double len, const Pnt3& end)
{
    DrawFan(ArrowHeadFan(2, r, len, end));
}

} // namespace gizmo
