// Corner angles of faces, angle sums at vertices, dihedral angles, and the signed
// angle-defect curvature with its neighbourhood energy.
#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/mesh_geometry_local.h"

namespace gomb {

using meshgeom::Dot;

namespace {

// The smallest corner angle kept: 0.0001 as a single-precision value.
const double kMinAngle = static_cast<double>(0.0001f);
// 2 pi as a single-precision value.
const double kFullTurn = static_cast<double>(6.283185f);

} // namespace

// Gives the slot, 0 to 2, that v holds in face f; the stored angles use the same slots. An invalid
// f and a vertex the face lacks both give -1, which callers turn into their own default.
int TMeshBase::CornerIndex(int f, int v) const
{
    if (!guard::Valid(f, m_faces.size()))
        return -1;
    const TFace& face = m_faces[f];
    for (int i = 0; i < 3; ++i)
        if (face.p(i) == v)
            return i;
    return -1;
}

// Measures the corners from the current positions and stores each twice: Angle is the working
// value, raised to kMinAngle when smaller, and GetOriAngle the rest value, left as measured.
// Moving a vertex changes neither until this runs again.
void TMeshBase::AngleInitInAFace(int f)
{
    TFace& face = GetF(f);
    const Pnt3 p[3] = {GetV(face.p(0)).Pos(), GetV(face.p(1)).Pos(), GetV(face.p(2)).Pos()};
    for (int i = 0; i < 3; ++i) {
        const Pnt3& at = p[i];
        const double a = GetAngleOf2Vector(p[(i + 1) % 3] - at, p[(i + 2) % 3] - at);
        face.Angle(i) = a;
        face.GetOriAngle(i) = a;
    }
    // A vanishing corner keeps a tiny positive angle; the rest angles stay as measured.
    for (int i = 0; i < 3; ++i) {
        // This needs a loop of its own: the correction compares the other two corners, so all
        // three must be stored first.
        if (std::fabs(face.Angle(i)) >= kMinAngle)
            continue;
        face.Angle(i) = kMinAngle;
        const int next = (i + 1) % 3;
        const int prev = (i + 2) % 3;
        const double cut = 0.0001 - kMinAngle;
        if (face.Angle(next) < face.Angle(prev))
            face.Angle(prev) -= cut;
        else
            face.Angle(next) -= cut;
    }
}

void TMeshBase::AngleInit()
{
    for (int f = 0; f < GetFNum(); ++f)
        AngleInitInAFace(f);
    // Set only after every face is measured, because the angle sums below skip the full pass when
    // it is true.
    m_angleInited = true;
}

// Measures just the faces listed at v, the ones a move of v can change. The flag stays as it is,
// since other faces may still be unmeasured.
void TMeshBase::AngleInit(int v)
{
    if (!guard::Valid(v, m_verts.size()))
        return;
    const cvector<int>& faces = m_verts[v].AdjF();
    for (unsigned k = 0; k < faces.size(); ++k)
        AngleInitInAFace(faces[k]);
}

// No such corner gives -1 here, while Get3DAngleInFace reads the same rest angle and gives 0.
double TMeshBase::GetOriAngle(int f, int v) const
{
    const int i = CornerIndex(f, v);
    return i < 0 ? -1.0 : m_faces[f].GetOriAngle(i);
}

double TMeshBase::GetOriAngleOnVert(int f, int v) const { return GetOriAngle(f, v); }

double TMeshBase::GetInitialAngleInFace(int f, int v) const { return GetOriAngle(f, v); }

double TMeshBase::Get3DAngleInFace(int f, int v) const
{
    const int i = CornerIndex(f, v);
    return i < 0 ? 0.0 : m_faces[f].GetOriAngle(i);
}

// Reads the working angle, so a vanished corner gives kMinAngle here but its measured value in
// Get3DAngleInFace.
double TMeshBase::Get2DAngleInFace(int f, int v) const
{
    const int i = CornerIndex(f, v);
    return i < 0 ? 0.0 : m_faces[f].Angle(i);
}

double TMeshBase::GetAngleOnVert(int f, int v) const
{
    const int i = CornerIndex(f, v);
    return i < 0 ? -1.0 : m_faces[f].Angle(i);
}

// Measures from the current positions and neither reads nor updates the stored angles, so it needs
// no AngleInit.
double TMeshBase::Comp3DAngOnVert(int f, int v) const
{
    const int i = CornerIndex(f, v);
    if (i < 0)
        return -1.0;
    const TFace& face = m_faces[f];
    const Pnt3& at = GetV(v).Pos();
    return GetAngleOf2Vector(GetV(face.p((i + 1) % 3)).Pos() - at, GetV(face.p((i + 2) % 3)).Pos() - at);
}

double TMeshBase::Comput3DAngOnVert(int f, int v) const { return Comp3DAngOnVert(f, v); }

double TMeshBase::Comput3DCosOnVert(int f, int v) const
{
    const int i = CornerIndex(f, v);
    if (i < 0)
        return 1.0;
    const TFace& face = m_faces[f];
    const Pnt3& at = GetV(v).Pos();
    const Pnt3 a = GetV(face.p((i + 1) % 3)).Pos() - at;
    const Pnt3 b = GetV(face.p((i + 2) % 3)).Pos() - at;
    const double la = a.Magnitude();
    const double lb = b.Magnitude();
    // A side this short has no usable direction; the result is then the cosine of a zero angle.
    if (la < 1e-6 || lb < 1e-6)
        return 1.0;
    return Dot(a, b) / (la * lb);
}

// Works from the edges' CurLen alone, by the law of cosines. v must be a corner of f, as that is
// not tested. Edges fresh from CreateMeshEdges still have length 0 and give -1.
double TMeshBase::Comp3DAngOnVertByLength(int f, int v) const
{
    if (!guard::Valid(f, m_faces.size()))
        return -1.0;
    const TFace& face = m_faces[f];
    for (int i = 0; i < 3; ++i)
        if (!guard::Valid(face.GetEdgeRef(i), m_edges.size()))
            return -1.0; // edges not built
    int k = -1;
    for (int i = 0; i < 3 && k < 0; ++i) {
        const TEdge& e = m_edges[face.GetEdgeRef(i)];
        if (e.GetIndex(0) != v && e.GetIndex(1) != v)
            k = i;
    }
    if (k < 0)
        return -1.0;
    const double b = m_edges[face.GetEdgeRef(k)].CurLen();
    const double c = m_edges[face.GetEdgeRef((k + 1) % 3)].CurLen();
    const double x = m_edges[face.GetEdgeRef((k + 2) % 3)].CurLen();
    if (b - c - x > 0 || c - x - b > 0 || x - c - b > 0)
        return -1.0;
    // A side of length zero leaves the angle undefined.
    if (x * c == 0.0)
        return -1.0;
    // b lies opposite v: sides 3 and 4 with b = 5 give (9 + 16 - 25) / 24 = 0, so pi / 2. With b =
    // 7 the triangle is flat and the cosine is -1; rounding below that is clamped to keep acos
    // defined.
    const double cosine = (x * x + c * c - b * b) / (2.0 * x * c);
    if (cosine > 1.0)
        return -1.0;
    return std::acos(cosine < -1.0 ? -1.0 : cosine);
}

double TMeshBase::Get3DTotalAngleAtPoint(int v)
{
    if (!m_angleInited)
        AngleInit();
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    double sum = 0.0;
    const cvector<int>& faces = m_verts[v].AdjF();
    for (unsigned k = 0; k < faces.size(); ++k) {
        const int i = CornerIndex(faces[k], v);
        if (i >= 0)
            sum += m_faces[faces[k]].GetOriAngle(i);
    }
    return sum;
}

double TMeshBase::GetTotalAngleOnVert(int v)
{
    // Returns before the flag test, so asking about no vertex never sets off a pass over the whole
    // mesh.
    if (v == -1)
        return 0.0;
    if (!m_angleInited)
        AngleInit();
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    return RestAngleSumAt(v);
}

// Callers must pass a valid v and have the angles measured. A listed face without v would add -1,
// so AdjF has to agree with the faces' corners.
double TMeshBase::RestAngleSumAt(int v) const
{
    double sum = 0.0;
    const cvector<int>& faces = m_verts[v].AdjF();
    for (unsigned k = 0; k < faces.size(); ++k)
        sum += GetOriAngle(faces[k], v);
    return sum;
}

double TMeshBase::Comput3DAngOnVert(int v) const
{
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    double sum = 0.0;
    const cvector<int>& faces = m_verts[v].AdjF();
    for (unsigned k = 0; k < faces.size(); ++k)
        sum += Comput3DAngOnVert(faces[k], v);
    return sum;
}

// Measures the fan in the flattened positions, Pos2d, and stores nothing.
double TMeshBase::Compute2DTotalAngleAtPoint(int v) const
{
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    double sum = 0.0;
    const cvector<int>& faces = m_verts[v].AdjF();
    const Pnt3& at = m_verts[v].Pos2d();
    for (unsigned k = 0; k < faces.size(); ++k) {
        const int i = CornerIndex(faces[k], v);
        if (i < 0)
            continue;
        const TFace& face = m_faces[faces[k]];
        sum += GetAngleOf2Vector(GetV(face.p((i + 1) % 3)).Pos2d() - at, GetV(face.p((i + 2) % 3)).Pos2d() - at);
    }
    return sum;
}

// The angle is between the normals, not the faces: 0 for coplanar faces wound alike, pi / 2 at a
// cube's edge. An edge without two valid faces gives 0.
double TMeshBase::GetDihedral(int e) const
{
    const TEdge& edge = GetE(e);
    const int f = edge.GetFIdx(0);
    const int g = edge.GetFIdx(1);
    if (!guard::Valid(f, m_faces.size()) || !guard::Valid(g, m_faces.size()))
        return 0.0;
    auto cross = [this](int face) {
        const TFace& t = m_faces[face];
        const Pnt3& p0 = GetV(t.p(0)).Pos();
        return (GetV(t.p(1)).Pos() - p0).Cross(GetV(t.p(2)).Pos() - p0);
    };
    const Pnt3 a = cross(f);
    const Pnt3 b = cross(g);
    // The cross product is twice the face's area long; a face too small to have a reliable normal
    // counts as flat.
    if (a.Magnitude() < 0.0001 || b.Magnitude() < 0.0001)
        return 0.0;
    return GetAngleOf2Vector(a.Normalize(), b.Normalize());
}

// The size is the share of a full turn by which the angle sum misses 2 pi: a cube corner sums to 3
// pi / 2 and gives 0.25. It is absolute, so only the neighbours' side of the vertex normal decides
// the sign, and Norm must be current.
double TMeshBase::SignedDefect(int v, double angleSum) const
{
    double curvature = std::fabs((kFullTurn - angleSum) / kFullTurn);
    // Neighbours on the side the normal points to make a dent: negative.
    Pnt3 u(0, 0, 0);
    const TVert& vert = m_verts[v];
    for (unsigned k = 0; k < vert.AdjE().size(); ++k) {
        const TEdge& edge = GetE(vert.AdjE()[k]);
        const int w = edge.OtherEnd(v);
        const Pnt3 d = GetV(w).Pos() - vert.Pos();
        const double len = d.Magnitude();
        // Unit directions keep long edges from outweighing short ones; a neighbour at v's own
        // position has none and is skipped.
        if (len > 0.0)
            u += d * (1.0 / len);
    }
    if (Dot(u, vert.Norm()) > 0.0)
        curvature = -curvature;
    return curvature;
}

// The passes depend on their order: inner vertices use their own angles, boundary vertices then
// copy from inner ones, and those with two edges copy last from the rim. The initial 0 stays where
// no pass assigns a value.
void TMeshBase::CurvatureOnVertexCalculation()
{
    SetBoundaryFlag(0, 0, 0);
    for (int f = 0; f < GetFNum(); ++f)
        AngleInitInAFace(f);
    m_angleInited = true;
    const int nv = GetVNum();
    for (int v = 0; v < nv; ++v)
        m_verts[v].GetCurvature() = 0.0;
    for (int v = 0; v < nv; ++v) {
        const TVert& vert = m_verts[v];
        // An open fan falls short of a full turn even when flat, so its defect would say nothing
        // about curvature.
        if (vert.IsOnBoundary() || vert.GetAdjFNum() == 1)
            continue;
        m_verts[v].GetCurvature() = SignedDefect(v, RestAngleSumAt(v));
    }
    auto length = [this](int e) {
        const TEdge& edge = GetE(e);
        return (GetV(edge.GetIndex(0)).Pos() - GetV(edge.GetIndex(1)).Pos()).Magnitude();
    };
    // Boundary vertices take the value of their nearest inner neighbour ...
    for (int v = 0; v < nv; ++v) {
        TVert& vert = m_verts[v];
        if (!vert.IsOnBoundary() || vert.GetAdjENum() <= 2)
            continue;
        double d = length(vert.AdjE()[0]);
        for (int k = 1; k < vert.GetAdjENum(); ++k) {
            const int e = vert.AdjE()[k];
            const double len = length(e);
            const int w = GetE(e).OtherEnd(v);
            if (d > len && !GetV(w).IsOnBoundary()) {
                vert.GetCurvature() = GetV(w).GetCurvature();
                d = len;
            }
        }
    }
    // ... and a rim vertex between two rim edges that of its nearer rim neighbour.
    for (int v = 0; v < nv; ++v) {
        TVert& vert = m_verts[v];
        if (!vert.IsOnBoundary() || vert.GetAdjENum() != 2)
            continue;
        const int e0 = vert.AdjE()[0];
        const int e1 = vert.AdjE()[1];
        const int w = GetE(e1).OtherEnd(v);
        if (length(e1) < length(e0) && GetV(w).IsOnBoundary())
            vert.GetCurvature() = GetV(w).GetCurvature();
    }
}

// Returns the value without storing it; a boundary vertex gives 0 here, not a neighbour's value.
double TMeshBase::CurvatureOnVertexCalculation(int v)
{
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    SetBoundaryFlag(0, 0, 0);
    if (m_angleInited)
        AngleInit(v);
    else
        AngleInit();
    const TVert& vert = m_verts[v];
    if (vert.IsOnBoundary() || vert.GetAdjFNum() == 1)
        return 0.0;
    return SignedDefect(v, RestAngleSumAt(v));
}

// Sums (100 c) squared over v and its neighbours, since moving v changes their angles too. A
// curvature of 0.25 adds 25 * 25 = 625.
double TMeshBase::CalCurvTFunc(int v)
{
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    AngleInit(v);
    // Clearing the flag makes the next call measure the whole mesh and set it again; the
    // neighbours' calls then refresh only their own fans.
    m_angleInited = false;
    const double c = CurvatureOnVertexCalculation(v);
    double sum = (100.0 * c) * (100.0 * c);
    const cvector<int> edges = m_verts[v].AdjE();
    for (unsigned k = 0; k < edges.size(); ++k) {
        const TEdge& edge = GetE(edges[k]);
        const int w = edge.OtherEnd(v);
        if (!guard::Valid(w, m_verts.size()))
            continue;
        const double cw = CurvatureOnVertexCalculation(w);
        sum += (100.0 * cw) * (100.0 * cw);
    }
    return sum;
}

// Central difference of the energy along the normal, with v moved one normal length each way:
// energies 400 and 900 give 250. The normal is not recomputed for the moved positions.
double TMeshBase::CalDerivativeOfT(int v)
{
    if (!guard::Valid(v, m_verts.size()))
        return 0.0;
    const Pnt3 keep = m_verts[v].Pos();
    const Pnt3 n = m_verts[v].Norm();
    m_verts[v].Pos() = keep - n;
    const double f1 = CalCurvTFunc(v);
    m_verts[v].Pos() = keep + n;
    const double f2 = CalCurvTFunc(v);
    m_verts[v].Pos() = keep;
    return (f2 - f1) / 2.0;
}

} // namespace gomb
