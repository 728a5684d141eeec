// Crossings between the lines of a set. Two surface lines can only cross inside a
// face that both pass, so each search gathers, per face of the searching line, the
// pieces the other lines have there and intersects piece with piece.
#include <algorithm>

#include "kernel/curves/line_segment.h"
#include "kernel/curves/piece_crossing.h"
#include "kernel/geometry/angles_distances.h"

namespace gomb {

namespace {

using piececross::AddCrossing;
using piececross::CrossingCount;
using piececross::FaceBetween;
using piececross::RemoveCrossing;
using piececross::Same;

// A crossing this close to the searching line's own end is that end.
constexpr double kOwnEnd = 0.01;
// A crossing repeated this close (squared) for the same line is the same one.
constexpr double kRepeat2 = 1e-10;
// End points this close are on each other.
constexpr double kOnLine = 0.001;
// A line that has shrunk to a point.
constexpr double kPointLength = 0.0001;

// The pair may meet: different lines of one layer, or one of them a boundary line.
bool MayMeet(const C3DLine& a, const C3DLine& b)
{
    return a.id != b.id && (a.layerid == b.layerid || a.IsBoundary() || b.IsBoundary());
}

// Central lines and the feature-or-boundary layer hold no crossings.
bool MayCross(const C3DLine& a, const C3DLine& b)
{
    return MayMeet(a, b) && !a.IsCentralLine() && !b.IsCentralLine() && a.layerid != -1 && b.layerid != -1;
}

// Boundary and base feature lines take no part in end-point links, neither as the line that ends
// nor as the one ended on.
bool TakesEndPoints(const C3DLine& l) { return !l.IsBoundary() && !l.IsBaseFeatureLine(); }

void AddPiece(_InterInfo& r, int index, const Pnt3& a, const Pnt3& b)
{
    r.clineidx.push_back(index);
    r.startpts.push_back(a);
    r.endpts.push_back(b);
}

} // namespace

int CLineSegment::GetInSortedVarrayIdx(int face, const cvector<_InterInfo>& table)
{
    for (unsigned r = 0; r < table.size(); ++r)
        if (table[r].faceid == face)
            return int(r);
    return -1;
}

// Fills a table of the searching line's faces with the pieces other lines have in them, then
// replaces the line's crossings with what the search finds. With mirror set, the crossings are
// also written to the lines they hit.
void CLineSegment::ComputeInterPointsWith(C3DLine& line, const TMeshBase* mesh, bool mirror)
{
    cvector<_InterInfo> table;
    line.GetInterInfo(table);
    auto put = [&table](int face, int index, const Pnt3& a, const Pnt3& b) {
        const int r = GetInSortedVarrayIdx(face, table);
        if (r != -1)
            AddPiece(table[r], index, a, b);
    };
    for (unsigned i = 0; i < clines.size(); ++i) {
        const C3DLine& L = clines[i];
        if (!MayMeet(L, line))
            continue;
        const unsigned n = L.ipt.size();
        if (n == 0) {
            if (L.cf[0] == L.cf[1] && L.ifs.size() == 0 && L.edges.size() == 0)
                put(L.cf[0], int(i), L.cpt[0], L.cpt[1]);
            continue;
        }
        put(L.cf[0], int(i), L.cpt[0], L.ipt[0]);
        put(L.cf[1], int(i), L.ipt[n - 1], L.cpt[1]);
        for (unsigned k = 0; mesh && k + 1 < L.edges.size() && k + 1 < n; ++k) {
            const int f = FaceBetween(*mesh, L.edges[k], L.edges[k + 1]);
            if (f != -1 && f != L.cf[0] && f != L.cf[1])
                put(f, int(i), L.ipt[k], L.ipt[k + 1]);
        }
    }
    // Clearing comes after the table has been taken from the line and before the mesh check, so a
    // null mesh leaves the line with no new crossings.
    line.ClearInterInfo();
    if (!mesh)
        return;
    ComputeCLineInterPts(mesh, line, table, -1);
    if (mirror)
        AddInterInfo(line);
}

// Searches the line piece by piece from start to end, so crossings are appended in travel order;
// ComputeInterInfo orders those within one piece. The inner pieces look up their face through
// mesh, which must not be null once there are two inner points with edges.
void CLineSegment::ComputeCLineInterPts(const TMeshBase* mesh, C3DLine& line, const cvector<_InterInfo>& table,
    int key)
{
    const unsigned n = line.ipt.size();
    if (n == 0) {
        ComputeInterInfo(mesh, line.cf[0], line.cpt[0], line.cpt[1], line, table);
        return;
    }
    // The first piece runs to the first crossing that is not the start itself.
    Pnt3 P = line.ipt[n - 1];
    // If inner point 0 sits on the start, the piece to it would have no length, so the next
    // distinct one is used; when none is distinct, P stays the last inner point.
    for (unsigned k = 0; k < n; ++k)
        if ((line.ipt[k] - line.cpt[0]).SquareMagnitude() > piececross::kSame2) {
            P = line.ipt[k];
            break;
        }
    ComputeInterInfo(mesh, line.cf[0], line.cpt[0], P, line, table);

    for (unsigned k = 0; k + 1 < line.edges.size() && k + 1 < n; ++k) {
        const Pnt3 A = line.ipt[k], B = line.ipt[k + 1];
        const int f = FaceBetween(*mesh, line.edges[k], line.edges[k + 1]);
        if (f == -1 || f == line.cf[0] || f == line.cf[1])
            continue;
        // A line of id `key` that ends on this piece crosses it at its end point.
        bool atEnd = false;
        const int r = GetInSortedVarrayIdx(f, table);
        for (unsigned j = 0; r != -1 && j < table[r].clineidx.size(); ++j) {
            const int idx = table[r].clineidx[j];
            if (!guard::Valid(idx, clines.size()))
                continue;
            const C3DLine& M = clines[idx];
            if (M.id != key || !MayMeet(M, line))
                continue;
            for (int e = 0; e < 2; ++e)
                if (f == M.cf[e] && GetDistOfPntToLn(M.cpt[e], A, B) < kOnLine) {
                    AddCrossing(line, M.cpt[e], M.id, M.cf[e]);
                    atEnd = true;
                    break;
                }
        }
        // One end found on the piece replaces the general search for the whole piece, for the
        // other lines in this face too.
        if (!atEnd)
            ComputeInterInfo(mesh, f, A, B, line, table);
    }

    // The last piece starts at the last crossing that is not the end itself.
    Pnt3 A = line.ipt[n - 1];
    if ((A - line.cpt[1]).SquareMagnitude() < piececross::kSame2)
        A = n >= 2 ? line.ipt[n - 2] : line.cpt[0];
    ComputeInterInfo(mesh, line.cf[1], A, line.cpt[1], line, table);
}

// Meets the piece S-E with the pieces the table holds in this face and appends the crossings to
// the line. A face without a row adds nothing. Shared end points are tried first and yield S or E
// itself; only then is an intersection computed.
void CLineSegment::ComputeInterInfo(const TMeshBase* mesh, int face, const Pnt3& S, const Pnt3& E, C3DLine& line,
    const cvector<_InterInfo>& table)
{
    const int r = GetInSortedVarrayIdx(face, table);
    if (r == -1)
        return;
    const _InterInfo& R = table[r];
    const unsigned before = line.interp.size();
    const Pnt3 N = piececross::FaceNormal(mesh, face);
    for (unsigned j = 0; j < R.clineidx.size(); ++j) {
        const int idx = R.clineidx[j];
        if (!guard::Valid(idx, clines.size()) || j >= R.startpts.size() || j >= R.endpts.size())
            continue;
        const C3DLine& M = clines[idx];
        // The table was filled under the looser MayMeet, so central lines and layer -1 are sorted
        // out here.
        if (!MayCross(M, line))
            continue;
        const Pnt3& Q0 = R.startpts[j];
        const Pnt3& Q1 = R.endpts[j];
        Pnt3 X;
        if (IsTwoPtVeryNear(S, Q0) || IsTwoPtVeryNear(S, Q1))
            X = S;
        else if (IsTwoPtVeryNear(E, Q0) || IsTwoPtVeryNear(E, Q1))
            X = E;
        else if (!IsTwoLineIntersectedOnFace(S, E, Q0, Q1, N)
            || !piececross::CrossingPoint(S, E, Q0, Q1, N, 1e-4, X))
            continue;
        bool held = false;
        for (unsigned k = 0; k < CrossingCount(line) && !held; ++k)
            held = line.interclineid[k] == M.id && (line.interp[k] - X).SquareMagnitude() < kRepeat2;
        if (!held)
            AddCrossing(line, X, M.id, face);
    }
    // Several crossings in one piece are kept in the order the piece meets them.
    const unsigned after = CrossingCount(line);
    if (after < before + 2)
        return;
    cvector<unsigned> order;
    for (unsigned k = before; k < after; ++k)
        order.push_back(k);
    // The points lie on one straight piece, so distance from S gives their order along it; squares
    // compare the same way, and equal ones keep the order found.
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
        return (line.interp[a] - S).SquareMagnitude() < (line.interp[b] - S).SquareMagnitude();
    });
    // Copies are needed because the loop overwrites slots it may still have to read. With before =
    // 3 and distances 0.6 and 0.2, order is {4, 3}: slot 3 takes old entry 4, then slot 4 takes
    // old entry 3, which only the copy still holds.
    const cvector<Pnt3> points = line.interp;
    const cvector<int> ids = line.interclineid;
    const cvector<int> faces = line.interpinfid;
    for (unsigned k = before; k < after; ++k) {
        const unsigned from = order[k - before];
        line.interp[k] = points[from];
        line.interclineid[k] = ids[from];
        line.interpinfid[k] = faces[from];
    }
}

// Writes the line's crossings to the lines they hit, under line.id, and only then removes those at
// the line's own ends. The order matters: a line that merely ends on another leaves a crossing on
// that other line but keeps none itself.
void CLineSegment::AddInterInfo(C3DLine& line)
{
    const unsigned n = CrossingCount(line);
    for (unsigned k = 0; k < n; ++k) {
        const Pnt3 X = line.interp[k];
        const int f = line.interpinfid[k];
        C3DLine* P = GetCLineById(line.interclineid[k]);
        if (!P || P == &line)
            continue;
        // The crossed line's own end point is no crossing of it.
        if ((f == P->cf[0] && Same(X, P->cpt[0])) || (f == P->cf[1] && Same(X, P->cpt[1])))
            continue;
        AddCrossing(*P, X, line.id, f);
    }
    for (unsigned k = 0; k < CrossingCount(line);) {
        const Pnt3& X = line.interp[k];
        if ((X - line.cpt[0]).Magnitude() < kOwnEnd || (X - line.cpt[1]).Magnitude() < kOwnEnd)
            RemoveCrossing(line, k);
        else
            ++k;
    }
}

// Handles a loop that starts and ends at one point of one face. The checks come before any write,
// so a false result leaves the lines unchanged. On success the crossed lines that do not end there
// get a crossing at the closing point, and the loop itself keeps none.
bool CLineSegment::AddInterInfoToClosedLoop(C3DLine& line)
{
    const unsigned n = line.interp.size();
    if (n == 0 || line.interclineid.size() != n || line.interpinfid.size() != n)
        return false;
    if (line.cf[0] != line.cf[1] || (line.cpt[0] - line.cpt[1]).Magnitude() > kOnLine)
        return false;
    for (unsigned k = 0; k < n; ++k) {
        if (line.interpinfid[k] != line.cf[0])
            return false;
        if (k + 1 < n && (line.interp[k] - line.cpt[0]).Magnitude() > kOnLine)
            return false;
    }
    for (unsigned k = 0; k < n; ++k) {
        C3DLine* P = GetCLineById(line.interclineid[k]);
        if (!P || P == &line)
            continue;
        const bool endsThere = (P->cf[0] == line.cf[0] && (P->cpt[0] - line.cpt[0]).Magnitude() < kOnLine)
            || (P->cf[1] == line.cf[1] && (P->cpt[1] - line.cpt[1]).Magnitude() < kOnLine);
        if (!endsThere)
            AddCrossing(*P, line.cpt[0], line.id, line.cf[0]);
    }
    line.ClearInterInfo();
    return true;
}

// Removes an id from the crossings and the interinform records of the other lines; the line with
// that id is passed over, so this can run while it is still in the set.
void CLineSegment::DeleteInterInfo(unsigned id)
{
    const int gone = int(id);
    for (unsigned i = 0; i < clines.size(); ++i) {
        C3DLine& L = clines[i];
        if (L.id == gone)
            continue;
        for (unsigned k = 0; k < L.interclineid.size();) {
            if (L.interclineid[k] == gone)
                RemoveCrossing(L, k);
            else
                ++k;
        }
        for (unsigned r = 0; r < L.interinform.size();) {
            cvector<int>& ids = L.interinform[r].ids;
            for (unsigned k = 0; k < ids.size();) {
                if (ids[k] == gone)
                    ids.erase(ids.begin() + k);
                else
                    ++k;
            }
            if (ids.size() == 0)
                L.interinform.erase(L.interinform.begin() + r);
            else
                ++r;
        }
    }
}

// The id has to be read before the erase, while position i still holds this line; DropLinksOf is
// then given the position the line had.
void CLineSegment::DeleteCLine(unsigned i)
{
    if (i >= clines.size())
        return;
    DeleteInterInfo(unsigned(clines[i].id));
    clines.erase(clines.begin() + i);
    DropLinksOf(int(i));
}

void CLineSegment::DeletePointCLines()
{
    for (unsigned i = 0; i < clines.size();) {
        const C3DLine& L = clines[i];
        bool point = false;
        // Ends that meet can also belong to a closed loop, so the path through the inner points
        // decides. Two ends 0.0005 apart with no inner points pass this test, but their sum of
        // 0.0005 is above 0.0001 and the line stays.
        if ((L.cpt[0] - L.cpt[1]).Magnitude() < kOnLine) {
            double sum = 0.0;
            Pnt3 prev = L.cpt[0];
            for (unsigned k = 0; k <= L.ipt.size() && sum < kPointLength; ++k) {
                const Pnt3& next = k < L.ipt.size() ? L.ipt[k] : L.cpt[1];
                sum += (next - prev).Magnitude();
                prev = next;
            }
            point = sum < kPointLength;
        }
        if (point)
            DeleteCLine(i);
        else
            ++i;
    }
}

// Appends the line's pieces within one face to the record. It takes inner faces from ifs, where
// ComputeInterPointsWith derives them from the edges. A line with inner points and both ends in
// the face gives at least two pieces.
void CLineSegment::CollectClineInformation(const TMeshBase* mesh, const C3DLine& line, int index, int face,
    _InterInfo& record, int layer) const
{
    (void)mesh;
    if (line.layerid != layer && !line.IsBoundary())
        return;
    const unsigned n = line.ipt.size();
    if (n == 0) {
        if (line.cf[0] == face)
            AddPiece(record, index, line.cpt[0], line.cpt[1]);
        return;
    }
    if (line.cf[0] == face)
        AddPiece(record, index, line.cpt[0], line.ipt[0]);
    if (line.cf[1] == face)
        AddPiece(record, index, line.ipt[n - 1], line.cpt[1]);
    for (unsigned k = 0; k + 1 < line.edges.size() && k + 1 < n && k < line.ifs.size(); ++k)
        if (line.ifs[k] == face)
            AddPiece(record, index, line.ipt[k], line.ipt[k + 1]);
}

// Has to run before JudgeEndPointOnOtherCline is repeated, since that one only appends and would
// enter the same links twice.
void CLineSegment::ClearEndPointInformation()
{
    for (unsigned i = 0; i < clines.size(); ++i) {
        C3DLine& L = clines[i];
        if (!TakesEndPoints(L))
            continue;
        for (int e = 0; e < 2; ++e) {
            L.cptonline[e] = false;
            L.cptonlineid[e].clear();
            L.cptonlineratio[e].clear();
        }
    }
}

// Works from the stored crossings, so these must be up to date. Where a crossing of A falls on an
// end of B, B records A's id and the place on A as a fraction of A's length.
void CLineSegment::JudgeEndPointOnOtherCline(TMeshBase* mesh)
{
    for (unsigned a = 0; a < clines.size(); ++a) {
        const C3DLine& A = clines[a];
        if (!TakesEndPoints(A))
            continue;
        const double len = A.GetLength();
        for (unsigned k = 0; k < CrossingCount(A); ++k) {
            const Pnt3 X = A.interp[k];
            const int f = A.interpinfid[k];
            C3DLine* B = GetCLineById(A.interclineid[k]);
            if (!B || !TakesEndPoints(*B) || len <= 0.0)
                continue;
            for (int e = 0; e < 2; ++e) {
                if ((X - B->cpt[e]).Magnitude() >= kOnLine)
                    continue;
                // Stays negative when X is at A's own end or its face is not found on A; such a
                // crossing gives no link.
                double ratio = -1.0;
                if (f == A.cf[0]) {
                    if ((X - A.cpt[0]).Magnitude() >= kOnLine)
                        ratio = (X - A.cpt[0]).Magnitude() / len;
                } else if (f == A.cf[1]) {
                    if ((X - A.cpt[1]).Magnitude() >= kOnLine)
                        ratio = 1.0 - (X - A.cpt[1]).Magnitude() / len;
                } else if (mesh && A.edges.size() >= 2 && A.ipt.size() >= A.edges.size()) {
                    // w is the length travelled up to inner point m. With length 10, w = 3 and X
                    // 1.5 beyond, the ratio is 0.45.
                    double w = (A.ipt[0] - A.cpt[0]).Magnitude();
                    for (unsigned m = 0; m + 1 < A.edges.size(); ++m) {
                        if (FaceBetween(*mesh, A.edges[m], A.edges[m + 1]) == f) {
                            ratio = (w + (X - A.ipt[m]).Magnitude()) / len;
                            break;
                        }
                        w += (A.ipt[m + 1] - A.ipt[m]).Magnitude();
                    }
                }
                if (ratio < 0.0)
                    continue;
                B->cptonline[e] = true;
                B->cptonlineid[e].push_back(A.id);
                B->cptonlineratio[e].push_back(ratio);
                break;
            }
        }
    }
}

// Turns a length ratio back into a point and face by walking the pieces until their summed length
// passes the target T. For a line with inner points, a target that the sum does not pass returns
// false, and point and face stay untouched.
bool CLineSegment::GetInfByLenRatio(TMeshBase* mesh, int id, double ratio, Pnt3& point, int& face) const
{
    const C3DLine* L = GetCLineById(id);
    if (!L)
        return false;
    const double T = L->GetLength() * ratio;
    const unsigned n = L->ipt.size();
    if (L->edges.size() == 0 || n == 0) {
        point = L->cpt[0] + (L->cpt[1] - L->cpt[0]).Normalize() * T;
        face = L->cf[0];
        return true;
    }
    double acc = (L->ipt[0] - L->cpt[0]).Magnitude();
    if (T < acc) {
        point = L->cpt[0] + (L->ipt[0] - L->cpt[0]).Normalize() * T;
        face = L->cf[0];
        return true;
    }
    for (unsigned k = 0; L->edges.size() >= 2 && k + 1 < n; ++k) {
        acc += (L->ipt[k + 1] - L->ipt[k]).Magnitude();
        if (T < acc) {
            // Measured back from the piece's far end: acc = 5 and T = 4.2 give a point 0.8 before
            // inner point k + 1.
            point = L->ipt[k + 1] + (L->ipt[k] - L->ipt[k + 1]).Normalize() * (acc - T);
            // The face can be -1 here although the result is true, so callers need to check it.
            face = mesh && k + 1 < L->edges.size() ? FaceBetween(*mesh, L->edges[k], L->edges[k + 1]) : -1;
            return true;
        }
    }
    acc += (L->cpt[1] - L->ipt[n - 1]).Magnitude();
    if (T < acc) {
        point = L->cpt[1] + (L->ipt[n - 1] - L->cpt[1]).Normalize() * (acc - T);
        face = L->cf[1];
        return true;
    }
    return false;
}

} // namespace gomb
