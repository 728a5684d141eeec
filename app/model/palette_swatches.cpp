/*
 * Keeps a colour list and the rectangles painted for it in step, entry n of the list belonging to
 * swatch n. AddColor reuses an equal colour, otherwise paints a swatch and appends the entry, and
 * settles for the nearest entry once the texture is full. Both it and PaintSwatch check the index
 * against SwatchCapacity, which is 0 for a layout that does not match the texture.
 */
#include "app/model/palette_swatches.h"

#include <limits>

#include "foundation/texture.h"

namespace palette {

bool IsUsableLayout(int texWidth, int blockWidth)
{
    // Dividing instead of comparing with 3 * blockWidth avoids an overflow for huge block widths.
    return blockWidth > 0 && texWidth > 0 && texWidth / blockWidth >= 3;
}

int SwatchesPerRow(int texWidth, int blockWidth)
{
    // For 512 and 8 there are 64 blocks a row, hence 21 swatches and one block left over.
    return IsUsableLayout(texWidth, blockWidth) ? (texWidth / blockWidth) / 3 : 0;
}

int SwatchCapacity(const gomb::Texture& texture, int texWidth, int blockWidth)
{
    const gomb::PixelImage& image = texture.GetImage();
    if (!IsUsableLayout(texWidth, blockWidth) || image.Empty())
        return 0;
    if (unsigned(texWidth) != image.Width())
        return 0;
    // A partial row at the bottom is dropped, and the product is formed in 64 bits before being
    // capped to int.
    const long long rows = (long long)(image.Height()) / blockWidth;
    const long long total = rows * SwatchesPerRow(texWidth, blockWidth);
    return total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(total);
}

bool PaintSwatch(gomb::Texture& texture, int texWidth, int blockWidth, int n, std::uint32_t colour)
{
    // Passing this check also means k below is at least 1, so the remainder and division are
    // defined.
    if (n < 0 || n >= SwatchCapacity(texture, texWidth, blockWidth))
        return false;
    const int k = SwatchesPerRow(texWidth, blockWidth);
    const unsigned left = unsigned(3 * blockWidth * (n % k));
    const unsigned top = unsigned(blockWidth * (n / k));
    gomb::PixelImage& image = texture.GetImage();
    const unsigned char red = (colour >> 16) & 0xFF;
    const unsigned char green = (colour >> 8) & 0xFF;
    const unsigned char blue = colour & 0xFF;
    const uint64_t before = image.Version();
    for (unsigned y = top; y < top + unsigned(blockWidth); ++y)
        for (unsigned x = left; x < left + 3u * unsigned(blockWidth); ++x) {
            gomb::ColorI& p = image(x, y);
            p.b = blue;
            p.g = green;
            p.r = red;
        }
    // Passes on the version read before the writes together with the changed rectangle, whose
    // right and bottom edges are exclusive.
    image.NoteWritten(before, int(left), int(top), int(left) + 3 * blockWidth, int(top) + blockWidth);
    return true;
}

int FindColor(const gomb::cvector<int>& palette, std::uint32_t colour)
{
    for (unsigned i = 0; i < palette.size(); ++i)
        if ((std::uint32_t(palette[int(i)]) & 0xFFFFFF) == (colour & 0xFFFFFF))
            return int(i);
    return -1;
}

int NearestColor(const gomb::cvector<int>& palette, std::uint32_t colour)
{
    int best = -1;
    long long bestDistance = 0;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const std::uint32_t c = std::uint32_t(palette[int(i)]);
        long long distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const long long d = (long long)((c >> shift) & 0xFF) - (long long)((colour >> shift) & 0xFF);
            distance += d * d;
        }
        // The strict comparison keeps the earlier of two equally near entries.
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

int AddColor(gomb::cvector<int>& palette, std::uint32_t colour, gomb::Texture& texture, int texWidth,
    int blockWidth)
{
    const int found = FindColor(palette, colour);
    if (found >= 0)
        return found;
    const int n = int(palette.size());
    if (n >= SwatchCapacity(texture, texWidth, blockWidth))
        return NearestColor(palette, colour);
    // Painted before the append, while n is still the size of the list and so the new entry's
    // index.
    PaintSwatch(texture, texWidth, blockWidth, n, colour);
    palette.push_back(int(colour));
    return n;
}

} // namespace palette
