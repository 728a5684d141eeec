// The local-shape tool's pickers: the part under the cursor, the front face or
// vertex of the target mesh, the handle and the control points.
#include <GL/gl.h>

#include "app/model/tool_document.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/shape/xtoymodel.h"
#include "viewlib/pick_rules.h"
#include "viewlib/select_send.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

constexpr double kPartPickSize = 10.0;
constexpr double kFacePickSize = 0.001;
constexpr double kVertexPickSize = 10.0;
constexpr double kHandlePickSize = 20.0;
constexpr float kHandlePointSize = 12.0f;
// The shaft is picked from a tenth of its length, so a press on the point
// itself is never taken for the shaft.
constexpr double kShaftStart = 0.1;
constexpr double kShaftLift = 100.0;

bool FacesViewer(const gomb::TMeshBase& mesh, int f, const Pnt3& v)
{
    // An index outside the mesh counts as facing away, so callers can pass picked names without
    // checking them first.
    return f >= 0 && f < mesh.GetFNum() && IsSharpAngleOfTwoVert(mesh.GetF(f).Norm(), v);
}

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

} // namespace

cvector<int> FEditLocalShape::PickToy(const CPoint& point)
{
    // Holds one part index at most and stays empty when nothing is hit, so callers test the size
    // before reading the first entry.
    cvector<int> result;
    if (!m_pDoc)
        return result;
    gomb::XToyModel& model = m_pDoc->Model();
    m_pView->BeginPicking(point, kPartPickSize);
    for (int i = 0; i < model.size(); ++i) {
        const gomb::TMeshBase& mesh = model.subToys[i].mesh3D;
        // The name is the part's index, so the pick result can be used directly as a part number.
        // Hidden faces are not sent and cannot be hit.
        glLoadName(GLuint(i));
        selectsend::SendFaces(mesh, [&](int f) { return mesh.GetF(f).GetVisible(); });
    }
    int nearest = m_pView->EndPicking();
    if (nearest == panorel::kUndecidedHit) {
        // Every hit at one depth: the surface point nearest the viewer decides.
        const Pnt3 v = ViewDir();
        double best = -1e8;
        nearest = -1;
        for (int i = 0; i < model.size(); ++i) {
            gomb::TMeshBase& mesh = model.subToys[i].mesh3D;
            const int face = PickFrontFace(mesh, point);
            if (face < 0)
                continue;
            // ViewDir points towards the viewer, so a larger projection is nearer: of two parts
            // with 12 and 7, the one with 12 wins. On a tie the earlier part stays.
            const double key = v.dotmultiple(GetPointOnFace(mesh, face, point.x, point.y));
            if (key > best) {
                best = key;
                nearest = i;
            }
        }
    }
    if (nearest >= 0 && nearest < model.size())
        result.push_back(nearest);
    return result;
}

int FEditLocalShape::PickFrontFace(gomb::TMeshBase& mesh, const CPoint& point)
{
    m_pView->BeginPicking(point, kFacePickSize);
    selectsend::SendNamedFaces(mesh);
    cvector<int> names;
    m_pView->EndPicking(names);
    const Pnt3 v = ViewDir();
    // Hits on faces turned away are passed over, and the first one that looks at the viewer is
    // taken; -1 means there was none.
    for (unsigned i = 0; i < names.size(); ++i)
        if (FacesViewer(mesh, names[i], v))
            return names[i];
    return -1;
}

int FEditLocalShape::PickFrontVertex(gomb::TMeshBase& mesh, const CPoint& point)
{
    const Pnt3 v = ViewDir();
    // Works in two passes: first the front faces near the cursor, then the vertices near it. A
    // vertex counts only if it is a corner of one of those faces, which keeps out vertices on the
    // far side of the part.
    m_pView->BeginPicking(point, kVertexPickSize);
    selectsend::SendNamedFaces(mesh, [&](int j) { return FacesViewer(mesh, j, v); });
    cvector<int> faces;
    m_pView->EndPicking(faces);
    // Without a front face no vertex could qualify, so the second pass is spared.
    if (faces.size() == 0)
        return -1;

    m_pView->BeginPicking(point, kVertexPickSize);
    selectsend::SendNamedVertices(mesh);
    cvector<int> verts;
    m_pView->EndPicking(verts);
    for (unsigned i = 0; i < verts.size(); ++i) {
        const int vert = verts[i];
        if (vert < 0 || vert >= mesh.GetVNum())
            continue;
        for (unsigned k = 0; k < faces.size(); ++k) {
            const gomb::TFace& f = mesh.GetF(faces[k]);
            if (f.p(0) == vert || f.p(1) == vert || f.p(2) == vert)
                return vert;
        }
    }
    return -1;
}

int FEditLocalShape::PickVertexFace(gomb::TMeshBase& mesh, const CPoint& point, Pnt3& position)
{
    const int vert = PickFrontVertex(mesh, point);
    if (vert < 0)
        return -1;
    const Pnt3 v = ViewDir();
    const gomb::TVert& tv = mesh.GetV(vert);
    // Chooses the face at the vertex that looks most directly at the viewer: products of 0.2, 0.9
    // and -0.3 pick the one with 0.9.
    double best = -1;
    int face = -1;
    for (int k = 0; k < tv.GetAdjFNum(); ++k) {
        const int f = tv.AdjF(k);
        if (f < 0 || f >= mesh.GetFNum())
            continue;
        const double d = mesh.GetF(f).Norm().dotmultiple(v);
        if (d > best) {
            best = d;
            face = f;
        }
    }
    // The position is the vertex itself, not the spot under the cursor. It is written even when no
    // face was found, so the returned index decides whether it counts.
    position = tv.Pos();
    return face;
}

int FEditLocalShape::PickHandle(const CPoint& point)
{
    const Pnt3 v = ViewDir();
    const Pnt3 n = m_handle.vNormal;
    const double L = m_handle.fLength;
    m_pView->BeginPicking(point, kHandlePickSize);
    // The handle is drawn as two named pieces, 0 for the point and 1 for the shaft, and these
    // names become nGrab, which the drawing code tests too.
    glLoadName(0);
    glPointSize(kHandlePointSize);
    glBegin(GL_POINTS);
    Vertex(m_handle.ptPos);
    glEnd();
    glLoadName(1);
    glBegin(GL_LINES);
    Vertex(m_handle.ptPos + n * (kShaftStart * L) + v * kShaftLift);
    Vertex(m_handle.ptPos + n * L + v * kShaftLift);
    glEnd();
    cvector<int> names;
    m_pView->EndPicking(names);
    // The point wins wherever it stands among the hits, so a cursor near both takes the point even
    // if the shaft, lifted towards the viewer, is nearer.
    for (unsigned i = 0; i < names.size(); ++i)
        if (names[i] == 0)
            return 0;
    return names.size() > 0 ? names[0] : -1;
}

int FEditLocalShape::PickCtrlPoint(const CPoint& point)
{
    if (!m_pTargetMesh)
        return -1;
    gomb::TMeshBase& mesh = *m_pTargetMesh;
    const Pnt3 v = ViewDir();
    m_pView->BeginPicking(point, kHandlePickSize);
    for (int i = 0; i < m_ctrlCurve.GetCtrlPointCount(); ++i) {
        const int face = m_ctrlCurve.GetCtrlFaceIdx(i);
        // A control point without a valid face cannot be tested for visibility and is left out of
        // the pick.
        if (face < 0 || face >= mesh.GetFNum())
            continue;
        // Shown when its face, or a face at one of its face's corners, looks at us.
        bool seen = FacesViewer(mesh, face, v);
        // Looking at the neighbours keeps a point near the outline pickable when its own face has
        // just turned away; the search ends at the first face that looks at the viewer.
        for (int k = 0; k < 3 && !seen; ++k) {
            const gomb::TVert& corner = mesh.GetV(mesh.GetF(face).p(k));
            for (int a = 0; a < corner.GetAdjFNum() && !seen; ++a)
                seen = FacesViewer(mesh, corner.AdjF(a), v);
        }
        if (!seen)
            continue;
        // OpenGL does not allow glLoadName between glBegin and glEnd, so each point needs its own
        // pair.
        glLoadName(GLuint(i));
        glBegin(GL_POINTS);
        Vertex(m_ctrlCurve.GetCtrlPoint(i));
        glEnd();
    }
    const int nearest = m_pView->EndPicking();
    // A result outside the curve's points, including no hit at all, becomes -1, so callers need
    // only test for a negative value.
    return nearest >= 0 && nearest < m_ctrlCurve.GetCtrlPointCount() ? nearest : -1;
}
