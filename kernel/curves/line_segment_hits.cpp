// What a drawing tool asks a line set while the user works on the model: the line
// or line end under a picked point, and the first line a new stroke meets in the
// face where it starts.
#include <memory>

#include "kernel/curves/line_segment.h"
#include "kernel/curves/piece_crossing.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/geometry/projection.h"

namespace gomb {

namespace {

using piececross::Same;

// Where the segment a-b meets the piece Q0-Q1: at a or b when either is an end of
// the piece, else at their crossing inside both.
bool Candidate(const Pnt3& a, const Pnt3& b, const Pnt3& Q0, const Pnt3& Q1, const Pnt3& N, Pnt3& X)
{
    // The end a is tried before b, so a piece that touches both gives X = a. Same compares squared
    // distances with 1e-8, which makes points less than 0.0001 apart one point.
    if (Same(a, Q0) || Same(a, Q1)) {
        X = a;
        return true;
    }
    if (Same(b, Q0) || Same(b, Q1)) {
        X = b;
        return true;
    }
    // CrossingPoint relies on the side test having passed, so the order of the two calls matters.
    // It writes X before its last check, so X means something only when the answer is true. A
    // segment or piece shorter than kEndSlack gives no crossing here.
    return IsTwoLineIntersectedOnFace(a, b, Q0, Q1, N)
        && piececross::CrossingPoint(a, b, Q0, Q1, N, piececross::kEndSlack, X);
}

// True when entry j of the record can be used: both end lists reach that far and its line index
// lies inside the line set. clineidx[j] itself is read without a size test, so j must stay below
// clineidx.size(), as the loops that call this ensure.
bool Piece(const _InterInfo& r, unsigned j, unsigned lines)
{
    return j < r.startpts.size() && j < r.endpts.size() && guard::Valid(r.clineidx[j], lines);
}

} // namespace

// Measures the point against each straight piece of each line and returns the index of the line
// with the nearest one, or -1. On equal distances the line met first stays, because the comparison
// is strict.
int CLineSegment::IsInOneCline(const Pnt3& point, double tolerance) const
{
    // Starting at the tolerance lets one comparison serve as both the limit and the search for the
    // nearest. A piece exactly at the tolerance is no hit.
    double best = tolerance;
    int result = -1;
    const std::unique_ptr<WIterator<const C3DLine>> it(CreateConstIterator());
    for (it->First(); !it->IsDone(); it->Next()) {
        const C3DLine& L = it->CurrentItem();
        const unsigned n = L.ipt.size();
        // A line with n inner points has n + 1 pieces. With n = 2 they are cpt[0]-ipt[0],
        // ipt[0]-ipt[1] and ipt[1]-cpt[1]; with n = 0 the single piece is cpt[0]-cpt[1].
        for (unsigned k = 0; k <= n; ++k) {
            const Pnt3& u = k == 0 ? L.cpt[0] : L.ipt[k - 1];
            const Pnt3& v = k == n ? L.cpt[1] : L.ipt[k];
            const double d = GetDistanceFromPtToLine(point, u, v);
            if (d < best && IsVertBetweenTwoVerts(GetMappingVertOnLine(point, u, v), u, v)) {
                best = d;
                result = it->CurrentIndex();
            }
        }
    }
    return result;
}

// Returns the first line end closer than the tolerance, not the nearest one, so the order of the
// lines decides when several ends lie in reach.
std::optional<Pnt3> CLineSegment::IsInOneCtrlPt(const Pnt3& point, double tolerance) const
{
    const std::unique_ptr<WIterator<const C3DLine>> it(CreateConstIterator());
    for (it->First(); !it->IsDone(); it->Next())
        for (int e = 0; e < 2; ++e)
            if ((it->CurrentItem().cpt[e] - point).Magnitude() < tolerance)
                return it->CurrentItem().cpt[e];
    return std::nullopt;
}

// The entries of skip are positions in clines, not line ids, which is why this overload loops by
// index.
std::optional<Pnt3> CLineSegment::IsInOneCtrlPt(const Pnt3& point, double tolerance, const cvector<int>& skip) const
{
    for (unsigned i = 0; i < clines.size(); ++i) {
        if (GetInTheVarrayIndex(int(i), skip) != -1)
            continue;
        for (int e = 0; e < 2; ++e)
            if ((clines[i].cpt[e] - point).Magnitude() < tolerance)
                return clines[i].cpt[e];
    }
    return std::nullopt;
}

// Gathers the pieces of the lines that run through one face. A null skip takes the whole set. The
// record refers to lines by their position in clines, so it must be used before that list changes.
_InterInfo CLineSegment::CollectFace(const TMeshBase* mesh, int face, int layer, const cvector<int>* skip) const
{
    _InterInfo record;
    record.faceid = face;
    for (unsigned i = 0; i < clines.size(); ++i)
        if (!skip || GetInTheVarrayIndex(int(i), *skip) == -1)
            CollectClineInformation(mesh, clines[i], int(i), face, record, layer);
    return record;
}

// Finds the crossing nearest to a. With no crossing, hit and id keep their old values; a nearest
// line with a negative id also gives false, but after both were written. Go by the return value
// before reading either.
bool CLineSegment::ComputeInterPoints(const TMeshBase* mesh, const Pnt3& a, const Pnt3& b, const _InterInfo& record,
    Pnt3& hit, int& id) const
{
    const Pnt3 N = piececross::FaceNormal(mesh, record.faceid);
    bool found = false;
    double best = 0.0;
    Pnt3 bestPoint;
    int bestId = -1;
    for (unsigned j = 0; j < record.clineidx.size(); ++j) {
        Pnt3 X;
        if (!Piece(record, j, clines.size()) || !Candidate(a, b, record.startpts[j], record.endpts[j], N, X))
            continue;
        const double d = (X - a).Magnitude();
        // On equal distances the later entry wins: distances 2.0, 1.5, 1.5 report the third piece.
        // This decides which line is named where two lines meet in one point.
        if (!found || d <= best) {
            found = true;
            best = d;
            bestPoint = X;
            bestId = clines[record.clineidx[j]].id;
        }
    }
    if (!found)
        return false;
    hit = bestPoint;
    id = bestId;
    return id >= 0;
}

bool CLineSegment::FirstCrossing(const TMeshBase* mesh, int face, const Pnt3& a, const Pnt3& b, Pnt3& hit, int& id,
    const cvector<int>* skip, int layer) const
{
    const _InterInfo record = CollectFace(mesh, face, layer, skip);
    if (record.clineidx.size() == 0 || !ComputeInterPoints(mesh, a, b, record, hit, id))
        return false;
    // A boundary line only stops a stroke in a face at the mesh's border.
    const C3DLine* M = GetCLineById(id);
    // A null mesh or a bad face counts as not being at the border, so a boundary line is refused
    // there too. An id for which GetCLineById gives null passes the test.
    const bool borderFace = mesh && surface::ValidFace(*mesh, face) && mesh->GetF(face).IsBoundary();
    return !(M && M->IsBoundary() && !borderFace);
}

bool CLineSegment::ComputeGeneralFace(const TMeshBase* mesh, int face, const Pnt3& a, const Pnt3& b, Pnt3& hit,
    int& id, int layer) const
{
    return FirstCrossing(mesh, face, a, b, hit, id, nullptr, layer);
}

bool CLineSegment::ComputeFirstFace(const TMeshBase* mesh, int face, const Pnt3& a, const Pnt3& b, Pnt3& hit,
    int& id, const cvector<int>& skip, int layer) const
{
    return FirstCrossing(mesh, face, a, b, hit, id, &skip, layer);
}

// Works in two passes over one record: first the lines crossed at pick, then those met between a
// and pick. Results are appended to lines, which is not cleared, and the second pass passes over
// whatever is already listed.
bool CLineSegment::FilterFirstFace(const TMeshBase* mesh, int face, const Pnt3& pick, const Pnt3& a, const Pnt3& b,
    int& id, cvector<int>& lines, int layer) const
{
    const _InterInfo record = CollectFace(mesh, face, layer, nullptr);
    if (record.clineidx.size() == 0)
        return false;
    const Pnt3 N = piececross::FaceNormal(mesh, face);

    // The lines that a-b crosses right at the picked point.
    bool found = false;
    double best = 0.0;
    int bestId = -1;
    for (unsigned j = 0; j < record.clineidx.size(); ++j) {
        Pnt3 X;
        if (!Piece(record, j, clines.size()) || !Candidate(a, b, record.startpts[j], record.endpts[j], N, X))
            continue;
        if (!IsTwoPtVeryNear(pick, X))
            continue;
        const double d = (X - pick).Magnitude();
        // Nearness is measured from pick here, not from a as in ComputeInterPoints; it only
        // chooses id, while each crossing near pick adds its line below.
        if (!found || d <= best) {
            found = true;
            best = d;
            bestId = clines[record.clineidx[j]].id;
        }
        lines.push_back(record.clineidx[j]);
    }
    if (!found)
        return false;
    id = bestId;
    if (id < 0)
        return false;

    // And the lines met on the way from a to the picked point.
    for (unsigned j = 0; j < record.clineidx.size(); ++j) {
        if (!Piece(record, j, clines.size()) || GetInTheVarrayIndex(record.clineidx[j], lines) != -1)
            continue;
        const Pnt3& Q0 = record.startpts[j];
        const Pnt3& Q1 = record.endpts[j];
        bool met = Same(a, Q0) || Same(a, Q1) || Same(pick, Q0) || Same(pick, Q1);
        // Two pieces cross only if each one separates the ends of the other. One test alone would
        // accept a piece that merely crosses the extension of the other. X is not used afterwards;
        // only whether CrossingPoint accepts it counts.
        if (!met && IsTwoPointsAtLineDiffSideOnFace(a, pick, Q0, Q1, N)
            && IsTwoPointsAtLineDiffSideOnFace(Q0, Q1, a, pick, N)) {
            Pnt3 X;
            met = piececross::CrossingPoint(a, pick, Q0, Q1, N, piececross::kEndSlack, X);
        }
        if (met)
            lines.push_back(record.clineidx[j]);
    }
    return true;
}

} // namespace gomb
