/*
 * Measures a divided region of a mesh and copies a picture into the texels it covers. The paste
 * runs in stages: it checks its input, gives faces that show a palette colour strips of their own,
 * fills those strips, and then writes picture pixels over whole and crossed faces. The fill has to
 * come before the picture, because texels whose coordinates fall outside the picture keep the fill
 * colour. Both functions read the same Region, whose point list starts with the mesh vertices, so
 * a vertex number also indexes its points and coordinates.
 */
#include "app/tools/picture/picture_paste.h"

#include <vector>

#include "app/model/paint_strips.h"
#include "app/tools/picture/picture_map_logic.h"
#include "foundation/pixel_image.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/editing/trim_records.h"
#include "kernel/mesh/paint_records.h"
#include "kernel/mesh/tmesh.h"

using gomb::Pnt2;
using gomb::Pnt3;

namespace picturepaste {

namespace {

// The picture of paint image `image` of the atlas, or null.
gomb::PixelImage* PaintImage(gomb::TScene& scene, const TexPaint& paint, int image)
{
    // The image number indexes imageTexIdx; a negative texture index stored there counts as no
    // picture, and callers skip such a face.
    if (image < 0 || image >= int(paint.imageTexIdx.size()) || paint.imageTexIdx[image] < 0)
        return nullptr;
    gomb::Texture* t = scene.GetTexture(unsigned(paint.imageTexIdx[image]));
    return t ? &t->GetImage() : nullptr;
}

// Texel (x, y) of the picture, or null outside it.
gomb::ColorI* Texel(gomb::PixelImage& image, int x, int y)
{
    if (x < 0 || y < 0 || unsigned(x) >= image.Width() || unsigned(y) >= image.Height())
        return nullptr;
    // Rows lie one after another, Width() texels each; y is widened before the multiplication.
    return image.GetBuffer() + std::size_t(y) * image.Width() + unsigned(x);
}

// Texel (c, r) of block k of face f takes the picture where its coordinates fall.
void PaintTexel(gomb::PixelImage& image, const FacePaintInfo& info, int b, const Pnt2 K[3], int k, int c, int r,
    const gomb::PixelImage& picture)
{
    uint32_t pixel = 0;
    if (!picturemap::PicturePixel(picture, picturemap::BlockTexelCoords(K, k, b, c, r), pixel))
        return;
    // The three blocks of a face lie side by side in its strip: with b = 8, texel (2, 5) of block
    // 1 is at info.x + 10, info.y + 5.
    if (gomb::ColorI* t = Texel(image, info.x + k * b + c, info.y + r))
        *t = gomb::ColorI((unsigned long)pixel);
}

double TriangleArea(const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    // Half the length of the edges' cross product, so a triangle collapsed to a line adds 0.
    return 0.5 * (b - a).Cross(c - a).Magnitude();
}

} // namespace

bool InsideIsTheSmallerSide(const gomb::TMesh& mesh, const Region& region)
{
    double whole = 0, inside = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        const double area = TriangleArea(mesh.GetV(face.p(0)).Pos(), mesh.GetV(face.p(1)).Pos(), mesh.GetV(face.p(2)).Pos());
        whole += area;
        // A crossed face (flag 0) counts only in the whole here; its inside part comes from the
        // new triangles below. A face beyond the end of the flag list is treated the same way.
        if (f < int(region.faceFlags.size()) && region.faceFlags[f] == 1)
            inside += area;
    }
    const int points = int(region.points.size());
    for (const gomb::_NewFace& nf : region.newFaces) {
        const int* p = nf.PointIds;
        if (p[0] >= 0 && p[1] >= 0 && p[2] >= 0 && p[0] < points && p[1] < points && p[2] < points)
            inside += TriangleArea(region.points[p[0]], region.points[p[1]], region.points[p[2]]);
    }
    // Exactly half still passes: 6 of 12 is accepted, 6.1 is not.
    return inside <= whole / 2;
}

bool PastePicture(gomb::TMesh& mesh, gomb::TScene& scene, const gomb::cvector<int>& palette,
    const gomb::PixelImage& picture, const Region& region)
{
    TexPaint& paint = mesh.GetTexPaint();
    const int nf = mesh.GetFNum();
    const int np = int(region.points.size());
    const int b = paint.blockWidth;
    // Every refusal comes before the first change to mesh or scene. The face flags must match the
    // face count exactly, while faceInfo may be longer and the point list may run past the
    // vertices by the curve's points.
    if (picture.Empty() || b < 2 || paint.StripsPerImage() <= 0 || int(paint.faceInfo.size()) < nf
        || int(region.faceFlags.size()) != nf || np < mesh.GetVNum() || int(region.pointFlags.size()) != np
        || int(region.uv.size()) != np)
        return false;
    // The crossed-face loop at the end indexes faces and points without further tests, so all ids
    // are checked here.
    for (int i = 0; i < int(region.newFaces.size()); ++i) {
        const gomb::_NewFace& nfc = region.newFaces[i];
        if (nfc.FaceId < 0 || nfc.FaceId >= nf)
            return false;
        for (int k = 0; k < 3; ++k)
            if (nfc.PointIds[k] < 0 || nfc.PointIds[k] >= np)
                return false;
    }

    // Strips of their own for the faces that still show a palette colour.
    gomb::cvector<ColorFace> fresh;
    gomb::cvector<int> toPaint;
    for (int f = 0; f < nf; ++f) {
        if (region.faceFlags[f] == -1)
            continue;
        // An already painted face keeps its strip and what is painted on it; only its covered
        // texels change.
        if (!paint.faceInfo[f].painted) {
            ColorFace cf;
            cf.face = f;
            // The colour index is noted before the face moves to its strip, for the fill further
            // down.
            cf.colorIdx = paint.GetColorIdx(f);
            paint.TransDrawFacePos(f);
            paint.faceInfo.Edit()[f].painted = true;
            fresh.push_back(cf);
        }
        toPaint.push_back(f);
    }
    // Runs after all strips are assigned, so it covers every image the mesh now counts. The
    // position in the list is the image number, which is why an index is appended even when
    // GetTexture gives null.
    while (int(paint.imageTexIdx.size()) < paint.nImage) {
        const unsigned index = scene.CreateTexture();
        if (gomb::Texture* t = scene.GetTexture(index))
            t->Reload(false);
        paint.imageTexIdx.push_back(int(index));
    }
    while (int(paint.imageFaces.size()) < paint.nImage)
        paint.imageFaces.push_back(gomb::cvector<int>());
    // The faces leave the palette's list (every face of the part) in one pass.
    std::vector<int> leaving;
    for (int i = 0; i < int(fresh.size()); ++i) {
        const int f = fresh[i].face;
        const FacePaintInfo& info = paint.faceInfo[f];
        // The face lists are updated even if the image turns out to have no picture; only the fill
        // is skipped then.
        if (info.image >= 0 && info.image < int(paint.imageFaces.size()))
            paint.imageFaces[info.image].push_back(f);
        leaving.push_back(f);
        gomb::PixelImage* image = PaintImage(scene, paint, info.image);
        if (!image)
            continue;
        const int c = fresh[i].colorIdx;
        // A colour index outside the palette falls back to the pixel value 0.
        const gomb::ColorI colour((unsigned long)(c >= 0 && c < int(palette.size()) ? uint32_t(palette[c]) : 0));
        // A strip is three blocks wide and one high: 24 x 8 texels for b = 8.
        for (int r = 0; r < b; ++r)
            for (int x = 0; x < 3 * b; ++x)
                if (gomb::ColorI* t = Texel(*image, info.x + x, info.y + r)) {
                    t->b = colour.b;
                    t->g = colour.g;
                    t->r = colour.r;
                }
    }
    if (paint.imageFaces.size() > 0)
        partpaint::RemoveFirstOf(paint.imageFaces[0], leaving);

    auto cornerCoords = [&](int f, Pnt2 K[3]) {
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.GetF(f).p(k);
            // The coordinate list follows the point list, so a mesh vertex number is used
            // directly; a number out of range gives default coordinates.
            K[k] = v >= 0 && v < np ? region.uv[v] : Pnt2();
        }
    };
    // The picture on the texels of face f's three blocks: all of them, or only
    // those the masks of `covered` mark.
    auto paintFace = [&](int f, const DrawFace* covered) {
        const FacePaintInfo& info = paint.faceInfo[f];
        gomb::PixelImage* image = PaintImage(scene, paint, info.image);
        if (!image)
            return;
        Pnt2 K[3];
        cornerCoords(f, K);
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < b; ++r)
                for (int c = 0; c < b; ++c)
                    if (!covered || covered->block[k].mask[r * b + c])
                        PaintTexel(*image, info, b, K, k, c, r, picture);
    };

    // Faces wholly inside: every texel.
    for (int i = 0; i < int(toPaint.size()); ++i) {
        const int f = toPaint[i];
        if (region.faceFlags[f] == 1)
            paintFace(f, nullptr);
    }

    // Crossed faces: the texels their inside triangles cover.
    for (int i = 0; i < int(region.newFaces.size()); ++i) {
        // Several triangles may belong to one face. Each has its own record, and a texel covered
        // twice gets the same pixel both times, since the pixel depends only on the face's corners
        // and the texel's place.
        const gomb::_NewFace& nfc = region.newFaces[i];
        const int f = nfc.FaceId;
        const Pnt3 corners[3] = {region.points[nfc.PointIds[0]], region.points[nfc.PointIds[1]],
            region.points[nfc.PointIds[2]]};
        DrawFace record;
        record.face = f;
        for (int k = 0; k < 3; ++k)
            record.block[k].mask.resize(unsigned(b * b), false);
        int block = 0;
        // The seed is taken at the triangle's centroid, and block receives the number of the block
        // it lies in.
        const CPoint seed =
            mesh.GetFillSeed(f, (corners[0] + corners[1] + corners[2]) * (1.0 / 3.0), block);
        // A seed outside the block is left out, because it would index past the b * b mask.
        if (block >= 0 && block < 3 && seed.x >= 0 && seed.x < b && seed.y >= 0 && seed.y < b) {
            record.block[block].seeds.push_back(seed);
            record.block[block].mask[seed.y * b + seed.x] = true;
        }
        mesh.TexPaintDrawTriangle(corners, record);
        // A triangle may name a face flagged -1; if that face is still unpainted it has no strip
        // of its own and is passed over.
        if (paint.faceInfo[f].painted)
            paintFace(f, &record);
    }
    return true;
}

} // namespace picturepaste
