#include "app/exchange/obj_import.h"

#include <algorithm>
#include <cmath>

#include "app/model/palette_swatches.h"
#include "kernel/editing/rim_weld.h"
#include "kernel/mesh/face_orientation.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/texpaint.h"

namespace objimport {

bool FitIntoView(gomb::cvector<gomb::TMeshBase>& meshes, double* lengthScale)
{
    if (lengthScale)
        *lengthScale = 1;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (unsigned m = 0; m < meshes.size(); ++m) {
        const gomb::TMeshBase& mesh = meshes[int(m)];
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            const double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = any ? std::min(lo[k], c[k]) : c[k];
                hi[k] = any ? std::max(hi[k], c[k]) : c[k];
            }
            any = true;
        }
    }
    if (!any)
        return false;
    // Halves first: sides and middles of boxes near the largest doubles stay finite.
    double middle[3], half = 0;
    bool outside = false;
    for (int k = 0; k < 3; ++k) {
        middle[k] = lo[k] / 2 + hi[k] / 2;
        half = std::max(half, hi[k] / 2 - lo[k] / 2);
        outside = outside || lo[k] < -kImportReach || hi[k] > kImportReach;
    }
    if (half == 0)
        return false; // a single point has no size to fit
    const double target = std::clamp(half, kImportSmallest, kImportReach);
    const bool scale = target != half;
    if (!scale && !outside)
        return false;
    if (lengthScale && scale)
        *lengthScale = target / half;
    for (unsigned m = 0; m < meshes.size(); ++m) {
        gomb::TMeshBase& mesh = meshes[int(m)];
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            gomb::Pnt3& p = mesh.GetV(v).Pos();
            double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                // The offset from the middle, halved, lies within half / 2.
                const double offset = c[k] / 2 - middle[k] / 2;
                c[k] = scale ? offset / half * 2 * target : offset * 2;
            }
            p = gomb::Pnt3(c[0], c[1], c[2]);
        }
    }
    return true;
}

namespace {

// Whether some face of the mesh spans an area: its sides not along one line (to
// within a millionth of a millionth of a radian).
bool HasArea(const gomb::TMeshBase& mesh)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        const gomb::Pnt3& a = mesh.GetV(face.p(0)).Pos();
        const gomb::Pnt3 u = mesh.GetV(face.p(1)).Pos() - a, v = mesh.GetV(face.p(2)).Pos() - a;
        if (u.Cross(v).Magnitude() > 1e-12 * u.Magnitude() * v.Magnitude())
            return true;
    }
    return false;
}

} // namespace

bool PrepareMeshes(gomb::cvector<gomb::TMeshBase>& meshes)
{
    for (unsigned m = 0; m < meshes.size(); ++m) {
        gomb::TMeshBase& mesh = meshes[int(m)];
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            gomb::TFace& face = mesh.GetF(f);
            face.SetIndex(std::abs(face.p(0)), std::abs(face.p(1)), std::abs(face.p(2)));
        }
        // Other programs write a vertex per face or per seam, and faces either
        // way round; the tools need faces joined over their edges and take a
        // face's winding for its outward side.
        gomb::WeldCoincidentRims(mesh);
        gomb::OrientFacesConsistently(mesh);
        mesh.CreateMeshEdges();
        mesh.ComputeNormals();
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                if (mesh.GetF(f).GetEdgeRef(k) < 0)
                    return false;
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k) {
                gomb::Pnt3& n = mesh.GetV(mesh.GetF(f).p(k)).Norm();
                const double len = n.Magnitude();
                if (len > 0)
                    n = gomb::Pnt3(n.x / len, n.y / len, n.z / len);
            }
    }
    // A group whose faces all lie on one point or one line has nothing to show:
    // it would become a part that can be neither seen nor picked.
    unsigned kept = 0;
    for (unsigned m = 0; m < meshes.size(); ++m)
        if (HasArea(meshes[int(m)])) {
            if (kept != m)
                meshes[int(kept)] = std::move(meshes[int(m)]);
            ++kept;
        }
    meshes.resize(kept);
    return true;
}

void ColourVertices(gomb::TMeshBase& mesh, std::uint32_t colorRef, bool setAlpha)
{
    const float r = float(colorRef & 0xFF) / 255.0f;
    const float g = float((colorRef >> 8) & 0xFF) / 255.0f;
    const float b = float((colorRef >> 16) & 0xFF) / 255.0f;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            gomb::ColorF& c = mesh.GetV(mesh.GetF(f).p(k)).Color();
            c[0] = r;
            c[1] = g;
            c[2] = b;
            if (setAlpha)
                c[3] = 1.0f;
        }
}

void MovePlainFacesToSwatches(TexPaint& paint, const gomb::cvector<int>& map, int texWidth, int blockWidth)
{
    const int k = palette::SwatchesPerRow(texWidth, blockWidth);
    if (k <= 0)
        return;
    const double w = texWidth, b = blockWidth;
    const double d = (b - 1) / w;
    gomb::cvector<FacePaintInfo>& records = paint.faceInfo.Edit();
    for (unsigned f = 0; f < records.size(); ++f) {
        FacePaintInfo& info = records[int(f)];
        if (info.painted)
            continue;
        const int inFile = paint.GetColorIdx(int(f));
        int m = 0;
        if (inFile >= 0 && inFile < int(map.size()))
            m = map[inFile];
        else if (map.size() > 0)
            m = map[0];
        info.x = blockWidth * (m % k) * 3;
        info.y = blockWidth * (m / k);
        for (int j = 0; j < 3; ++j) {
            const double u = (info.x + 0.5) / w + j * b / w;
            const double v = (info.y + 0.5) / w;
            const double corners[4][2] = {{u, v}, {u, v + d}, {u + d, v + d}, {u + d, v}};
            for (int c = 0; c < 4; ++c) {
                info.stripUV[j][c][0] = corners[c][0];
                info.stripUV[j][c][1] = corners[c][1];
            }
        }
    }
}

} // namespace objimport
