#pragma once
// Working records of the surface trim by a closed surface spline.
//
// The trim numbers every point it deals with in one point list: entries 0 .. V-1
// are the mesh's vertex positions (so a vertex index is a point index), then, for
// each surface line of the spline in order, the line's first control point and
// its edge crossings. Entries from V on are the curve, a closed polyline in index
// order: the successor of the last point is point V.
//
// _CutPoint   one curve point as one face sees it: a control point of the
//             spline (EdgeId -1) or a crossing of the face's edge EdgeId.
// _CuttedFace one per face of the mesh: the curve points lying in it in the
//             order the curve meets them, which of them a polygon has taken, and
//             which corners an inside polygon has taken.
// _Polygon    an inside part of a crossed face, as point indices in boundary
//             order, with the face it lies in.
// _NewFace    a triangle of such a part, as point indices, with its face.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {

struct _CutPoint {
    bool IsSplinePoint = false;
    int PointId = -1;
    Pnt3 Pos;
    int EdgeId = -1;
};

struct _CuttedFace {
    bool IsCut = false;
    int FaceId = -1;
    cvector<_CutPoint> CutPoints;
    cvector<bool> PointUsed;
    bool CornerUsed[3] = {false, false, false};
};

struct _Polygon {
    cvector<int> Points;
    int FaceId = -1;
};

struct _NewFace {
    int PointIds[3] = {-1, -1, -1};
    int FaceId = -1;
};

} // namespace gomb
