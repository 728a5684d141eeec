// The boolean union of two crossing closed meshes, split along their crossing curves.
#include "kernel/editing/mesh_union.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/editing/crossing_split.h"
#include "kernel/geometry/centres_bounds.h"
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

bool MeshBoolOperator(TMeshBase& out, TMeshBase& meshA, TMeshBase& meshB, int sideMode, cvector<C3DLine>& linesA,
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
    std::vector<FacePair> seeds;
    for (int f = 0; f < static_cast<int>(segsA.size()); ++f)
        for (const InterLineSeg& s : segsA[f])
            seeds.push_back({f, s.OtherFace});
    if (meshA.GetFNum() == 0 || seeds.empty())
        return Fail();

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
    // Only the outer side of each mesh makes a union.
    if (sideMode != 0)
        return Fail();

    std::vector<char> seam;
    // The curve's points are rounded: the split judges what came out.
    if (!SplitUnion(meshA, meshB, seeds, out, seam, nullptr))
        return Fail();
    return true;
}
