#include "kernel/shape/extrude.h"

#include <cmath>
#include <utility>

#include "kernel/editing/face_source.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/outline_prep.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TFace;
using gomb::TMeshBase;

namespace shape {

namespace {

// Rim vertices of the caps and the strip within this distance, per coordinate,
// become one vertex.
constexpr double kWeld = 0.001;

// More rows than this only add memory: the row spacing then grows beyond the rim
// spacing instead.
constexpr int kMaxRows = 2048;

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

} // namespace

float ExtrusionDepth(double width, double height, double thickness)
{
    return float(std::sqrt(width * height) * thickness * 0.5);
}

PrismResult ExtrudeFlatMesh(TMeshBase& flat, double thickness, TMeshBase& prism)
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
    cvector<int> loop = loopVerts[0];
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
    // Thinner than the welding tolerance, the caps would weld into each other.
    if (!(depth > float(2.0 * kWeld)) || !std::isfinite(depth))
        return PrismResult::NoDepth;
    const float half = depth / 2.0f;

    // The strip: rows about as far apart as the rim points, at least two (the
    // bottom and the top rim) so that a shallow prism still has a side.
    float length = 0.0f;
    for (int i = 0; i + 1 < h; ++i)
        length += float((rim[i + 1] - rim[i]).Magnitude());
    const float spacing = length / float(h - 1);
    const double wanted = spacing > 0.0f ? double(depth / spacing) + 1.0 : 2.0;
    const int rows = wanted >= double(kMaxRows) ? kMaxRows : (wanted < 2.0 ? 2 : int(wanted));

    // The prism is written whole, as the welding merge of the top cap, the bottom
    // cap and the strip would leave it: the caps' vertices first, then the strip's
    // inner rows; the strip's first row is the bottom cap's rim and its last row
    // the top cap's.
    const int nv = flat.GetVNum(), nf = flat.GetFNum();
    const int inner = rows - 2;
    prism = TMeshBase();
    prism.SetVNum(2 * nv + inner * h);
    for (int v = 0; v < nv; ++v) {
        const Pnt3& p = flat.GetV(v).Pos();
        prism.GetV(v).Pos() = Pnt3(p.x, p.y, double(half));
        prism.GetV(nv + v).Pos() = Pnt3(p.x, p.y, -double(half));
    }
    for (int r = 1; r <= inner; ++r) {
        const float z = float(r) * depth / float(rows - 1) - half;
        for (int i = 0; i < h; ++i)
            prism.GetV(2 * nv + (r - 1) * h + i).Pos() = Pnt3(rim[i].x, rim[i].y, double(z));
    }
    auto at = [&](int r, int i) {
        if (i == h)
            i = 0;
        return r == 0 ? nv + loop[i] : (r == rows - 1 ? loop[i] : 2 * nv + (r - 1) * h + i);
    };

    prism.SetFNum(2 * nf + 2 * h * (rows - 1));
    for (int f = 0; f < nf; ++f) {
        const TFace& src = flat.GetF(f);
        TFace& top = prism.GetF(f);
        TFace& bottom = prism.GetF(nf + f);
        top.SetIndex(src.GetIndex(0), src.GetIndex(1), src.GetIndex(2));
        bottom.SetIndex(src.GetIndex(2) + nv, src.GetIndex(1) + nv, src.GetIndex(0) + nv);
        for (TFace* face : {&top, &bottom}) {
            face->GetSubMeshID() = src.GetSubMeshID();
            gomb::SrcFaceID(*face) = gomb::SrcFaceID(src);
        }
    }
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
    return PrismResult::Built;
}

bool ExtrudeOutline(InflationParts& parts, cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                    bool keep)
{
    if (outline.empty())
        return false;
    // No depth, no solid: a thickness of 0 (the dialog's lowest) would put both
    // caps into one plane and the strip's rows at 0 / 0.
    if (!(thickness > 0.0) || !std::isfinite(thickness)) {
        platform::Message(kMsgFailed);
        return false;
    }
    if (!PrepareOutlineMeshes(parts, outline, normal, keep))
        return false;

    gomb::TMeshBase prism;
    switch (ExtrudeFlatMesh(parts.fineMesh2D, thickness, prism)) {
    case PrismResult::Built:
        break;
    case PrismResult::NotOneLoop:
        return false;
    case PrismResult::NoDepth:
        platform::Message(kMsgFailed);
        return false;
    }

    RotatePlane(parts.boundCtrlPts, parts.planeNorm);
    RotateTMeshFromHoriToPlane(prism, parts.planeNorm);
    prism.ComputeNormals(true, true);
    for (int v = 0; v < prism.GetVNum(); ++v)
        prism.GetV(v).Pos() += translation;
    if (!IsUsableMesh(prism)) {
        platform::Message(kMsgFailed);
        return false;
    }
    static_cast<gomb::TMeshBase&>(parts.mesh3D) = prism;
    return true;
}

} // namespace shape
