// The strips of paint atlases that the transfers write: textures by image,
// texels, palette colours, fresh atlases and strips of a face's own.
#include "app/model/paint_strips.h"

#include <algorithm>

#include "app/model/tool_document.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/tmesh.h"

namespace partpaint {

namespace {

void RemoveFirst(gomb::cvector<int>& list, int value)
{
    for (unsigned i = 0; i < list.size(); ++i)
        if (list[int(i)] == value) {
            list.erase(list.begin() + i);
            return;
        }
}

} // namespace

gomb::Texture* SceneTexture(gomb::TScene& scene, int index)
{
    return index >= 0 ? scene.GetTexture(unsigned(index)) : nullptr;
}

gomb::Texture* ImageOf(gomb::TScene& scene, const TexPaint& paint, int image)
{
    if (image < 0 || image >= int(paint.imageTexIdx.size()))
        return nullptr;
    return SceneTexture(scene, paint.imageTexIdx[image]);
}

gomb::ColorI* Texel(gomb::Texture* texture, int x, int y)
{
    if (!texture)
        return nullptr;
    gomb::PixelImage& image = texture->GetImage();
    // Negative values are rejected before the casts, which would turn them into large unsigned
    // numbers.
    if (x < 0 || y < 0 || unsigned(x) >= image.Width() || unsigned(y) >= image.Height())
        return nullptr;
    return &image(unsigned(x), unsigned(y));
}

void SetColour(gomb::Texture* texture, int x, int y, const gomb::ColorI& c)
{
    if (gomb::ColorI* t = Texel(texture, x, y))
        gomb::colour::SetTexelColour(*t, c);
}

std::uint32_t Packed(std::uint32_t colorRef)
{
    // Red and blue trade places, green stays and the top byte becomes 0xFF: 0x00332211 gives
    // 0xFF112233.
    return 0xFF000000u | (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}

gomb::ColorI PaletteColour(const ToolDocument& doc, int index)
{
    if (index < 0 || index >= int(doc.Palette().size()))
        return gomb::ColorI(0, 0, 0, 255);
    return gomb::ColorI((unsigned long)(std::uint32_t(doc.Palette()[index])));
}

void GiveOwnStrip(gomb::TScene& scene, TexPaint& paint, int f, std::vector<int>* leaving)
{
    paint.TransDrawFacePos(f);
    paint.faceInfo.Edit()[f].painted = true;
    // With nImage at 3 and two textures listed, one scene texture is made and its index becomes
    // the entry of image 2.
    while (int(paint.imageTexIdx.size()) < paint.nImage) {
        const unsigned made = scene.CreateTexture();
        if (gomb::Texture* t = scene.GetTexture(made))
            t->Reload(false);
        paint.imageTexIdx.push_back(int(made));
    }
    // Each image needs its own face list before the face's image number is used as an index into
    // them.
    while (paint.imageFaces.size() < paint.imageTexIdx.size())
        paint.imageFaces.push_back(gomb::cvector<int>());
    const int image = paint.faceInfo[f].image;
    if (image >= 0 && image < int(paint.imageFaces.size()))
        paint.imageFaces[image].push_back(f);
    // With leaving, f stays in list 0 as well as in its image's list until the caller runs
    // RemoveFirstOf.
    if (leaving)
        leaving->push_back(f);
    else if (paint.imageFaces.size() > 0)
        RemoveFirst(paint.imageFaces[0], f);
}

void RemoveFirstOf(gomb::cvector<int>& list, const std::vector<int>& values)
{
    if (values.empty())
        return;
    if (values.size() == 1) {
        RemoveFirst(list, values[0]);
        return;
    }
    std::vector<int> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    std::vector<unsigned> left(sorted.size(), 0); // entries of sorted[i]'s value still to remove
    // Equal values share the counter at their first sorted position: 3, 5, 5 gives the counts 1,
    // 2, 0.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        ++left[std::size_t(std::lower_bound(sorted.begin(), sorted.end(), sorted[i]) - sorted.begin())];
    unsigned kept = 0;
    // Compacts the list in place; kept never passes i, so no unread entry is overwritten. Removing
    // 3, 5, 5 from 5, 3, 5, 5 skips the first three entries, finds the count for 5 used up and
    // keeps the last 5.
    for (unsigned i = 0; i < list.size(); ++i) {
        const int v = list[int(i)];
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), v);
        if (at != sorted.end() && *at == v && left[std::size_t(at - sorted.begin())] > 0) {
            --left[std::size_t(at - sorted.begin())];
            continue;
        }
        list[int(kept++)] = v;
    }
    list.resize(kept);
}

void StartAtlas(gomb::TMesh& mesh, const TexPaint& like, const ToolDocument& doc, int c)
{
    TexPaint& paint = mesh.GetTexPaint();
    // Block width and texture width are taken from the same source, both from like or both from
    // the document, so that they fit together.
    const bool usable = like.blockWidth > 0 && like.texWidth > 0;
    paint.texWidth = usable ? like.texWidth : doc.PaintTexWidth();
    paint.blockWidth = usable ? like.blockWidth : doc.PaintBlockWidth();
    // A missing block size is derived as blocks per texture side, such as 512 / 8 = 64, and stays
    // 0 when there is no block width to divide by.
    paint.blockSize = usable && like.blockSize > 0 ? like.blockSize
                                                   : (paint.blockWidth > 0 ? paint.texWidth / paint.blockWidth : 0);
    const int perRow = paint.StripsPerRow();
    CPoint p(0, 0);
    // Strips are three blocks wide and one high, filled row by row: with 21 a row and blocks of 8,
    // colour 25 starts at x = 4 * 24 = 96, y = 8.
    if (perRow > 0)
        p = CPoint((c % perRow) * 3 * paint.blockWidth, (c / perRow) * paint.blockWidth);
    paint.InitTexPaint(mesh.GetFNum(), p);
}

void KeepUnpaintedPlace(TexPaint& paint, int i, const FacePaintInfo& source)
{
    FacePaintInfo& info = paint.faceInfo.Edit()[i];
    info.x = source.x;
    info.y = source.y;
    // Comes after the new x and y, so that the texture coordinates match the place just set.
    paint.ComputeStripUV(i);
}

} // namespace partpaint
