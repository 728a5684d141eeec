// Normals and orientation, edge lengths, areas, volume, bounds, centres and
// barycentric conversions of a mesh.
#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/summed_normal.h"
#include "kernel/mesh/mesh_geometry_local.h"

namespace gomb {

using meshgeom::Dot;

namespace {

// The face whose first corner lies highest (above `floor`) should look up; when it
// looks down, every face is turned round. True when the faces were turned.
bool FlipFacesIfTopFaceLooksDown(TMeshBase& mesh, double floor)
{
    // The value -1 survives when no face has its first corner strictly above `floor`, a mesh
    // without faces included; nothing is turned then.
    int top = -1;
    double best = floor;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const double z = mesh.GetV(mesh.GetF(f).p(0)).Pos().z;
        // Only corner 0 of each face is looked at, and the strict test lets the lowest face index
        // win a tie in height.
        if (z > best) {
            best = z;
            top = f;
        }
    }
    // The stored normal decides, so face normals must be current before the call. A vertical or
    // zero normal has z below 1e-6 and counts as looking down.
    if (top == -1 || mesh.GetF(top).Norm().z >= 1e-6)
        return false;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        TFace& face = mesh.GetF(f);
        // Swapping corners 0 and 2 reverses the winding; the stored normal is negated to match,
        // which saves computing it again.
        face.SetIndex(face.p(2), face.p(1), face.p(0));
        face.Norm() = face.Norm() * -1.0;
    }
    return true;
}

// (p1 - p0) x (p2 - p0) of a face, over the 3D positions.
Pnt3 FaceCross(const TMeshBase& m, const TFace& f)
{
    const Pnt3& p0 = m.GetV(f.p(0)).Pos();
    const Pnt3& p1 = m.GetV(f.p(1)).Pos();
    const Pnt3& p2 = m.GetV(f.p(2)).Pos();
    // The winding sets the direction and the length is twice the area: corners (0,0,0), (2,0,0),
    // (0,2,0) give (0,0,4) for an area of 2.
    return (p1 - p0).Cross(p2 - p0);
}

double TwiceArea(const Pnt3& p0, const Pnt3& p1, const Pnt3& p2)
{
    // The area from corner 0 and from corner 2, averaged.
    const double a = (p2 - p0).Cross(p1 - p0).Magnitude();
    const double b = (p0 - p2).Cross(p1 - p2).Magnitude();
    return (a + b) / 2.0;
}

// Scales barycentric weights to sum to one; a third each when their sum is
// below 1e-6 (a degenerate face).
void NormaliseWeights(double& a, double& b, double& c)
{
    // Weights may be negative for a point outside the face, but their sum must be positive: a
    // negative sum also falls under the limit and yields thirds. Weights 1, 1, 2 become 0.25,
    // 0.25, 0.5.
    const double sum = a + b + c;
    if (sum < 1e-6) {
        a = b = c = 1.0 / 3.0;
        return;
    }
    a /= sum;
    b /= sum;
    c /= sum;
}

} // namespace

// Vertex normals are gathered by adding each face's unit normal to its three corners, so a large
// and a small face weigh the same. Face normals are stored on the way.
void TMeshBase::ComputeNormals(bool all, bool normalise)
{
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].Norm() = Pnt3(0, 0, 0);
    for (int f = 0; f < GetFNum(); ++f) {
        TFace& face = m_faces[f];
        Pnt3 n = FaceCross(*this, face);
        const double len = n.Magnitude();
        // A face without area gets a zero normal, which avoids a division by zero and adds nothing
        // to its corners.
        n = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
        face.Norm() = n;
        for (int i = 0; i < 3; ++i)
            GetV(face.p(i)).Norm() += n;
    }
    // Without `normalise` the vertices keep the raw sums, whose length depends on how many faces
    // meet there and how they lean.
    if (!normalise)
        return;
    for (int v = 0; v < GetVNum(); ++v) {
        TVert& vert = m_verts[v];
        if (!all && vert.GetAdjFNum() == 0)
            continue;
        NormaliseSummedNormal(vert.Norm());
    }
}

Pnt3 TMeshBase::ComputeFaceNormal(int f)
{
    TFace& face = GetF(f);
    Pnt3 n = FaceCross(*this, face);
    const double len = n.Magnitude();
    n = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
    face.Norm() = n;
    return n;
}

// Works from the adjacency list of one vertex and also rewrites the normals of the faces around
// it. The result is zero when the vertex has no faces.
Pnt3 TMeshBase::ComputeVertNormal(int v)
{
    TVert& vert = GetV(v);
    vert.Norm() = Pnt3(0, 0, 0);
    Pnt3 fallback(0, 0, 0);
    Pnt3 sum(0, 0, 0);
    const cvector<int> faces = vert.AdjF(); // a copy: the loop writes face records only
    for (unsigned k = 0; k < faces.size(); ++k) {
        TFace& face = GetF(faces[k]);
        const Pnt3 n = FaceCross(*this, face);
        const double len = n.Magnitude();
        // The length compared here is twice the face's area, so faces below 0.00005 in area count
        // as degenerate.
        if (len < 0.0001) {
            // A degenerate face borrows the normal of a sound face around one of
            // its corners.
            Pnt3 lent(1, 0, 0);
            bool found = false;
            // The first sound neighbour found ends both loops. If there is none, the face takes
            // (1, 0, 0), so its normal still has unit length.
            for (int i = 0; i < 3 && !found; ++i) {
                const cvector<int>& around = GetV(face.p(i)).AdjF();
                for (unsigned j = 0; j < around.size(); ++j) {
                    const Pnt3 m = FaceCross(*this, GetF(around[j]));
                    const double ml = m.Magnitude();
                    if (ml >= 0.0001) {
                        lent = m * (1.0 / ml);
                        found = true;
                        break;
                    }
                }
            }
            face.Norm() = lent;
        } else {
            face.Norm() = n * (1.0 / len);
            // Holds the last sound face's normal, for the case where the sum cancels out: (0,0,1)
            // and (0,0,-1) add up to zero, and the vertex then takes the second.
            fallback = face.Norm();
        }
        sum += face.Norm();
    }
    const double len = sum.Magnitude();
    Pnt3 result = len > 0.0 ? sum * (1.0 / len) : Pnt3(0, 0, 0);
    if (result.Magnitude() < 0.001)
        result = fallback;
    TVert& target = GetV(v);
    target.Norm() = result;
    return result;
}

// The very low floor lets practically any face be the top one. Vertex normals are left as they
// are, unlike in ChangeModelNorm.
void TMeshBase::ChangeNorm()
{
    FlipFacesIfTopFaceLooksDown(*this, -1000000.0);
}

void TMeshBase::ChangeModelNorm()
{
    if (GetVNum() == 0)
        return;
    // The floor is the height of vertex 0: a face takes part only if its first corner lies above
    // that vertex. Vertex normals are negated only when the faces were really turned.
    if (!FlipFacesIfTopFaceLooksDown(*this, m_verts[0].Pos().z))
        return;
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].Norm() = m_verts[v].Norm() * -1.0;
}

// Turns every face without testing which way it looks. Edge reference i moves together with corner
// i, and the normals are then rebuilt from the new winding.
void TMeshBase::ReviseNormal()
{
    for (int f = 0; f < GetFNum(); ++f) {
        TFace& face = m_faces[f];
        face.SetIndex(face.p(2), face.p(1), face.p(0));
        face.SetEdgeRef(face.GetEdgeRef(2), face.GetEdgeRef(1), face.GetEdgeRef(0));
    }
    ComputeNormals(true, true);
}

int TMeshBase::ComputeFaceNormalIn2D(int f)
{
    TFace& face = GetF(f);
    const Pnt3& q0 = GetV(face.p(0)).Pos2d();
    const Pnt3& q1 = GetV(face.p(1)).Pos2d();
    const Pnt3& q2 = GetV(face.p(2)).Pos2d();
    // In the plane only z of the cross product matters: positive for counter-clockwise corners
    // with y upwards. Corners on one line give 0 and are stored as -1.
    const double z = (q1 - q0).Cross(q2 - q0).z;
    face.NormIn2D() = z > 0.0 ? 1 : -1;
    return face.NormIn2D();
}

void TMeshBase::InitNormal2D()
{
    for (int f = 0; f < GetFNum(); ++f)
        ComputeFaceNormalIn2D(f);
}

void TMeshBase::InitEdgeLen()
{
    double sum = 0.0;
    for (int e = 0; e < GetENum(); ++e) {
        TEdge& edge = m_edges[e];
        const double len = (GetV(edge.GetIndex(0)).Pos() - GetV(edge.GetIndex(1)).Pos()).Magnitude();
        // Original and current length are both set to the present 3D length, so a call discards
        // whatever original lengths were held before.
        edge.OriLen() = len;
        edge.CurLen() = len;
        sum += len;
    }
    // A mesh without edges has no mean length: report 0 rather than 0/0.
    m_averageELen = GetENum() > 0 ? sum / GetENum() : 0.0;
    EdgeLenInited = true;
    AverageELenValid = true;
}

// Renews only the mean; the lengths stored in the edges and EdgeLenInited stay untouched.
// RenderMeshWire calls it when the mean is marked stale.
void TMeshBase::AverageLenCalculation()
{
    // Measured through the const mesh: the vertices are only read, and a
    // non-const read would tell the views they may have moved.
    const TMeshBase& shape = *this;
    double sum = 0.0;
    for (int e = 0; e < GetENum(); ++e) {
        const TEdge& edge = shape.m_edges[e];
        sum += (shape.GetV(edge.GetIndex(0)).Pos() - shape.GetV(edge.GetIndex(1)).Pos()).Magnitude();
    }
    m_averageELen = GetENum() > 0 ? sum / GetENum() : 0.0;
    AverageELenValid = true;
}

// Measured afresh between the 2D positions, not taken from the lengths InitEdgeLen stores, which
// are 3D.
double TMeshBase::GetELength(int e) const
{
    const TEdge& edge = GetE(e);
    return (GetV(edge.GetIndex(0)).Pos2d() - GetV(edge.GetIndex(1)).Pos2d()).Magnitude();
}

double TMeshBase::Get3DFaceArea(int f) const
{
    const TFace& face = GetF(f);
    return TwiceArea(GetV(face.p(0)).Pos(), GetV(face.p(1)).Pos(), GetV(face.p(2)).Pos()) / 2.0;
}

double TMeshBase::Get2DFaceArea(int f) const
{
    const TFace& face = GetF(f);
    // Cross product magnitudes carry no sign, so a face turned over in the plane still adds a
    // positive area to Get2DArea.
    return TwiceArea(GetV(face.p(0)).Pos2d(), GetV(face.p(1)).Pos2d(), GetV(face.p(2)).Pos2d()) / 2.0;
}

double TMeshBase::Get3DArea() const
{
    double sum = 0.0;
    for (int f = 0; f < GetFNum(); ++f)
        sum += Get3DFaceArea(f);
    return sum;
}

double TMeshBase::Get2DArea() const
{
    double sum = 0.0;
    for (int f = 0; f < GetFNum(); ++f)
        sum += Get2DFaceArea(f);
    return sum;
}

double TMeshBase::Get3DVolume()
{
    SetBoundaryFlag(0, 0, 0);
    // One boundary edge is enough to return 0, as only a closed surface encloses a volume.
    for (int e = 0; e < GetENum(); ++e)
        if (m_edges[e].IsBoundary())
            return 0.0;
    double sum = 0.0;
    for (int f = 0; f < GetFNum(); ++f) {
        const TFace& face = m_faces[f];
        // Each face forms a signed tetrahedron with the origin: area times the plane's distance,
        // over 3. It needs current unit normals, and outward ones give a positive total. For a
        // unit cube with a corner at the origin, the six triangles on the three far sides give 0.5
        // * 1 / 3 each, 1 in all; the others give 0.
        sum += Get3DFaceArea(f) * Dot(face.Norm(), GetV(face.p(0)).Pos()) / 3.0;
    }
    return sum;
}

void TMeshBase::ComputeMeshBox3D()
{
    if (GetVNum() == 0) {
        MeshBox = Box(Pnt3(0, 0, 0), Pnt3(0, 0, 0));
        BoxValid = true;
        return;
    }
    // Starting from a real vertex keeps the box tight wherever the mesh lies, with no need for
    // extreme starting values.
    Pnt3 hi = m_verts[0].Pos();
    Pnt3 lo = hi;
    for (int v = 1; v < GetVNum(); ++v) {
        const Pnt3& p = m_verts[v].Pos();
        for (int k = 0; k < 3; ++k) {
            if (p[k] > hi[k])
                hi[k] = p[k];
            if (p[k] < lo[k])
                lo[k] = p[k];
        }
    }
    MeshBox = Box(lo, hi);
    BoxValid = true;
}

Pnt3 TMeshBase::GetMeshBoxCenter3D()
{
    // The box is reused while BoxValid holds, so code that moves vertices must clear the flag, as
    // RewindMirrored does.
    if (!BoxValid)
        ComputeMeshBox3D();
    return (MeshBox.pmax + MeshBox.pmin) * 0.5;
}

void TMeshBase::GetRect3D(Pnt3& max, Pnt3& min) const
{
    // With no vertices the caller's max and min keep the values they came with.
    if (GetVNum() == 0)
        return;
    max = Pnt3(-1000000, -1000000, -1000000);
    min = Pnt3(1000000, 1000000, 1000000);
    for (int v = 0; v < GetVNum(); ++v) {
        const Pnt3& p = m_verts[v].Pos();
        for (int k = 0; k < 3; ++k) {
            if (p[k] > max[k])
                max[k] = p[k];
            if (p[k] < min[k])
                min[k] = p[k];
        }
    }
}

Pnt4 TMeshBase::GetRect()
{
    if (GetVNum() == 0)
        return Rect2D; // no vertex: nothing to measure, the cache stays as it is
    double minx = m_verts[0].Pos2d().x, maxx = minx;
    double miny = m_verts[0].Pos2d().y, maxy = miny;
    for (int v = 1; v < GetVNum(); ++v) {
        const Pnt3& q = m_verts[v].Pos2d();
        if (q.x < minx)
            minx = q.x;
        if (q.x > maxx)
            maxx = q.x;
        if (q.y < miny)
            miny = q.y;
        if (q.y > maxy)
            maxy = q.y;
    }
    // The order is left, top, right, bottom with y upwards: vertices (1,2) and (4,6) give (1, 6,
    // 4, 2).
    Rect2D = Pnt4(minx, maxy, maxx, miny);
    RectValid = true;
    return Rect2D;
}

Pnt3 TMeshBase::GetMeshCenter()
{
    // The cached mean of the 2D positions is returned until CentreValid is cleared; a mesh of one
    // vertex never sets it here.
    if (CentreValid)
        return Centre2D;
    if (GetVNum() == 0)
        return Pnt3(0, 0, 0); // no vertex: no centre, nothing cached
    if (GetVNum() == 1)
        return m_verts[0].Pos2d();
    Pnt3 sum(0, 0, 0);
    for (int v = 0; v < GetVNum(); ++v)
        sum += m_verts[v].Pos2d();
    Centre2D = sum * (1.0 / GetVNum());
    CentreValid = true;
    return Centre2D;
}

Pnt3 TMeshBase::GetMeshCenter3D()
{
    if (GetVNum() == 0)
        return Pnt3(0, 0, 0);
    if (GetVNum() == 1)
        return m_verts[0].Pos();
    Pnt3 sum(0, 0, 0);
    for (int v = 0; v < GetVNum(); ++v)
        sum += m_verts[v].Pos();
    // Computed on each call, with no flag to consult. It is the mean of the vertices, so a densely
    // divided region draws it closer.
    Centre3D = sum * (1.0 / GetVNum());
    return Centre3D;
}

void TMeshBase::GetBarycentCoorIn3D(const Pnt3& p, int f, double& a, double& b, double& c) const
{
    const TFace& face = GetF(f);
    const Pnt3& p0 = GetV(face.p(0)).Pos();
    const Pnt3& p1 = GetV(face.p(1)).Pos();
    const Pnt3& p2 = GetV(face.p(2)).Pos();
    Pnt3 n = (p1 - p0).Cross(p2 - p0);
    n.unit();
    // Each weight is twice the signed area of the triangle p makes with the side opposite that
    // corner. The dot product with n drops any offset of p from the face's plane, and a point
    // beyond a side gets a negative weight.
    a = Dot((p - p1).Cross(p - p2), n);
    b = Dot((p - p2).Cross(p - p0), n);
    c = Dot((p - p0).Cross(p - p1), n);
    NormaliseWeights(a, b, c);
}

void TMeshBase::GetBarycentCoorIn2D(const Pnt3& p, int f, double& a, double& b, double& c) const
{
    const TFace& face = GetF(f);
    const Pnt3& q0 = GetV(face.p(0)).Pos2d();
    const Pnt3& q1 = GetV(face.p(1)).Pos2d();
    const Pnt3& q2 = GetV(face.p(2)).Pos2d();
    auto cross = [](const Pnt3& u, const Pnt3& w) { return u.x * w.y - u.y * w.x; };
    // The sign makes the weights sum to a positive number for clockwise faces too; without it
    // NormaliseWeights would answer a third each. For corners (0,0), (1,0), (0,1) and p = (0.25,
    // 0.25) the weights are 0.5, 0.25, 0.25.
    const double s = cross(q1 - q0, q2 - q0) > 0.0 ? 1.0 : -1.0;
    a = s * cross(p - q1, p - q2);
    b = s * cross(p - q2, p - q0);
    c = s * cross(p - q0, p - q1);
    NormaliseWeights(a, b, c);
}

Pnt3 TMeshBase::GetVertFromBarycentCoorIn3D(int f, const double* w) const
{
    const TFace& face = GetF(f);
    // The inverse of GetBarycentCoorIn3D for points in the face's plane. The weights are used as
    // given, so they must already sum to one.
    return GetV(face.p(0)).Pos() * w[0] + GetV(face.p(1)).Pos() * w[1] + GetV(face.p(2)).Pos() * w[2];
}

Pnt3 TMeshBase::GetVertFromBarycentCoorIn3D(int f, const Pnt3& w) const
{
    const double ws[3] = {w.x, w.y, w.z};
    return GetVertFromBarycentCoorIn3D(f, ws);
}

Pnt3 TMeshBase::GetVertFromBarycentCoorIn2D(int f, const double* w) const
{
    const TFace& face = GetF(f);
    return GetV(face.p(0)).Pos2d() * w[0] + GetV(face.p(1)).Pos2d() * w[1] + GetV(face.p(2)).Pos2d() * w[2];
}

void TMeshBase::SetFaceColor()
{
    for (int f = 0; f < GetFNum(); ++f) {
        // Negative components are cut to 0, so a face looking along -x, -y or -z shows black on
        // that channel. The stored normals must be current.
        const Pnt3& n = m_faces[f].Norm();
        m_faces[f].GetColor() = ColorF(static_cast<float>(n.x > 0 ? n.x : 0.0), static_cast<float>(n.y > 0 ? n.y : 0.0),
                                       static_cast<float>(n.z > 0 ? n.z : 0.0), 0.0f);
    }
}

void TMeshBase::SetVertColor(uint32_t c)
{
    // Red sits in the lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green
    // 128/255 and blue 1.
    const float r = static_cast<float>(c & 0xFFu) / 255.0f;
    const float g = static_cast<float>((c >> 8) & 0xFFu) / 255.0f;
    const float b = static_cast<float>((c >> 16) & 0xFFu) / 255.0f;
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].Color() = ColorF(r, g, b, 1.0f);
}

void TMeshBase::VertReset(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int v = 0; v < GetVNum(); ++v) {
        Pnt3& q = m_verts[v].Pos2d();
        // Turns the 2D position about the origin, angle in radians: (1,0) by a quarter turn
        // becomes (0,1). Both results are worked out before either is stored, because y needs the
        // old x.
        const double x = q.x * c - q.y * s;
        const double y = q.x * s + q.y * c;
        q.x = x;
        q.y = y;
    }
}

} // namespace gomb
