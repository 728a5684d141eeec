// Drawing of surface lines and splines, captured with GL feedback mode in a
// compatibility-profile context: what is drawn, where, and in which colour.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "tests/kernel/curves/surface_fixtures.h"
#include "tests/kernel/gui/gl_window_fixture.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace surffix;

namespace {

struct Vertex {
    Pnt3 p;      // in model units
    float rgb[3];
};

struct Capture {
    std::vector<std::pair<Vertex, Vertex>> lines;
    std::vector<Vertex> points;
    int polygons = 0;
};

class CurveDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(glfix::OpenGlWindow(surface, context, 200, true));
        // Window coordinates are model coordinates shifted by 100 in x and y; depth
        // 0.5 - z / 200.
        glViewport(0, 0, 200, 200);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-100, 100, -100, 100, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glColor3f(0.25f, 0.5f, 0.75f);
    }

    void TearDown() override
    {
        if (context)
            context->doneCurrent();
    }

    static Capture Record(const std::function<void()>& draw)
    {
        std::vector<GLfloat> buf(1 << 20);
        glFeedbackBuffer(GLsizei(buf.size()), GL_3D_COLOR, buf.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflow";
        Capture c;
        auto vertex = [&](GLint& i) {
            Vertex v;
            v.p = Pnt3(buf[i] - 100.0, buf[i + 1] - 100.0, (0.5 - buf[i + 2]) * 200.0);
            for (int k = 0; k < 3; ++k)
                v.rgb[k] = buf[i + 3 + k];
            i += 7;
            return v;
        };
        for (GLint i = 0; i < n;) {
            const GLint token = GLint(buf[i++]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                const Vertex a = vertex(i);
                const Vertex b = vertex(i);
                c.lines.push_back({a, b});
            } else if (token == GL_POINT_TOKEN) {
                c.points.push_back(vertex(i));
            } else if (token == GL_POLYGON_TOKEN) {
                const GLint count = GLint(buf[i++]);
                for (GLint k = 0; k < count; ++k)
                    vertex(i);
                ++c.polygons;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
            } else {
                ADD_FAILURE() << "token " << token;
                break;
            }
        }
        return c;
    }

    std::unique_ptr<QWindow> surface;
    std::unique_ptr<QOpenGLContext> context;
};

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps = 1e-3) { EXPECT_LT((a - b).Magnitude(), eps); }

} // namespace

// A line over the front and the back of the sphere: only the pieces on faces that
// face the viewer are drawn, each lifted along the (unit) view direction; modes 1
// and 2; control points with and without colours.
TEST_F(CurveDraw, SurfaceLineShowsOnlyItsFront)
{
    TMeshBase m = Sphere();
    std::mt19937 rng(2);
    C3DLine l;
    int front = 0, back = 0;
    for (int trial = 0; trial < 500 && (front < 3 || back < 3); ++trial) {
        const Sample a = RandomSample(m, rng), b = RandomSample(m, rng);
        if (a.face == b.face || m.GetF(a.face).Norm().z < 0.3 || m.GetF(b.face).Norm().z > -0.3)
            continue;
        Pnt3 p = a.p, q = b.p;
        if (!l.Create2(&m, unsigned(a.face), a.p, unsigned(b.face), b.p, m.GetIntersectPlaneNorm(p, a.face, q, b.face),
                0, 0))
            continue;
        front = back = 0;
        for (int k = 0; k <= l.GetiptCount(); ++k)
            (m.GetF(PieceFace(l, k)).Norm().z * 2 > 1e-6 ? front : back)++;
    }
    ASSERT_GE(front, 3);
    ASSERT_GE(back, 3);

    const Pnt3 view(0, 0, 2);
    const Capture c = Record([&] { l.Draw(&m, view, 0.5); });
    const std::vector<Pnt3> v = Vertices(l);
    ASSERT_EQ(int(c.lines.size()), front);
    unsigned drawn = 0;
    for (int k = 0; k + 1 < int(v.size()); ++k) {
        if (m.GetF(PieceFace(l, k)).Norm().z * 2 <= 1e-6)
            continue;
        ASSERT_LT(drawn, c.lines.size());
        ExpectNear(c.lines[drawn].first.p, v[k] + Pnt3(0, 0, 0.5));
        ExpectNear(c.lines[drawn].second.p, v[k + 1] + Pnt3(0, 0, 0.5));
        ++drawn;
    }
    EXPECT_EQ(Record([&] { l.DrawOffByViewDir(&m, view, 0.5); }).lines.size(), c.lines.size());

    // Looking from behind shows the pieces on faces that turn the other way (faces
    // seen edge-on show from neither side).
    int behind = 0;
    for (int k = 0; k <= l.GetiptCount(); ++k)
        behind += -m.GetF(PieceFace(l, k)).Norm().z > 1e-6;
    EXPECT_EQ(int(Record([&] { l.Draw(&m, Pnt3(0, 0, -1), 0.5); }).lines.size()), behind);
    EXPECT_GE(behind, back - 2);

    // Control points: the start faces the viewer, the end does not.
    Capture cpt = Record([&] { l.DrawCpt(&m, view); });
    ASSERT_EQ(cpt.points.size(), 1u);
    ExpectNear(cpt.points[0].p, l.cpt[0] + Pnt3(0, 0, 0.25));
    EXPECT_NEAR(cpt.points[0].rgb[2], 0.75f, 1e-3);
    C3DLine turned = l;
    turned.cpt[1] = turned.cpt[0] + Pnt3(0.01, 0, 0);
    turned.cf[1] = turned.cf[0];
    cpt = Record([&] { turned.DrawCpt(&m, view, 0x0000FFul, 0xFF0000ul); });
    ASSERT_EQ(cpt.points.size(), 2u);
    ExpectNear(cpt.points[0].p, l.cpt[0] + Pnt3(0, 0, 0.35));
    EXPECT_FLOAT_EQ(cpt.points[0].rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(cpt.points[0].rgb[2], 0.0f);
    EXPECT_FLOAT_EQ(cpt.points[1].rgb[0], 0.0f);
    EXPECT_FLOAT_EQ(cpt.points[1].rgb[2], 1.0f);

    // Partial display: the two attached pieces, and the start point only when the
    // first piece starts there.
    C3DLine partial = l;
    cvector<gomb::_LineSegment> pieces;
    partial.GetSegmentsOfCline(pieces);
    cvector<gomb::_LineSegment> two;
    two.push_back(pieces[1]);
    two.push_back(pieces[2]);
    partial.AttachSegment(two);
    partial.SetMode(1);
    const int facing = (m.GetF(pieces[1].face).Norm().z * 2 > 1e-6) + (m.GetF(pieces[2].face).Norm().z * 2 > 1e-6);
    EXPECT_EQ(int(Record([&] { partial.Draw(&m, view, 0.5); }).lines.size()), facing);
    EXPECT_EQ(Record([&] { partial.DrawCpt(&m, view); }).points.size(), 0u);
    two[0] = pieces[0];
    partial.AttachSegment(two);
    EXPECT_EQ(Record([&] { partial.DrawCpt(&m, view); }).points.size(), 1u);

    // Hidden: nothing at all.
    C3DLine hidden = l;
    hidden.SetMode(2);
    const Capture none = Record([&] {
        hidden.Draw(&m, view, 0.5);
        hidden.DrawCpt(&m, view);
        hidden.Draw(&m, view, 0.0, 0, 0.5);
    });
    EXPECT_EQ(none.lines.size() + none.points.size(), 0u);

    // Clamped drawing keeps every drawn point at or below the level, lifted off the
    // surface along the normals.
    const Capture low = Record([&] { l.Draw(&m, view, 0.0, 0, 0.5); });
    EXPECT_GT(low.lines.size(), 0u);
    EXPECT_LE(low.lines.size(), c.lines.size());
    for (const auto& s : low.lines) {
        EXPECT_LE(s.first.p.y, 1e-3);
        EXPECT_LE(s.second.p.y, 1e-3);
        EXPECT_GT(s.first.p.Magnitude(), 49.0);
    }
}

// A fitted spline draws its lines lifted 0.3 and its control points in red; the
// fit-point strip and the renders with and without spheres and lines.
TEST_F(CurveDraw, SurfaceSplineDrawing)
{
    TMeshBase m = Sphere();
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (double a : {-0.6, -0.2, 0.2, 0.6}) {
        const Pnt3 d = Pnt3(std::sin(a), 0.2, std::cos(a)).Normalize();
        for (int f = 0; f < m.GetFNum(); ++f) {
            const Pnt3& n = m.GetF(f).Norm();
            const double dn = d.dotmultiple(n);
            if (dn <= 0)
                continue;
            const Pnt3 x = d * (Corner(m, f, 0).dotmultiple(n) / dn);
            if (InTriangle(m, x, f)) {
                pts.push_back(x);
                faces.push_back(f);
                break;
            }
        }
    }
    ASSERT_EQ(pts.size(), 4u);
    C3DSpline s(pts, faces, 0, false);
    const Pnt3 view(0, 0, 1);

    Capture c = Record([&] { ASSERT_TRUE(s.Draw(m, view, true, true, 0)); });
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_NEAR(s.length, s.lines[0].GetLength() + s.lines[1].GetLength() + s.lines[2].GetLength(), 1e-9);
    size_t pieces = 0;
    for (unsigned i = 0; i < s.lines.size(); ++i)
        pieces += Vertices(s.lines[i]).size() - 1;
    EXPECT_EQ(c.lines.size(), pieces);
    ExpectNear(c.lines[0].first.p, s.GetCtrlPoint(0) + Pnt3(0, 0, 0.3));
    ASSERT_EQ(c.points.size(), 4u);
    for (const Vertex& v : c.points)
        EXPECT_FLOAT_EQ(v.rgb[0], 1.0f);

    // Type 2 leaves the last segment to a plane cut.
    c = Record([&] { ASSERT_TRUE(s.Draw(m, view, false, false, 2)); });
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[2].GetType(), 0);
    EXPECT_EQ(s.length, 0.0);

    // The fit points as one strip; a highlight outside the range leaves every point red.
    double length = -1;
    c = Record([&] { ASSERT_TRUE(s.Draw(m, view, true, length, true, 17)); });
    EXPECT_GT(length, 0.0);
    ASSERT_EQ(c.points.size(), 4u);
    for (const Vertex& v : c.points)
        EXPECT_FLOAT_EQ(v.rgb[1], 0.0f);
    ExpectNear(c.points[1].p, s.GetCtrlPoint(1) + view * 1.25);
    c = Record([&] { ASSERT_TRUE(s.Draw(m, view, true, length, true, 1)); });
    EXPECT_FLOAT_EQ(c.points[1].rgb[1], 1.0f);
    EXPECT_FLOAT_EQ(c.points[1].rgb[0], 0.0f);
    EXPECT_GT(c.lines.size(), 10u);

    // Renders: spheres only, then lines only at their width.
    ASSERT_TRUE(s.Create3DSpline(m));
    glLineWidth(1);
    c = Record([&] { s.Render(m, view, true, false, 2.0, 3.0, 0.5f); });
    EXPECT_GT(c.polygons, 4 * 100);
    EXPECT_EQ(c.lines.size(), 0u);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    c = Record([&] { s.Render1(m, view, 0.0f, true, false, true, 2.0, 3.0f, 1, 0.5f); });
    EXPECT_EQ(c.polygons, 0);
    EXPECT_GT(c.lines.size(), 0u);
    for (const auto& seg : c.lines)
        EXPECT_GE(seg.first.p.y, -1e-3);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
}
