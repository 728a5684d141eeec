// The free-hand tool's contour deformation (guides beside a stroke across a part)
// and its flattening brush.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/tool_view.h"
#include "kernel/editing/flatten_dab.h"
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

void LiftedVertex(const Pnt3& p, const Pnt3& lift)
{
    glVertex3d(p.x + lift.x, p.y + lift.y, p.z + lift.z);
}

} // namespace

bool FFreeHandDrawToy::FindPartAlongStroke(int& part, const CPoint& a, const CPoint& b)
{
    part = -1;
    const double L = std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y));
    if (L < 30)
        return false;
    const int n = int(L / 10);
    gomb::cvector<int> kept;
    for (int i = 0; i <= n; ++i) {
        const int x = a.x + (i * (b.x - a.x)) / n;
        const int y = a.y + (i * (b.y - a.y)) / n;
        gomb::cvector<int> now;
        if (!PickToys(now, x, y)) {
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

bool FFreeHandDrawToy::BuildContourGuides(gomb::TMesh& mesh, const CPoint& a, const CPoint& b)
{
    ModelSpaceScope scope(*m_pView);
    Cgl& gl = m_pView->m_gl;
    gomb::cvector<Pnt2> q(unsigned(mesh.GetVNum()), Pnt2());
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        Pnt3 w;
        gl.Cvt3Dto2D(&w, &mesh.GetV(i).Pos());
        q[i] = Pnt2(w.x, w.y);
    }
    contourdeform::BuildGuides(m_contour, q, Pnt2(a.x, a.y), Pnt2(b.x, b.y),
        [&gl](double x, double y) { return gl.Cvt2Dto3D(Pnt3(x, y, 0)); });
    return true;
}

int FFreeHandDrawToy::PickContourGuide(int x, int y, int& index, Pnt3& point, int& guide)
{
    index = -1;
    guide = -1;
    point = Pnt3();
    const Pnt3 lift = ViewDir() * 1000.0;
    for (int g = 0; g < 2; ++g) {
        ContourSplineRecord& rec = m_contour.m_guides[g];
        m_pView->BeginPicking(CPoint(x, y), 15);
        for (int i = 0; i < rec.m_curve.size(); ++i) {
            glLoadName(GLuint(i));
            glBegin(GL_POINTS);
            LiftedVertex(rec.m_curve.p(i), lift);
            glEnd();
        }
        const int hit = m_pView->EndPicking();
        if (hit >= 0 && hit < rec.m_curve.size()) {
            index = hit;
            guide = g;
            point = rec.m_curve.p(hit);
            return 0;
        }
        m_pView->BeginPicking(CPoint(x, y), 6);
        int name = 0;
        for (int j = 0; j < int(rec.m_spans.size()); ++j)
            for (int k = 0; k + 1 < int(rec.m_spans[j].size()); ++k) {
                glLoadName(GLuint(name++));
                glBegin(GL_LINES);
                LiftedVertex(rec.m_spans[j][k], lift);
                LiftedVertex(rec.m_spans[j][k + 1], lift);
                glEnd();
            }
        gomb::cvector<int> names;
        m_pView->EndPicking(names);
        if (names.size() == 0)
            continue;
        const Pnt3 M = WindowToModel(x, y);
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

bool FFreeHandDrawToy::InsertContourPoint(int x, int y)
{
    if (Ctrl())
        return false;
    int index = -1, guide = -1;
    Pnt3 p;
    if (PickContourGuide(x, y, index, p, guide) != 1)
        return false;
    contourdeform::InsertGuidePoint(m_contour, guide, index, p);
    return true;
}

bool FFreeHandDrawToy::DeleteContourPoint(int x, int y)
{
    int index = -1, guide = -1;
    Pnt3 p;
    if (PickContourGuide(x, y, index, p, guide) != 0)
        return false;
    if (!contourdeform::DeleteGuidePoint(m_contour, guide, index))
        return false;
    // The part follows the guide that lost the point, not the one last pressed.
    m_contour.m_nSelGuide = guide;
    return true;
}

bool FFreeHandDrawToy::MoveContourPoint(int x, int y)
{
    if (m_contour.m_nSelGuide < 0)
        return false;
    const Pnt3 delta = WindowToModel(x, y) - WindowToModel(m_ptPrev.x, m_ptPrev.y);
    return contourdeform::MoveGuide(m_contour, delta, Ctrl(), ViewDir());
}

bool FFreeHandDrawToy::ApplyContourDeform(const ContourSplineRecord* kept)
{
    gomb::TMesh* mesh = DeformMesh(m_nFirstPickedToy);
    if (!mesh || m_contour.m_nSelGuide < 0)
        return false;
    if (contourdeform::ApplyDeform(m_contour, *mesh, ViewDir())) {
        mesh->ComputeNormals(false, true);
        return true;
    }
    m_contour.m_guides[0] = kept[0];
    m_contour.m_guides[1] = kept[1];
    m_contour.m_bRefused = true;
    return false;
}

void FFreeHandDrawToy::OnContourLButtonDown(int x, int y)
{
    if (m_nDeformState == -1) {
        m_bPressed = true;
        m_ptDown = CPoint(x, y);
        m_contour.m_strokeStart = m_contour.m_strokeEnd = WindowToModel(x, y);
        m_nDeformState = 0;
    } else if (m_nDeformState == 1) {
        if (gomb::TMesh* mesh = DeformMesh(m_nFirstPickedToy))
            contourdeform::BeginEdit(m_contour, *mesh);
        const ContourSplineRecord kept[2] = {m_contour.m_guides[0], m_contour.m_guides[1]};
        if (InsertContourPoint(x, y)) {
            if (ApplyContourDeform(kept))
                m_contour.m_bChanged = true;
            m_pView->Render();
            return;
        }
        int index = -1, guide = -1;
        Pnt3 p;
        const int r = PickContourGuide(x, y, index, p, guide);
        if (r == -1) {
            m_contour.m_nSelGuide = -1;
        } else {
            m_contour.m_nSelGuide = guide;
            m_contour.m_guides[guide].m_nSelPoint = r == 0 ? index : -1;
        }
    }
}

void FFreeHandDrawToy::OnContourMouseMove(int x, int y)
{
    if (!LeftDown())
        return;
    if (m_nDeformState == 0) {
        m_contour.m_strokeStart = WindowToModel(m_ptDown.x, m_ptDown.y);
        m_contour.m_strokeEnd = WindowToModel(x, y);
    } else if (m_nDeformState == 1) {
        const ContourSplineRecord kept[2] = {m_contour.m_guides[0], m_contour.m_guides[1]};
        if (!MoveContourPoint(x, y))
            return;
        // The reshape (with its check that the part stays clear of itself) costs
        // more than a frame of a small model: the moves queued before the next
        // frame make one reshape there (ApplyContourMoves). It is worked out
        // from the part as the press found it, so the guides' latest state gives
        // what every move in turn gives.
        if (!m_bContourPending) {
            m_contourTaken[0] = kept[0];
            m_contourTaken[1] = kept[1];
            m_bContourPending = true;
        }
        m_contourMoves.push_back({m_contour.m_guides[0], m_contour.m_guides[1]});
        m_pView->Render();
    }
}

void FFreeHandDrawToy::ApplyContourMoves()
{
    if (!m_bContourPending)
        return;
    m_bContourPending = false;
    std::vector<std::array<ContourSplineRecord, 2>> moves;
    moves.swap(m_contourMoves);
    if (m_nDeformState != 1)
        return;
    // Slow moves stop at the last one the part can take: so do the waiting
    // moves, the latest first. A refused reshape puts the guides back as the
    // last one taken left them.
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        m_contour.m_guides[0] = (*m)[0];
        m_contour.m_guides[1] = (*m)[1];
        if (ApplyContourDeform(m_contourTaken)) {
            m_contour.m_bChanged = true;
            return;
        }
    }
}

void FFreeHandDrawToy::OnContourLButtonUp(int x, int y)
{
    if (m_nDeformState == 0) {
        int part = -1;
        gomb::TMesh* mesh = nullptr;
        if (FindPartAlongStroke(part, m_ptDown, CPoint(x, y)) && (mesh = DeformMesh(part))
            && BuildContourGuides(*mesh, m_ptDown, CPoint(x, y))) {
            m_nFirstPickedToy = part;
            for (int v = 0; v < mesh->GetVNum(); ++v)
                mesh->GetV(v).Marked = 0;
            m_nDeformState = 1;
        } else {
            m_nDeformState = -1;
        }
    } else if (m_nDeformState == 1) {
        if (m_contour.m_bChanged) {
            m_contour.m_bChanged = false;
            RecordDeformStep(m_nFirstPickedToy);
        }
        // Said once the drag is over, the change up to there kept.
        if (m_contour.m_bRefused) {
            m_contour.m_bRefused = false;
            platform::Message(shape::kMsgFailed);
        }
    }
}

void FFreeHandDrawToy::OnContourRButtonDown(int x, int y)
{
    if (m_nDeformState != 1) {
        m_nSubMode = -1;
        return;
    }
    if (gomb::TMesh* mesh = DeformMesh(m_nFirstPickedToy))
        contourdeform::BeginEdit(m_contour, *mesh);
    const ContourSplineRecord kept[2] = {m_contour.m_guides[0], m_contour.m_guides[1]};
    if (DeleteContourPoint(x, y)) {
        // A deletion is one finished edit: nothing releases it later.
        m_contour.m_bChanged = false;
        if (ApplyContourDeform(kept)) {
            RecordDeformStep(m_nFirstPickedToy);
        } else {
            m_contour.m_bRefused = false;
            platform::Message(shape::kMsgFailed);
        }
        m_pView->Render();
    } else {
        m_nDeformState = -1;
        m_nFirstPickedToy = -1;
    }
}

void FFreeHandDrawToy::DrawContourHandles()
{
    if (m_nDeformState == -1)
        return;
    GLfloat colour[4], width = 1;
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_LINE_WIDTH, &width);
    const Pnt3 lift = ViewDir() * 1000.0;
    glPointSize(float(m_pView->m_pointRadius));
    glColor3f(221 / 255.0f, 34 / 255.0f, 207 / 255.0f);
    glBegin(GL_POINTS);
    LiftedVertex(m_contour.m_strokeStart, lift);
    if (m_nDeformState > 0)
        LiftedVertex(m_contour.m_strokeEnd, lift);
    glEnd();
    const Pnt3 end = m_nDeformState > 0 ? m_contour.m_strokeEnd : m_ptCur3D;
    glColor3f(1, 0, 0);
    glLineWidth(1);
    glLineStipple(1, 0x00FF);
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINES);
    LiftedVertex(m_contour.m_strokeStart, lift);
    LiftedVertex(end, lift);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    if (m_nDeformState > 0) {
        for (int g = 0; g < 2; ++g) {
            const bool dragged = g == m_contour.m_nSelGuide && m_bLButtonDown && Ctrl();
            if (dragged)
                glColor3f(0, 0.5f, 0);
            else
                glColor3f(0, 0, 1);
            const ContourSplineRecord& rec = m_contour.m_guides[g];
            glBegin(GL_LINES);
            for (int j = 0; j < int(rec.m_spans.size()); ++j)
                for (int k = 0; k + 1 < int(rec.m_spans[j].size()); ++k) {
                    LiftedVertex(rec.m_spans[j][k], lift);
                    LiftedVertex(rec.m_spans[j][k + 1], lift);
                }
            glEnd();
        }
        const gomb::CSpline& c0 = m_contour.m_guides[0].m_curve;
        const gomb::CSpline& c1 = m_contour.m_guides[1].m_curve;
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
            for (int i = 0; i < m_contour.m_guides[g].m_curve.size(); ++i)
                LiftedVertex(m_contour.m_guides[g].m_curve.p(i), lift);
        glEnd();
        const int g = m_contour.m_nSelGuide;
        if (g >= 0 && g < 2) {
            const int i = m_contour.m_guides[g].m_nSelPoint;
            if (i >= 0 && i < m_contour.m_guides[g].m_curve.size()) {
                glColor3f(1, 0, 0);
                glPointSize(7);
                glBegin(GL_POINTS);
                LiftedVertex(m_contour.m_guides[g].m_curve.p(i), lift);
                glEnd();
            }
        }
    }
    glPointSize(1);
    glColor4fv(colour);
    glLineWidth(width);
}

// ------------------------------------------------------------------ flattening

void FFreeHandDrawToy::OnFlattenLButtonDown(int x, int y)
{
    // The grid of an earlier drag may follow another mesh in that part's place.
    m_flattenGrid.Clear();
    m_flattenCheck.Reset();
    m_nFlattenGridPart = -1;
    gomb::cvector<int> hit;
    if (!PickToys(hit, x, y))
        return;
    m_pickedToys = hit;
    gomb::TMesh* mesh = DeformMesh(m_pickedToys[0]);
    if (!mesh)
        return;
    mesh->AverageLenCalculation();
    for (int v = 0; v < mesh->GetVNum(); ++v) {
        mesh->GetV(v).Marked = 0;
        mesh->GetV(v).Pos_Org() = mesh->GetV(v).Pos();
    }
}

void FFreeHandDrawToy::OnFlattenMouseMove(int x, int y)
{
    if (!LeftDown())
        return;
    // The part under the pointer is the nearest part within a pick of 10 pixels.
    // While the part of the last move is the only one whose box reaches that
    // pick, and a visible face of it lies under the pointer, the pick of the
    // parts can only give that part: the face pick on it stands alone. A pick
    // of the parts at every move took most of each move's time.
    Pnt3 point;
    auto pickFace = [&](int part, gomb::TMesh& on) {
        if (part != m_nFlattenGridPart) {
            m_flattenGrid.Clear();
            m_flattenCheck.Reset();
            m_nFlattenGridPart = part;
        }
        return PickMeshPoint(on, m_flattenGrid, point, x, y);
    };
    int f = -1;
    gomb::TMesh* mesh = nullptr;
    const int last = m_strokeParts.size() == 1 ? m_strokeParts[0] : -1;
    if (last >= 0 && m_pView->OnlyPartMayBeUnder(CPoint(x, y), 10, last)) {
        mesh = DeformMesh(last);
        if (mesh)
            f = pickFace(last, *mesh);
        if (f < 0 || !mesh->GetF(f).GetVisible())
            mesh = nullptr;
    }
    if (!mesh) {
        PickToys(m_strokeParts, x, y);
        mesh = m_strokeParts.size() > 0 ? DeformMesh(m_strokeParts[0]) : nullptr;
        f = mesh ? pickFace(m_strokeParts[0], *mesh) : -1;
    }
    if (mesh && f >= 0) {
        const double r = 2 * m_pView->PixelsToModelLength();
        gomb::editing::FlattenDab(*mesh, f, point, r, &m_flattenCheck);
        m_bFlattenStarted = true;
    }
    m_pView->Render();
}

void FFreeHandDrawToy::OnFlattenLButtonUp()
{
    m_bFlattenStarted = false;
    m_nDeformState = -1;
    int part = -1;
    if (m_strokeParts.size() > 0)
        part = m_strokeParts[0];
    else if (m_pickedToys.size() > 0)
        part = m_pickedToys[0];
    DeformMesh(part);
    RecordDeformStep(part);
}
