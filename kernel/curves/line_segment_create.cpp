// New lines in a set: a plane cut between two surface points, a chain of points
// already on mesh edges, and a straight stroke with its own face-by-face crossing
// pass.
#include <cmath>

#include "kernel/curves/line_segment.h"
#include "kernel/curves/piece_crossing.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using piececross::AddCrossing;
using piececross::CrossingCount;
using piececross::FaceBetween;
using piececross::Same;

// A viewing direction this close to lying in the cutting plane needs no tilted tries.
constexpr double kInPlane = 0.0001;
// A crossing repeated this close for the same line is the same one.
constexpr double kRepeat = 0.00001;

// The face of the chain between inner points on edges e1 and e2: the face they
// share, else a face of e1.
int ChainFace(const TMeshBase& mesh, int e1, int e2)
{
    // A -1 from FaceBetween leads to the fallback, which reads e1 from the mesh, so an invalid e1
    // has to leave here with the -1.
    const int f = FaceBetween(mesh, e1, e2);
    if (f != -1 || !surface::ValidEdge(mesh, e1))
        return f;
    const TEdge& e = mesh.GetE(e1);
    return e.GetFIdx(0) != -1 ? e.GetFIdx(0) : e.GetFIdx(1);
}

} // namespace

// Cuts the line into a local object and touches the set only after the cut and the duplicate test
// have passed. A false result with duplicate set means an equal line exists; false with it clear
// means unusable input or a failed cut.
bool CLineSegment::CreateCLine(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace,
    const Pnt3& end, Pnt3 normal, int type, int layer, bool& duplicate)
{
    duplicate = false;
    // The faces arrive unsigned, so a caller's -1 is a huge value here and is recognised only
    // after the cast back to int.
    if (!mesh || int(startFace) == -1 || int(endFace) == -1)
        return false;
    C3DLine L;
    if (!L.Create2(mesh, startFace, start, endFace, end, normal, type, layer))
        return false;
    L.SetNorm(normal);
    // The id must be set before the crossing search, because the mirrored crossings store it on
    // the other lines.
    L.SetId(GetNewId());
    if (SameLineExist(L, 0.001)) {
        duplicate = true;
        return false;
    }
    if (!L.IsMeasureLine())
        ComputeInterPointsWith(L, mesh, true);
    AddCLine(L);
    return true;
}

// points[0] and the last point become the ends, the rest become inner points, and edges[i] belongs
// to points[i], so edges[0] is not read. With five points, ipt and edges each take entries 1 to 3
// and ifs takes two faces, for the edge pairs 1-2 and 2-3.
bool CLineSegment::CreateCLineFromPoints(TMeshBase& mesh, cvector<Pnt3> points, cvector<int> edges, int startFace,
    int endFace, Pnt3 normal, int layer)
{
    const int count = int(points.size());
    if (count < 2 || int(edges.size()) < count - 1)
        return false;
    C3DLine L;
    L.SetType(0);
    L.SetLayerId(layer);
    L.cpt[0] = points[0];
    L.cpt[1] = points[count - 1];
    L.cf[0] = startFace;
    L.cf[1] = endFace;
    for (int i = 1; i <= count - 2; ++i) {
        L.ipt.push_back(points[i]);
        L.edges.push_back(edges[i]);
    }
    for (int i = 1; i <= count - 3; ++i)
        L.ifs.push_back(ChainFace(mesh, edges[i], edges[i + 1]));
    L.SetId(GetNewId());

    cvector<C3DLine> pieces;
    // Remembers where the new lines begin, so that the normal reaches each of them, whether the
    // chain went in whole or in pieces.
    const unsigned first = clines.size();
    if (BreakOneClineIntoSeveralOnes(&mesh, L, pieces))
        for (unsigned k = 0; k < pieces.size(); ++k)
            AddCLine(pieces[k]);
    else
        AddCLine(L);
    for (unsigned k = first; k < clines.size(); ++k)
        clines[k].SetNorm(normal);
    return true;
}

// endFace and end are read as the wanted end and overwritten once a cut is found, which includes
// the duplicate case that returns false.
bool CLineSegment::CreateStraightLine(const Pnt3& direction, TMeshBase* mesh, int startFace, const Pnt3& start,
    int& endFace, Pnt3& end, const Pnt3& refPoint, const Pnt3& normal, int type, int layer, bool& duplicate)
{
    duplicate = false;
    if (!mesh || startFace < 0)
        return false;
    // One cut with the plane normal `plane`, from copies of the caller's end.
    auto cut = [&](const Pnt3& plane, C3DLine& line, int& face, Pnt3& point) {
        // Each try starts again from the caller's values, so what one cut writes into face and
        // point cannot reach the next.
        face = endFace;
        point = end;
        if (face >= 0)
            return line.CreateInModel(direction, mesh, startFace, start, face, point, refPoint, plane, type, layer);
        return line.CreateOutOfModel(direction, mesh, startFace, start, face, point, plane, type, layer);
    };

    C3DLine kept;
    int keptFace = endFace;
    Pnt3 keptEnd = end;
    bool found = false;
    if (std::fabs(direction.dotmultiple(normal)) < kInPlane) {
        found = cut(normal, kept, keptFace, keptEnd);
    } else {
        // Planes tilted about the chord; the cut that crosses the fewest edges wins.
        const Pnt3 m = (end - start).Normalize();
        const Pnt3 s = normal.Cross(m);
        for (int j = -2; j <= 2; ++j) {
            // The step is pi/25, or 7.2 degrees, so the five tries tilt by -14.4, -7.2, 0, 7.2 and
            // 14.4 degrees; j = 0 is the plain normal.
            const double a = j * M_PI / 25;
            const float c = std::cos(float(a)), si = std::sin(float(a));
            const Pnt3 plane = normal * double(c) + s * double(si);
            C3DLine line;
            int face;
            Pnt3 point;
            if (!cut(plane, line, face, point))
                continue;
            // A kept cut that lost its end face gives way to any later one.
            const bool better = !found || kept.cf[1] == -1 || line.GetiptCount() < kept.GetiptCount();
            // The count must be strictly lower, so a tie keeps the earlier tilt: with known end
            // faces, counts of 6, 4 and 4 keep the second cut.
            if (better) {
                kept = line;
                keptFace = face;
                keptEnd = point;
                found = true;
            }
        }
    }
    if (!found)
        return false;
    endFace = keptFace;
    end = keptEnd;

    kept.SetNorm(normal);
    kept.SetId(GetNewId());
    if (SameLineExist(kept, 0.001)) {
        duplicate = true;
        return false;
    }
    if (!kept.IsMeasureLine())
        ComputeInterPointsWithCLines(mesh, kept, layer);
    AddCLine(kept);
    return true;
}

// Follows the line piece by piece: cf[0] up to the first inner point, ifs[i] between inner points
// i and i + 1, cf[1] after the last. Three inner points give four pieces. Mirroring waits until
// the pieces are done, since AddInterInfo also removes crossings at the line's own ends.
void CLineSegment::ComputeInterPointsWithCLines(const TMeshBase* mesh, C3DLine& line, int layer)
{
    const unsigned n = line.ipt.size();
    if (n == 0) {
        if (line.cf[0] == line.cf[1])
            ComputeIntersectionInOneFace(mesh, line, line.cf[0], line.cpt[0], line.cpt[1], layer);
    } else {
        ComputeIntersectionInOneFace(mesh, line, line.cf[0], line.cpt[0], line.ipt[0], layer);
        for (unsigned i = 0; n >= 2 && i < line.ifs.size() && i + 1 < n; ++i)
            ComputeIntersectionInOneFace(mesh, line, line.ifs[i], line.ipt[i], line.ipt[i + 1], layer);
        ComputeIntersectionInOneFace(mesh, line, line.cf[1], line.ipt[n - 1], line.cpt[1], layer);
    }
    AddInterInfo(line);
}

bool CLineSegment::ComputeIntersectionInOneFace(const TMeshBase* mesh, C3DLine& line, int face, const Pnt3& start,
    const Pnt3& end, int layer)
{
    const _InterInfo record = CollectFace(mesh, face, layer, nullptr);
    if (record.clineidx.size() == 0)
        return false;
    ComputeInterPointsInfo(mesh, line, face, start, end, record);
    return true;
}

bool CLineSegment::ComputeInterPointsInfo(const TMeshBase* mesh, C3DLine& line, int face, const Pnt3& S,
    const Pnt3& E, const _InterInfo& record)
{
    const Pnt3 N = piececross::FaceNormal(mesh, face);
    for (unsigned j = 0; j < record.clineidx.size(); ++j) {
        const int idx = record.clineidx[j];
        if (!guard::Valid(idx, clines.size()) || j >= record.startpts.size() || j >= record.endpts.size())
            continue;
        const C3DLine& M = clines[idx];
        if (M.id == line.id)
            continue;
        const Pnt3& Q0 = record.startpts[j];
        const Pnt3& Q1 = record.endpts[j];
        Pnt3 X;
        // Touching end points are settled before the intersection test, and X takes the line's own
        // point, so the stored crossing matches that point exactly.
        if (Same(S, Q0) || Same(S, Q1))
            X = S;
        else if (Same(E, Q0) || Same(E, Q1))
            X = E;
        else if (!IsTwoLineIntersectedOnFace(S, E, Q0, Q1, N)
            || !piececross::CrossingPoint(S, E, Q0, Q1, N, piececross::kEndSlack, X))
            continue;
        // Neighbouring pieces share an inner point, so a line passing there can be met from both
        // faces; the second find is dropped by id and distance.
        bool held = false;
        for (unsigned k = 0; k < CrossingCount(line) && !held; ++k)
            held = line.interclineid[k] == M.id && (line.interp[k] - X).Magnitude() < kRepeat;
        if (!held)
            AddCrossing(line, X, M.id, face);
    }
    return true;
}

} // namespace gomb
