// Crossings of the faces of two meshes: box trees over the faces, the pairing walk
// over both trees, and the triangle-pair test on the common line of two planes.
#include "kernel/editing/face_intersect.h"

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/point_ops.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// One absolute tolerance, not scaled to the size of the mesh, serves for the sine of the angle
// between planes, for 2D determinants and for parameters along lines.
constexpr double kEps = 1e-6;

Pnt3 Corner(const TMeshBase& mesh, int face, int i) { return mesh.GetV(mesh.GetF(face).GetIndex(i)).Pos(); }

// One side of a triangle met by the common line: t runs along the common line, s along the side,
// and side k goes from corner k to corner (k + 1) % 3.
struct Crossing {
    double t;
    double s;
    int side;
};

} // namespace

// The plane holds the points x with Dot(normal, x) + d = 0, so a face lying in z = 2 with its
// normal up gets d = -2. The normal is unit length, which the plane-plane test relies on. A face
// without area skips the assignment and keeps TPlane3's initial values.
TPlane3 FacePlane(const TMeshBase& mesh, int face)
{
    const Pnt3 p0 = Corner(mesh, face, 0), p1 = Corner(mesh, face, 1), p2 = Corner(mesh, face, 2);
    Pnt3 n = (p1 - p0).Cross(p2 - p1);
    const double len = n.Magnitude();
    TPlane3 plane;
    if (len > 0.0) {
        plane.normal = n * (1.0 / len);
        plane.d = -Dot(plane.normal, p0);
    }
    return plane;
}

void BuildTree(const TMeshBase& mesh, TBBoxTree& tree)
{
    const int nf = mesh.GetFNum();
    // At least one leaf is allocated, so the array exists even for a mesh without faces; the count
    // passed on is still nf.
    TBBoxLeaf* leaves = new TBBoxLeaf[nf > 0 ? nf : 1];
    for (int f = 0; f < nf; ++f) {
        TBBox box;
        box.SetEmpty();
        for (int i = 0; i < 3; ++i)
            box.Include(Corner(mesh, f, i));
        // The leaf carries the face index, which the pairing walk later uses to look up the face
        // and its list of records.
        leaves[f] = TBBoxLeaf(f, box);
    }
    tree.BuildTree(leaves, nf);
}

// Boxes are apart only when their centres lie further apart along some axis than the two half
// extents together; boxes that just touch still count as meeting.
bool Intersect(const TBBox& a, const TBBox& b)
{
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(a.centre[k] - b.centre[k]) > a.halfExtents[k] + b.halfExtents[k])
            return false;
    }
    return true;
}

// The line's origin is the point a * p.normal + b * q.normal that satisfies both plane equations.
// For z = 2 and x = 3 the normals are square to each other, so c = 0, k = 1, a = 2, b = 3 and the
// origin is (3, 0, 2).
bool Intersect(const TPlane3& p, const TPlane3& q, TLine3& line)
{
    const Pnt3 dir = p.normal.Cross(q.normal);
    // For unit normals the squared length of dir equals 1 - c * c, so this also keeps the division
    // below away from zero. Parallel and coplanar faces end here and give no crossing.
    if (dir.Magnitude() < kEps)
        return false;
    const double c = Dot(p.normal, q.normal);
    const double k = 1.0 / (1.0 - c * c);
    const double a = -k * (p.d - c * q.d);
    const double b = -k * (q.d - c * p.d);
    line = TLine3(p.normal * a + q.normal * b, dir, false, false);
    return true;
}

// Drops the coordinate `axis` and solves line.origin + t * ld = edge.origin + s * ed in the other
// two by Cramer's rule. t and s are written even when a bounds check then refuses the crossing.
bool Intersect2dBoundsCheck(const TLine3& line, const TLine3& edge, int axis, double& t, double& s)
{
    int i = 1, j = 2;
    if (axis == 1)
        i = 0;
    else if (axis == 2) {
        i = 0;
        j = 1;
    }
    const Pnt3 D = edge.origin - line.origin;
    const Pnt3& ld = line.direction;
    const Pnt3& ed = edge.direction;
    const double den = ld[i] * ed[j] - ed[i] * ld[j];
    if (std::fabs(den) < kEps)
        return false;
    t = (ed[j] * D[i] - ed[i] * D[j]) / den;
    s = -(ld[i] * D[j] - ld[j] * D[i]) / den;
    // The bounds are half open: with t0 = 0 and t1 = 1, t = -0.0000005 passes but t = 0.9999995
    // does not.
    if (line.startBounded && !(t > line.t0 - kEps))
        return false;
    if (line.endBounded && !(t + kEps < line.t1))
        return false;
    return edge.IsParameterOnLine(s);
}

bool IntersectPolyWithLine2d(const TMeshBase* mesh, int face, const TLine3& line, const TPlane3& plane,
    double& tmin, double& tmax, InterLineSeg& seg)
{
    // Dropping the axis where the normal is largest keeps the projected triangle from collapsing
    // to a line. Ties go to x before y and y before z.
    const Pnt3 an = plane.normal.Abs();
    int axis = 0;
    if (an.y > an.x && an.y >= an.z)
        axis = 1;
    else if (an.z > an.x && an.z > an.y)
        axis = 2;

    Pnt3 corner[3];
    for (int i = 0; i < 3; ++i)
        corner[i] = Corner(*mesh, face, i);

    Crossing found[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const TLine3 side(corner[i], corner[(i + 1) % 3]);
        double t = 0.0, s = 0.0;
        if (Intersect2dBoundsCheck(line, side, axis, t, s))
            found[count++] = Crossing{t, s, i};
    }

    // This inverted range stays unless exactly two sides are met. The function still returns true
    // for one or three crossings, and the overlap test in IntersectTrianglePair then turns the
    // pair down.
    tmin = 1e6;
    tmax = -1e6;
    if (count == 2) {
        // The first crossing is the smaller one only when strictly smaller.
        const int lo = found[0].t < found[1].t ? 0 : 1;
        const int hi = 1 - lo;
        const bool insideSides = found[0].s > kEps && found[0].s < 1.0 - kEps && found[1].s > kEps &&
            found[1].s < 1.0 - kEps;
        // The sides are found in corner order, not along the line: crossings at t = 5 and then t =
        // 2 give lo = 1, hi = 0, and so the range 2 to 5.
        tmin = found[lo].t;
        tmax = found[hi].t;
        if (insideSides) {
            seg.StartEdge = found[lo].side;
            seg.EndEdge = found[hi].side;
        } else {
            // When either crossing lies at the end of a side, both ends are looked up as corners
            // instead of sides. cornerAt follows the order of `found`, hence the lo and hi below;
            // an end with no corner within 0.001 stays -1.
            int cornerAt[2] = {-1, -1};
            for (int k = 0; k < 2; ++k) {
                const Pnt3 x = line.origin + line.direction * found[k].t;
                for (int c = 0; c < 3; ++c) {
                    if ((x - corner[c]).Magnitude() < 0.001)
                        cornerAt[k] = c;
                }
            }
            seg.StartCorner = cornerAt[lo];
            seg.EndCorner = cornerAt[hi];
        }
    }
    return count > 0;
}

// Both faces are cut by the same line, so their ranges of t can be compared directly and the
// crossing is their overlap. Ranges 0 to 4 on a and 1 to 6 on b give the piece 1 to 4, which
// starts on b's border and ends on a's. segA and segB are left untouched when the result is false.
bool IntersectTrianglePair(const TMeshBase& meshA, int a, const TMeshBase& meshB, int b, InterLineSeg& segA,
    InterLineSeg& segB)
{
    const TPlane3 pa = FacePlane(meshA, a);
    const TPlane3 pb = FacePlane(meshB, b);
    TLine3 line;
    if (!Intersect(pa, pb, line))
        return false;

    InterLineSeg ra, rb;
    double tminA, tmaxA, tminB, tmaxB;
    if (!IntersectPolyWithLine2d(&meshA, a, line, pa, tminA, tmaxA, ra))
        return false;
    if (!IntersectPolyWithLine2d(&meshB, b, line, pb, tminB, tmaxB, rb))
        return false;
    const double tmin = tminA > tminB ? tminA : tminB;
    const double tmax = tmaxA < tmaxB ? tmaxA : tmaxB;
    // Faces that meet in a single point, or in a piece shorter than kEps in t, are not recorded.
    if (tmin + kEps > tmax)
        return false;

    // Clears whatever the caller passed in, since only some of the side and corner fields are set
    // below.
    segA = InterLineSeg();
    segB = InterLineSeg();
    segA.StartPt = segB.StartPt = line.origin + line.direction * tmin;
    segA.EndPt = segB.EndPt = line.origin + line.direction * tmax;
    segA.OtherFace = b;
    segB.OtherFace = a;

    // At each end, the record of the face whose border the piece reaches there
    // keeps its side and corner; the other face's record ends inside (-1).
    if (std::fabs(tminA - tminB) < kEps) {
        segA.StartEdge = ra.StartEdge, segA.StartCorner = ra.StartCorner;
        segB.StartEdge = rb.StartEdge, segB.StartCorner = rb.StartCorner;
    } else if (tminA > tminB) {
        segA.StartEdge = ra.StartEdge, segA.StartCorner = ra.StartCorner;
    } else {
        segB.StartEdge = rb.StartEdge, segB.StartCorner = rb.StartCorner;
    }
    if (std::fabs(tmaxA - tmaxB) < kEps) {
        segA.EndEdge = ra.EndEdge, segA.EndCorner = ra.EndCorner;
        segB.EndEdge = rb.EndEdge, segB.EndCorner = rb.EndCorner;
    } else if (tmaxA < tmaxB) {
        segA.EndEdge = ra.EndEdge, segA.EndCorner = ra.EndCorner;
    } else {
        segB.EndEdge = rb.EndEdge, segB.EndCorner = rb.EndCorner;
    }
    return true;
}

// Every crossing pair leaves two records, one under a's face and one under b's, each naming the
// other in OtherFace.
void BuildSplitGroup(const TMeshBase& meshA, const TMeshBase& meshB, TBBoxTree& treeA, TBBoxTree& treeB,
    InterLineSegLists& segsB, InterLineSegLists& segsA)
{
    // Sized before the early return, so that the lists can be indexed by face even when a tree has
    // no root.
    segsA.resize(static_cast<unsigned>(meshA.GetFNum()));
    segsB.resize(static_cast<unsigned>(meshB.GetFNum()));
    TBBoxNode* rootA = treeA.RootNode();
    TBBoxNode* rootB = treeB.RootNode();
    if (!rootA || !rootB)
        return;

    // Depth first over pairs of nodes, the first (upper) child of a descended node
    // before its second, so records come out in the order of a recursive walk. An
    // explicit stack: a tree over many faces with equal centres may be deep.
    std::vector<std::pair<const TBBoxNode*, const TBBoxNode*>> stack;
    stack.emplace_back(rootA, rootB);
    while (!stack.empty()) {
        const TBBoxNode* na = stack.back().first;
        const TBBoxNode* nb = stack.back().second;
        stack.pop_back();
        if (!Intersect(*na, *nb))
            continue;
        if (na->kind == 0 && nb->kind == 0) {
            const int a = static_cast<const TBBoxLeaf*>(na)->item;
            const int b = static_cast<const TBBoxLeaf*>(nb)->item;
            InterLineSeg sa, sb;
            if (a >= 0 && a < meshA.GetFNum() && b >= 0 && b < meshB.GetFNum() &&
                IntersectTrianglePair(meshA, a, meshB, b, sa, sb)) {
                segsA[a].push_back(sa);
                segsB[b].push_back(sb);
            }
            continue;
        }
        // A leaf has no children, so the other node must be opened; of two inner nodes the larger
        // is opened, and a's on a tie. The upper child is pushed last because the stack hands back
        // the last pair first.
        bool descendB;
        if (na->kind == 0)
            descendB = true;
        else if (nb->kind == 0)
            descendB = false;
        else
            descendB = nb->Size() > na->Size();
        // The root of a tree over one face has that face as both children: it is
        // visited once, so that each crossing pair gives one record.
        if (descendB) {
            const auto* node = static_cast<const TBBoxInternal*>(nb);
            if (node->lower != node->upper)
                stack.emplace_back(na, node->lower);
            stack.emplace_back(na, node->upper);
        } else {
            const auto* node = static_cast<const TBBoxInternal*>(na);
            if (node->lower != node->upper)
                stack.emplace_back(node->lower, nb);
            stack.emplace_back(node->upper, nb);
        }
    }
}

TMeshBase BuildUnion(const TMeshBase& a, const TMeshBase& b, bool /*flag*/)
{
    TBBoxTree treeA, treeB;
    BuildTree(a, treeA);
    BuildTree(b, treeB);
    InterLineSegLists segsA, segsB;
    // The record lists go in as b's, then a's, the reverse of the meshes and trees. Both have the
    // same type, so a swap would compile and file the records under the wrong mesh.
    BuildSplitGroup(a, b, treeA, treeB, segsB, segsA);
    return TMeshBase();
}
