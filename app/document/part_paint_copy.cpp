/*
 * These functions keep painted faces correct when a part is copied, mirrored or rebuilt. Paint
 * lives in scene textures reached through two steps: a face's image number indexes imageTexIdx,
 * which holds the scene texture index. Copying duplicates those textures, mirroring then rewrites
 * the texels face by face, and rebuilding keeps the textures and reassigns the strips to new
 * faces. Image 0 is shared, so neither copying nor mirroring writes to it.
 */
#include "app/document/part_paint_copy.h"

#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/editing/face_source.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"

namespace partpaint {

namespace {

gomb::Texture* SceneTexture(gomb::TScene& scene, int index)
{
    return index >= 0 ? scene.GetTexture(unsigned(index)) : nullptr;
}

// The texel (x, y) of an image, or null outside it.
gomb::ColorI* Texel(gomb::Texture& texture, int x, int y)
{
    gomb::PixelImage& image = texture.GetImage();
    if (x < 0 || y < 0 || unsigned(x) >= image.Width() || unsigned(y) >= image.Height())
        return nullptr;
    return &image(unsigned(x), unsigned(y));
}

} // namespace

// Starts at 1 to leave the shared image 0 alone and stops at the shorter of the two index lists.
// The copy must already have its own list, because entries are replaced and not added.
void CopySubToyTextures(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy)
{
    const TexPaint& from = source.mesh3D.GetTexPaint();
    TexPaint& to = copy.mesh3D.GetTexPaint();
    const int n = int(from.imageTexIdx.size());
    for (int i = 1; i < n && i < int(to.imageTexIdx.size()); ++i) {
        gomb::Texture* original = SceneTexture(scene, from.imageTexIdx[i]);
        if (!original)
            continue;
        // The duplicate is taken by value before CreateTexture changes the scene, so original is
        // not used afterwards. The target is looked up again by its new index.
        gomb::Texture duplicate = *original;
        // The GL name belongs to the source's texture.
        duplicate.SetTextureID(gomb::Texture::kNoTextureId);
        const unsigned made = scene.CreateTexture();
        *scene.GetTexture(made) = duplicate;
        to.imageTexIdx[i] = int(made);
    }
}

void CopyMirroredPaint(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy)
{
    // The copy needs its own textures first; otherwise the loop below would write into the
    // source's paint.
    CopySubToyTextures(scene, source, copy);
    const TexPaint& from = source.mesh3D.GetTexPaint();
    TexPaint& to = copy.mesh3D.GetTexPaint();
    const int b = from.blockWidth;
    if (b <= 0)
        return;
    const int faces = int(to.faceInfo.size());
    for (int f = 0; f < faces && f < int(from.faceInfo.size()); ++f) {
        const FacePaintInfo& src = from.faceInfo[f];
        const FacePaintInfo& dst = to.faceInfo[f];
        // Image 0 holds no strip of the face's own, so those faces are skipped along with
        // unpainted ones.
        if (!src.painted || !dst.painted || src.image <= 0 || dst.image <= 0)
            continue;
        if (src.image >= int(from.imageTexIdx.size()) || dst.image >= int(to.imageTexIdx.size()))
            continue;
        gomb::Texture* in = SceneTexture(scene, from.imageTexIdx[src.image]);
        gomb::Texture* out = SceneTexture(scene, to.imageTexIdx[dst.image]);
        // With a shared texture, writing would destroy texels still to be read.
        if (!in || !out || in == out)
            continue;
        for (int k = 0; k < 3; ++k) {
            // Corners 0 and 2 trade blocks, and x and y trade places within a block. With b = 4, k
            // = 0, x = 1 and y = 3, the texel at offset (1, 3) of the new strip comes from offset
            // (11, 1) of the old one.
            const int fromBlock = 2 - k;
            for (int y = 0; y < b; ++y)
                for (int x = 0; x < b; ++x) {
                    const gomb::ColorI* s = Texel(*in, src.x + fromBlock * b + y, src.y + x);
                    gomb::ColorI* d = Texel(*out, dst.x + k * b + x, dst.y + y);
                    if (s && d)
                        *d = *s;
                }
        }
    }
}

// The fresh atlas is set up first, then the old image list replaces its own, because the strips
// taken over below still refer to the old image numbers. A negative paletteIndex counts as 0.
void TransferPaintToNewMesh(gomb::TMesh& mesh, const TexPaint& oldPaint, int paletteIndex)
{
    mesh.InitTMeshTexPaint(oldPaint.texWidth, oldPaint.blockWidth, paletteIndex < 0 ? 0 : paletteIndex);
    TexPaint& paint = mesh.GetTexPaint();
    const int nImages = oldPaint.nImage > 0 ? oldPaint.nImage : 1;
    paint.imageTexIdx = oldPaint.imageTexIdx;
    paint.nImage = nImages;
    paint.nDrawFace = oldPaint.nDrawFace;
    paint.fillColorIdx = oldPaint.fillColorIdx;
    const int faces = mesh.GetFNum();
    for (int f = 0; f < faces && f < int(paint.faceInfo.size()); ++f) {
        const int src = gomb::SrcFaceID(mesh.GetF(f));
        if (src < 0 || src >= int(oldPaint.faceInfo.size()) || !oldPaint.faceInfo[src].painted)
            continue;
        // Several new faces may come from one old face; they then share its strip.
        FacePaintInfo& info = paint.faceInfo[f];
        const FacePaintInfo& old = oldPaint.faceInfo[src];
        info.x = old.x;
        info.y = old.y;
        info.image = old.image;
        info.painted = true;
        // The coordinates derive from the strip, so they are computed after its position and image
        // are set.
        paint.ComputeStripUV(info);
    }
    // The per-image face lists are rebuilt from nothing, one for each image even if it stays
    // empty, because the old lists hold face numbers of the old mesh.
    paint.imageFaces.clear();
    for (int i = 0; i < int(paint.imageTexIdx.size()); ++i)
        paint.imageFaces.push_back(gomb::cvector<int>());
    for (int f = 0; f < int(paint.faceInfo.size()); ++f) {
        const int image = paint.faceInfo[f].image;
        if (image >= 0 && image < int(paint.imageFaces.size()))
            paint.imageFaces[image].push_back(f);
    }
    mesh.UpdatePaintFaceInfo();
}

} // namespace partpaint
