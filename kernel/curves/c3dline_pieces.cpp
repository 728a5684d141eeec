// A surface polyline as a chain of straight pieces, one per face: listing and
// cutting out pieces, merging two lines at a shared end, and proximity queries.
#include <algorithm>

#include "kernel/curves/c3dline.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/projection.h"

namespace gomb {

namespace {

// Compared with a squared distance, so two ends touch when they are less than 1e-4 apart.
constexpr double kTouch2 = 1e-8;

_LineSegment Piece(const Pnt3& a, const Pnt3& b, int face, int tag = 0)
{
    _LineSegment s;
    s.start = a;
    s.end = b;
    s.face = face;
    s.tag = tag;
    return s;
}

template <typename T>
void ReverseList(cvector<T>& list)
{
    std::reverse(list.begin(), list.end());
}

template <typename T>
void PopFront(cvector<T>& list)
{
    if (list.size() > 0)
        list.erase(list.begin());
}

template <typename T>
void PopBack(cvector<T>& list)
{
    if (list.size() > 0)
        list.pop_back();
}

// The index of the first piece on `face`, -1 when none lies on it.
int FirstPieceOn(const cvector<_LineSegment>& pieces, int face)
{
    for (unsigned i = 0; i < pieces.size(); ++i)
        if (pieces[i].face == face)
            return int(i);
    return -1;
}

} // namespace

// Replaces the content of list with one piece more than there are inner points, in line order. Two
// inner points give start to ipt[0] on cf[0], ipt[0] to ipt[1] on ifs[0], and ipt[1] to the end on
// cf[1]. An inner piece without an entry in ifs gets face -1.
bool C3DLine::GetSegmentsOfCline(cvector<_LineSegment>& list) const
{
    list.clear();
    const int n = int(ipt.size());
    if (n == 0) {
        list.push_back(Piece(cpt[0], cpt[1], cf[0]));
        return true;
    }
    list.push_back(Piece(cpt[0], ipt[0], cf[0]));
    for (int i = 0; i + 1 < n; ++i)
        list.push_back(Piece(ipt[i], ipt[i + 1], i < int(ifs.size()) ? ifs[i] : -1));
    list.push_back(Piece(ipt[n - 1], cpt[1], cf[1]));
    return true;
}

// Appends the part from the start of the line to p, without clearing list first. A line with no
// inner points is a single piece, so face is not looked at. If no piece lies on face nothing is
// added, and the result then tells whether list already held something.
bool C3DLine::GetFrontPartOfCLine(Pnt3 p, int face, cvector<_LineSegment>& list) const
{
    if (ipt.size() == 0) {
        list.push_back(Piece(cpt[0], p, cf[0]));
        return true;
    }
    cvector<_LineSegment> pieces;
    GetSegmentsOfCline(pieces);
    const int a = FirstPieceOn(pieces, face);
    if (a != -1) {
        for (int i = 0; i < a; ++i)
            list.push_back(pieces[i]);
        list.push_back(Piece(pieces[a].start, p, pieces[a].face));
    }
    return list.size() > 0;
}

bool C3DLine::GetBackPartOfCLine(Pnt3 p, int face, cvector<_LineSegment>& list) const
{
    if (ipt.size() == 0) {
        list.push_back(Piece(p, cpt[1], cf[0]));
        return true;
    }
    cvector<_LineSegment> pieces;
    GetSegmentsOfCline(pieces);
    const int a = FirstPieceOn(pieces, face);
    // Unlike the front part, an unknown face here yields the whole line.
    if (a == -1) {
        for (unsigned i = 0; i < pieces.size(); ++i)
            list.push_back(pieces[i]);
    } else {
        list.push_back(Piece(p, pieces[a].end, pieces[a].face));
        for (unsigned i = unsigned(a) + 1; i < pieces.size(); ++i)
            list.push_back(pieces[i]);
    }
    return list.size() > 0;
}

bool C3DLine::GetMiddlePartOfCLine(Pnt3 p1, Pnt3 p2, int face1, int face2, cvector<_LineSegment>& list) const
{
    if (ipt.size() == 0) {
        list.push_back(Piece(p1, p2, cf[0]));
        return true;
    }
    cvector<_LineSegment> pieces;
    GetSegmentsOfCline(pieces);
    int d = -1, e = -1;
    for (unsigned i = 0; i < pieces.size() && (d == -1 || e == -1); ++i) {
        if (pieces[i].face == face1)
            d = int(i);
        if (pieces[i].face == face2)
            e = int(i);
    }
    // Puts the two cuts in line order, so the result runs along the line whichever point was given
    // first. With p1 on piece 4 and p2 on piece 1, the list runs from p2 through pieces 2 and 3 to
    // p1.
    if (e < d) {
        std::swap(d, e);
        std::swap(p1, p2);
    }
    for (int i = 0; i < int(pieces.size()); ++i) {
        if (i < d)
            continue;
        // Both points on one piece leave a single stretch between them, so neither end of the
        // piece may be added.
        if (i == d && d == e) {
            list.push_back(Piece(p1, p2, pieces[d].face));
            break;
        }
        if (i == d) {
            list.push_back(Piece(p1, pieces[d].end, pieces[d].face));
        } else if (i < e) {
            list.push_back(pieces[i]);
        } else if (i == e) {
            list.push_back(Piece(pieces[e].start, p2, pieces[e].face, pieces[e].tag));
            break;
        }
    }
    return list.size() > 0;
}

// Since ifs[i] lies between ipt[i] and ipt[i + 1], reversing each list whole keeps points, edges
// and faces matched.
void C3DLine::Reverse()
{
    std::swap(cpt[0], cpt[1]);
    std::swap(cf[0], cf[1]);
    ReverseList(edges);
    ReverseList(ipt);
    ReverseList(ifs);
}

// Joins other to this line where two ends touch and lie on the same face. Mode 1 tries the end of
// this line, 0 its start, -1 both; onlyAppend admits just the start of other at the end of this
// line. Both lines may be changed: other can be reversed and lose entries, and this line can
// change direction.
bool C3DLine::MergeSimpleClines(C3DLine& other, bool onlyAppend, int mode)
{
    if (other.cf[0] == -1 || other.cf[1] == -1 || (mode != -1 && mode != 0 && mode != 1))
        return false;
    auto touch = [](const Pnt3& a, const Pnt3& b) { return (a - b).SquareMagnitude() < kTouch2; };
    const bool atEnd = mode == -1 || mode == 1;
    const bool atStart = mode == -1 || mode == 0;
    char which = 0;
    if (atEnd && touch(other.cpt[0], cpt[1]) && other.cf[0] == cf[1])
        which = 'A';
    else if (atEnd && !onlyAppend && touch(other.cpt[1], cpt[1]) && other.cf[1] == cf[1])
        which = 'B';
    else if (atStart && !onlyAppend && touch(other.cpt[0], cpt[0]) && other.cf[0] == cf[0])
        which = 'C';
    else if (atStart && !onlyAppend && touch(other.cpt[1], cpt[0]) && other.cf[1] == cf[0])
        which = 'D';
    else
        return false;
    // After these reversals the start of other meets the end of this line in all four cases, so
    // the code below handles one layout. In case D both lines are turned.
    if (which == 'B' || which == 'D')
        other.Reverse();
    if (which == 'C' || which == 'D')
        Reverse();

    // Without inner points other stays within the shared face, so moving the end point is enough.
    if (other.ipt.size() == 0) {
        cpt[1] = other.cpt[1];
        return true;
    }
    cf[1] = other.cf[1];
    cpt[1] = other.cpt[1];
    if (other.ipt.size() == 1) {
        if (ipt.size() == 0) {
            edges.push_back(other.edges[0]);
            // The shared face is already cf[0] of this line, so no inner face is added.
            ipt.push_back(other.ipt[0]);
        } else if (edges.size() > 0 && other.edges.size() > 0 && edges[edges.size() - 1] == other.edges[0]) {
            // Leaving through an edge and coming straight back through it cancels out, so both
            // crossings go, along with the inner face that led to the dropped one.
            PopBack(edges);
            PopBack(ipt);
            PopBack(ifs);
        } else {
            if (other.edges.size() > 0)
                edges.push_back(other.edges[0]);
            ipt.push_back(other.ipt[0]);
            // The joint disappears, and the shared face becomes the inner face between the two
            // crossings.
            ifs.push_back(other.cf[0]);
        }
        return true;
    }
    if (ipt.size() == 0) {
        ifs = other.ifs;
        ipt = other.ipt;
        edges = other.edges;
        return true;
    }
    // Cancels the stretch where other runs back along this line, one pair of crossings at a time.
    // Edges 4, 7, 9 joined to 9, 7, 3 lose 9, then 7, leaving 4 and 3. Each round moves
    // other.cf[0] on to the next face of other, so that it still names the face where the two
    // remainders meet.
    while (edges.size() > 0 && other.edges.size() > 0 && edges[edges.size() - 1] == other.edges[0]) {
        PopBack(edges);
        PopBack(ipt);
        PopBack(ifs);
        PopFront(other.edges);
        PopFront(other.ipt);
        if (other.ifs.size() > 0) {
            other.cf[0] = other.ifs[0];
            PopFront(other.ifs);
        }
    }
    // The meeting face is an inner face only when crossings remain on both sides of it.
    if (ipt.size() > 0 && other.ipt.size() > 0)
        ifs.push_back(other.cf[0]);
    for (unsigned i = 0; i < other.ipt.size(); ++i)
        ipt.push_back(other.ipt[i]);
    for (unsigned i = 0; i < other.edges.size(); ++i)
        edges.push_back(other.edges[i]);
    for (unsigned i = 0; i < other.ifs.size(); ++i)
        ifs.push_back(other.ifs[i]);
    return true;
}

bool C3DLine::IsPtIn(Pnt3 p, double tol) const
{
    cvector<_LineSegment> pieces;
    GetSegmentsOfCline(pieces);
    for (unsigned i = 0; i < pieces.size(); ++i) {
        const Pnt3& a = pieces[i].start;
        const Pnt3& b = pieces[i].end;
        // The second test demands that the foot of p falls between the ends, which keeps out
        // points that are near the line's extension but beyond the piece.
        if (GetDistanceFromPtToLine(p, a, b) < tol && IsVertBetweenTwoVerts(GetMappingVertOnLine(p, a, b), a, b))
            return true;
    }
    return false;
}

double C3DLine::GetMinDisFromPoint(const Pnt3& p) const
{
    cvector<Pnt3> v;
    v.push_back(cpt[0]);
    for (unsigned i = 0; i < ipt.size(); ++i)
        v.push_back(ipt[i]);
    v.push_back(cpt[1]);
    // Also the upper limit of the result: a point farther away than 1e6 still gives 1e6.
    double best = 1e6;
    for (unsigned i = 1; i < v.size(); ++i)
        best = std::min(best, (p - MapAVertexToASegment(p, v[i - 1], v[i])).Magnitude());
    return best;
}

bool C3DLine::GetMappingVertAndFaceIdx(const Pnt3& p, Pnt3& out, int& face) const
{
    cvector<_LineSegment> pieces;
    GetSegmentsOfCline(pieces);
    // Inner pieces first, then the first piece, then the last.
    cvector<int> order;
    const int n = int(ipt.size());
    for (int i = 1; i + 1 < int(pieces.size()); ++i)
        order.push_back(i);
    order.push_back(0);
    // A line without inner points has one piece, already listed as 0. With three inner points the
    // order is 1, 2, 0, 3, and since a later piece must be strictly nearer to win, ties go to the
    // earlier entry.
    if (n > 0)
        order.push_back(int(pieces.size()) - 1);
    double best = 1e9;
    int bestPiece = -1;
    Pnt3 bestPoint;
    for (unsigned j = 0; j < order.size(); ++j) {
        const _LineSegment& s = pieces[order[j]];
        const Pnt3 ab = s.end - s.start;
        const double len2 = ab.SquareMagnitude();
        // A piece of no length has no direction, and the division below would fail.
        if (!(len2 > 0.0))
            continue;
        // Foot of the perpendicular from p. For a piece from (0,0,0) to (4,0,0) and p = (1,2,0),
        // the factor is 4 / 16 = 0.25, the foot (1,0,0) and the distance 2.
        const Pnt3 x = s.start + ab * ((p - s.start).dotmultiple(ab) / len2);
        if (!IsVertBetweenTwoVerts(x, s.start, s.end))
            continue;
        const double d = (p - x).Magnitude();
        if (d < best) {
            best = d;
            bestPiece = order[j];
            bestPoint = x;
        }
    }
    // When no foot falls within its piece, out and face keep their old values.
    if (bestPiece == -1)
        return false;
    out = bestPoint;
    face = pieces[bestPiece].face;
    return true;
}

} // namespace gomb
