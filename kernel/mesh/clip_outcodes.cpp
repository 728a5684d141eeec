/*
 * Multiplies the GL matrices into one clip matrix, turns points into side-plane bits with it, and
 * rules a face out when its corners share a bit. Codes made for the whole mesh hold only for that
 * matrix and those positions.
 */
#include "kernel/mesh/clip_outcodes.h"

#include <GL/gl.h>

#include "kernel/mesh/mesh_base.h"

namespace gomb {

void CurrentClipMatrix(double clip[16])
{
    double proj[16], view[16];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += proj[4 * k + r] * view[4 * c + k];
            clip[4 * c + r] = sum;
        }
}

unsigned char ClipOutcode(const Pnt3& q, const double clip[16])
{
    const double* m = clip;
    const double cx = m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12];
    const double cy = m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13];
    const double cw = m[3] * q.x + m[7] * q.y + m[11] * q.z + m[15];
    // Written as a negation so that a NaN w also gives no bits, which keeps the face.
    if (!(cw > 0))
        return 0;
    // With cw = 2, cx = -3 and cy = 5 the code is 1 | 8 = 9.
    return (cx < -cw ? 1 : 0) | (cx > cw ? 2 : 0) | (cy < -cw ? 4 : 0) | (cy > cw ? 8 : 0);
}

std::vector<unsigned char> ClipOutcodes(const TMeshBase& mesh, const double clip[16])
{
    std::vector<unsigned char> codes(size_t(mesh.GetVNum()), 0);
    for (int v = 0; v < mesh.GetVNum(); ++v)
        codes[size_t(v)] = ClipOutcode(mesh.GetV(v).Pos(), clip);
    return codes;
}

bool FaceMayReachClip(const std::vector<unsigned char>& codes, const TFace& face)
{
    const int a = face.p(0), b = face.p(1), c = face.p(2);
    const int n = int(codes.size());
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        return true;
    // Codes 1, 5 and 9 share bit 1, giving false; 1, 2 and 4 share none, giving true.
    return !(codes[size_t(a)] & codes[size_t(b)] & codes[size_t(c)]);
}

bool FaceMayReachClip(const TMeshBase& mesh, const TFace& face, const double clip[16])
{
    const int n = mesh.GetVNum();
    unsigned char common = 0xFF;
    for (int k = 0; k < 3; ++k) {
        const int v = face.p(k);
        // A corner without a vertex cannot be judged, so the face is kept.
        if (v < 0 || v >= n)
            return true;
        common &= ClipOutcode(mesh.GetV(v).Pos(), clip);
    }
    return !common;
}

} // namespace gomb
