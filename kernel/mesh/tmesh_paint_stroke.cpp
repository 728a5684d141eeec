// A brush stroke painted as dabs: the brush line's surface points joined into
// straight runs while the next point lies within a fiftieth of the mean edge
// length of the run's line, each run painted outward from the face of its last
// point but one (a lone point from its own face); the faces painted for the
// first time are reported with the colour they had before.
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/tmesh.h"

namespace gomb {

bool TMesh::TexPaintDrawMesh(cvector<ColorFace>& colorFaces, cvector<DrawFace>& drawFaces)
{
    const FreehandLine& line = GetTexPaint().brushLine;
    const int n = static_cast<int>(line.SurfacePts.size());
    if (n == 0)
        return false;
    if (!CanPaint() || static_cast<int>(line.FaceIdx.size()) < n)
        return false;
    const int nf = GetFNum();
    auto validFace = [&](int i) { return line.FaceIdx[i] >= 0 && line.FaceIdx[i] < nf; };

    // Paints from entry 0 of list outwards; at most 1001 entries are painted.
    auto run = [&](bool segment, Pnt3 p, Pnt3 q, cvector<DrawFace>& list) {
        cvector<bool> visited(static_cast<unsigned>(nf), false);
        for (int j = 0; j < static_cast<int>(list.size()) && j <= 1000; ++j) {
            const int f = list[j].face;
            if (!GetTexPaint().faceInfo[f].painted) {
                const int c = GetTexPaint().GetColorIdx(f);
                GetTexPaint().TransDrawFacePos(f);
                ColorFace cf;
                cf.face = f;
                cf.colorIdx = c;
                colorFaces.push_back(cf);
                GetTexPaint().faceInfo.Edit()[f].painted = true;
            }
            if (segment)
                TexPaintDrawLine(p, q, j, list, visited);
            else
                TexPaintDrawPoint(p, j, list, visited);
        }
        for (unsigned i = 0; i < list.size(); ++i)
            drawFaces.push_back(list[static_cast<int>(i)]);
    };

    if (n == 1) {
        if (!validFace(0))
            return false;
        cvector<DrawFace> list;
        list.push_back(GetOriDrawFace(0));
        run(false, line.SurfacePts[0], line.SurfacePts[0], list);
        return true;
    }

    if (!AverageELenValid)
        AverageLenCalculation();
    const double tau = GetAverageELen() / 50.0;
    int i = 0;
    while (i < n - 1) {
        if (!validFace(i))
            return false;
        const Pnt3 p = line.SurfacePts[i];
        Pnt3 q = line.SurfacePts[i + 1];
        int e = i;
        while (e + 2 <= n - 1 && GetDistOfPntToLn(line.SurfacePts[e + 2], p, q) < tau) {
            q = line.SurfacePts[e + 2];
            ++e;
        }
        if (!validFace(e))
            return false;
        cvector<DrawFace> list;
        list.push_back(GetOriDrawFace(e));
        run(true, p, q, list);
        i = e + 1;
    }
    return true;
}

} // namespace gomb
