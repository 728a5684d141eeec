// The free-hand tool's contour deformation: guides beside a stroke across a part.
#include "app/tools/deform/free_hand_contour.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/geometry/projection.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"

using gomb::Pnt2;
using gomb::Pnt3;

namespace {

bool LeftDown()
{
    return platform::keystate::IsDown(platform::keystate::kLButton);
}

bool Ctrl()
{
    return platform::keystate::IsControlDown();
}

// Drawing and picking both go through this with the same lift, so a handle is hit where it is
// seen.
void LiftedVertex(const Pnt3& p, const Pnt3& lift)
{
    glVertex3d(p.x + lift.x, p.y + lift.y, p.z + lift.z);
}

} // namespace

// Samples the stroke about every ten pixels and takes the first part found under two neighbouring
// samples, so a part touched by a single sample does not count. Strokes shorter than 30 pixels
// find nothing, which also keeps n at 3 or more for the divisions below.
bool FreeHandContour::FindPartAlongStroke(int& part, const CPoint& a, const CPoint& b)
{
    part = -1;
    const double L = std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y));
    if (L < 30)
        return false;
    const int n = int(L / 10);
    gomb::cvector<int> kept;
    for (int i = 0; i <= n; ++i) {
        // Multiplying before dividing makes the last sample land exactly on b: from 0 to 35 with n
        // = 3 the samples are 0, 11, 23 and 35.
        const int x = a.x + (i * (b.x - a.x)) / n;
        const int y = a.y + (i * (b.y - a.y)) / n;
        gomb::cvector<int> now;
        if (!m_tool.PickPartAt(now, x, y)) {
            // A gap breaks the run: a part seen before it must again be met twice in a row.
            kept.clear();
            continue;
        }
        for (int k = 0; k < int(now.size()); ++k)
            if (IsInTheVarray(now[k], kept)) {
                part = now[k];
                return true;
            }
        kept = now;
    }
    return false;
}

// Projects each vertex to the window, since BuildGuides measures sides and distances in pixels,
// and hands it the way back to model points.
bool FreeHandContour::BuildContourGuides(gomb::TMesh& mesh, const CPoint& a, const CPoint& b)
{
    // Has to live until BuildGuides returns, because the conversion passed to it runs inside that
    // call.
    ModelSpaceScope scope(m_tool.View());
    Cgl& gl = m_tool.View().Gl();
    gomb::cvector<Pnt2> q(unsigned(mesh.GetVNum()), Pnt2());
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        Pnt3 w;
        gl.Cvt3Dto2D(&w, &mesh.GetV(i).Pos());
        q[i] = Pnt2(w.x, w.y);
    }
    contourdeform::BuildGuides(m_tool.Contour(), q, Pnt2(a.x, a.y), Pnt2(b.x, b.y),
        [&gl](double x, double y) { return gl.Cvt2Dto3D(Pnt3(x, y, 0)); });
    return true;
}

// Returns 0 for a control point, with index its number; 1 for the curve, with index the span and
// point the nearest place on it; -1 for a miss. Guide 0 is tested completely before guide 1, so it
// wins where the two overlap.
int FreeHandContour::PickContourGuide(int x, int y, int& index, Pnt3& point, int& guide)
{
    index = -1;
    guide = -1;
    point = Pnt3();
    const Pnt3 lift = m_tool.ViewDirection() * 1000.0;
    for (int g = 0; g < 2; ++g) {
        ContourSplineRecord& rec = m_tool.Contour().m_guides[g];
        // Points are tried before the curve, and with a wider pick area (15 against 6), so a press
        // near a control point takes hold of it and does not insert another beside it.
        m_tool.View().BeginPicking(CPoint(x, y), 15);
        for (int i = 0; i < rec.m_curve.size(); ++i) {
            glLoadName(GLuint(i));
            glBegin(GL_POINTS);
            LiftedVertex(rec.m_curve.p(i), lift);
            glEnd();
        }
        const int hit = m_tool.View().EndPicking();
        if (hit >= 0 && hit < rec.m_curve.size()) {
            index = hit;
            guide = g;
            point = rec.m_curve.p(hit);
            return 0;
        }
        m_tool.View().BeginPicking(CPoint(x, y), 6);
        // Segments are numbered straight through all spans, and the loop over names below undoes
        // this in the same order. With 9 segments in each span, name 12 is segment 3 of span 1.
        int name = 0;
        for (int j = 0; j < int(rec.m_spans.size()); ++j)
            for (int k = 0; k + 1 < int(rec.m_spans[j].size()); ++k) {
                // OpenGL does not allow a name to be loaded between glBegin and glEnd, so each
                // segment gets a pair of its own.
                glLoadName(GLuint(name++));
                glBegin(GL_LINES);
                LiftedVertex(rec.m_spans[j][k], lift);
                LiftedVertex(rec.m_spans[j][k + 1], lift);
                glEnd();
            }
        gomb::cvector<int> names;
        m_tool.View().EndPicking(names);
        if (names.size() == 0)
            continue;
        // Several segments can lie in the pick area; the one nearest to this model point decides
        // the span and the place of insertion.
        const Pnt3 M = m_tool.ModelPointAt(x, y);
        double best = 1000000;
        for (int h = 0; h < int(names.size()); ++h) {
            int rest = names[h];
            for (int j = 0; j < int(rec.m_spans.size()) && rest >= 0; ++j) {
                const int segments = int(rec.m_spans[j].size()) - 1;
                if (rest < segments) {
                    const Pnt3 p = MapAVertexToASegment(M, rec.m_spans[j][rest], rec.m_spans[j][rest + 1]);
                    const double d = (p - M).Magnitude();
                    if (d < best) {
                        best = d;
                        point = p;
                        index = j;
                    }
                    rest = -1;
                } else {
                    // A span without samples gives -1 segments but was given no names, so it must
                    // not change the count.
                    rest -= std::max(segments, 0);
                }
            }
        }
        if (index < 0)
            continue;
        guide = g;
        return 1;
    }
    return -1;
}

bool FreeHandContour::InsertContourPoint(int x, int y)
{
    // Ctrl is kept for dragging the whole guide: the press then goes on to select the guide
    // without adding a point to it.
    if (Ctrl())
        return false;
    int index = -1, guide = -1;
    Pnt3 p;
    if (PickContourGuide(x, y, index, p, guide) != 1)
        return false;
    contourdeform::InsertGuidePoint(m_tool.Contour(), guide, index, p);
    return true;
}

// False for a click beside the control points and for an end point, which has to stay; the
// right-button handler then ends the deformation.
bool FreeHandContour::DeleteContourPoint(int x, int y)
{
    int index = -1, guide = -1;
    Pnt3 p;
    if (PickContourGuide(x, y, index, p, guide) != 0)
        return false;
    if (!contourdeform::DeleteGuidePoint(m_tool.Contour(), guide, index))
        return false;
    // The part follows the guide that lost the point, not the one last pressed.
    m_tool.Contour().m_nSelGuide = guide;
    return true;
}

// Passes on the step since the previous mouse point, not the way from the press, so the guide
// gathers the steps. Ctrl is read at each move; without it a guide that has no selected point does
// not move.
bool FreeHandContour::MoveContourPoint(int x, int y)
{
    if (m_tool.Contour().m_nSelGuide < 0)
        return false;
    const Pnt3 delta = m_tool.ModelPointAt(x, y) - m_tool.ModelPointAt(m_tool.PreviousPoint().x, m_tool.PreviousPoint().y);
    return contourdeform::MoveGuide(m_tool.Contour(), delta, Ctrl(), m_tool.ViewDirection());
}

// Reshapes the part by the selected guide. kept must hold two records, the guides as they were
// when the part last followed them: on a refusal they come back, so that guides and mesh agree
// again. Without a mesh or a selected guide the result is false too, but m_bRefused is not set and
// the guides stay as they are.
bool FreeHandContour::ApplyContourDeform(const ContourSplineRecord* kept)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.CurPickedPart());
    if (!mesh || m_tool.Contour().m_nSelGuide < 0)
        return false;
    if (contourdeform::ApplyDeform(m_tool.Contour(), *mesh, m_tool.ViewDirection())) {
        // ApplyDeform moves positions only, so the normals have to follow after each reshape that
        // was taken.
        mesh->ComputeNormals(false, true);
        return true;
    }
    m_tool.Contour().m_guides[0] = kept[0];
    m_tool.Contour().m_guides[1] = kept[1];
    m_tool.Contour().m_bRefused = true;
    return false;
}

void FreeHandContour::OnContourLButtonDown(int x, int y)
{
    if (m_tool.DeformState() == DeformStep::Idle) {
        m_tool.Pressed() = true;
        m_tool.PressPointToSet() = CPoint(x, y);
        // Both ends start at the press point, so the stroke has no length until the mouse moves.
        m_tool.Contour().m_strokeStart = m_tool.Contour().m_strokeEnd = m_tool.ModelPointAt(x, y);
        m_tool.DeformState() = DeformStep::ContourStroking;
    } else if (m_tool.DeformState() == DeformStep::ContourGuidesBuilt) {
        // The edit's start is taken before any handle changes, because an insertion already
        // reshapes the part, and the drag that follows works from the same start.
        if (gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.CurPickedPart()))
            contourdeform::BeginEdit(m_tool.Contour(), *mesh);
        // Copied before the insertion, which changes the guide at once; a refused reshape then
        // takes the new point away again.
        const ContourSplineRecord kept[2] = {m_tool.Contour().m_guides[0], m_tool.Contour().m_guides[1]};
        if (InsertContourPoint(x, y)) {
            // The new point can bend the curve, so the part follows at once. The undo step waits
            // for the release and thus covers the insertion together with the drag after it.
            if (ApplyContourDeform(kept))
                m_tool.Contour().m_bChanged = true;
            m_tool.View().Render();
            return;
        }
        int index = -1, guide = -1;
        Pnt3 p;
        const int r = PickContourGuide(x, y, index, p, guide);
        if (r == -1) {
            // Without a selected guide the moves of this drag do nothing.
            m_tool.Contour().m_nSelGuide = -1;
        } else {
            m_tool.Contour().m_nSelGuide = guide;
            // A hit on the curve itself gets here with Ctrl held. It selects the guide but no
            // point, which is enough for a drag of the whole guide.
            m_tool.Contour().m_guides[guide].m_nSelPoint = r == 0 ? index : -1;
        }
    }
}

void FreeHandContour::OnContourMouseMove(int x, int y)
{
    if (!LeftDown())
        return;
    if (m_tool.DeformState() == DeformStep::ContourStroking) {
        // For display while the stroke is drawn; BuildGuides sets both ends again from the window
        // points on release.
        m_tool.Contour().m_strokeStart = m_tool.ModelPointAt(m_tool.PressPointToSet().x, m_tool.PressPointToSet().y);
        m_tool.Contour().m_strokeEnd = m_tool.ModelPointAt(x, y);
    } else if (m_tool.DeformState() == DeformStep::ContourGuidesBuilt) {
        // Has to come before MoveContourPoint, which changes the guide in the record.
        const ContourSplineRecord kept[2] = {m_tool.Contour().m_guides[0], m_tool.Contour().m_guides[1]};
        if (!MoveContourPoint(x, y))
            return;
        // The reshape (with its check that the part stays clear of itself) costs
        // more than a frame of a small model: the moves queued before the next
        // frame make one reshape there (ApplyContourMoves). It is worked out
        // from the part as the press found it, so the guides' latest state gives
        // what every move in turn gives.
        if (!m_tool.ContourPending()) {
            // Saved for the first waiting move only: from the second on, kept holds guides that
            // the part has not followed yet, and going back to those would part guides and mesh.
            m_tool.ContourTaken()[0] = kept[0];
            m_tool.ContourTaken()[1] = kept[1];
            m_tool.ContourPending() = true;
        }
        // Each state is queued, not just the newest, so that an earlier one can be tried when a
        // later one is refused.
        m_tool.ContourMoves().push_back({m_tool.Contour().m_guides[0], m_tool.Contour().m_guides[1]});
        m_tool.View().Render();
    }
}

void FreeHandContour::ApplyContourMoves()
{
    if (!m_tool.ContourPending())
        return;
    // Flag and queue are emptied before the state is checked, so moves left from a deformation
    // that has ended are dropped and cannot reach the next one.
    m_tool.ContourPending() = false;
    std::vector<std::array<ContourSplineRecord, 2>> moves;
    moves.swap(m_tool.ContourMoves());
    if (m_tool.DeformState() != DeformStep::ContourGuidesBuilt)
        return;
    // Slow moves stop at the last one the part can take: so do the waiting
    // moves, the latest first. A refused reshape puts the guides back as the
    // last one taken left them.
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        // Of three waiting moves, a refused third leads to the second; if that is taken, the first
        // is never tried. If none is taken, the guides end as ContourTaken holds them. m_bRefused
        // stays set in both cases, and the release tells the user.
        m_tool.Contour().m_guides[0] = (*m)[0];
        m_tool.Contour().m_guides[1] = (*m)[1];
        if (ApplyContourDeform(m_tool.ContourTaken())) {
            m_tool.Contour().m_bChanged = true;
            return;
        }
    }
}

// Ends either the stroke or a drag. A stroke leads on to the guides only when a part lies along it
// and has a mesh; otherwise the tool goes back to idle and the picked part is left alone.
void FreeHandContour::OnContourLButtonUp(int x, int y)
{
    if (m_tool.DeformState() == DeformStep::ContourStroking) {
        int part = -1;
        gomb::TMesh* mesh = nullptr;
        // The order matters: part is valid only after the search succeeds, and mesh is tested
        // before it is dereferenced.
        if (FindPartAlongStroke(part, m_tool.PressPointToSet(), CPoint(x, y)) && (mesh = m_tool.DeformMesh(part))
            && BuildContourGuides(*mesh, m_tool.PressPointToSet(), CPoint(x, y))) {
            m_tool.CurPickedPart() = part;
            for (int v = 0; v < mesh->GetVNum(); ++v)
                mesh->GetV(v).Marked = 0;
            m_tool.DeformState() = DeformStep::ContourGuidesBuilt;
        } else {
            m_tool.DeformState() = DeformStep::Idle;
        }
    } else if (m_tool.DeformState() == DeformStep::ContourGuidesBuilt) {
        // One press, drag and release make one undo step, and a press that changed nothing makes
        // none. Waiting moves count only if ApplyContourMoves has run before this, since it sets
        // the flag.
        if (m_tool.Contour().m_bChanged) {
            m_tool.Contour().m_bChanged = false;
            m_tool.RecordDeformStep(m_tool.CurPickedPart());
        }
        // Said once the drag is over, the change up to there kept.
        if (m_tool.Contour().m_bRefused) {
            m_tool.Contour().m_bRefused = false;
            platform::Message(shape::kMsgFailed);
        }
    }
}

// With guides shown, a right click on an inner control point deletes it, and one elsewhere ends
// the deformation. Before that stage it leaves for the select mode.
void FreeHandContour::OnContourRButtonDown(int x, int y)
{
    if (m_tool.DeformState() != DeformStep::ContourGuidesBuilt) {
        m_tool.SetSubMode(SubMode::Select);
        return;
    }
    // A deletion is an edit of its own, so it starts from the part as it is now, not from the last
    // press.
    if (gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.CurPickedPart()))
        contourdeform::BeginEdit(m_tool.Contour(), *mesh);
    const ContourSplineRecord kept[2] = {m_tool.Contour().m_guides[0], m_tool.Contour().m_guides[1]};
    if (DeleteContourPoint(x, y)) {
        // A deletion is one finished edit: nothing releases it later.
        m_tool.Contour().m_bChanged = false;
        if (ApplyContourDeform(kept)) {
            m_tool.RecordDeformStep(m_tool.CurPickedPart());
        } else {
            // The message is given here, so the flag is cleared to keep the next left release from
            // repeating it.
            m_tool.Contour().m_bRefused = false;
            platform::Message(shape::kMsgFailed);
        }
        m_tool.View().Render();
    } else {
        // The mesh keeps the changes made so far; the handles go because nothing is drawn in the
        // idle state.
        m_tool.DeformState() = DeformStep::Idle;
        m_tool.CurPickedPart() = -1;
    }
}

// Draws the stroke and, once they are built, the guides with their links and points. Colour and
// line width are read first and put back at the end; the point size is set to 1, the OpenGL
// default.
void FreeHandContour::DrawContourHandles()
{
    if (m_tool.DeformState() == DeformStep::Idle)
        return;
    GLfloat colour[4], width = 1;
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_LINE_WIDTH, &width);
    const Pnt3 lift = m_tool.ViewDirection() * 1000.0;
    glPointSize(float(m_tool.View().Tools().pointRadius));
    glColor3f(221 / 255.0f, 34 / 255.0f, 207 / 255.0f);
    glBegin(GL_POINTS);
    LiftedVertex(m_tool.Contour().m_strokeStart, lift);
    if (m_tool.DeformState() == DeformStep::ContourGuidesBuilt)
        LiftedVertex(m_tool.Contour().m_strokeEnd, lift);
    glEnd();
    // While the stroke is being drawn its far end follows the mouse; afterwards it is the stored
    // end.
    const Pnt3 end = m_tool.DeformState() == DeformStep::ContourGuidesBuilt ? m_tool.Contour().m_strokeEnd : m_tool.CurrentModelPoint();
    glColor3f(1, 0, 0);
    glLineWidth(1);
    // The pattern gives eight pixels on and eight off.
    glLineStipple(1, 0x00FF);
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINES);
    LiftedVertex(m_tool.Contour().m_strokeStart, lift);
    LiftedVertex(end, lift);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    if (m_tool.DeformState() == DeformStep::ContourGuidesBuilt) {
        for (int g = 0; g < 2; ++g) {
            // The selected guide turns green while Ctrl and the left button are held, the state in
            // which a move shifts it as a whole.
            const bool dragged = g == m_tool.Contour().m_nSelGuide && m_tool.LeftPressHeld() && Ctrl();
            if (dragged)
                glColor3f(0, 0.5f, 0);
            else
                glColor3f(0, 0, 1);
            const ContourSplineRecord& rec = m_tool.Contour().m_guides[g];
            glBegin(GL_LINES);
            for (int j = 0; j < int(rec.m_spans.size()); ++j)
                for (int k = 0; k + 1 < int(rec.m_spans[j].size()); ++k) {
                    LiftedVertex(rec.m_spans[j][k], lift);
                    LiftedVertex(rec.m_spans[j][k + 1], lift);
                }
            glEnd();
        }
        const gomb::CSpline& c0 = m_tool.Contour().m_guides[0].m_curve;
        const gomb::CSpline& c1 = m_tool.Contour().m_guides[1].m_curve;
        // Links the guides at both ends of the stroke. The sizes are tested first because an empty
        // curve has no first or last point.
        if (c0.size() > 0 && c1.size() > 0) {
            glColor3f(0, 0, 1);
            glBegin(GL_LINES);
            LiftedVertex(c0.p(0), lift);
            LiftedVertex(c1.p(0), lift);
            LiftedVertex(c0.pBack(), lift);
            LiftedVertex(c1.pBack(), lift);
            glEnd();
        }
        glColor3f(0.5f, 0.3f, 0.1f);
        glBegin(GL_POINTS);
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < m_tool.Contour().m_guides[g].m_curve.size(); ++i)
                LiftedVertex(m_tool.Contour().m_guides[g].m_curve.p(i), lift);
        glEnd();
        const int g = m_tool.Contour().m_nSelGuide;
        // The selected point is drawn once more, larger and red. Both indices are checked, since
        // -1 stands for no selection.
        if (g >= 0 && g < 2) {
            const int i = m_tool.Contour().m_guides[g].m_nSelPoint;
            if (i >= 0 && i < m_tool.Contour().m_guides[g].m_curve.size()) {
                glColor3f(1, 0, 0);
                glPointSize(7);
                glBegin(GL_POINTS);
                LiftedVertex(m_tool.Contour().m_guides[g].m_curve.p(i), lift);
                glEnd();
            }
        }
    }
    glPointSize(1);
    glColor4fv(colour);
    glLineWidth(width);
}
