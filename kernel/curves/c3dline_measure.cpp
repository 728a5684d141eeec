// Arc length along a surface polyline, points by length, splitting, rigid motions.
#include <algorithm>

#include "kernel/curves/c3dline.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/triangle_coords.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

// A distance this far past the end of a piece still counts as on the piece.
constexpr double kLengthSlack = 1e-5;

// Where s lies between a and b as a fraction; a piece of no length gives its start
// rather than a division by zero.
double Fraction(double s, double a, double b)
{
    const double span = b - a;
    return span != 0.0 ? (s - a) / span : 0.0;
}

} // namespace

double C3DLine::GetLength() const
{
    const int n = GetiptCount();
    if (n == 0)
        return GetLineLength(cpt[0], cpt[1]);
    double sum = GetLineLength(ipt[0], cpt[0]);
    for (int j = 1; j < n; ++j)
        sum += GetLineLength(ipt[j], ipt[j - 1]);
    return sum + GetLineLength(cpt[1], ipt[n - 1]);
}

// Length from the start to inner point k. Any k past the last inner point gives the whole length,
// so on a line without inner points GetLength(0) is already the full length, which FindPiece uses.
double C3DLine::GetLength(int k) const
{
    const int n = GetiptCount();
    if (k < 0)
        return 0.0;
    if (k >= n)
        return GetLength();
    double sum = GetLineLength(ipt[0], cpt[0]);
    for (int j = 1; j <= k; ++j)
        sum += GetLineLength(ipt[j], ipt[j - 1]);
    return sum;
}

const Pnt3& C3DLine::PieceStart(int piece) const { return piece == 0 ? cpt[0] : ipt[piece - 1]; }

const Pnt3& C3DLine::PieceEnd(int piece) const { return piece < GetiptCount() ? ipt[piece] : cpt[1]; }

// A line with n inner points has n + 1 pieces, numbered from 0. The first lies on cf[0], the last
// on cf[1], and piece i between them on ifs[i - 1]; -1 means that ifs has no entry for it.
int C3DLine::PieceFace(int piece) const
{
    if (piece == 0)
        return cf[0];
    if (piece == GetiptCount())
        return cf[1];
    return guard::Valid(piece - 1, ifs.size()) ? ifs[piece - 1] : -1;
}

// Finds the piece that holds distance s and how far along it s lies. With pieces of length 2, 3
// and 4, s = 3.5 passes the first piece, falls between 2 and 5, and gives piece 1 with fraction
// 0.5. A distance exactly on a joint goes to the earlier piece.
bool C3DLine::FindPiece(double s, int& piece, double& fraction) const
{
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!(s >= 0.0))
        return false;
    const int n = GetiptCount();
    // Running distance to the start of the piece examined, summed in the same order
    // as GetLength(k) so that both agree to the last bit.
    double start = GetLength(0);
    if (s <= start + kLengthSlack) {
        piece = 0;
        // Within the slack the fraction can come out slightly above 1, which puts the point a
        // little past the end of the piece.
        fraction = Fraction(s, 0.0, start);
        return true;
    }
    for (int i = 0; i < n; ++i) {
        const double end = start + GetLineLength(PieceEnd(i + 1), ipt[i]);
        if (start <= s && s <= end + kLengthSlack) {
            piece = i + 1;
            fraction = Fraction(s, start, end);
            return true;
        }
        start = end;
    }
    return false;
}

bool C3DLine::GetPointByLength(double s, Pnt3& out) const
{
    int piece = 0;
    double t = 0.0;
    if (!FindPiece(s, piece, t))
        return false;
    out = PieceStart(piece) * (1.0 - t) + PieceEnd(piece) * t;
    return true;
}

bool C3DLine::GetPointAndFidByLength(double s, Pnt3& out, int& face) const
{
    face = -1;
    int piece = 0;
    double t = 0.0;
    if (!FindPiece(s, piece, t))
        return false;
    out = PieceStart(piece) * (1.0 - t) + PieceEnd(piece) * t;
    face = PieceFace(piece);
    // The point has been written even when the piece has no known face and the result is false.
    return face != -1;
}

bool C3DLine::GetPointAndFidAndIdxByLength(float s, Pnt3& out, int& face, int& idx) const
{
    face = -1;
    idx = -1;
    int piece = 0;
    double t = 0.0;
    if (!FindPiece(static_cast<double>(s), piece, t))
        return false;
    // Keeps the point at least a hundredth of the piece away from both ends, so that on a piece
    // with length it does not coincide with a crossing or an end point. A fraction of 0 becomes
    // 0.01.
    t = std::clamp(t, 0.01, 0.99);
    out = PieceStart(piece) * (1.0 - t) + PieceEnd(piece) * t;
    face = PieceFace(piece);
    // The piece number is also the count of inner points before the returned point, which
    // SeparateIntoTwoLineByLength uses as its cutting index.
    idx = piece;
    return face != -1;
}

bool C3DLine::SeparateIntoTwoLineByLength(float s, const TMeshBase& mesh, C3DLine& first, C3DLine& second) const
{
    // Both outputs are cleared before the lists are copied, so a line that is also an output has
    // to be read from a copy.
    if (&first == this || &second == this) {
        const C3DLine source(*this);
        return source.SeparateIntoTwoLineByLength(s, mesh, first, second);
    }
    Pnt3 p;
    int f = -1;
    int k = -1;
    if (!GetPointAndFidAndIdxByLength(s, p, f, k))
        return false;

    // The face and its three corner indices are checked before any corner position is read; if one
    // is out of range, the interpolated point is used as it is.
    if (guard::Valid(f, static_cast<unsigned>(mesh.GetFNum()))) {
        const TFace& face = mesh.GetF(f);
        const int a = face.GetIndex(0), b = face.GetIndex(1), c = face.GetIndex(2);
        const unsigned nv = static_cast<unsigned>(mesh.GetVNum());
        if (guard::Valid(a, nv) && guard::Valid(b, nv) && guard::Valid(c, nv))
            MovePointToTrangle(p, mesh.GetV(a).Pos(), mesh.GetV(b).Pos(), mesh.GetV(c).Pos());
    }

    first.ClearCline();
    second.ClearCline();
    const int n = GetiptCount();
    const int nEdges = GetedgesCount();
    const int nFaces = GetifsCount();

    first.cpt[0] = cpt[0];
    first.cpt[1] = p;
    first.cf[0] = cf[0];
    first.cf[1] = f;
    // The first k inner points go to the first line. With k = 2 and four inner points, it takes
    // points 0 and 1 and ifs[0]; ifs[1] is the face being cut and serves as cf[1] here and as
    // cf[0] of the second line, which takes points 2 and 3 and ifs[2].
    for (int m = 0; m < k && m < n; ++m) {
        first.ipt.push_back(ipt[m]);
        if (m < nEdges)
            first.edges.push_back(edges[m]);
        if (m < k - 1 && m < nFaces)
            first.ifs.push_back(ifs[m]);
    }

    second.cpt[0] = p;
    second.cpt[1] = cpt[1];
    second.cf[0] = f;
    second.cf[1] = cf[1];
    for (int m = k; m < n; ++m) {
        second.ipt.push_back(ipt[m]);
        if (m < nEdges)
            second.edges.push_back(edges[m]);
        if (m < nFaces)
            second.ifs.push_back(ifs[m]);
    }
    return true;
}

// Only positions turn; the face and edge lists and the barycentric weights stay as they were.
void C3DLine::Rotate(Pnt3 centre, MatX4 m)
{
    auto turn = [&](Pnt3& p) { p = (p - centre) * m + centre; };
    turn(cpt[0]);
    turn(cpt[1]);
    for (unsigned i = 0; i < ipt.size(); ++i)
        turn(ipt[i]);
}

void C3DLine::Translate(Pnt3 d)
{
    cpt[0] += d;
    cpt[1] += d;
    for (unsigned i = 0; i < ipt.size(); ++i)
        ipt[i] += d;
}

// Equal end faces are not enough, because a line can leave a face and come back to it; the three
// lists must be empty too.
bool C3DLine::IsInOneFace() const { return cf[0] == cf[1] && ipt.size() == 0 && ifs.size() == 0 && edges.size() == 0; }

void C3DLine::Removecontrlinterpointtemp() { contrinterpoints.clear(); }

void C3DLine::AddContrInterpointArraytemp(const Pnt3& p, int index)
{
    ContrInterpoint rec;
    rec.point = p;
    rec.index = index;
    rec.tag = 0;
    contrinterpoints.push_back(rec);
}

} // namespace gomb
