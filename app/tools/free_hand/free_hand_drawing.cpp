// The free-hand tool's feedback over the model: the stroke, the pivots of picked
// child parts, the joint handles, the rubber bands, the sketch and the previews.
// Drawing only reads the tool's state; what follows the cursor is moved by the
// event handlers before the view draws.
#include <GL/gl.h>

#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace {

// The colour is packed with red in the low byte, then green, then blue: 0x0080FF gives red 1.0,
// green 128/255 (about 0.5) and blue 0. A scale below 1 darkens all three channels alike.
void ColorRef(uint32_t c, double scale = 1.0)
{
    glColor3d(double(c & 0xFF) / 255 * scale, double((c >> 8) & 0xFF) / 255 * scale,
        double((c >> 16) & 0xFF) / 255 * scale);
}

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

// Emits two vertices per segment for an open GL_LINES block, so the caller must already have
// called glBegin. Four points give three segments and six vertices; none or one gives nothing.
// Because the pairs are independent, two strokes can share one block without a line joining them.
void Segments(const gomb::cvector<Pnt3>& pts, const Pnt3& lift)
{
    for (int i = 0; i + 1 < int(pts.size()); ++i) {
        Vertex(pts[i] + lift);
        Vertex(pts[i + 1] + lift);
    }
}

void DashedLine(const Pnt3& a, const Pnt3& b)
{
    glEnable(GL_LINE_STIPPLE);
    // The pattern is eight pixels drawn, then eight skipped. Stippling is enabled around this one
    // line only, so that lines drawn afterwards stay solid.
    glLineStipple(1, 0x00FF);
    DrawLine(a, b);
    glDisable(GL_LINE_STIPPLE);
}

// Both corners at least 4 pixels apart in x and in y.
bool IsBandWideEnough(const CPoint& a, const CPoint& b)
{
    // A drag from (10, 10) to (40, 12) fails on y, although it is 30 pixels wide, so a nearly
    // straight drag shows no band.
    return std::abs(a.x - b.x) >= 4 && std::abs(a.y - b.y) >= 4;
}

} // namespace

void FFreeHandDrawToy::Draw(ToolView*)
{
    // The initial values are used only if GL leaves them unwritten. The helpers below change
    // colour and width freely and rely on the restore at the end of this method.
    GLfloat colour[4] = {1, 1, 1, 1};
    GLfloat width = 1;
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_LINE_WIDTH, &width);
    glDisable(GL_LIGHTING);
    // The lift moves feedback along the view direction, to give it a depth different from that of
    // the model surface it was picked on. The stored points stay unlifted; the shift is added only
    // while drawing.
    const Pnt3 lift = ViewDir() * 1000.0;

    ColorRef(m_crStroke);
    glLineWidth(1.5f * m_fStrokeWidth);
    // Sketch editing hides both strokes. Flatten hides only the current one, so a first stroke
    // with two or more points is still drawn there.
    if (m_nSubMode != SubMode::SketchEdit) {
        glBegin(GL_LINES);
        if (m_stroke3D.size() >= 2 && m_nSubMode != SubMode::Flatten)
            Segments(m_stroke3D, lift);
        if (m_firstStroke3D.size() >= 2)
            Segments(m_firstStroke3D, lift);
        glEnd();
    }

    // The pivot of every picked part that hangs under another, in every mode: the
    // joint's handle, where the child meets its parent.
    if (m_pDoc) {
        glColor3f(1, 0, 0);
        gomb::XToyModel& model = m_pDoc->Model();
        for (int i = 0; i < int(m_pickedToys.size()); ++i) {
            const int part = m_pickedToys[i];
            // The index is checked against the model before use, since the picked list is kept
            // separately from the parts. A fatherIdx of -1 means no parent, hence no joint to
            // mark.
            if (part >= 0 && part < model.size() && model.subToys[part].fatherIdx != -1)
                DrawOnePt(model.subToys[part].pivot + lift, 2 * m_pView->Tools().pointRadius);
        }
    }

    glColor3f(0, 0, 1);
    // Handle size follows the view's half width: 500 leaves the point radius as it is, 250 halves
    // it. The pivots above are drawn without this factor.
    const double s = m_pView->HalfWidth() / 500;
    if (m_nSubMode == SubMode::JointDeform && m_nDeformState != DeformStep::Idle) {
        DrawOnePt(m_jointPoints[0] + lift, s * m_pView->Tools().pointRadius);
        if (JointHandlesPlaced(m_nDeformState))
            DrawOnePt(m_jointPoints[1] + lift, s * m_pView->Tools().pointRadius);
        glColor3f(0, 0, 0);
        glLineWidth(1.5f);
        // Until the second handle is placed, the dashed line ends at the cursor's model point and
        // so follows the mouse; afterwards it joins the two fixed handles.
        DashedLine(m_jointPoints[0] + lift, (JointHandlesPlaced(m_nDeformState) ? m_jointPoints[1] : m_ptCur3D) + lift);
    } else if (m_nSubMode == SubMode::ContourDeform) {
        FreeHandContour(*this).DrawContourHandles();
    } else if (m_nSubMode == SubMode::Select || m_nSubMode == SubMode::SketchEdit
        || m_nSubMode == SubMode::PictureMap) {
        const bool selecting = !platform::keystate::IsControlDown() && m_pDoc && m_pDoc->Model().size() > 0;
        const int shape = m_pView->Mapping().Shape();
        bool band = false;
        // Each mode has its own condition for a band. Sketch editing shows one only when no sketch
        // point is held, because that drag moves points instead; picture mapping needs an inactive
        // mapping and shape 0 or 1.
        if (m_nSubMode == SubMode::Select)
            band = selecting;
        else if (m_nSubMode == SubMode::SketchEdit)
            band = m_sketch.m_nDragPoint < 0;
        else
            band = selecting && !m_pView->Mapping().Active() && (shape == 0 || shape == 1);
        if (m_bLButtonDown && m_bPressed && band && IsBandWideEnough(m_ptDown, m_ptDrag)) {
            const Pnt3 o(0, 0, 0);
            Cgl& gl = m_pView->Gl();
            glLineWidth(1);
            if (m_nSubMode == SubMode::PictureMap && shape == 1) {
                // The ellipse inscribed in the band, as 32 dashed pieces.
                const double cx = (m_ptDown.x + m_ptDrag.x) / 2.0, cy = (m_ptDown.y + m_ptDrag.y) / 2.0;
                // Absolute values let the drag run in any direction, and dividing by 2.0 keeps
                // half pixels: x from 10 to 15 gives centre 12.5 and radius 2.5.
                const double rx = std::abs(m_ptDrag.x - m_ptDown.x) / 2.0;
                const double ry = std::abs(m_ptDrag.y - m_ptDown.y) / 2.0;
                Pnt3 prev;
                // 33 samples make 32 pieces. The step is a sixteenth of pi, so k = 32 reaches the
                // full turn and closes the ellipse; k = 0 only supplies the first start point.
                for (int k = 0; k <= 32; ++k) {
                    const double a = k * M_PI / 16;
                    const Pnt3 p = gl.Cvt2Dto3D(int(cx + rx * std::cos(a)), int(cy + ry * std::sin(a)), o) + lift;
                    if (k > 0)
                        DashedLine(prev, p);
                    prev = p;
                }
            } else {
                // Corners are taken in order round the rectangle, so that consecutive ones share
                // an edge. A press at (10, 20) dragged to (50, 80) gives (10, 20), (50, 20), (50,
                // 80) and (10, 80).
                const Pnt3 a = gl.Cvt2Dto3D(m_ptDown.x, m_ptDown.y, o) + lift;
                const Pnt3 b = gl.Cvt2Dto3D(m_ptDrag.x, m_ptDown.y, o) + lift;
                const Pnt3 c = gl.Cvt2Dto3D(m_ptDrag.x, m_ptDrag.y, o) + lift;
                const Pnt3 d = gl.Cvt2Dto3D(m_ptDown.x, m_ptDrag.y, o) + lift;
                DashedLine(a, b);
                DashedLine(b, c);
                DashedLine(c, d);
                DashedLine(d, a);
            }
        }
    }

    DrawSketchFeedback();
    FreeHandPaint(*this).DrawFreeLines();
    if (m_bCurvePreview)
        DrawCurvePreview();
    if (m_bMeshPreview)
        DrawMeshPreview();
    if (m_bCopyPreview)
        DrawCopyPreview();

    glEnable(GL_LIGHTING);
    // Colour and line width return to what they were on entry. Lighting is not saved: it is on
    // after this method, whatever it was before.
    glColor4fv(colour);
    glLineWidth(width);
}

void FFreeHandDrawToy::DrawSketchFeedback()
{
    if (m_nSubMode != SubMode::SketchEdit || !m_sketch.m_bHasSketch)
        return;
    glDisable(GL_LIGHTING);
    const Pnt3 dir = ViewDir();
    m_sketch.Draw(dir, 5, m_pView->Tools().SketchColor());

    const bool buttons = platform::keystate::IsDown(platform::keystate::kLButton)
        || platform::keystate::IsDown(platform::keystate::kRButton);
    // Hover marks need Shift held and both mouse buttons up, so they disappear as soon as a drag
    // begins. Hit 0 draws a large point, hit 1 a cross, and other values nothing.
    if (!buttons && platform::keystate::IsShiftDown()) {
        if (m_sketch.m_nHoverHit == 0) {
            GLfloat size = 1;
            // Point size is saved here because Draw() restores only colour and line width.
            glGetFloatv(GL_POINT_SIZE, &size);
            glColor3f(1, 0, 0);
            glPointSize(7);
            DrawPoint(m_sketch.m_ptHover + dir * 1000.0);
            glPointSize(size);
        } else if (m_sketch.m_nHoverHit == 1) {
            DrawHoverCross(m_sketch.m_ptHover, 5);
        }
    }

    // The dragged points were moved by the move handler; the moved curve is shown
    // until the button comes up and the poly-lines follow.
    if (m_bLButtonDown && m_sketch.m_nDragPoint >= 0 && m_sketch.m_bMoved && m_sketch.m_selected.size() > 0) {
        // The shift goes into the matrix, so the sampled points can be passed on in plain model
        // coordinates. The push and pop keep it from reaching later drawing.
        const Pnt3 shift = dir.Normalize() * 500.0;
        glPushMatrix();
        glTranslated(shift.x, shift.y, shift.z);
        GLfloat colour[4] = {1, 1, 1, 1};
        GLfloat width = 1;
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_LINE_WIDTH, &width);
        glLineWidth(1);
        ColorRef(m_pView->Tools().SketchColor(), 0.5);
        gomb::CSpline curve = m_sketch.m_spline; // sampling writes the curve's tangents
        const int n = curve.size();
        // A closed curve has one more segment, from the last point back to the first: five points
        // give five segments closed and four open.
        const int segments = curve.GetMode() == CSketchCurve::kClosedMode ? n : n - 1;
        glBegin(GL_LINES);
        // The test on n stops a closed curve with a single point from being sampled as one
        // segment.
        for (int b = 0; b < segments && n >= 2; ++b) {
            Pnt3 prev = curve.GetPoint(b, 0, 0);
            // Ten chords approximate each segment, at parameters 0.1 to 1.0, each starting where
            // the previous one ended.
            for (int k = 1; k <= 10; ++k) {
                const Pnt3 p = curve.GetPoint(b, k / 10.0, 0);
                Vertex(prev);
                Vertex(p);
                prev = p;
            }
        }
        glEnd();
        glColor4fv(colour);
        glLineWidth(width);
        glPopMatrix();
    }
    glEnable(GL_LIGHTING);
}

// The point is projected to a window pixel, the arm ends are offset in pixels, and these are taken
// back to model space with the point as reference. The cross therefore keeps its pixel size at any
// zoom: around pixel (100, 60) with halfSize 5, one arm runs from (95, 55) to (105, 65).
void FFreeHandDrawToy::DrawHoverCross(const Pnt3& point, int halfSize)
{
    Cgl& gl = m_pView->Gl();
    Pnt3 w;
    gl.Cvt3Dto2D(&w, &point);
    const int x = int(w.x), y = int(w.y);
    const Pnt3 lift = ViewDir() * 1000.0;
    const Pnt3 a = gl.Cvt2Dto3D(x - halfSize, y - halfSize, point) + lift;
    const Pnt3 b = gl.Cvt2Dto3D(x + halfSize, y + halfSize, point) + lift;
    const Pnt3 c = gl.Cvt2Dto3D(x + halfSize, y - halfSize, point) + lift;
    const Pnt3 d = gl.Cvt2Dto3D(x - halfSize, y + halfSize, point) + lift;
    glColor3f(1, 0, 0);
    glLineWidth(1);
    DrawLine(a, b);
    DrawLine(c, d);
}

void FFreeHandDrawToy::DrawCurvePreview()
{
    const Pnt3 lift = ViewDir() * 1000.0;
    glLineWidth(1);
    glColor3f(0, 0, 0.5f);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < int(m_previewCurve.size()); ++i)
        Vertex(m_previewCurve[i] + lift);
    glEnd();
}

void FFreeHandDrawToy::DrawMeshPreview()
{
    Cgl& gl = m_pView->Gl();
    const Pnt3 lift = ViewDir() * 1000.0;
    glLineWidth(1);
    // Only these two shapes also show the press-to-cursor line; other modes that set the preview
    // flag get the wire mesh alone.
    if (m_nSubMode == SubMode::Sphere || m_nSubMode == SubMode::Torus) {
        glColor3f(1, 0, 0);
        const Pnt3 o(0, 0, 0);
        DrawLine(gl.Cvt2Dto3D(m_ptDown.x, m_ptDown.y, o) + lift, gl.Cvt2Dto3D(m_ptDrag.x, m_ptDrag.y, o) + lift);
    }
    m_previewMesh.RenderMeshWire(0x000000, 1);
}

void FFreeHandDrawToy::DrawCopyPreview()
{
    Cgl& gl = m_pView->Gl();
    const Pnt3 lift = ViewDir() * 1000.0;
    glLineWidth(1);
    // Blue signals a line exactly horizontal or vertical in window pixels: (100, 40) to (100, 90)
    // is blue, while ending at (101, 90) turns it red.
    if (m_ptDown.x == m_ptDrag.x || m_ptDown.y == m_ptDrag.y)
        glColor3f(0, 0, 1);
    else
        glColor3f(1, 0, 0);
    const Pnt3 o(0, 0, 0);
    DrawLine(gl.Cvt2Dto3D(m_ptDown.x, m_ptDown.y, o) + lift, gl.Cvt2Dto3D(m_ptDrag.x, m_ptDrag.y, o) + lift);
    for (int i = 0; i < int(m_copyMeshes.size()); ++i)
        m_copyMeshes[i].RenderMeshWire(0x000000, 1);
}

// ------------------------------------------------------------------ sketch drags

void FFreeHandDrawToy::DragSketchPoints()
{
    const int drag = m_sketch.m_nDragPoint;
    gomb::CSpline& s = m_sketch.m_spline;
    if (drag < 0 || drag >= s.size() || m_sketch.m_selected.size() == 0 || !m_sketch.m_bMoved)
        return;
    // The offset is fixed before the loop, which may move the dragged point itself. With that
    // point at (2, 0, 0) and the cursor at (5, 1, 0), every selected point shifts by (3, 1, 0).
    const Pnt3 h = m_ptCur3D - s.p(drag);
    for (int k = 0; k < int(m_sketch.m_selected.size()); ++k) {
        const int i = m_sketch.m_selected[k];
        if (i >= 0 && i < s.size())
            s.SetCtrlPoint(i, s.p(i) + h);
    }
}

void FFreeHandDrawToy::DragSymmetricSketchPoints()
{
    const int drag = m_sketch.m_nDragPoint;
    gomb::CSpline& s = m_sketch.m_spline;
    const int n = s.size();
    if (drag < 0 || drag >= n || n < 2 || m_sketch.m_selected.size() == 0 || !m_sketch.m_bMoved)
        return;
    // Points 0 and half lie on the mirror axis, and point i is paired with n - i. With eight
    // points the axis is 0 and 4, and the pairs are 1-7, 2-6 and 3-5.
    const int half = n / 2;
    const Pnt3 p0 = s.p(0);
    // f is the normal of the mirror plane, which contains the view direction and the line from
    // point 0 to point half.
    const Pnt3 f = ViewDir().Cross(s.p(half) - p0).Normalize();
    // Reflects a direction, not a position, by removing twice its part along f: with f = (1, 0,
    // 0), (3, 2, 0) becomes (-3, 2, 0).
    auto mirror = [&](const Pnt3& v) { return v - f * (2 * (f.x * v.x + f.y * v.y + f.z * v.z)); };
    Pnt3 h = m_ptCur3D - s.p(drag);
    // A drag in the second half is turned into the matching first-half offset. In a symmetric
    // eight-point outline with 6 dragged and 2 selected, point 2 takes the mirrored offset and
    // point 6, rebuilt as its image, follows the cursor.
    if (drag > half)
        h = mirror(h);
    for (int k = 0; k < int(m_sketch.m_selected.size()); ++k) {
        const int i = m_sketch.m_selected[k];
        if (i < 0 || i >= n)
            continue;
        // Axis points have no partner, as n - 0 would be out of range. They slide only within the
        // plane, so the outline's two halves stay joined on it.
        if (i == 0 || i == half) {
            const Pnt3 along = h - f * (f.x * h.x + f.y * h.y + f.z * h.z);
            if (along.Magnitude() > 0.0001)
                s.SetCtrlPoint(i, s.p(i) + along);
        } else {
            const Pnt3 moved = s.p(i) + h;
            s.SetCtrlPoint(i, moved);
            // The mirror image of the moved point across the plane through point 0.
            const Pnt3 rel = moved - p0;
            // p0 was read before the loop, yet it still serves if point 0 has moved meanwhile:
            // that move stays in the plane, and any point of the plane gives the same reflection.
            s.SetCtrlPoint(n - i, p0 + mirror(rel));
        }
    }
}
