// The boolean union of two crossing closed meshes, split along their crossing curves.
#include "kernel/editing/mesh_union.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/editing/crossing_split.h"
#include "kernel/editing/face_contact.h"
#include "kernel/geometry/centres_bounds.h"
#include "platform/progress.h"
#include "platform/prompter.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::editing::FacePair;
using gomb::editing::SplitUnion;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

bool Fail()
{
    platform::Message(kMeshUnionFailedText);
    return false;
}

// The start points of the lines, closed by repeating the first.
bool StartPointCentroid(const cvector<C3DLine>& lines, Pnt3& centroid)
{
    if (lines.empty())
        return false;
    cvector<Pnt3> pts;
    for (const C3DLine& l : lines)
        pts.push_back(l.Getcpt(0));
    pts.push_back(pts[0]);
    centroid = GetBarycenter(pts);
    return true;
}

void ChainAndBuild(TMeshBase& m, TMeshBase& other, InterLineSegLists& segs, InterLineSegLists& otherSegs,
    cvector<C3DLine>& lines, C3DSpline& curve)
{
    GetIntersect3DClines(m, other, segs, otherSegs, lines);
    GetIntersect3DSplines(m, lines, curve);
}

} // namespace

namespace {

// The union of a and b as they lie; false, without a message, when they have
// no crossing or it gives no sound union.
bool UniteAsTheyLie(TMeshBase& out, TMeshBase& meshA, TMeshBase& meshB, int sideMode, cvector<C3DLine>& linesA,
    cvector<C3DLine>& linesB)
{
    meshA.AverageLenCalculation();
    meshB.AverageLenCalculation();
    const double avgA = meshA.GetAverageELen();
    const double avgB = meshB.GetAverageELen();

    InterLineSegLists segsA, segsB;
    {
        TBBoxTree treeA, treeB;
        BuildTree(meshA, treeA);
        BuildTree(meshB, treeB);
        BuildSplitGroup(meshA, meshB, treeA, treeB, segsB, segsA);
    }
    const double faces = meshA.GetFNum() + meshB.GetFNum();
    platform::ProgressUnits(faces);
    std::vector<FacePair> seeds;
    for (int f = 0; f < static_cast<int>(segsA.size()); ++f)
        for (const InterLineSeg& s : segsA[f])
            seeds.push_back({f, s.OtherFace});
    if (meshA.GetFNum() == 0 || seeds.empty())
        return false;

    // The chained lines are the callers' view of the crossing curve.
    C3DSpline curveA, curveB;
    ChainAndBuild(meshA, meshB, segsA, segsB, linesA, curveA);
    ChainAndBuild(meshB, meshA, segsB, segsA, linesB, curveB);
    // B's chain may have followed another crossing curve than A's: chain once more.
    Pnt3 cA, cB;
    if (StartPointCentroid(linesA, cA) && StartPointCentroid(linesB, cB) && (cA - cB).Magnitude() > avgA + avgB) {
        linesB.clear();
        curveB.Clear();
        ChainAndBuild(meshB, meshA, segsB, segsA, linesB, curveB);
    }
    platform::ProgressUnits(faces);
    // Only the outer side of each mesh makes a union.
    if (sideMode != 0)
        return false;
    std::vector<char> seam;
    // The curve's points are rounded: the split judges what came out.
    const bool united = SplitUnion(meshA, meshB, seeds, out, seam, nullptr);
    platform::ProgressUnits(faces);
    return united;
}

double Size(const TMeshBase& m)
{
    Pnt3 lo = m.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < m.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], m.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], m.GetV(v).Pos()[i]);
        }
    return (hi - lo).Magnitude();
}

} // namespace

double MeshUnionProgressUnits(const TMeshBase& a, const TMeshBase& b)
{
    return 3.0 * (a.GetFNum() + b.GetFNum());
}

bool MeshBoolOperator(TMeshBase& out, TMeshBase& meshA, TMeshBase& meshB, int sideMode, cvector<C3DLine>& linesA,
    cvector<C3DLine>& linesB)
{
    if (UniteAsTheyLie(out, meshA, meshB, sideMode, linesA, linesB))
        return true;
    // Parts stacked face to face meet in a plane and do not cross: B pressed a
    // millionth, then ten millionths of its size into A across the face they
    // share crosses A cleanly, and the union differs by far less than it may.
    // Where B's sides run flush with A's (the same width), pressed B's walls
    // lie in A's and nothing crosses cleanly: B is then also narrowed across
    // the normal by a hair about its centre, leaving a ledge that wide. Where
    // B rests on A along a line or a few corners (a cylinder lying on a box),
    // A's faces may hold too few of B's vertices while B's faces hold A's: A
    // is pressed into B the same ways after. Then parts that only touch along
    // a line or at a point are pressed together across the faces they touch;
    // then those whose points touch only up to rounding (curved walls side by
    // side, their trigonometry rounded apart), across the faces within a
    // billionth of the parts' size; last, those where a corner sank a hair
    // into the other part (a cone's apex a ten-millionth into a face), whose
    // crossing is too small to follow, across the faces within a millionth.
    if (sideMode != 0 || meshA.GetVNum() == 0 || meshB.GetVNum() == 0)
        return Fail();
    const double size = std::max(Size(meshA), Size(meshB));
    for (const int route : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const bool pressB = route % 2 == 0;
        TMeshBase& base = pressB ? meshA : meshB;
        TMeshBase& moved = pressB ? meshB : meshA;
        Pnt3 normal;
        if (!(route < 2   ? gomb::editing::FaceContactNormal(base, moved, normal)
                  : route < 4 ? gomb::editing::TouchNormal(base, moved, normal)
                              : gomb::editing::TouchNormal(base, moved, normal, (route < 6 ? 1e-9 : 1e-6) * size)))
            continue;
        const double movedSize = Size(moved);
        Pnt3 centre;
        for (int v = 0; v < moved.GetVNum(); ++v)
            centre += moved.GetV(v).Pos();
        centre = centre * (1.0 / moved.GetVNum());
        for (const double narrow : {0.0, 1e-5})
            for (const double step : {1e-6, 1e-5}) {
                TMeshBase pressed = moved;
                for (int v = 0; v < pressed.GetVNum(); ++v) {
                    const Pnt3 d = pressed.GetV(v).Pos() - centre;
                    pressed.GetV(v).Pos() -= normal * (step * movedSize) + (d - normal * d.dotmultiple(normal)) * narrow;
                }
                cvector<C3DLine> pressedA, pressedB;
                if (UniteAsTheyLie(out, pressB ? meshA : pressed, pressB ? pressed : meshB, 0, pressedA, pressedB)) {
                    linesA = pressedA;
                    linesB = pressedB;
                    meshA.AverageLenCalculation();
                    meshB.AverageLenCalculation();
                    return true;
                }
            }
    }
    return Fail();
}
