// Breaking the lines of a set: every line at its crossings into the pieces
// between them, one cutting line in two at a point, a long line into halves, and
// handing the crossings of a broken line over to its pieces.
#include <algorithm>
#include <cmath>

#include "kernel/curves/line_segment.h"
#include "kernel/curves/piece_crossing.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/index_lists.h"

namespace gomb {

namespace {

using piececross::AddCrossing;
using piececross::CrossingCount;
using piececross::FaceBetween;
using piececross::Same;

// Path points closer than this give no direction.
constexpr double kApart = 0.00001;
// A crossing this close to a piece or a piece's end belongs to it.
constexpr double kOnPiece = 0.001;
// Two lines whose crossings stay this close run the same way.
constexpr double kSameCourse = 0.3;
// At most this many pieces come out of halving one line.
constexpr unsigned kMaxPieces = 8;

// The points of the entries of `face`, nearest to `from` first; entries on
// `leaveOut` are left out.
cvector<Pnt3> SortedFrom(const cvector<CLineSegment::_FaceInfoForBreak>& list, int face, const Pnt3& from,
    const Pnt3* leaveOut)
{
    cvector<Pnt3> out;
    for (unsigned k = 0; k < list.size(); ++k)
        if (list[k].faceid == face && !(leaveOut && Same(list[k].pt, *leaveOut)))
            out.push_back(list[k].pt);
    std::stable_sort(out.begin(), out.end(), [&from](const Pnt3& a, const Pnt3& b) {
        return (a - from).SquareMagnitude() < (b - from).SquareMagnitude();
    });
    return out;
}

// X lies on the segment A-B.
bool OnSegment(const Pnt3& X, const Pnt3& A, const Pnt3& B)
{
    return std::fabs((B - A).Magnitude() - (X - A).Magnitude() - (B - X).Magnitude()) < kOnPiece;
}

// Appends the path entries from..to (inclusive) of `src` to `dst`.
template <typename T>
void CopyRange(const cvector<T>& src, int from, int to, cvector<T>& dst)
{
    for (int k = std::max(from, 0); k <= to && k < int(src.size()); ++k)
        dst.push_back(src[k]);
}

} // namespace

int CLineSegment::GetFaceHasInterPtsSize(int face, const cvector<_FaceInfoForBreak>& list)
{
    int count = 0;
    for (unsigned k = 0; k < list.size(); ++k)
        if (list[k].faceid == face)
            ++count;
    return count;
}

bool CLineSegment::BreakIntersectedCLinesApart(const TMeshBase* mesh)
{
    (void)mesh;
    splitclines.clear();
    for (unsigned i = 0; i < clines.size(); ++i) {
        C3DLine& L = clines[i];
        L.DeleteIncorrectInterCLinesInfo();
        const bool crossed = CrossingCount(L) > 0;
        if (crossed && !L.IsFitSpline()) {
            BreakLineAtCrossings(L);
            continue;
        }
        bool repeated = false;
        for (unsigned k = 0; !crossed && !L.IsFitSpline() && k < splitclines.size() && !repeated; ++k)
            repeated = splitclines[k].Equals(L, 0.001);
        if (!repeated)
            splitclines.push_back(L);
    }
    return true;
}

void CLineSegment::KeepPiece(const C3DLine& line, const Pnt3& a, int fa, const Pnt3& b, int fb, const C3DLine* path)
{
    C3DLine piece;
    piece.cpt[0] = a;
    piece.cpt[1] = b;
    piece.cf[0] = fa;
    piece.cf[1] = fb;
    if (path) {
        piece.edges = path->edges;
        piece.ipt = path->ipt;
        piece.ifs = path->ifs;
    }
    piece.type = line.type;
    piece.layerid = line.layerid;
    piece.id = GetNewId();
    if (fa == fb && Same(a, b))
        return;
    if (IsSameWithTempCLines(piece))
        return;
    splitclines.push_back(piece);
}

void CLineSegment::BreakLineAtCrossings(const C3DLine& L)
{
    cvector<_FaceInfoForBreak> list;
    for (unsigned k = 0; k < CrossingCount(L); ++k) {
        _FaceInfoForBreak e;
        e.faceid = L.interpinfid[k];
        e.pt = L.interp[k];
        list.push_back(e);
    }
    const int f0 = L.cf[0], f1 = L.cf[1];

    // The pieces in the start face, up to its last crossing.
    const cvector<Pnt3> K = SortedFrom(list, f0, L.cpt[0], &L.cpt[0]);
    Pnt3 from = L.cpt[0];
    if (f0 == f1) {
        // Both ends in one face: cut as a line lying in that face.
        for (unsigned j = 0; j < K.size(); ++j) {
            KeepPiece(L, from, f0, K[j], f0, nullptr);
            from = K[j];
        }
        KeepPiece(L, from, f1, L.cpt[1], f1, nullptr);
        return;
    }
    for (unsigned j = 0; j < K.size(); ++j) {
        KeepPiece(L, from, f0, K[j], f0, nullptr);
        from = K[j];
    }

    // The open piece gathers the path until the next face with crossings.
    C3DLine path;
    int fromFace = f0;
    const unsigned n = L.ipt.size();
    for (unsigned k = 0; k < L.edges.size(); ++k) {
        path.edges.push_back(L.edges[k]);
        if (k < n)
            path.ipt.push_back(L.ipt[k]);
        if (k >= L.ifs.size())
            continue;
        const int f = L.ifs[k];
        // The end face's crossings are cut once, at the end.
        if (f == f1 || GetFaceHasInterPtsSize(f, list) == 0) {
            path.ifs.push_back(f);
            continue;
        }
        const cvector<Pnt3> M = SortedFrom(list, f, k < n ? L.ipt[k] : from, nullptr);
        KeepPiece(L, from, fromFace, M[0], f, &path);
        for (unsigned j = 1; j < M.size(); ++j)
            KeepPiece(L, M[j - 1], f, M[j], f, nullptr);
        from = M[M.size() - 1];
        fromFace = f;
        path = C3DLine();
    }

    if (GetFaceHasInterPtsSize(f1, list) == 0) {
        KeepPiece(L, from, fromFace, L.cpt[1], f1, &path);
        return;
    }
    const cvector<Pnt3> E = SortedFrom(list, f1, n > 0 ? L.ipt[n - 1] : L.cpt[0], nullptr);
    KeepPiece(L, from, fromFace, E[0], f1, &path);
    for (unsigned j = 1; j < E.size(); ++j)
        KeepPiece(L, E[j - 1], f1, E[j], f1, nullptr);
    KeepPiece(L, E[E.size() - 1], f1, L.cpt[1], f1, nullptr);
}

bool CLineSegment::IsSameWithTempCLines(const C3DLine& line) const
{
    for (unsigned k = 0; k < splitclines.size(); ++k) {
        const C3DLine& S = splitclines[k];
        const bool along = line.cf[0] == S.cf[0] && Same(line.cpt[0], S.cpt[0]) && line.cf[1] == S.cf[1]
            && Same(line.cpt[1], S.cpt[1]);
        const bool across = line.cf[0] == S.cf[1] && Same(line.cpt[0], S.cpt[1]) && line.cf[1] == S.cf[0]
            && Same(line.cpt[1], S.cpt[0]);
        if (along || across)
            return true;
    }
    return false;
}

bool CLineSegment::BreakOneClineIntoTwo(const C3DLine& line, Pnt3 point, int face, C3DLine& first, C3DLine& second)
{
    if (!line.IsCuttingLine())
        return false;
    // Positions along the path: 0 the start face, 1 .. ifs the middle faces, then
    // the end face.
    const int last = int(line.ifs.size()) + 1;
    int pos;
    const int i = GetInTheVarrayIndex(face, line.ifs);
    if (i != -1)
        pos = i + 1;
    else if (face == line.cf[0])
        pos = 0;
    else if (face == line.cf[1])
        pos = last;
    else
        return false;
    cvector<bool> tried(unsigned(last + 1), false);
    const C3DLine source = line; // first or second may be the line itself
    return BreakAt(source, point, pos, tried, first, second);
}

bool CLineSegment::BreakAt(const C3DLine& line, const Pnt3& X, int pos, cvector<bool>& tried, C3DLine& first,
    C3DLine& second)
{
    tried[pos] = true;
    const int n = int(line.ipt.size());
    const int last = int(line.ifs.size()) + 1;
    // B is where the piece of this face starts as seen from its own end of the
    // line, D a path point further into it.
    Pnt3 B, D;
    const bool endFace = pos == last;
    if (pos == 0) {
        B = line.cpt[0];
        D = line.cpt[1];
        for (int k = 0; k < n; ++k)
            if ((line.ipt[k] - B).Magnitude() > kApart) {
                D = line.ipt[k];
                break;
            }
    } else if (endFace) {
        B = line.cpt[1];
        D = line.cpt[0];
        for (int k = n - 1; k >= 0; --k)
            if ((line.ipt[k] - B).Magnitude() > kApart) {
                D = line.ipt[k];
                break;
            }
    } else {
        B = line.Getipt(pos - 1);
        D = line.cpt[1];
        for (int k = pos; k < n; ++k)
            if ((line.ipt[k] - B).Magnitude() >= kApart) {
                D = line.ipt[k];
                break;
            }
    }
    const double len = (D - B).Magnitude();
    const Pnt3 u = (D - B).Normalize();
    const Pnt3 Y = B + u * (X - B).dotmultiple(u);
    const double a = (Y - B).Magnitude(), b = (Y - D).Magnitude();

    // Beyond D the point lies further into the line from B's end; behind B it lies
    // outside this piece on B's side. From the end face D points back to the start.
    int step = 0;
    if (a > len && a >= b)
        step = endFace ? -1 : 1;
    else if (b > len && b > a)
        step = endFace ? 1 : -1;
    if (step == 0) {
        SplitAt(line, Y, pos, first, second);
        return true;
    }
    const int next = pos + step;
    if (n == 0 || next < 0 || next > last)
        return false;
    // A face already tried means the search would go back and forth at a bend:
    // the point is split off here, on the side of the face it was heading for.
    if (!tried[next] && BreakAt(line, X, next, tried, first, second))
        return true;
    SplitAt(line, Y, next, first, second);
    return true;
}

void CLineSegment::SplitAt(const C3DLine& line, const Pnt3& at, int pos, C3DLine& first, C3DLine& second)
{
    const int last = int(line.ifs.size()) + 1;
    const int m = int(line.edges.size());
    const int F = pos == 0 ? line.cf[0] : (pos == last ? line.cf[1] : line.ifs[pos - 1]);
    for (C3DLine* piece : {&first, &second}) {
        piece->ClearCline();
        piece->layerid = line.layerid;
        piece->type = line.type;
    }
    first.cf[0] = line.cf[0];
    first.cf[1] = F;
    first.cpt[0] = line.cpt[0];
    first.cpt[1] = at;
    second.cf[0] = F;
    second.cf[1] = line.cf[1];
    second.cpt[0] = at;
    second.cpt[1] = line.cpt[1];
    if (pos == 0) {
        second.edges = line.edges;
        second.ipt = line.ipt;
        second.ifs = line.ifs;
    } else if (pos == last) {
        first.edges = line.edges;
        first.ipt = line.ipt;
        first.ifs = line.ifs;
    } else {
        const int i = pos - 1;
        CopyRange(line.edges, 0, i, first.edges);
        CopyRange(line.ipt, 0, i, first.ipt);
        CopyRange(line.ifs, 0, i - 1, first.ifs);
        CopyRange(line.edges, i + 1, m - 1, second.edges);
        CopyRange(line.ipt, i + 1, m - 1, second.ipt);
        CopyRange(line.ifs, i + 1, m - 2, second.ifs);
    }
    first.id = GetNewId();
    second.id = GetNewId();
    ConverIntersectionInfoFormOriCLToNewLines(line, first);
    ConverIntersectionInfoFormOriCLToNewLines(line, second);
}

bool CLineSegment::BreakOneClineIntoSeveralOnes(const TMeshBase* mesh, const C3DLine& line,
    cvector<C3DLine>& pieces)
{
    if (!mesh)
        return false;
    const int F = mesh->GetFNum();
    const int minE = std::max(6, F / 3000);
    const int maxE = std::max(16, 10 * F / 3000);
    if (int(line.edges.size()) <= minE)
        return false;
    cvector<C3DLine> current;
    current.push_back(line);
    for (;;) {
        cvector<C3DLine> next;
        bool split = false;
        for (unsigned p = 0; p < current.size(); ++p) {
            const C3DLine& P = current[p];
            const int n = int(P.edges.size());
            const double a = GetAngleOf2Vector(piececross::FaceNormal(mesh, P.cf[0]),
                piececross::FaceNormal(mesh, P.cf[1]));
            const bool bent = a >= M_PI / 6;
            C3DLine first, second;
            bool halved = false;
            if ((bent && n > minE) || (!bent && n > maxE)) {
                const int h = n / 2;
                const int f = FaceBetween(*mesh, P.edges[h], P.edges[h + 1]);
                const Pnt3 X = (P.Getipt(h) + P.Getipt(h + 1)) * 0.5;
                halved = f != -1 && BreakOneClineIntoTwo(P, X, f, first, second);
            }
            if (halved) {
                next.push_back(first);
                next.push_back(second);
                split = true;
            } else {
                next.push_back(P);
            }
            if (next.size() > kMaxPieces) {
                pieces = current;
                return true;
            }
        }
        if (!split) {
            pieces = current;
            return true;
        }
        current = next;
    }
}

bool CLineSegment::ConverIntersectionInfoFormOriCLToNewLines(const C3DLine& line, C3DLine& piece)
{
    // The face and end point of the piece that it shares with the line.
    int J;
    Pnt3 E;
    auto lineEnd = [&line](int f) { return f == line.cf[0] || f == line.cf[1]; };
    if (lineEnd(piece.cf[0])) {
        J = piece.cf[0];
        E = piece.cpt[0];
    } else if (lineEnd(piece.cf[1])) {
        J = piece.cf[1];
        E = piece.cpt[1];
    } else {
        return false;
    }
    if (piece.cf[0] == piece.cf[1])
        E = Same(line.cpt[0], piece.cpt[0]) || Same(line.cpt[1], piece.cpt[0]) ? piece.cpt[0] : piece.cpt[1];

    // Lines crossing the line at that end point now cross the piece there.
    for (unsigned i = 0; i < clines.size(); ++i) {
        C3DLine& O = clines[i];
        if (O.id == line.id || &O == &piece)
            continue;
        for (unsigned k = 0; k < CrossingCount(O); ++k)
            if (O.interclineid[k] == line.id && O.interpinfid[k] == J && (O.interp[k] - E).Magnitude() < kOnPiece)
                O.interclineid[k] = piece.id;
    }

    const unsigned n = line.interp.size();
    if (line.interclineid.size() != n || line.interpinfid.size() != n)
        return false;
    if (n > 0 && (line.id == -1 || piece.id == -1))
        return false;

    cvector<int> taken;
    auto consider = [&](int face, bool test, const Pnt3& A, const Pnt3& B) {
        if (GetInTheVarrayIndex(face, taken) != -1)
            return;
        const int k = GetInTheVarrayIndex(face, line.interpinfid);
        if (k == -1)
            return;
        const Pnt3 X = line.interp[k];
        if (test && !OnSegment(X, A, B))
            return;
        const int other = line.interclineid[k];
        C3DLine* P = GetCLineById(other);
        if (!P)
            return;
        taken.push_back(face);
        AddCrossing(piece, X, other, face);
        // Only the crossed line's entry for this crossing moves to the piece: a
        // second crossing of the same two lines may belong to another piece.
        for (unsigned j = 0; j < CrossingCount(*P); ++j)
            if (P->interclineid[j] == line.id && (P->interp[j] - X).Magnitude() < kOnPiece)
                P->interclineid[j] = piece.id;
    };
    const unsigned pn = piece.ipt.size();
    consider(piece.cf[0], true, piece.cpt[0], pn > 0 ? piece.ipt[0] : piece.cpt[1]);
    for (unsigned k = 0; k < piece.ifs.size(); ++k)
        consider(piece.ifs[k], false, Pnt3(), Pnt3());
    consider(piece.cf[1], true, piece.cpt[1], pn > 0 ? piece.ipt[pn - 1] : piece.cpt[0]);
    return true;
}

bool CLineSegment::SameLineExist(const C3DLine& line, double tolerance) const
{
    (void)tolerance;
    auto at = [](const Pnt3& a, const Pnt3& b) { return (a - b).Magnitude() < kApart; };
    const int n = int(line.ipt.size());
    for (unsigned s = 0; s < clines.size(); ++s) {
        const C3DLine& S = clines[s];
        if (S.edges.size() != line.edges.size() || S.layerid != line.layerid || int(S.ipt.size()) != n)
            continue;
        bool reversed;
        if (at(S.cpt[0], line.cpt[0]) && at(S.cpt[1], line.cpt[1]))
            reversed = false;
        else if (at(S.cpt[0], line.cpt[1]) && at(S.cpt[1], line.cpt[0]))
            reversed = true;
        else
            continue;
        bool same = true;
        for (int j = 0; j < n && same; ++j)
            same = (S.ipt[j] - line.ipt[reversed ? n - 1 - j : j]).Magnitude() <= kSameCourse;
        if (same)
            return true;
    }
    return false;
}

} // namespace gomb
