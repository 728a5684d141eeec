#include "kernel/shape/extrude.h"

#include <cmath>
#include <utility>

#include "kernel/editing/mesh_merge.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/mesh/mesh_append.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/outline_prep.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TFace;
using gomb::TMeshBase;

namespace shape {

using meshappend::AddVertex;
using meshappend::AddFace;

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

    TMeshBase top = flat;
    for (int v = 0; v < top.GetVNum(); ++v)
        top.GetV(v).Pos().z = double(half);
    TMeshBase bottom = flat;
    for (int f = 0; f < bottom.GetFNum(); ++f) {
        TFace& face = bottom.GetF(f);
        face.SetIndex(face.GetIndex(2), face.GetIndex(1), face.GetIndex(0));
    }
    for (int v = 0; v < bottom.GetVNum(); ++v)
        bottom.GetV(v).Pos().z = -double(half);

    // The strip: rows about as far apart as the rim points, at least two (the
    // bottom and the top rim) so that a shallow prism still has a side.
    float length = 0.0f;
    for (int i = 0; i + 1 < h; ++i)
        length += float((rim[i + 1] - rim[i]).Magnitude());
    const float spacing = length / float(h - 1);
    const double wanted = spacing > 0.0f ? double(depth / spacing) + 1.0 : 2.0;
    const int rows = wanted >= double(kMaxRows) ? kMaxRows : (wanted < 2.0 ? 2 : int(wanted));
    TMeshBase strip;
    for (int r = 0; r < rows; ++r) {
        const float z = float(r) * depth / float(rows - 1) - half;
        for (int i = 0; i < h; ++i)
            AddVertex(strip, Pnt3(rim[i].x, rim[i].y, double(z)));
    }
    for (int r = 0; r + 1 < rows; ++r) {
        const int b = r * h;
        for (int i = 0; i + 1 < h; ++i) {
            AddFace(strip, b + i, b + i + h, b + i + 1);
            AddFace(strip, b + i + 1, b + i + h, b + i + h + 1);
        }
        AddFace(strip, b + h - 1, b + 2 * h - 1, b);
        AddFace(strip, b, b + 2 * h - 1, b + h);
    }
    strip.CreateMeshEdges();
    strip.ComputeNormals(false, true);
    strip.SetBoundaryFlag(0, 0, 0);

    TMeshBase* pieces[3] = {&top, &bottom, &strip};
    TMeshBase merged;
    MergeMeshNew(&merged, pieces, 3);
    for (int v = 0; v < merged.GetVNum(); ++v)
        merged.GetV(v).BoundaryMark = 0;
    merged.AverageLenCalculation();
    prism = merged;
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
