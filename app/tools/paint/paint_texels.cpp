#include "app/tools/paint/paint_texels.h"

#include <algorithm>
#include <vector>

#include "app/model/paint_strips.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/tmesh.h"

namespace painttexels {

namespace {

// Read through const access: reading leaves a picture an undo step shares
// shared, and its version as it was.
const gomb::ColorI* TexelAt(const gomb::Texture& texture, int x, int y)
{
    const gomb::PixelImage& image = texture.GetImage();
    if (x < 0 || y < 0 || unsigned(x) >= image.Width() || unsigned(y) >= image.Height())
        return nullptr;
    return &image(unsigned(x), unsigned(y));
}

// Writes texels of one face's strip (three b x b blocks from (x, y)): the
// picture's pixels are taken for writing once, and when done the strip is
// noted as all that was written, so that the 3D view compares only there.
class StripWrite {
public:
    StripWrite(gomb::Texture& texture, const FacePaintInfo& info, int b)
        : m_image(texture.GetImage()), m_before(m_image.Version()), m_pixels(m_image.GetBuffer()),
          m_w(int(m_image.Width())), m_h(int(m_image.Height())), m_x(info.x), m_y(info.y), m_b(b)
    {
    }
    StripWrite(const StripWrite&) = delete;
    StripWrite& operator=(const StripWrite&) = delete;
    ~StripWrite() { m_image.NoteWritten(m_before, m_x, m_y, m_x + 3 * m_b, m_y + m_b); }

    // Texel (c, r) of the strip takes the colour; nothing outside the picture.
    void Set(int c, int r, const gomb::ColorI& colour)
    {
        const int x = m_x + c, y = m_y + r;
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            gomb::colour::SetTexelColour(m_pixels[size_t(y) * size_t(m_w) + size_t(x)], colour);
    }

private:
    gomb::PixelImage& m_image;
    const uint64_t m_before;
    gomb::ColorI* const m_pixels;
    const int m_w, m_h, m_x, m_y, m_b;
};

} // namespace

gomb::ColorI FromColorRef(std::uint32_t colorRef)
{
    return gomb::ColorI((unsigned char)(colorRef & 0xFF), (unsigned char)((colorRef >> 8) & 0xFF),
        (unsigned char)((colorRef >> 16) & 0xFF), 255);
}

std::uint32_t ToColorRef(const gomb::ColorI& c)
{
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
}

std::uint32_t PackedFromColorRef(std::uint32_t colorRef)
{
    const gomb::ColorI c = FromColorRef(colorRef);
    return 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
}

gomb::ColorI PaletteColour(const gomb::cvector<int>& palette, int index)
{
    if (index < 0 || index >= int(palette.size()))
        return gomb::ColorI(0, 0, 0, 255);
    return gomb::ColorI((unsigned long)(std::uint32_t(palette[index])));
}

gomb::cvector<gomb::ColorI> PaletteTexels(const gomb::cvector<int>& palette)
{
    gomb::cvector<gomb::ColorI> out;
    for (int i = 0; i < int(palette.size()); ++i)
        out.push_back(PaletteColour(palette, i));
    return out;
}

gomb::Texture* ImageTexture(const gomb::TMesh& mesh, gomb::TScene& scene, int image)
{
    const TexPaint& paint = mesh.GetTexPaint();
    if (image < 0 || image >= int(paint.imageTexIdx.size()))
        return nullptr;
    const int index = paint.imageTexIdx[image];
    return index >= 0 ? scene.GetTexture(unsigned(index)) : nullptr;
}

int OpenMissingImages(gomb::TMesh& mesh, gomb::TScene& scene)
{
    TexPaint& paint = mesh.GetTexPaint();
    int opened = 0;
    while (int(paint.imageTexIdx.size()) < paint.nImage) {
        const unsigned made = scene.CreateTexture();
        if (gomb::Texture* t = scene.GetTexture(made))
            t->Reload(false);
        paint.imageTexIdx.push_back(int(made));
        ++opened;
    }
    while (int(paint.imageFaces.size()) < int(paint.imageTexIdx.size()))
        paint.imageFaces.push_back(gomb::cvector<int>());
    return opened;
}

bool WriteStamp(gomb::TMesh& mesh, gomb::TScene& scene, const gomb::cvector<int>& palette,
    const gomb::cvector<ColorFace>& colorFaces, const gomb::cvector<DrawFace>& drawFaces, const gomb::ColorI& brush)
{
    OpenMissingImages(mesh, scene);
    TexPaint& paint = mesh.GetTexPaint();
    const int b = paint.blockWidth;
    const int faces = int(paint.faceInfo.size());
    if (b <= 0)
        return colorFaces.size() > 0 || drawFaces.size() > 0;

    // Faces given strips of their own leave the palette's list: in one pass
    // over it after the loop, not a search of that list of thousands of faces
    // for each of them. Before the loop puts a face into that list itself, the
    // removals so far are made: the order of its entries then matters.
    std::vector<int> leaving;
    for (unsigned i = 0; i < colorFaces.size(); ++i) {
        const int f = colorFaces[int(i)].face;
        if (f < 0 || f >= faces)
            continue;
        const FacePaintInfo& info = paint.faceInfo[f];
        if (info.image == 0 && paint.imageFaces.size() > 0) {
            partpaint::RemoveFirstOf(paint.imageFaces[0], leaving);
            leaving.clear();
        }
        if (info.image >= 0 && info.image < int(paint.imageFaces.size()))
            paint.imageFaces[info.image].push_back(f);
        if (paint.imageFaces.size() > 0)
            leaving.push_back(f);
        gomb::Texture* t = ImageTexture(mesh, scene, info.image);
        if (!t)
            continue;
        const gomb::ColorI former = PaletteColour(palette, colorFaces[int(i)].colorIdx);
        StripWrite strip(*t, info, b);
        for (int r = 0; r < b; ++r)
            for (int c = 0; c < 3 * b; ++c)
                strip.Set(c, r, former);
    }

    if (paint.imageFaces.size() > 0)
        partpaint::RemoveFirstOf(paint.imageFaces[0], leaving);

    // Grouped by image so that each image's texture is looked up once. Image 0
    // is the document's palette, shared by every part: never written here.
    for (int image = 1; image < int(paint.imageTexIdx.size()); ++image) {
        gomb::Texture* t = nullptr;
        for (unsigned i = 0; i < drawFaces.size(); ++i) {
            const DrawFace& d = drawFaces[int(i)];
            if (d.face < 0 || d.face >= faces || paint.faceInfo[d.face].image != image)
                continue;
            if (!t)
                t = ImageTexture(mesh, scene, image);
            if (!t)
                break;
            StripWrite strip(*t, paint.faceInfo[d.face], b);
            for (int k = 0; k < 3; ++k) {
                const gomb::cvector<bool>& mask = d.block[k].mask;
                for (int r = 0; r < b; ++r)
                    for (int c = 0; c < b; ++c) {
                        const int at = r * b + c;
                        if (at < int(mask.size()) && mask[at])
                            strip.Set(k * b + c, r, brush);
                    }
            }
        }
    }
    return colorFaces.size() > 0 || drawFaces.size() > 0;
}

bool ReadFaceTexel(const gomb::TMesh& mesh, gomb::TScene& scene, int face, int block, const CPoint& t,
    gomb::ColorI& out)
{
    const TexPaint& paint = mesh.GetTexPaint();
    if (face < 0 || face >= int(paint.faceInfo.size()) || block < 0 || block > 2)
        return false;
    const FacePaintInfo& info = paint.faceInfo[face];
    const gomb::Texture* texture = ImageTexture(mesh, scene, info.image);
    if (!texture)
        return false;
    const gomb::ColorI* texel = TexelAt(*texture, info.x + block * paint.blockWidth + t.x, info.y + t.y);
    if (!texel)
        return false;
    out = *texel;
    return true;
}

bool FillOutnumbersBase(const gomb::TMesh& mesh, int filled, int base)
{
    const TexPaint& paint = mesh.GetTexPaint();
    if (paint.imageFaces.size() == 0)
        return false;
    int nFilled = 0, nBase = 0;
    const gomb::cvector<int>& plain = paint.imageFaces[0];
    for (unsigned i = 0; i < plain.size(); ++i) {
        const int f = plain[int(i)];
        if (f < 0 || f >= int(paint.faceInfo.size()))
            continue;
        const int c = paint.GetColorIdx(f);
        if (c == filled)
            ++nFilled;
        if (c == base)
            ++nBase;
    }
    return nFilled > nBase;
}

} // namespace painttexels
