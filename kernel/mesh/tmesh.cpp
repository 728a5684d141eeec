/*
 * Carries the mesh's own state through copies, moves and clears, and works on its geometry:
 * flat-frame turns and shifts, texture coordinates, curvature, normals and the start of the paint
 * atlas. Two frames are kept apart: Rotate and Translate change the vertices' 2D positions and the
 * pencil lines' flat points, while MapPencilPoints and SeatPencilPoints change the surface points.
 * Change counts tie it together, since DrawStamp and ReadForm compare them, so assignments must
 * advance or re-take a count and not copy the source's. Centres and curvature rest on boundary
 * marks, which are made here when needed.
 */
#include "kernel/mesh/tmesh.h"

#include <cmath>
#include <utility>

#include "kernel/geometry/angles_distances.h"

namespace gomb {

namespace {

// Two pi: the corner angles around an interior vertex add up to this on a flat surface, so
// curvature is measured as the departure from it.
constexpr double kFullTurn = 6.283185307179586476925286766559;

} // namespace

TMesh::TMesh()
{
    ResetCacheFlags();
}

TMesh::TMesh(const TMeshBase& base)
    : TMeshBase(base)
{
    ResetCacheFlags();
}

// m_texPaintChanges is not copied: the count belongs to one object and starts at zero in the new
// one.
TMesh::TMesh(const TMesh& o)
    : TMeshBase(o), MeshID(o.MeshID), Reserved1(o.Reserved1), Reserved2(o.Reserved2),
      ReservedFlag(o.ReservedFlag), ReservedPts(o.ReservedPts), ReservedIdx(o.ReservedIdx),
      ReservedValue(o.ReservedValue), m_pencilLines(o.m_pencilLines), m_currPencilLine(o.m_currPencilLine),
      m_hasST(o.m_hasST), m_texIdx(o.m_texIdx), m_texFileName(o.m_texFileName), m_maxWidth2d(o.m_maxWidth2d),
      m_texPaint(o.m_texPaint)
{
    TakeReadForm(o);
}

TMesh& TMesh::operator=(const TMesh& o)
{
    if (&o == this)
        return *this;
    TMeshBase::operator=(o);
    MeshID = o.MeshID;
    Reserved1 = o.Reserved1;
    Reserved2 = o.Reserved2;
    ReservedFlag = o.ReservedFlag;
    ReservedPts = o.ReservedPts;
    ReservedIdx = o.ReservedIdx;
    ReservedValue = o.ReservedValue;
    m_pencilLines = o.m_pencilLines;
    m_currPencilLine = o.m_currPencilLine;
    m_hasST = o.m_hasST;
    m_texIdx = o.m_texIdx;
    m_texFileName = o.m_texFileName;
    m_maxWidth2d = o.m_maxWidth2d;
    // Advanced, not taken from o: DrawStamp adds this count, and going back to a smaller one could
    // repeat a stamp given out earlier for other paint.
    ++m_texPaintChanges;
    m_texPaint = o.m_texPaint;
    TakeReadForm(o);
    return *this;
}

// As the move assignment, which tells whether o's read lists are still valid
// before its arrays go.
TMesh::TMesh(TMesh&& o) : TMesh()
{
    *this = std::move(o);
}

TMesh& TMesh::operator=(TMesh&& o)
{
    if (&o == this)
        return *this;
    const bool readFormValid = o.ReadForm() != nullptr;
    TMeshBase::operator=(std::move(o));
    MeshID = o.MeshID;
    Reserved1 = o.Reserved1;
    Reserved2 = o.Reserved2;
    ReservedFlag = o.ReservedFlag;
    ReservedPts = std::move(o.ReservedPts);
    ReservedIdx = std::move(o.ReservedIdx);
    ReservedValue = o.ReservedValue;
    m_pencilLines = std::move(o.m_pencilLines);
    m_currPencilLine = o.m_currPencilLine;
    m_hasST = o.m_hasST;
    m_texIdx = o.m_texIdx;
    m_texFileName = o.m_texFileName;
    m_maxWidth2d = o.m_maxWidth2d;
    ++m_texPaintChanges;
    // The source loses its paint on the next line, so its stamp has to change as well.
    ++o.m_texPaintChanges;
    m_texPaint = std::move(o.m_texPaint);
    m_readForm = std::move(o.m_readForm);
    // A moved-from object may hold anything valid; a fresh form and the kNoReadForm mark leave the
    // source plainly without lists.
    o.m_readForm = MeshReadForm();
    o.m_readFormChanges = kNoReadForm;
    // Taken from this mesh after the base arrays have arrived; o's number would mean nothing
    // against this mesh's own count.
    m_readFormChanges = readFormValid ? VertexFaceStamp().changes : kNoReadForm;
    if (!readFormValid)
        m_readForm.clear();
    return *this;
}

// The arrays' change counts start again in a copy, so validity is carried over
// as a fact, not as a count.
void TMesh::TakeReadForm(const TMesh& o)
{
    // Callers must have copied the base part first: the count stored below has to be that of the
    // arrays as they finally stand, or ReadForm would give null at once.
    const bool valid = o.ReadForm() != nullptr;
    m_readForm = valid ? o.m_readForm : MeshReadForm();
    m_readFormChanges = valid ? VertexFaceStamp().changes : kNoReadForm;
}

// Marks boundary flags, corner angles and edge lengths as not computed. GetCenterByBoundaryPoints,
// for one, makes the boundary marks anew when their flag is off.
void TMesh::ResetCacheFlags()
{
    SetBoundaryFlagSet(false);
    IsAngleInited() = false;
    SpareFlag = false;
    SetEdgeLenComp(false);
}

void TMesh::Clear()
{
    TMeshBase::clear();
    MeshID = -1;
    SetBoundaryFlagSet(false);
    SetEdgeLenComp(false);
    IsAngleInited() = false;
    m_hasST = false;
    m_pencilLines.clear();
    m_texFileName = "";
    m_readForm.clear();
    m_readFormChanges = kNoReadForm;
}

bool TMesh::IsHasTexFile() const
{
    return m_texFileName.len() > 1;
}

// Stores the larger side of the flat bounding rectangle: 3 wide and 5 high gives 5. Rotate can
// change that extent but does not refresh the stored value.
void TMesh::CalculateMaxWidth2d()
{
    const Pnt4 r = GetRect(); // (min x, max y, max x, min y)
    const double w = std::fabs(r.z - r.x);
    const double h = std::fabs(r.y - r.w);
    m_maxWidth2d = w > h ? w : h;
}

// A plain mean of the boundary vertices, not weighted by length, so a finely divided stretch of
// outline pulls the centre towards itself. Both sums are gathered in one pass, ready for a mesh
// that turns out to have no boundary.
Pnt3 TMesh::GetCenterByBoundaryPoints()
{
    if (!HasBoundaryFlagSet())
        SetBoundaryFlag(0, 0, 0);
    Pnt3 sum(0, 0, 0);
    Pnt3 all(0, 0, 0);
    int n = 0;
    for (int v = 0; v < GetVNum(); ++v) {
        all += GetV(v).Pos2d();
        if (GetV(v).IsOnBoundary()) {
            sum += GetV(v).Pos2d();
            ++n;
        }
    }
    // A closed mesh has no boundary: its centre is the mean of all its points.
    if (n == 0) {
        if (GetVNum() == 0)
            return Pnt3(0, 0, 0);
        return all * (1.0 / GetVNum());
    }
    return sum * (1.0 / n);
}

Pnt3 TMesh::GetCenterPt()
{
    if (GetVNum() == 0)
        return Pnt3(0, 0, 0);
    return GetCenterByBoundaryPoints();
}

// The angle is in radians and z stays as it is. With a = pi/2 and c = (1, 0), the point (2, 0) has
// offset (1, 0) and lands on (1, 1). The centre comes by value, so it holds still even if the
// caller passes one of the points being turned.
void TMesh::Rotate(double a, Pnt3 c)
{
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    auto turn = [&](Pnt3& p) {
        // Both offsets are taken before p is written, since the new y still needs the old x.
        const double dx = p.x - c.x;
        const double dy = p.y - c.y;
        p.x = c.x + ca * dx - sa * dy;
        p.y = c.y + sa * dx + ca * dy;
    };
    for (int v = 0; v < GetVNum(); ++v)
        turn(GetV(v).Pos2d());
    for (unsigned i = 0; i < m_pencilLines.size(); ++i) {
        cvector<Pnt3>& pts = m_pencilLines[i].FlatPts;
        for (unsigned k = 0; k < pts.size(); ++k)
            turn(pts[k]);
    }
}

void TMesh::Rotate(double a)
{
    Rotate(a, GetCenterPt());
}

// Turns by the angle from one direction to the other as seen from c; nothing is scaled, so the
// distances of the two points from c do not matter.
void TMesh::RotateByStrech(Pnt3 from, Pnt3 to, Pnt3 c)
{
    const Pnt3 u = from - c;
    const Pnt3 v = to - c;
    double a = GetAngleOf2Vector(u, v);
    // The cross product gives the sense of the turn. From (1, 0) to (0, -1) about the origin it is
    // -1, so the angle is negated.
    if (u.x * v.y - u.y * v.x < 0)
        a = -a;
    Rotate(a, c);
}

void TMesh::RotateByStrech(Pnt3 from, Pnt3 to)
{
    RotateByStrech(from, to, GetCenterPt());
}

void TMesh::Translate(Pnt3 d)
{
    for (int v = 0; v < GetVNum(); ++v)
        GetV(v).Pos2d() += d;
    for (unsigned i = 0; i < m_pencilLines.size(); ++i) {
        cvector<Pnt3>& pts = m_pencilLines[i].FlatPts;
        for (unsigned k = 0; k < pts.size(); ++k)
            pts[k] += d;
    }
}

// The map must be the one applied to the vertices. An affine map keeps barycentric coordinates, so
// the lines' stored faces and weights still fit afterwards.
void TMesh::MapPencilPoints(const std::function<void(Pnt3&)>& map)
{
    for (unsigned i = 0; i < m_pencilLines.size(); ++i) {
        cvector<Pnt3>& pts = m_pencilLines[i].SurfacePts;
        for (unsigned k = 0; k < pts.size(); ++k)
            map(pts[k]);
    }
}

void TMesh::SeatPencilPoints()
{
    // Read through a const mesh: a non-const read counts as a change of the
    // vertices, and a mesh an undo put back would let go of the step's lists.
    const TMeshBase& mesh = *this;
    for (unsigned i = 0; i < m_pencilLines.size(); ++i) {
        FreehandLine& line = m_pencilLines[i];
        const unsigned n = line.SurfacePts.size();
        // A line lacking a face or weights for some point is left wholly as it is; below, a single
        // point with a face index out of range keeps its old position.
        if (line.FaceIdx.size() < n || line.BaryCoords.size() < n)
            continue;
        for (unsigned k = 0; k < n; ++k) {
            const int f = line.FaceIdx[k];
            if (f < 0 || f >= mesh.GetFNum())
                continue;
            const TFace& face = mesh.GetF(f);
            const Pnt3& b = line.BaryCoords[k];
            // The weights belong to corners 0, 1 and 2 in that order: (0.5, 0.5, 0) is the
            // midpoint of the first two.
            line.SurfacePts[k] =
                mesh.GetV(face.p(0)).Pos() * b.x + mesh.GetV(face.p(1)).Pos() * b.y + mesh.GetV(face.p(2)).Pos() * b.z;
        }
    }
}

void TMesh::ComputeVertSt(double size)
{
    // The size is cut to a whole number, so 256.9 divides by 256, and (128, 64) becomes (0.5,
    // -0.25). The test below is written as a negation so that NaN is turned away too.
    const double s = std::floor(size);
    // A size below one would divide by zero: no texture coordinates can be made.
    if (!(s >= 1.0))
        return;
    for (int v = 0; v < GetVNum(); ++v) {
        const Pnt3& p = GetV(v).Pos2d();
        GetV(v).ST() = Pnt2(p.x / s, -(p.y / s));
    }
    m_hasST = true;
}

// With a = (0, 0) and b = (1, 0), p = (0, 1) gives -1 and true, while p = (0, -1) gives 1 and
// false. The tolerance applies to twice the area of the triangle, not to a distance; points on the
// line answer false.
bool TMesh::IsPtAtLineRightSide(const Pnt3& p, const Pnt3& a, const Pnt3& b) const
{
    const Pnt3 u = p - a;
    const Pnt3 w = b - p;
    return u.x * w.y - u.y * w.x < -1e-6;
}

// Works in three passes whose order matters: interior vertices from their angles, then boundary
// vertices from interior neighbours, then two-edge corners from boundary neighbours. Vertices that
// no pass fills keep the zero set first.
void TMesh::CurvatureOnVertexCalculation()
{
    SetBoundaryFlag(0, 0, 0);
    for (int f = 0; f < GetFNum(); ++f)
        AngleInitInAFace(f);
    IsAngleInited() = true;
    const int nv = GetVNum();
    for (int v = 0; v < nv; ++v)
        GetV(v).GetCurvature() = 0.0;

    for (int v = 0; v < nv; ++v) {
        TVert& vert = GetV(v);
        if (vert.IsOnBoundary() || vert.GetAdjFNum() == 1)
            continue;
        double sum = 0.0;
        for (int k = 0; k < vert.GetAdjFNum(); ++k) {
            const TFace& face = GetF(vert.AdjF(k));
            int corner = -1;
            for (int c = 0; c < 3; ++c) {
                if (face.p(c) == v)
                    corner = c;
            }
            sum += corner < 0 ? -1.0 : face.GetOriAngle(corner);
        }
        // The size is the share of a full turn that is missing or in excess: a cube's corner has
        // three right angles, so (2 pi - 1.5 pi) / 2 pi = 0.25. The sign is settled separately
        // below.
        double curvature = std::fabs((kFullTurn - sum) / kFullTurn);
        Pnt3 dir(0, 0, 0);
        for (int k = 0; k < vert.GetAdjENum(); ++k) {
            const int w = GetE(vert.AdjE(k)).OtherEnd(v);
            const Pnt3 d = GetV(w).Pos() - vert.Pos();
            const double len = d.Magnitude();
            if (len > 0.0)
                dir += d * (1.0 / len);
        }
        // The unit directions to the neighbours add up to a vector towards the side the surface
        // bends to. If that is the normal's side, the vertex lies in a hollow and its curvature
        // becomes negative.
        if (dir.dotmultiple(vert.Norm()) > 0.0)
            curvature = -curvature;
        vert.GetCurvature() = curvature;
    }

    for (int v = 0; v < nv; ++v) {
        TVert& vert = GetV(v);
        if (!vert.IsOnBoundary() || vert.GetAdjENum() <= 2)
            continue;
        double m = GetE(vert.AdjE(0)).OriLen();
        for (int k = 1; k < vert.GetAdjENum(); ++k) {
            const int e = vert.AdjE(k);
            const double len = GetE(e).OriLen();
            const int w = GetE(e).OtherEnd(v);
            // Edge 0 sets the length to beat. A strictly shorter edge to an interior vertex passes
            // that vertex's curvature on and lowers the bar, so the shortest such edge wins.
            if (len < m && !GetV(w).IsOnBoundary()) {
                vert.GetCurvature() = GetV(w).GetCurvature();
                m = len;
            }
        }
    }

    // Must follow the pass above: the neighbour copied from is itself on the boundary, and one
    // with more than two edges got its value there.
    for (int v = 0; v < nv; ++v) {
        TVert& vert = GetV(v);
        if (!vert.IsOnBoundary() || vert.GetAdjENum() != 2)
            continue;
        const int e0 = vert.AdjE(0);
        const int e1 = vert.AdjE(1);
        const int w = GetE(e1).OtherEnd(v);
        if (GetE(e0).OriLen() > GetE(e1).OriLen() && GetV(w).IsOnBoundary())
            vert.GetCurvature() = GetV(w).GetCurvature();
    }
}

// The face repair needs both repair and a non-null other, which serves only as a switch and is not
// read. The boundary pass at the end runs in either case and uses the boundary marks as they
// stand.
void TMesh::NormDetectAndAdjust(bool repair, TMeshBase* other)
{
    if (repair && other != nullptr) {
        const int nf = GetFNum();
        cvector<bool> repaired(static_cast<unsigned>(nf), false);
        // Every pass either repairs a face or ends the loop; a face whose averaged
        // normal stays degenerate would be repaired forever, so passes are bounded.
        const int maxPasses = 4 * nf + 4;
        bool again = true;
        for (int pass = 0; again && pass < maxPasses; ++pass) {
            again = false;
            for (int f = 0; f < nf; ++f) {
                TFace& face = GetF(f);
                // The square is compared, so a normal shorter than 1e-4 counts as degenerate.
                if (face.Norm().SquareMagnitude() >= 1e-8)
                    continue;
                Pnt3 sum(0, 0, 0);
                int count = 0;
                // Face g's normal joins the sum when it has one.
                auto take = [&](int g) {
                    if (g >= 0 && g < nf && GetF(g).Norm().SquareMagnitude() > 0) {
                        sum += GetF(g).Norm();
                        ++count;
                    }
                };
                for (int k = 0; k < 3; ++k)
                    take(face.GetAdjacent(k));
                if (count > 0) {
                    // Written in place, so faces later in the same pass can already borrow from
                    // it. The mean is not normalised.
                    face.Norm() = sum * (1.0 / count);
                    repaired[f] = true;
                    again = true;
                    continue;
                }
                // Reached only when no edge neighbour has a normal, so sum and count are still
                // zero. Faces around the corners serve instead, and one sharing two corners is
                // counted twice.
                for (int k = 0; k < 3; ++k) {
                    const TVert& corner = GetV(face.p(k));
                    for (int i = 0; i < corner.GetAdjFNum(); ++i)
                        take(corner.AdjF(i));
                }
                if (count > 0) {
                    face.Norm() = sum * (1.0 / count);
                    repaired[f] = true;
                    again = true;
                    // Ends the pass so the next begins at face 0: neighbours may now be repaired
                    // across an edge, which is tried before this wider search.
                    break;
                }
            }
        }
        // Vertex normals wait until the face repairs are over, so they average the final face
        // normals.
        for (int f = 0; f < nf; ++f) {
            if (!repaired[f])
                continue;
            for (int k = 0; k < 3; ++k) {
                TVert& vert = GetV(GetF(f).p(k));
                Pnt3 sum(0, 0, 0);
                int count = 0;
                for (int i = 0; i < vert.GetAdjFNum(); ++i) {
                    const int g = vert.AdjF(i);
                    if (g < 0 || g >= nf)
                        continue;
                    sum += GetF(g).Norm();
                    ++count;
                }
                if (count > 0)
                    vert.Norm() = sum * (1.0 / count);
            }
        }
    }

    for (int v = 0; v < GetVNum(); ++v) {
        TVert& vert = GetV(v);
        if (!vert.IsOnBoundary() || vert.GetAdjFNum() < 1)
            continue;
        Pnt3 sum(0, 0, 0);
        double total = 0.0;
        for (int i = 0; i < vert.GetAdjFNum(); ++i) {
            const TFace& face = GetF(vert.AdjF(i));
            const Pnt3& p0 = GetV(face.p(0)).Pos();
            const Pnt3& p1 = GetV(face.p(1)).Pos();
            const Pnt3& p2 = GetV(face.p(2)).Pos();
            // Twice the triangle's area. The factor cancels on division by total: weights 1 and 3
            // give a quarter and three quarters. Faces without area add nothing, and if all are
            // such the old normal stays.
            const double w = (p2 - p0).Cross(p1 - p0).Magnitude();
            if (w > 0) {
                sum += face.Norm() * w;
                total += w;
            }
        }
        if (total > 0)
            vert.Norm() = (sum * (1.0 / total)).Normalize();
    }
}

void TMesh::InitTMeshTexPaint(int W, int b, int c)
{
    TexPaint& paint = GetTexPaint();
    paint.texWidth = W;
    paint.blockWidth = b;
    paint.blockSize = b > 0 ? W / b : 0;
    const int perRow = paint.StripsPerRow();
    CPoint p(0, 0);
    // Top left of colour c's strip, each strip being three blocks wide. With b = 4, 10 strips a
    // row and c = 23, column 3 and row 2 give (36, 8). The guard avoids dividing by zero strips.
    if (perRow > 0)
        p = CPoint(b * (c % perRow) * 3, b * (c / perRow));
    paint.InitTexPaint(GetFNum(), p);
}

} // namespace gomb
