/*
 * Gives the inner vertices of a fine flat mesh a height taken from the axis lines of a coarse
 * triangulation, and raises them by it. The heights along the lines come first:
 * GetElevateValueInToAxisLines stores them in the lines, and the later rules read them there by
 * position, a missing entry counting as 0. ElevationOf then finds the coarse triangle under each
 * inner vertex and picks the junction rule or the sleeve and terminal rule by the triangle's type.
 * ApplyElevation only reads the stored result, so one elevation can serve several calls with
 * different scales. Coarse mesh, lines and face types must stay unchanged between filling the
 * heights and reading them, because the lines refer to edges and faces by index.
 */
#include "kernel/shape/axis_heights.h"

#include <cmath>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/face_grid.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TEdge;
using gomb::TFace;
using gomb::TMeshBase;

namespace shape {

namespace {

// Face types as TFace::GetType returns them. Any value other than these two is handled as a
// sleeve, a triangle the axis enters through one side and leaves through another.
constexpr int kTerminal = 0;
constexpr int kJunction = 2;
// The shortest probe through a point of a triangle; a longer one is taken when
// the coarse mesh is wider, so that the probe always reaches the triangle's sides
// whatever the scale the outline was drawn at.
constexpr double kProbe = 1500.0;

double Dist(const Pnt3& a, const Pnt3& b) { return (a - b).Magnitude(); }
Pnt3 Mid(const Pnt3& a, const Pnt3& b) { return (a + b) * 0.5; }

// num / den clamped to [0, 1]; 1 (the rim of the profile) without a divisor.
double Clamp01(double num, double den)
{
    // Written as a negation so that a NaN divisor also lands here, not only zero and negative
    // ones.
    if (!(den > 0))
        return 1.0;
    const double c = num / den;
    // Catches NaN as well as negative quotients; the callers take sqrt(1 - c * c), which needs c
    // within 0 to 1.
    if (!(c >= 0))
        return 0.0;
    return c > 1.0 ? 1.0 : c;
}

// num / den, 0 without a divisor.
double Ratio(double num, double den) { return den > 0 ? num / den : 0.0; }

// Last step of the height rules: a NaN or infinity left over from a degenerate triangle becomes 0
// instead of reaching a vertex position.
float Finite(double h) { return std::isfinite(h) ? float(h) : 0.0f; }

bool ValidFace(const TMeshBase& mesh, int f) { return f >= 0 && f < mesh.GetFNum(); }
bool ValidEdge(const TMeshBase& mesh, int e) { return e >= 0 && e < mesh.GetENum(); }

// Reads past either end give 0, so the rules may ask for the neighbour of the first or last
// crossing without testing the length themselves.
float Height(const C3DLine& line, int i)
{
    return i >= 0 && i < int(line.heights.size()) ? line.heights[i] : 0.0f;
}

// Mean distance from p to the corners of face f.
double MeanCornerDistance(const TMeshBase& mesh, int f, const Pnt3& p)
{
    if (!ValidFace(mesh, f))
        return 0.0;
    const TFace& face = mesh.GetF(f);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        sum += Dist(p, mesh.GetV(face.GetIndex(k)).Pos());
    return sum / 3.0;
}

// True when the edge between vertices a and b lies on the outline.
bool IsOutlineSide(const TMeshBase& mesh, int a, int b)
{
    const int e = mesh.GetEdgeIdBy(a, b);
    // An edge with fewer than two adjacent faces has the outside on its other side. An id that is
    // not a valid edge counts as not on the outline.
    return ValidEdge(mesh, e) && mesh.GetE(e).GetAdjFCount() < 2;
}

// Declared ahead because ElevationOf calls it with a crossing already looked up, while the public
// GetElevateValueInSleeveOrTerminalT searches for the crossing and then calls the same rule.
float SleeveOrTerminalHeight(const Pnt3& p, TMeshBase& coarse, int face, const C3DLine* line, int j, double probe);

// For each coarse face, the first axis line (in list order) that crosses one of
// its edges and the position of the first such edge in that line: what the
// height rule of a sleeve or terminal triangle looks up, found once per mesh.
struct FirstCrossing {
    int line = -1;
    int edge = -1;
};

// One pass over the crossed edges replaces a search through the lines for each vertex. It must
// walk lines and edges in the same order as the search in GetElevateValueInSleeveOrTerminalT, or
// the two ways would give different heights for the same point.
std::vector<FirstCrossing> FirstCrossings(const TMeshBase& coarse, const cvector<C3DLine>& lines)
{
    std::vector<FirstCrossing> first(static_cast<size_t>(coarse.GetFNum()));
    for (unsigned l = 0; l < lines.size(); ++l)
        for (int k = 0; k < lines[l].GetedgesCount(); ++k) {
            const int e = lines[l].Getedges(k);
            if (!ValidEdge(coarse, e))
                continue;
            for (int side = 0; side < 2; ++side) {
                const int f = coarse.GetE(e).GetFIdx(side);
                // Only an empty entry is filled, so the earliest crossing stays. In a sleeve that
                // is the edge the line enters by, and the edge it leaves by is then at k + 1.
                if (ValidFace(coarse, f) && first[f].line < 0)
                    first[f] = FirstCrossing{int(l), k};
            }
        }
    return first;
}

} // namespace

// Measures the box in x and y only, since the probes are intersected in 2D, and skips vertices
// that are not finite. A box of 3000 by 4000 has the diagonal 5000 and gives 5050; one of 300 by
// 400 gives the minimum of 1500.
double ProbeLength(const TMeshBase& coarse)
{
    double lx = 0, ly = 0, hx = 0, hy = 0;
    bool any = false;
    for (int v = 0; v < coarse.GetVNum(); ++v) {
        const Pnt3& p = coarse.GetV(v).Pos();
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        if (!any) {
            lx = hx = p.x;
            ly = hy = p.y;
            any = true;
        }
        lx = p.x < lx ? p.x : lx;
        hx = p.x > hx ? p.x : hx;
        ly = p.y < ly ? p.y : ly;
        hy = p.y > hy ? p.y : hy;
    }
    // Any two points of the mesh lie within its diagonal of each other.
    const double diagonal = std::sqrt((hx - lx) * (hx - lx) + (hy - ly) * (hy - ly));
    return diagonal * 1.01 > kProbe ? diagonal * 1.01 : kProbe;
}

void GetElevateValueInToAxisLines(TMeshBase& coarse, cvector<C3DLine>& lines)
{
    if (coarse.GetVNum() == 0 || lines.empty())
        return;
    for (unsigned l = 0; l < lines.size(); ++l) {
        C3DLine& line = lines[l];
        // The layout the other rules rely on: entry 0 is the start point, entry i + 1 belongs to
        // crossed edge i, and the last entry is the end point. A line with 3 crossings has 5
        // heights. One edge is read per entry of ipt, so the line needs at least as many edges as
        // crossing points.
        const int n = int(line.ipt.size()) + 2;
        line.heights.resize(static_cast<unsigned>(n), 0.0f);
        line.heights[0] = Finite(MeanCornerDistance(coarse, line.cf[0], line.cpt[0]));
        for (int i = 1; i < n - 1; ++i) {
            const int e = line.Getedges(i - 1);
            double half = 0.0;
            if (ValidEdge(coarse, e)) {
                const TEdge& edge = coarse.GetE(e);
                half = Dist(coarse.GetV(edge.GetIndex(0)).Pos(), coarse.GetV(edge.GetIndex(1)).Pos()) / 2.0;
            }
            line.heights[i] = Finite(half);
        }
        const int end = line.cf[1];
        const bool junction = ValidFace(coarse, end) && coarse.GetF(end).GetType() == kJunction;
        line.heights[n - 1] = junction ? Finite(MeanCornerDistance(coarse, end, line.cpt[1])) : 0.0f;
    }
}

// The lines' heights must be filled before this call; with empty heights the whole mesh would stay
// flat.
FlatElevation ElevationOf(const TMeshBase& flat, TMeshBase& coarse, cvector<C3DLine>& lines)
{
    FlatElevation e;
    if (lines.empty() || flat.GetVNum() == 0)
        return e;
    e.lifted = true;
    e.height.assign(static_cast<size_t>(flat.GetVNum()), 0.0f);
    e.type.assign(static_cast<size_t>(flat.GetVNum()), -1);
    const FlatFaceGrid grid(coarse);
    const double probe = ProbeLength(coarse);
    const std::vector<FirstCrossing> first = FirstCrossings(coarse, lines);
    for (int v = 0; v < flat.GetVNum(); ++v) {
        const gomb::TVert& vert = flat.GetV(v);
        // Rim vertices keep height 0 and type -1, so the halves lifted from one flat mesh still
        // meet along the rim.
        if (vert.IsOnBoundary())
            continue;
        float h = 0.0f;
        const int f = grid.Locate(vert.Pos());
        if (f >= 0) {
            const int type = coarse.GetF(f).GetType();
            e.type[v] = type;
            h = type == kJunction ? GetElevateValueInTriangle(vert.Pos(), coarse, f, lines, probe)
                                  : SleeveOrTerminalHeight(vert.Pos(), coarse, f,
                                                           first[f].line >= 0 ? &lines[first[f].line] : nullptr,
                                                           first[f].edge, probe);
        }
        if (!std::isfinite(h))
            h = 0.0f;
        e.height[v] = h;
    }
    return e;
}

void ApplyElevation(const FlatElevation& e, const TMeshBase& flat, TMeshBase& out, float scale, bool upper,
                    cvector<int>& axisType)
{
    // When both are one mesh the lift happens in place, and a second call would add the heights on
    // top of the first ones.
    if (&flat != &out)
        out = flat;
    // Returning here leaves out as a plain copy: faces not reversed, nothing raised, axisType
    // untouched.
    if (!e.lifted || out.GetVNum() != int(e.height.size()))
        return;
    // The flag upper decides only the winding. Whether vertices go up or down follows from the
    // sign of scale, so a lower half needs a negative scale from the caller.
    if (!upper) {
        for (int f = 0; f < out.GetFNum(); ++f) {
            TFace& face = out.GetF(f);
            face.SetIndex(face.GetIndex(2), face.GetIndex(1), face.GetIndex(0));
        }
        // The edges are built again because the corner order they were derived from has just been
        // reversed.
        out.CreateMeshEdges();
    }
    out.ClearVisitedFlags();
    axisType.resize(static_cast<unsigned>(out.GetVNum()), 0);
    for (int v = 0; v < out.GetVNum(); ++v) {
        if (e.type[v] >= 0)
            axisType[v] = e.type[v];
        if (!out.GetV(v).IsOnBoundary())
            out.GetV(v).Pos().z += double(e.height[v] * scale);
    }
}

void ElevateMesh(const TMeshBase& flat, TMeshBase& out, TMeshBase& coarse, cvector<C3DLine>& lines, float scale,
                 bool upper, cvector<int>& axisType)
{
    const FlatElevation e = ElevationOf(flat, coarse, lines);
    ApplyElevation(e, flat, out, scale, upper, axisType);
}

float GetElevateValueInSleeveOrTerminalT(Pnt3 p, TMeshBase& coarse, int face, cvector<C3DLine>& lines, double probe)
{
    if (!ValidFace(coarse, face))
        return 0.0f;
    if (!(probe > 0))
        probe = ProbeLength(coarse);
    const C3DLine* line = nullptr;
    int j = -1;
    for (unsigned l = 0; l < lines.size() && !line; ++l) {
        for (int k = 0; k < lines[l].GetedgesCount(); ++k) {
            const int e = lines[l].Getedges(k);
            if (ValidEdge(coarse, e) && (coarse.GetE(e).GetFIdx(0) == face || coarse.GetE(e).GetFIdx(1) == face)) {
                line = &lines[l];
                j = k;
                break;
            }
        }
    }
    return SleeveOrTerminalHeight(p, coarse, face, line, j, probe);
}

namespace {

// Names the triangle D, T, O: DT is the crossed edge j, and D is the corner shared with the next
// crossed edge DO. A probe through p parallel to TO meets DT at x1 and DO at x2; each gets a
// height from the round profile over its side, and p is interpolated between them. With DT 10
// long, height 5 and x1 3 from its middle, c1 is 0.6 and h1 is 4; if h2 is 3 and p lies a quarter
// of the way to x2, the result is 3.75.
float SleeveOrTerminalHeight(const Pnt3& p, TMeshBase& coarse, int face, const C3DLine* line, int j, double probe)
{
    if (!line)
        return 0.0f;
    const int type = coarse.GetF(face).GetType();
    if (type == kJunction)
        return 0.0f;
    const TEdge& crossed = coarse.GetE(line->Getedges(j));
    const int last = line->GetedgesCount() - 1;
    // In a terminal triangle, or at the line's last crossing, there is no next edge to share a
    // corner with, so the first end of the edge serves as D.
    int d = crossed.GetIndex(0);
    if (type != kTerminal && j != last) {
        d = -1;
        const int next = line->Getedges(j + 1);
        if (ValidEdge(coarse, next)) {
            const TEdge& following = coarse.GetE(next);
            for (int k = 0; k < 2 && d < 0; ++k) {
                const int c = crossed.GetIndex(k);
                if (c == following.GetIndex(0) || c == following.GetIndex(1))
                    d = c;
            }
        }
        if (d < 0)
            return 0.0f;
    }
    const int t = crossed.OtherEnd(d);
    const int o = coarse.GetTirVid(face, line->Getedges(j));
    if (t < 0 || o < 0 || t >= coarse.GetVNum() || o >= coarse.GetVNum())
        return 0.0f;
    const Pnt3 D = coarse.GetV(d).Pos(), T = coarse.GetV(t).Pos(), O = coarse.GetV(o).Pos();

    const Pnt3 u = (T - O).Normalize();
    const Pnt3 from = p + u * probe, to = p - u * probe;
    if (!IsTwoLineIntersectIn2d(from, to, D, T) || !IsTwoLineIntersectIn2d(from, to, D, O))
        return 0.0f;
    const Pnt3 x1 = GetTwoLineInterPt(from, to, D, T);
    const Pnt3 x2 = GetTwoLineInterPt(from, to, D, O);

    const double c1 = Clamp01(Dist(x1, Mid(D, T)), Dist(D, T) / 2.0);
    const double h1 = double(Height(*line, j + 1)) * std::sqrt(1.0 - c1 * c1);
    // A side on the outline has height 0, whichever end of the line it is at.
    const double top2 = IsOutlineSide(coarse, d, o) ? 0.0 : double(Height(*line, j + 2));
    const double c2 = Clamp01(Dist(x2, Mid(D, O)), Dist(O, D) / 2.0);
    const double h2 = top2 * std::sqrt(1.0 - c2 * c2);
    const double s = Ratio(Dist(p, x1), Dist(x2, x1));
    return Finite(s * h2 + (1.0 - s) * h1);
}

} // namespace

// Calls the side with the smallest height KN and the corner opposite it H. The height then follows
// the ray from H through p to x3 on KN: it rises from 0 at H to hI at the middle of the ray, then
// runs to hX, the profile height of KN at x3.
float GetElevateValueInTriangle(Pnt3 p, TMeshBase& coarse, int face, cvector<C3DLine>& lines, double probe)
{
    if (!ValidFace(coarse, face))
        return 0.0f;
    if (!(probe > 0))
        probe = ProbeLength(coarse);
    const TFace& tri = coarse.GetF(face);
    const int corner[3] = {tri.GetIndex(0), tri.GetIndex(1), tri.GetIndex(2)};
    for (int k = 0; k < 3; ++k)
        if (corner[k] < 0 || corner[k] >= coarse.GetVNum())
            return 0.0f;

    // The side each ending line leaves through, and its height next to the junction.
    int ending = 0;
    float sideHeight[3] = {0.0f, 0.0f, 0.0f}; // AB, BC, CA
    for (unsigned l = 0; l < lines.size(); ++l) {
        const C3DLine& line = lines[l];
        const bool starts = line.cf[0] == face;
        if (!starts && line.cf[1] != face)
            continue;
        ++ending;
        const int count = line.GetedgesCount();
        if (count == 0)
            continue;
        const int e = starts ? line.Getedges(0) : line.Getedges(count - 1);
        if (!ValidEdge(coarse, e))
            continue;
        // The crossing nearest the junction is entry 1 for a line that starts here, and the last
        // but one for a line that ends here.
        const float h = starts ? Height(line, 1) : Height(line, int(line.heights.size()) - 2);
        const int a = coarse.GetE(e).GetIndex(0), b = coarse.GetE(e).GetIndex(1);
        for (int k = 0; k < 3; ++k) {
            const int u = corner[k], w = corner[(k + 1) % 3];
            if ((a == u && b == w) || (a == w && b == u))
                sideHeight[k] = h;
        }
    }
    if (ending != 3)
        return 0.0f;
    for (int k = 0; k < 3; ++k)
        if (Dist(p, coarse.GetV(corner[k]).Pos()) < 0.001)
            return 0.0f;

    // The face's edges in the order AB, BC, CA, then sorted by height, largest
    // first; equal heights keep their order.
    int sideEdge[3] = {-1, -1, -1};
    for (int r = 0; r < 3; ++r) {
        const int e = tri.GetEdgeRef(r);
        if (!ValidEdge(coarse, e))
            continue;
        const int a = coarse.GetE(e).GetIndex(0), b = coarse.GetE(e).GetIndex(1);
        for (int k = 0; k < 3; ++k) {
            const int u = corner[k], w = corner[(k + 1) % 3];
            if ((a == u && b == w) || (a == w && b == u))
                sideEdge[k] = e;
        }
    }
    int order[3] = {0, 1, 2};
    for (int i = 1; i < 3; ++i)
        for (int k = i; k > 0 && sideHeight[order[k]] > sideHeight[order[k - 1]]; --k) {
            const int tmp = order[k];
            order[k] = order[k - 1];
            order[k - 1] = tmp;
        }
    const int lowEdge = sideEdge[order[2]];
    if (!ValidEdge(coarse, lowEdge))
        return 0.0f;
    const int kIdx = coarse.GetE(lowEdge).GetIndex(0), nIdx = coarse.GetE(lowEdge).GetIndex(1);
    int hIdx = -1;
    for (int k = 0; k < 3 && hIdx < 0; ++k)
        if (corner[k] != kIdx && corner[k] != nIdx)
            hIdx = corner[k];
    if (hIdx < 0)
        return 0.0f;
    const Pnt3 K = coarse.GetV(kIdx).Pos(), N = coarse.GetV(nIdx).Pos(), H = coarse.GetV(hIdx).Pos();

    const double hk = Dist(H, K) / 2.0, kn = Dist(K, N) / 2.0, nh = Dist(N, H) / 2.0;
    const double first = sideHeight[order[0]], second = sideHeight[order[1]];
    // The larger height goes to the longer of HK and HN, as heights are half the side lengths.
    // When both sides are equally long, both take the second height.
    const double hHK = nh < hk ? first : second;
    const double hHN = nh > hk ? first : second;
    const double hKN = sideHeight[order[2]];

    const Pnt3 u = (K - N).Normalize();
    const Pnt3 from = p + u * probe, to = p - u * probe;
    const Pnt3 apexEnd = H + (p - H).Normalize() * probe;
    Pnt3 x1, x2;
    if (IsTwoLineIntersectIn2d(from, to, H, K) && IsTwoLineIntersectIn2d(from, to, H, N)) {
        x1 = GetTwoLineInterPt(from, to, H, K);
        x2 = GetTwoLineInterPt(from, to, H, N);
    } else {
        // The probe runs parallel to KN, so it can miss the other two sides when p lies on or next
        // to KN. K and N then stand in for the crossings, provided the direction from K to p is
        // nearly that of KN; otherwise the height is 0.
        const Pnt3 a = (p - K).Normalize(), b = (N - K).Normalize();
        const float along = float(std::fabs(a.dotmultiple(b)));
        if (!(std::fabs(along - 1.0f) < 0.01f))
            return 0.0f;
        x1 = K;
        x2 = N;
    }
    const Pnt3 x3 = GetTwoLineInterPt(H, apexEnd, K, N);

    const double t = Ratio(Dist(p, x1), Dist(x2, x1));
    // Blends the squares of the heights: 5 and 4 at t = 0.5 give about 4.53. As the probe is
    // parallel to KN, t is the same along the whole ray from H, so both halves of the ray meet at
    // the same hI in the middle.
    const double hI = std::sqrt((1.0 - t) * hHK * hHK + t * hHN * hHN);
    const double v = Clamp01(Dist(x3, Mid(K, N)), kn);
    const double hX = std::sqrt(1.0 - v * v) * hKN;
    const double half = Dist(x3, H) / 2.0;
    const Pnt3 mh = Mid(H, x3);
    const double dP = Dist(p, mh);

    double h = 0.0;
    if (half > Dist(p, H)) {
        const double c = Clamp01(dP, half);
        h = std::sqrt(1.0 - c * c) * hI;
    } else if (hI - hX < 5.0) {
        const double s = Ratio(dP, half);
        h = (1.0 - s) * hI + s * hX;
    } else {
        const double q = hX / hI;
        // Widens the radius so that the arc reaches hX exactly at x3. With hI 20 and hX 12, q is
        // 0.6 and r is 1.25 times half; at x3 c is 0.8 and the height is 0.6 * 20 = 12.
        const double r = half / std::sqrt(1.0 - q * q);
        const double c = Clamp01(dP, r);
        h = std::sqrt(1.0 - c * c) * hI;
    }
    return Finite(h);
}

float GetElevateValue(float d, float r, float h)
{
    // With no radius, the centre itself keeps the full h and any positive distance gives 0. With d
    // 3, r 5 and h 10 the result is 8.
    float c = r > 0.0f ? d / r : (d > 0.0f ? 1.0f : 0.0f);
    if (!(c >= 0.0f))
        c = 0.0f;
    if (c > 1.0f)
        c = 1.0f;
    return h * std::sqrt(1.0f - c * c);
}

// Both lines are read from their start, so they must begin in the triangle. Without a crossing on
// either line the result is 0 and out is left as it was.
float GetMaxZOffInTriangle(C3DLine& a, C3DLine& b, Pnt3& out)
{
    if (a.ipt.empty() || b.ipt.empty())
        return 0.0f;
    const Pnt3 a0 = a.ipt[0], b0 = b.ipt[0];
    const Pnt3 a1 = a.ipt.size() >= 2 ? a.ipt[1] : a.cpt[1];
    const Pnt3 b1 = b.ipt.size() >= 2 ? b.ipt[1] : b.cpt[1];
    const double hA0 = Height(a, 1), hA1 = Height(a, 2), hB0 = Height(b, 1), hB1 = Height(b, 2);
    const double L = Dist(a0, b0);
    // The drop per unit length away from the triangle, continued backwards as a rise into it. A
    // line with a single crossing uses its end point, whose height is then entry 2.
    const double sA = Ratio(hA0 - hA1, Dist(a0, a1));
    const double sB = Ratio(hB0 - hB1, Dist(b0, b1));
    // Solves hA0 + sA * x = hB0 + sB * (L - x). With heights 4 and 6, both slopes 1 and L 10, x is
    // 6 and the height 10 from either side. Slopes that cancel have no single meeting point and
    // give x = 0; the clamps below keep the point on the segment.
    double x = sA + sB != 0.0 ? (hB0 - hA0 + sB * L) / (sB + sA) : 0.0;
    if (!(x >= 0.0))
        x = 0.0;
    if (x > L)
        x = L;
    out = L > 0 ? a0 + (b0 - a0) * (x / L) : a0;
    return Finite(hA0 + sA * x);
}

float GetElevateValueByANearestEdge(Pnt3, TMeshBase&, cvector<C3DLine>&) { return 0.0f; }

} // namespace shape
