// Recording a closed surface curve in the faces it crosses, classifying the
// vertices on its two sides, and the trim entry points built on that.
#include "kernel/editing/surface_trim.h"

#include <cmath>
#include <deque>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/curves/line_segment.h"
#include "kernel/editing/cut_polygons.h"
#include "kernel/editing/face_source.h"
#include "kernel/geometry/projection.h"

namespace gomb {

namespace {

// Divides a triangle mesh along a closed curve and builds the part on one side. The entry points
// validate the curve's surface lines first, since later steps use their edge numbers as indexes
// unchecked. Division then puts vertices and curve points in one numbered list, records each curve
// point in the faces it touches, and gives vertices a side that floods outward from the crossed
// edges. Uncut faces take their corners' side, while crossed faces are split into polygons and
// triangulated. Triangles refer to points by list index, so the list and the records must number
// the curve points in the same order.
constexpr unsigned long kClosedMode = 4;

bool IsClosed(const C3DSpline& spline) { return spline.spline.GetMode() == kClosedMode; }

// Surface lines kept with a spline may come from an older state of the mesh:
// every face and edge they name must exist before anything indexes with them.
bool LinesFitMesh(const TMeshBase& mesh, const cvector<C3DLine>& lines)
{
    for (unsigned k = 0; k < lines.size(); ++k) {
        const C3DLine& line = lines[k];
        if (!guard::Valid(line.Getcf(0), static_cast<unsigned>(mesh.GetFNum())))
            return false;
        // Crossing points are read with the edge's own index j, so a line with fewer points than
        // edges would be read past its end. Surplus points do no harm: the loops stop at the edge
        // count.
        if (line.GetiptCount() < line.GetedgesCount())
            return false;
        for (int j = 0; j < line.GetedgesCount(); ++j)
            if (!guard::Valid(line.Getedges(j), static_cast<unsigned>(mesh.GetENum())))
                return false;
    }
    return true;
}

// The curve points after the vertex positions, and the crossed edges flagged.
void AppendCurve(const cvector<C3DLine>& lines, cvector<Pnt3>& points, cvector<bool>& edgeCut)
{
    for (unsigned k = 0; k < lines.size(); ++k) {
        const C3DLine& line = lines[k];
        points.push_back(line.Getcpt(0));
        for (int j = 0; j < line.GetedgesCount(); ++j) {
            points.push_back(line.Getipt(j));
            edgeCut[line.Getedges(j)] = true;
        }
    }
}

bool FaceIsCut(const TMeshBase& mesh, int f, const cvector<bool>& edgeCut)
{
    for (int i = 0; i < 3; ++i) {
        const int e = mesh.GetF(f).GetEdgeRef(i);
        if (guard::Valid(e, edgeCut.size()) && edgeCut[e])
            return true;
    }
    return false;
}

// Faces no edge of which is cut take the side of their first corner.
void FlagUncutFaces(const TMeshBase& mesh, const cvector<int>& vertFlags, const cvector<bool>& edgeCut,
                    cvector<int>& faceFlags)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (FaceIsCut(mesh, f, edgeCut))
            continue;
        // One corner is enough: the flood passes over uncut edges, and this face has no cut edge,
        // so its corners carry the same flag. A corner still at 0 leaves the face at 0.
        const int v = mesh.GetF(f).p(0);
        if (!guard::Valid(v, vertFlags.size()))
            continue;
        if (vertFlags[v] == 1 || vertFlags[v] == -1)
            faceFlags[f] = vertFlags[v];
    }
}

// The work shared by the entry points: the point list, the records and the
// classification. False at a boundary edge.
struct Division {
    cvector<Pnt3> points;
    std::vector<_CuttedFace> records;
    cvector<int> vertFlags;
    cvector<int> faceFlags;
    cvector<bool> edgeCut;
    // The mesh's vertex count: smaller indexes in points are vertices, this one and those above it
    // are curve points.
    int firstCurveIndex = 0;
};

// Callers run LinesFitMesh first. The point list and edgeCut are filled before the classification,
// which reads both. On false the records may be partly filled and vertFlags is still 0 throughout,
// so the callers abandon the division.
bool Divide(const TMeshBase& mesh, const cvector<C3DLine>& lines, Division& d)
{
    const int nv = mesh.GetVNum();
    d.points.clear();
    for (int v = 0; v < nv; ++v)
        d.points.push_back(mesh.GetV(v).Pos());
    d.firstCurveIndex = nv;
    d.edgeCut = cvector<bool>(static_cast<unsigned>(mesh.GetENum()), false);
    AppendCurve(lines, d.points, d.edgeCut);
    d.records.assign(static_cast<size_t>(mesh.GetFNum()), _CuttedFace());
    d.vertFlags = cvector<int>(static_cast<unsigned>(nv), 0);
    d.faceFlags = cvector<int>(static_cast<unsigned>(mesh.GetFNum()), 0);
    if (!mesh.SetCutFaceInfoByCloseFitSpline(lines, d.records.data(), nv))
        return false;
    mesh.CheckXVertBelongInByCloseFitSpline(lines, d.records.data(), d.points, nv, d.vertFlags, d.edgeCut);
    return true;
}

// The inside faces (flag 1) kept in face order, then the new triangles; vertices
// numbered in order of first use.
void BuildFromFlags(const TMeshBase& mesh, const cvector<int>& faceKeep, const cvector<Pnt3>& points,
                    const cvector<_NewFace>& newFaces, TMeshBase& result)
{
    result.clear();
    // Maps a point's index to its vertex number in the result, -1 until first used. Faces naming
    // the same index therefore share one vertex, which joins the new triangles to the kept faces
    // along the mesh edges they have in common.
    std::vector<int> map(points.size(), -1);
    auto use = [&](int p) {
        if (!guard::Valid(p, static_cast<unsigned>(map.size())))
            return -1;
        if (map[p] == -1) {
            TVert v;
            v.Pos() = points[p];
            // The vertex count is read before the vertex is added, so it is the number the new
            // vertex will get.
            map[p] = result.GetVNum();
            result.SetV(v);
        }
        return map[p];
    };
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        // Keeps flag 1 and drops both 0 and -1. Crossed faces carry 0, so they go here and their
        // inside parts come back as new triangles below.
        if (faceKeep[f] < 1)
            continue;
        TFace face;
        // Three separate initialisers run left to right, which makes the numbering repeatable.
        // Calls placed directly in SetIndex's argument list could run in any order.
        const int a = use(mesh.GetF(f).p(0)), b = use(mesh.GetF(f).p(1)), c = use(mesh.GetF(f).p(2));
        face.SetIndex(a, b, c);
        SrcFaceID(face) = f;
        result.SetF(face);
    }
    for (unsigned i = 0; i < newFaces.size(); ++i) {
        TFace face;
        const int a = use(newFaces[i].PointIds[0]), b = use(newFaces[i].PointIds[1]),
                  c = use(newFaces[i].PointIds[2]);
        if (a < 0 || b < 0 || c < 0)
            continue;
        face.SetIndex(a, b, c);
        SrcFaceID(face) = newFaces[i].FaceId;
        result.SetF(face);
    }
    result.ComputeNormals(false, true);
    result.CreateMeshEdges();
}

} // namespace

bool TMeshBase::SetCutFaceInfoByCloseFitSpline(const cvector<C3DLine>& lines, _CuttedFace* records,
                                               int firstCurveIndex) const
{
    const unsigned nf = static_cast<unsigned>(GetFNum());
    int index = firstCurveIndex;
    // Reads index by reference, so a record gets the number current at the time of the call.
    // PointUsed grows together with CutPoints to keep one mark per recorded point.
    auto record = [&](int f, bool spline, const Pnt3& pos, int edge) {
        _CuttedFace& r = records[f];
        _CutPoint cp;
        cp.IsSplinePoint = spline;
        cp.PointId = index;
        cp.Pos = pos;
        cp.EdgeId = edge;
        r.CutPoints.push_back(cp);
        r.PointUsed.push_back(false);
        r.IsCut = true;
        r.FaceId = f;
    };
    for (unsigned k = 0; k < lines.size(); ++k) {
        const C3DLine& line = lines[k];
        if (!guard::Valid(line.Getcf(0), nf))
            return false;
        // The control point lies within a face and is recorded there alone, with edge -1 so that a
        // search for an edge's crossings passes over it.
        record(line.Getcf(0), true, line.Getcpt(0), -1);
        ++index;
        for (int j = 0; j < line.GetedgesCount(); ++j) {
            const int e = line.Getedges(j);
            if (!guard::Valid(e, static_cast<unsigned>(GetENum())))
                return false;
            // A crossing goes into both faces of its edge under one number, so triangles made on
            // either side meet at a single vertex. The number advances only after both sides are
            // recorded. A boundary edge lacks one of the faces and ends the recording.
            for (int side = 0; side < 2; ++side) {
                const int f = GetE(e).GetFIdx(side);
                if (!guard::Valid(f, nf))
                    return false;
                record(f, false, line.Getipt(j), e);
            }
            ++index;
        }
    }
    return true;
}

// Works in two stages. Each crossed edge first gives its ends a side, by comparing the direction
// to the end with the left of the curve at the nearest crossing; those flags then spread over
// uncut edges. A vertex flagged earlier keeps its flag, so nonzero entries passed in act as seeds.
bool TMeshBase::CheckXVertBelongInByCloseFitSpline(const cvector<C3DLine>& lines, _CuttedFace* records,
                                                   const cvector<Pnt3>& points, int firstCurveIndex,
                                                   cvector<int>& vertFlags, const cvector<bool>& edgeCut) const
{
    const int ne = GetENum();
    const int nv = GetVNum();
    const int lastPoint = static_cast<int>(points.size()) - 1;
    std::vector<char> done(static_cast<size_t>(ne), 0);
    auto point = [&](int i) { return guard::Valid(i, points.size()) ? points[i] : Pnt3(); };
    // The first curve point from point i on, `step` by `step` round the
    // closed curve, that lies apart from it (point i itself when none does).
    const int curvePoints = lastPoint - firstCurveIndex + 1;
    auto Apart = [&](int i, int step) {
        const Pnt3 at = point(i);
        // The tolerance grows with the coordinates, as the rounding of their differences does; the
        // 1.0 keeps it above zero at the origin.
        const double hair = 1e-12 * (1.0 + std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z));
        for (int k = 1; k < curvePoints; ++k) {
            // The remainder is taken twice because C++ gives a negative one for a negative
            // operand. With 5 curve points starting at 100, one step back from 100 gives -1, then
            // 4, hence point 104.
            const int j = firstCurveIndex + ((i - firstCurveIndex + k * step) % curvePoints + curvePoints) % curvePoints;
            if ((point(j) - at).Magnitude() > hair)
                return point(j);
        }
        return at;
    };

    for (unsigned k = 0; k < lines.size(); ++k) {
        const C3DLine& line = lines[k];
        for (int j = 0; j < line.GetedgesCount(); ++j) {
            const int e = line.Getedges(j);
            if (!guard::Valid(e, static_cast<unsigned>(ne)) || done[e])
                continue;
            // One face is enough, since a crossing is recorded on both sides of its edge. The
            // normal used below must come from this same face.
            const int f = GetE(e).GetFIdx(0);
            if (!guard::Valid(f, static_cast<unsigned>(GetFNum())))
                continue;
            const _CuttedFace& rec = records[f];
            const int ends[2] = {GetE(e).p(0), GetE(e).p(1)};
            if (!guard::Valid(ends[0], static_cast<unsigned>(nv)) || !guard::Valid(ends[1], static_cast<unsigned>(nv)))
                continue;
            const Pnt3 P[2] = {GetV(ends[0]).Pos(), GetV(ends[1]).Pos()};
            // The crossing of e nearest each end (the first of equals).
            int nearest[2] = {-1, -1};
            for (int end = 0; end < 2; ++end) {
                // Starting at the edge length with a strict comparison means a crossing at the far
                // end is not chosen for this end. On an edge of length 10 crossed at 2 and 7 from
                // the first end, that end takes the crossing at 2 and the other the one at 7. No
                // crossing lies between an end and its nearest one, so the side found there holds
                // up to the end.
                double bound = (P[1] - P[0]).Magnitude();
                for (unsigned c = 0; c < rec.CutPoints.size(); ++c) {
                    if (rec.CutPoints[c].EdgeId != e)
                        continue;
                    const double d = (P[end] - rec.CutPoints[c].Pos).Magnitude();
                    if (d < bound) {
                        bound = d;
                        nearest[end] = static_cast<int>(c);
                    }
                }
            }
            const Pnt3 normal = GetF(f).Norm();
            for (int end = 0; end < 2; ++end) {
                if (vertFlags[ends[end]] != 0 || nearest[end] == -1)
                    continue;
                const _CutPoint& x = rec.CutPoints[nearest[end]];
                const int i = x.PointId;
                Pnt3 t;
                // The last curve point has no successor in the list. The curve is closed, so its
                // direction of travel runs to the first curve point.
                if (i == lastPoint && (f == line.Getcf(0) || f == line.Getcf(1))) {
                    t = point(firstCurveIndex) - x.Pos;
                } else {
                    // Only neighbours recorded in this same face are accepted, so the chord runs
                    // across the face whose normal is used. Either neighbour will do, since both
                    // differences point along the direction of travel.
                    for (unsigned c = 0; c < rec.CutPoints.size(); ++c) {
                        if (rec.CutPoints[c].PointId == i - 1) {
                            t = x.Pos - point(i - 1);
                            break;
                        }
                        if (rec.CutPoints[c].PointId == i + 1) {
                            t = point(i + 1) - x.Pos;
                            break;
                        }
                    }
                }
                // A control point on the edge itself (the curve's first one
                // where its last line crosses into its first face) coincides
                // with the crossing and gives no direction: the curve's way
                // there is taken from the nearest points on either side that
                // lie apart from it.
                const double hair = 1e-9 * (P[1] - P[0]).Magnitude();
                // Written as a negated comparison so that a length that is not a number also takes
                // the fallback. The next point minus the previous one again points along the
                // travel.
                if (!(t.Magnitude() > hair))
                    t = Apart(i, 1) - Apart(i, -1);
                // Normal cross travel points to the left of the curve. With normal (0,0,1) and
                // travel (1,0,0) it is (0,1,0), so an end at positive y gives a positive product
                // and flag 1.
                const Pnt3 b = normal.Cross(t).Normalize();
                const Pnt3 dir = (P[end] - x.Pos).Normalize();
                // A curve running nearly along the edge (across a sliver
                // lying almost in the curve's own surface) tells neither end
                // its side: the crossings of the ends' other edges, or the
                // flood, decide them.
                const double side = Dot(dir, b);
                // Both vectors have unit length, so the product measures how far the edge turns
                // away from the curve: 1e-4 is about 0.006 degrees. Below that the end stays 0.
                if (std::fabs(side) > 1e-4)
                    vertFlags[ends[end]] = side > 0 ? 1 : -1;
            }
            // The nearest-crossing search has already covered the other crossings of this edge, so
            // meeting it again further along the curve adds nothing.
            done[e] = 1;
        }
    }

    // Each side floods across the edges the curve does not cross, inside first.
    for (int flag : {1, -1}) {
        std::deque<int> queue;
        for (int v = 0; v < nv; ++v)
            if (vertFlags[v] == flag)
                queue.push_back(v);
        while (!queue.empty()) {
            const int v = queue.front();
            queue.pop_front();
            const cvector<int>& adj = GetV(v).AdjE();
            for (unsigned a = 0; a < adj.size(); ++a) {
                const int e = adj[a];
                if (!guard::Valid(e, static_cast<unsigned>(ne)) || (guard::Valid(e, edgeCut.size()) && edgeCut[e]))
                    continue;
                const int w = GetE(e).OtherEnd(v);
                if (guard::Valid(w, static_cast<unsigned>(nv)) && vertFlags[w] == 0) {
                    vertFlags[w] = flag;
                    queue.push_back(w);
                }
            }
        }
    }
    return true;
}

bool TMeshBase::SurfaceTrim(C3DSpline& spline, cvector<int>& vertFlags, cvector<int>& faceFlags,
                            cvector<bool>& edgeCut, cvector<Pnt3>& points, cvector<_NewFace>& newFaces)
{
    if (!IsClosed(spline))
        return false;
    auto fail = [&]() {
        vertFlags.clear();
        faceFlags.clear();
        edgeCut.clear();
        points.clear();
        newFaces.clear();
        return false;
    };
    if (!LinesFitMesh(*this, spline.lines))
        return fail();
    InitEdgeLen();
    Division d;
    if (!Divide(*this, spline.lines, d))
        return fail();
    // Vertices the flood did not reach count as outside. This must precede the face flags, so that
    // an uncut face gets 1 or -1 and a 0 there is left to mean crossed.
    for (int v = 0; v < GetVNum(); ++v)
        if (d.vertFlags[v] == 0)
            d.vertFlags[v] = -1;
    FlagUncutFaces(*this, d.vertFlags, d.edgeCut, d.faceFlags);

    cvector<_Polygon> polygons;
    GetPolygonByCloseFitSpline(d.records.data(), d.points, d.firstCurveIndex, polygons, d.vertFlags);
    newFaces.clear();
    TrigulationByCloseFitSpline(d.points, polygons, newFaces);

    // Overwrites the true side of outside corners, so it has to follow the face flags and the
    // polygon step, which are both given the real sides.
    for (int f = 0; f < GetFNum(); ++f)
        if (d.faceFlags[f] == 0)
            for (int c = 0; c < 3; ++c)
                if (guard::Valid(GetF(f).p(c), d.vertFlags.size()))
                    d.vertFlags[GetF(f).p(c)] = 1;
    // Extends the flags over the curve points so that they run parallel to the returned point
    // list.
    for (unsigned i = static_cast<unsigned>(d.firstCurveIndex); i < d.points.size(); ++i)
        d.vertFlags.push_back(1);

    // Entries the caller already had keep their values, as a resize would.
    auto merge = [](cvector<int>& out, const cvector<int>& in) {
        // The old size is read before the resize. An old entry survives where the new value is 0:
        // {1, 1} merged with {0, -1, 0} gives {1, -1, 0}. No vertex flag is 0 by now, so this
        // affects only crossed faces.
        const unsigned old = out.size();
        out.resize(in.size());
        for (unsigned i = 0; i < in.size(); ++i)
            if (i >= old || in[i] != 0)
                out[i] = in[i];
    };
    merge(vertFlags, d.vertFlags);
    merge(faceFlags, d.faceFlags);
    edgeCut.resize(d.edgeCut.size());
    for (unsigned e = 0; e < d.edgeCut.size(); ++e)
        if (d.edgeCut[e])
            edgeCut[e] = true;
    points = d.points;
    return true;
}

bool TMeshBase::SurfaceTrim(C3DSpline& spline, TMeshBase* out)
{
    if (!IsClosed(spline) || out == nullptr || !LinesFitMesh(*this, spline.lines))
        return false;
    InitEdgeLen();
    Division d;
    if (!Divide(*this, spline.lines, d))
        return false;
    // Unreached vertices are not turned to -1 here. Their faces stay 0, which BuildFromFlags drops
    // just as it drops -1.
    FlagUncutFaces(*this, d.vertFlags, d.edgeCut, d.faceFlags);
    cvector<_Polygon> polygons;
    cvector<_NewFace> newFaces;
    GetPolygonByCloseFitSpline(d.records.data(), d.points, d.firstCurveIndex, polygons, d.vertFlags);
    TrigulationByCloseFitSpline(d.points, polygons, newFaces);
    // Built apart from *out and assigned last, so the source mesh is read in full before *out is
    // cleared, even when both are the same mesh.
    TMeshBase result;
    BuildFromFlags(*this, d.faceFlags, d.points, newFaces, result);
    out->clear();
    *out = result;
    return true;
}

bool TMeshBase::SurfaceTrim(cvector<C3DSpline>& splines, TMeshBase* out, int type)
{
    if (out == nullptr)
        return false;
    InitEdgeLen();
    // One point list for the whole call: the vertices, then the curve points of each spline that
    // was divided, in turn.
    cvector<Pnt3> shared;
    for (int v = 0; v < GetVNum(); ++v)
        shared.push_back(GetV(v).Pos());
    // Marks add up over the splines, so a face survives only if it is inside for each one applied.
    // A skipped spline marks nothing; if all are skipped, the whole mesh is kept.
    cvector<int> drop(static_cast<unsigned>(GetFNum()), 0);
    cvector<_NewFace> allFaces;

    for (unsigned s = 0; s < splines.size(); ++s) {
        C3DSpline& spline = splines[s];
        if (!IsClosed(spline) || spline.GetCtrlFaceCount() != spline.GetCtrlPointCount())
            continue;
        // Control points on an edge of their face are moved just inside it.
        for (int c = 0; c < spline.GetCtrlPointCount(); ++c) {
            const int f = spline.GetCtrlFaceIdx(c);
            if (!guard::Valid(f, static_cast<unsigned>(GetFNum())))
                continue;
            const Pnt3 p0 = GetV(GetF(f).p(0)).Pos(), p1 = GetV(GetF(f).p(1)).Pos(), p2 = GetV(GetF(f).p(2)).Pos();
            Pnt3 w = GetBaryCoordInATriangle(spline.GetCtrlPoint(c), p0, p1, p2);
            if (std::fabs(w.x) >= 0.001 && std::fabs(w.y) >= 0.001 && std::fabs(w.z) >= 0.001)
                continue;
            // Raises the small weights and divides by the new sum. A point midway on an edge,
            // (0.5, 0.5, 0), becomes (0.5, 0.5, 0.001) over 1.001, a shift of about a thousandth
            // towards the third corner. Slightly negative weights are raised too.
            for (int i = 0; i < 3; ++i)
                if (std::fabs(w[i]) < 0.001)
                    w[i] = 0.001;
            spline.SetCtrlPoint(c, (p0 * w.x + p1 * w.y + p2 * w.z) * (1.0 / (w.x + w.y + w.z)));
        }
        CLineSegment scratch;
        cvector<C3DLine> lines;
        if (!spline.CreateFitSplineCLinesCfsAndCpts(*this, type) ||
            !spline.CreateCLinesFromCtrlPtsAndFaces(*this, scratch, lines) || !LinesFitMesh(*this, lines))
            continue;

        Division d;
        // A curve meeting a boundary edge is passed over before the shared list or the marks are
        // touched, so the numbering of later splines is unaffected.
        if (!Divide(*this, lines, d))
            continue;
        // The curve's points join the shared list; re-number them into it.
        const int offset = static_cast<int>(shared.size()) - d.firstCurveIndex;
        for (unsigned i = static_cast<unsigned>(d.firstCurveIndex); i < d.points.size(); ++i)
            shared.push_back(d.points[i]);
        FlagUncutFaces(*this, d.vertFlags, d.edgeCut, d.faceFlags);
        int inside = 0, outside = 0;
        for (int f = 0; f < GetFNum(); ++f) {
            inside += d.faceFlags[f] == 1;
            outside += d.faceFlags[f] == -1;
        }
        // Makes 1 the side with more uncut faces. Both lists are negated together because the
        // marks below read the face flags and the polygon step gets the vertex flags. A tie keeps
        // the left of the curve, and zeros are unchanged.
        if (inside < outside) {
            for (int& v : d.faceFlags)
                v = -v;
            for (int& v : d.vertFlags)
                v = -v;
        }
        // Drops the other side, the crossed faces and those left undecided, as their flags are
        // below 1.
        for (int f = 0; f < GetFNum(); ++f)
            if (d.faceFlags[f] < 1)
                drop[f] = 1;
        cvector<_Polygon> polygons;
        cvector<_NewFace> newFaces;
        GetPolygonByCloseFitSpline(d.records.data(), d.points, d.firstCurveIndex, polygons, d.vertFlags);
        TrigulationByCloseFitSpline(d.points, polygons, newFaces);
        for (unsigned i = 0; i < newFaces.size(); ++i) {
            _NewFace nf = newFaces[i];
            // Indexes below firstCurveIndex are mesh vertices, which have the same number in the
            // shared list; only curve points are shifted.
            for (int& p : nf.PointIds)
                if (p >= d.firstCurveIndex)
                    p += offset;
            allFaces.push_back(nf);
        }
    }
    cvector<int> keep(static_cast<unsigned>(GetFNum()), 0);
    for (int f = 0; f < GetFNum(); ++f)
        keep[f] = drop[f] ? 0 : 1;
    TMeshBase result;
    BuildFromFlags(*this, keep, shared, allFaces, result);
    out->clear();
    *out = result;
    return true;
}

bool TMeshBase::DivideByClose3DSpline(C3DSpline& spline, cvector<int>& vertSide, cvector<int>& faceSide,
                                      cvector<bool>& edgeCut)
{
    if (!IsClosed(spline))
        return false;
    auto fail = [&]() {
        vertSide.clear();
        faceSide.clear();
        edgeCut.clear();
        return false;
    };
    if (!LinesFitMesh(*this, spline.lines))
        return fail();
    AverageLenCalculation();
    Division d;
    if (!Divide(*this, spline.lines, d))
        return fail();
    // Sets the face sides itself instead of through FlagUncutFaces because the sign is reversed: a
    // vertex flag of 1 gives the face -1. An unreached corner leaves its face at 0, the value
    // crossed faces keep.
    for (int f = 0; f < GetFNum(); ++f) {
        if (FaceIsCut(*this, f, d.edgeCut))
            continue;
        const int v = GetF(f).p(0);
        const int side = guard::Valid(v, d.vertFlags.size()) ? d.vertFlags[v] : 0;
        d.faceFlags[f] = side == 1 ? -1 : (side == -1 ? 1 : 0);
    }
    // Assigned whole, so earlier contents of the lists are replaced and not merged as in the
    // flag-reporting trim.
    vertSide = d.vertFlags;
    faceSide = d.faceFlags;
    edgeCut = d.edgeCut;
    return true;
}

} // namespace gomb
