#include "kernel/shape/extrude.h"

#include <cmath>
#include <utility>

#include "kernel/editing/face_source.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/plane_turns.h"
#include "kernel/shape/outline_triangulation.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TFace;
using gomb::TMeshBase;

namespace shape {

namespace {

// The welding distance of the editing tools' merge, per coordinate: no prism is
// so thin that its two caps' rims lie within it of each other.
constexpr double kWeld = 0.001;

// More rows than this only add memory: the row spacing then grows beyond the rim
// spacing instead.
constexpr int kMaxRows = 2048;

// The mean area of the flat mesh's faces, seen from +z.
double MeanFaceArea(const TMeshBase& flat)
{
    double twice = 0.0;
    for (int f = 0; f < flat.GetFNum(); ++f) {
        const TFace& face = flat.GetF(f);
        const Pnt3& a = flat.GetV(face.GetIndex(0)).Pos();
        const Pnt3& b = flat.GetV(face.GetIndex(1)).Pos();
        const Pnt3& c = flat.GetV(face.GetIndex(2)).Pos();
        twice += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return flat.GetFNum() > 0 ? twice / 2.0 / flat.GetFNum() : 0.0;
}

// The strip's rows over a rim of the given mean spacing: as far apart as the rim
// points, at least two (the bottom and the top rim) so that a shallow prism still
// has a side. But no closer than makes the strip's triangles (spacing by row
// height, halved) as large as the caps' on average: the caps' triangles grow with
// the outline (their area bound is a fixed share of the outline's area per
// outline point), and rows at the rim spacing would make the side of a large
// outline, whose depth grows with it, outweigh its caps by the square of its
// size. So bounded, the side has no more faces than the caps in the proportion of
// its area to theirs, and the whole prism grows with the outline's length.
int StripRows(float depth, float spacing, double meanCapFace)
{
    double wanted = spacing > 0.0f ? double(depth / spacing) + 1.0 : 2.0;
    if (meanCapFace > 0.0)
        wanted = std::fmin(wanted, double(depth) * double(spacing) / (2.0 * meanCapFace) + 1.0);
    return wanted >= double(kMaxRows) ? kMaxRows : (wanted < 2.0 ? 2 : int(wanted));
}

// True when the flat mesh has a face that runs along the rim from loop[0] to
// loop[1]: the loop then follows the caps' winding.
bool LoopFollowsFaces(const TMeshBase& flat, const cvector<int>& loop)
{
    const int a = loop[0], b = loop[1];
    for (int f = 0; f < flat.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (flat.GetF(f).GetIndex(k) == a && flat.GetF(f).GetIndex((k + 1) % 3) == b)
                return true;
    return false;
}

// True when the flat mesh laps over itself seen from +z: its rim crosses itself,
// its faces turn both ways, or together they cover more than the rim encloses.
// A flat mesh that does none of these lies in its plane once over, and a prism
// over it does not pass through itself.
bool OverlapsItself(const TMeshBase& flat, const cvector<Pnt3>& rim)
{
    const int h = int(rim.size());
    cvector<gomb::Pnt2> closed;
    double enclosed = 0.0;
    for (int i = 0; i < h; ++i) {
        const Pnt3& a = rim[i];
        const Pnt3& b = rim[(i + 1) % h];
        closed.push_back(gomb::Pnt2(a.x, a.y));
        enclosed += a.x * b.y - b.x * a.y;
    }
    closed.push_back(closed[0]);
    if (IsLineSelfIntersect(closed))
        return true;
    double covered = 0.0;
    bool up = false, down = false;
    for (int f = 0; f < flat.GetFNum(); ++f) {
        const TFace& face = flat.GetF(f);
        const Pnt3& a = flat.GetV(face.GetIndex(0)).Pos();
        const Pnt3& b = flat.GetV(face.GetIndex(1)).Pos();
        const Pnt3& c = flat.GetV(face.GetIndex(2)).Pos();
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        covered += std::fabs(twice);
        up = up || twice > 0.0;
        down = down || twice < 0.0;
    }
    return (up && down) || covered > std::fabs(enclosed) * (1.0 + 1e-7);
}

// The prism over a flat mesh, worked out before any mesh is written: its
// vertices' positions in their final order (top cap, bottom cap, the strip's
// inner rows), the rim loop of the flat mesh that its strip follows, and the
// strip's row count.
struct PrismPlan {
    cvector<Pnt3> points;
    cvector<int> loop;
    int rows = 0;
};

PrismResult PlanPrism(TMeshBase& flat, double thickness, PrismPlan& plan)
{
    flat.CreateMeshEdges();
    flat.ComputeNormals(false, true);
    flat.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loopVerts, loopEdges;
    flat.FindBLoop(loopVerts, loopEdges);
    if (loopVerts.size() != 1)
        return PrismResult::NotOneLoop;

    // The strip's faces run (row r, point i) -> (row r + 1, point i) -> (row r,
    // point i + 1): outward only when the loop runs against the caps' winding. The
    // walk along the rim takes either direction.
    cvector<int>& loop = plan.loop;
    loop = loopVerts[0];
    const int h = int(loop.size());
    if (h < 3)
        return PrismResult::NoDepth;
    if (LoopFollowsFaces(flat, loop))
        for (int i = 0, j = h - 1; i < j; ++i, --j)
            std::swap(loop[i], loop[j]);
    cvector<Pnt3> rim;
    for (int i = 0; i < h; ++i)
        rim.push_back(flat.GetV(loop[i]).Pos());

    Pnt3 lo, hi;
    Compute3DBoundingBox(rim, lo, hi);
    const float depth = ExtrusionDepth(hi.x - lo.x, hi.y - lo.y, thickness);
    // Thinner, a merge would weld the two rims into each other.
    if (!(depth > float(2.0 * kWeld)) || !std::isfinite(depth))
        return PrismResult::NoDepth;
    // Both caps are the flat mesh itself: where it laps over itself, so does each cap.
    if (OverlapsItself(flat, rim))
        return PrismResult::Overlaps;
    const float half = depth / 2.0f;

    float length = 0.0f;
    for (int i = 0; i + 1 < h; ++i)
        length += float((rim[i + 1] - rim[i]).Magnitude());
    plan.rows = StripRows(depth, length / float(h - 1), MeanFaceArea(flat));

    // The strip's first row is the bottom cap's rim and its last row the top
    // cap's; only its inner rows have vertices of their own.
    const int nv = flat.GetVNum();
    cvector<Pnt3>& points = plan.points;
    points.resize(static_cast<unsigned>(2 * nv + (plan.rows - 2) * h));
    for (int v = 0; v < nv; ++v) {
        const Pnt3& p = flat.GetV(v).Pos();
        points[v] = Pnt3(p.x, p.y, double(half));
        points[nv + v] = Pnt3(p.x, p.y, -double(half));
    }
    for (int r = 1; r + 1 < plan.rows; ++r) {
        const float z = float(r) * depth / float(plan.rows - 1) - half;
        for (int i = 0; i < h; ++i)
            points[2 * nv + (r - 1) * h + i] = Pnt3(rim[i].x, rim[i].y, double(z));
    }
    return PrismResult::Built;
}

// Writes the planned prism into prism, at the planned points: faces, edges,
// normals, boundary flags (then every boundary mark 0) and the mean edge length;
// the mesh the welding merge of the top cap, the bottom cap and the strip would
// leave.
void WritePrism(const TMeshBase& flat, const PrismPlan& plan, TMeshBase& prism)
{
    const int nv = flat.GetVNum(), nf = flat.GetFNum();
    const int h = int(plan.loop.size()), rows = plan.rows;
    prism = TMeshBase();
    prism.SetVNum(int(plan.points.size()));
    for (int v = 0; v < prism.GetVNum(); ++v)
        prism.GetV(v).Pos() = plan.points[v];

    prism.SetFNum(2 * nf + 2 * h * (rows - 1));
    auto corner = [nv](const TFace& face, int k, int offset) {
        const int v = face.GetIndex(k);
        return v >= 0 && v < nv ? v + offset : -1;
    };
    for (int f = 0; f < nf; ++f) {
        const TFace& src = flat.GetF(f);
        TFace& top = prism.GetF(f);
        TFace& bottom = prism.GetF(nf + f);
        top.SetIndex(corner(src, 0, 0), corner(src, 1, 0), corner(src, 2, 0));
        bottom.SetIndex(corner(src, 2, nv), corner(src, 1, nv), corner(src, 0, nv));
        for (TFace* face : {&top, &bottom}) {
            face->GetSubMeshID() = src.GetSubMeshID();
            gomb::SrcFaceID(*face) = gomb::SrcFaceID(src);
        }
    }
    auto at = [&](int r, int i) {
        if (i == h)
            i = 0;
        return r == 0 ? nv + plan.loop[i] : (r == rows - 1 ? plan.loop[i] : 2 * nv + (r - 1) * h + i);
    };
    int f = 2 * nf;
    for (int r = 0; r + 1 < rows; ++r)
        for (int i = 0; i < h; ++i) {
            prism.GetF(f++).SetIndex(at(r, i), at(r + 1, i), at(r, i + 1));
            prism.GetF(f++).SetIndex(at(r, i + 1), at(r + 1, i), at(r + 1, i + 1));
        }
    prism.CreateMeshEdges();
    prism.ComputeNormals(false, true);
    prism.SetBoundaryFlag(0, 0, 0);
    for (int v = 0; v < prism.GetVNum(); ++v)
        prism.GetV(v).BoundaryMark = 0;
    prism.AverageLenCalculation();
}

// The fine mesh made again as a quality triangulation whose rim is the prepared
// outline (parts.boundCtrlPts, closed, in the horizontal frame) point for point.
bool TriangulateOutlineAsRim(InflationParts& parts)
{
    cvector<gomb::Pnt2> loop;
    for (unsigned i = 0; i + 1 < parts.boundCtrlPts.size(); ++i)
        loop.push_back(gomb::Pnt2(parts.boundCtrlPts[i].x, parts.boundCtrlPts[i].y));
    gomb::TMesh mesh;
    if (loop.size() < 3 || !Triangulation(loop, mesh, kTriQuality, parts.refArea) || mesh.GetFNum() == 0)
        return false;
    parts.fineMesh2D = std::move(mesh);
    return true;
}

} // namespace

float ExtrusionDepth(double width, double height, double thickness)
{
    return float(std::sqrt(width * height) * thickness * 0.5);
}

PrismResult ExtrudeFlatMesh(TMeshBase& flat, double thickness, TMeshBase& prism)
{
    PrismPlan plan;
    const PrismResult result = PlanPrism(flat, thickness, plan);
    if (result == PrismResult::Built)
        WritePrism(flat, plan, prism);
    return result;
}

bool ExtrudeOutline(InflationParts& parts, cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                    bool keep)
{
    // No depth, no solid: a thickness of 0 would put both caps into one plane
    // and the strip's rows at 0 / 0.
    // The flat mesh becomes both caps as it is: a fold in it would make each cap
    // pass through itself.
    if (!PrepareOutlineSolid(parts, outline, normal, thickness, keep))
        return false;

    PrismPlan plan;
    PrismResult planned = PlanPrism(parts.fineMesh2D, thickness, plan);
    // The fine mesh's rim, fitted onto the outline, can lap over another stretch
    // of it where the outline runs close to itself (the teeth of a comb) without
    // turning a face over. The outline itself was checked not to cross itself: a
    // triangulation that keeps it as its rim cannot lap over, and serves instead.
    if (planned == PrismResult::Overlaps && TriangulateOutlineAsRim(parts))
        planned = PlanPrism(parts.fineMesh2D, thickness, plan);
    switch (planned) {
    case PrismResult::Built:
        break;
    case PrismResult::NotOneLoop:
        return false;
    case PrismResult::NoDepth:
    case PrismResult::Overlaps:
        platform::Message(kMsgFailed);
        return false;
    }
    RotatePlane(parts.boundCtrlPts, parts.planeNorm);

    // Where the vertices land in the sketch plane, known before mesh3D is touched:
    // the part keeps its mesh unless the prism is usable (every vertex in a face,
    // every coordinate finite). The prism is then written straight into mesh3D;
    // building it elsewhere and copying it over cost as much again.
    cvector<Pnt3> turned = plan.points;
    RotatePlane(turned, parts.planeNorm);
    bool finite = true;
    for (unsigned v = 0; v < turned.size() && finite; ++v) {
        const Pnt3 p = turned[v] + translation;
        finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    if (!finite || !IsUsableMesh(parts.fineMesh2D)) {
        platform::Message(kMsgFailed);
        return false;
    }
    gomb::TMeshBase& mesh = parts.mesh3D;
    WritePrism(parts.fineMesh2D, plan, mesh);
    for (int v = 0; v < mesh.GetVNum(); ++v)
        mesh.GetV(v).Pos() = turned[v];
    mesh.ComputeNormals(true, true);
    for (int v = 0; v < mesh.GetVNum(); ++v)
        mesh.GetV(v).Pos() += translation;
    return true;
}

} // namespace shape
