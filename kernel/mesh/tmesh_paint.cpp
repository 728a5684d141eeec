#include <cmath>

#include "kernel/mesh/tmesh.h"

namespace gomb {

void TMesh::UpdatePaintFaceInfo()
{
    const int nf = GetFNum();
    if (nf == 0 || static_cast<int>(texPaint.faceInfo.size()) < nf)
        return;
    for (int f = 0; f < nf; ++f) {
        const TFace& face = GetF(f);
        FacePaintInfo& info = texPaint.faceInfo[f];
        Pnt3 P[3];
        Pnt3 N[3];
        for (int k = 0; k < 3; ++k) {
            P[k] = GetV(face.p(k)).Pos();
            N[k] = GetV(face.p(k)).Norm();
        }
        Pnt3 centreNorm(0, 0, 0);
        for (int k = 0; k < 3; ++k) {
            const int n = (k + 1) % 3;
            info.cornerPos[k] = P[k];
            info.edgeMid[k] = (P[k] + P[n]) * 0.5;
            info.cornerNorm[k] = N[k];
            info.edgeNorm[k] = face.GetAdjacent(k) != -1 ? (N[k] + N[n]).Normalize() : face.Norm();
            centreNorm += info.edgeNorm[k];
        }
        info.centerPos = (P[0] + P[1] + P[2]) * (1.0 / 3.0);
        info.centerNorm = centreNorm.Normalize();
    }
}

} // namespace gomb
