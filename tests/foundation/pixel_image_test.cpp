/*
 * Exercises the picture class, its pixel blenders, the four scalers and the reduction to a
 * palette, using small pictures whose results can be worked out by hand. Most tests build a source
 * with Numbered, run one operation and compare the outcome through Packed or SamePixels, which
 * read all four channels at once. The sharing tests make a copy, write to one side and check the
 * other. The version tests follow a fixed order: mark a version, read the current version, write,
 * note the box written, then ask which tiles changed since the mark. The scaler tests run the same
 * checks over the list from AllScalers wherever a rule holds for all four kinds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "foundation/images.h"

using gomb::ColorI;
using gomb::PixelImage;

namespace {

// Folds the four channels into one number, so a single comparison covers alpha as well, and a
// failure prints one value for the whole pixel. The outer cast cuts the result to 32 bits on
// platforms where unsigned long is wider.
uint32_t Packed(const ColorI& c) { return uint32_t((unsigned long)c); }

// A picture whose pixels all differ: red = 10x, green = 10y, blue = x + y.
PixelImage Numbered(unsigned w, unsigned h)
{
    // Channels are cut to a byte, so red stays distinct up to x = 25 and then wraps: x = 26 gives
    // 260, stored as 4. The large pictures below rely only on two calls with the same size giving
    // equal pixels.
    PixelImage img(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img(x, y) = ColorI((unsigned char)(10 * x), (unsigned char)(10 * y), (unsigned char)(x + y), 255);
    return img;
}

// Takes const references so that the reads go through const access, which leaves shared pixels
// shared. The non-const operators would count as writing.
bool SamePixels(const PixelImage& a, const PixelImage& b)
{
    // Sizes come first: the loops index b by a's bounds, so b must be at least as large. Two
    // pictures without pixels count as the same.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (unsigned y = 0; y < a.Height(); ++y)
        for (unsigned x = 0; x < a.Width(); ++x)
            if (Packed(a(x, y)) != Packed(b(x, y)))
                return false;
    return true;
}

TEST(PixelImage, NewPixelsAreZeroAndResolutionDefaults)
{
    PixelImage img(3, 2);
    EXPECT_EQ(img.Width(), 3u);
    EXPECT_EQ(img.Height(), 2u);
    // The end pointer lies one past the last pixel, so the distance is the pixel count, 3 * 2 = 6.
    EXPECT_EQ(img.GetBufferEnd() - img.GetBuffer(), 6);
    for (const ColorI* p = img.GetBuffer(); p != img.GetBufferEnd(); ++p)
        EXPECT_EQ(Packed(*p), 0u);
    EXPECT_EQ(img.GetResX(), 100.0);
    EXPECT_EQ(img.GetResY(), 100.0);
    // Fills the picture before shrinking it, so the zero read afterwards shows that SetSize clears
    // the pixels instead of keeping old ones, even when the new picture is smaller.
    img.Fill(ColorI(1, 2, 3, 4));
    img.SetSize(2, 2);
    EXPECT_EQ(Packed(img(1, 1)), 0u);
    img.Clear();
    EXPECT_EQ(img.Width(), 0u);
    EXPECT_EQ(img.GetBuffer(), img.GetBufferEnd());
}

TEST(PixelImage, SizeBeyondThirtyTwoBitsIsRefusedWithoutAllocating)
{
    PixelImage img;
    // 0x10000 * 0x10001 is 4295032832, which is 65536 more than 32 bits can count. A product that
    // wrapped would ask for just 65536 pixels and succeed, leaving a picture far smaller than its
    // stated size.
    EXPECT_THROW(img.SetSize(0x10000u, 0x10001u), std::bad_alloc);
}

TEST(PixelImage, CopiesAreIndependent)
{
    PixelImage a = Numbered(3, 3);
    a.SetResolution(72, 96);
    PixelImage b(a);
    // The write lands in the copy, so red in the original's first pixel must still be the 0 that
    // Numbered gave it, not 9.
    b(0, 0) = ColorI(9, 9, 9, 9);
    EXPECT_EQ(a(0, 0).r, 0);
    PixelImage c;
    c = a;
    EXPECT_TRUE(SamePixels(a, c));
    // Assignment carries the resolution along with the pixels; without that, c would still report
    // its default of 100.
    EXPECT_EQ(c.GetResX(), 72);
    EXPECT_EQ(c.GetResY(), 96);
}

// Copies share their pixels until one is written to; every way of writing, to
// the copy or to the original, leaves the other as it was.
TEST(PixelImage, AWriteThroughAnyAccessLeavesTheSharingCopyUnchanged)
{
    const PixelImage stamp = Numbered(2, 2);
    // The lambdas capture nothing, so they convert to plain function pointers. Each takes the
    // stamp as a second argument, though only the blit uses it.
    struct Writer {
        const char* what;
        void (*write)(PixelImage&, const PixelImage&);
    };
    // Each entry must really change a Numbered(4, 4) picture, since the loop also checks that the
    // written side differs afterwards. The new size is the old 4 by 4 on purpose: the pixels are
    // reset to zero although the dimensions stay.
    const Writer writers[] = {
        {"a pixel", [](PixelImage& p, const PixelImage&) { p(1, 2) = ColorI(1, 2, 3, 4); }},
        {"the buffer", [](PixelImage& p, const PixelImage&) { p.GetBuffer()[5] = ColorI(1, 2, 3, 4); }},
        {"the buffer's end", [](PixelImage& p, const PixelImage&) { p.GetBufferEnd()[-1] = ColorI(1, 2, 3, 4); }},
        {"a fill", [](PixelImage& p, const PixelImage&) { p.Fill(ColorI(7, 7, 7, 7)); }},
        {"a flip across", [](PixelImage& p, const PixelImage&) { p.FlipX(); }},
        {"a flip down", [](PixelImage& p, const PixelImage&) { p.FlipY(); }},
        {"a blit", [](PixelImage& p, const PixelImage& s) { p.BitBlt(1, 1, s); }},
        {"a new size", [](PixelImage& p, const PixelImage&) { p.SetSize(4, 4); }},
        {"a clear", [](PixelImage& p, const PixelImage&) { p.Clear(); }},
    };
    for (const Writer& w : writers) {
        // Both directions matter: the picture that was copied from must also part from the shared
        // pixels before it is written, not just the copy.
        for (bool toCopy : {true, false}) {
            SCOPED_TRACE(std::string(w.what) + (toCopy ? " in the copy" : " in the original"));
            PixelImage original = Numbered(4, 4);
            // Built afresh instead of copied from the original. A copy would share the very pixels
            // under test, and a write that leaked through would change the reference too and go
            // unnoticed.
            const PixelImage before = Numbered(4, 4);
            PixelImage copy = original;
            EXPECT_TRUE(copy.SharesPixels(original));
            PixelImage& written = toCopy ? copy : original;
            // The const reference makes sure that looking at the untouched side cannot itself part
            // the two pictures.
            const PixelImage& other = toCopy ? original : copy;
            w.write(written, stamp);
            EXPECT_FALSE(copy.SharesPixels(original));
            EXPECT_TRUE(SamePixels(other, before));
            // Guards against a writer that does nothing, which would otherwise pass the check on
            // the other side.
            EXPECT_FALSE(SamePixels(written, before));
        }
    }
    // Reading through const access shares on.
    const PixelImage a = Numbered(3, 3);
    // Both pictures are const, so operator() and GetBuffer resolve to their const forms. These
    // hand out the same address for both pictures and leave them sharing.
    const PixelImage b = a;
    EXPECT_EQ(Packed(b(2, 2)), Packed(a(2, 2)));
    EXPECT_EQ(b.GetBuffer(), a.GetBuffer());
    EXPECT_TRUE(b.SharesPixels(a));
}

// Copies of a paint picture written one after another: each holds the
// original's pixels but the one written, and leaves the original and the other
// copies as they were.
TEST(PixelImage, PaintPictureCopiesWrittenOneAfterAnotherEachKeepTheirOwnPixels)
{
    const unsigned side = 512;
    const PixelImage original = Numbered(side, side);
    const PixelImage before = Numbered(side, side);
    std::vector<PixelImage> copies;
    for (unsigned i = 0; i < 10; ++i) {
        copies.push_back(original);
        // Writes straight after the copy is made, while it still shares with the original. The
        // written pixel's alpha of 4 differs from the 255 that Numbered sets, so the change shows
        // whatever the wrapped colours are.
        copies.back()(i, 2 * i) = ColorI(1, 2, 3, 4);
    }
    EXPECT_TRUE(SamePixels(original, before));
    for (unsigned i = 0; i < copies.size(); ++i) {
        // Checked only after all ten writes, so a late write that reached an earlier copy would be
        // caught. Copy 3, for instance, must differ from the original at (3, 6) and nowhere else.
        PixelImage expected = Numbered(side, side);
        expected(i, 2 * i) = ColorI(1, 2, 3, 4);
        EXPECT_TRUE(SamePixels(copies[i], expected)) << i;
    }
}

// The tiles a record names, as a set of tile numbers.
std::set<int> TilesOf(const gomb::PixelWrites::Tiles* tiles)
{
    // A null record and a record without tiles both give the empty set, so tests that must tell
    // them apart compare the pointer with nullptr instead.
    std::set<int> out;
    if (tiles)
        for (int i = 0; i < int(tiles->size()) * 64; ++i)
            if (gomb::PixelWrites::Has(*tiles, i))
                out.insert(i);
    return out;
}

// A reader that marked a version learns where noted writes went since; a write
// nobody noted, by any of the ways to write, leaves it nothing to rely on (it
// then compares the whole picture), and a later noted write does not bring the
// record back. Each way gives the picture a new version.
TEST(PixelImage, AWriteNobodyNotedDropsTheRecordOfWrites)
{
    // Holds the same pixel values as the picture under test, but was made separately. Assigning it
    // must still give a new version and drop the record: a version follows writes, not whether the
    // colours happen to agree.
    const PixelImage other = Numbered(40, 40);
    struct Way {
        const char* name;
        void (*write)(PixelImage& img, const PixelImage& other);
    };
    const Way ways[] = {
        {"pixel", [](PixelImage& img, const PixelImage&) { img(30, 30) = ColorI(1, 2, 3, 4); }},
        {"buffer", [](PixelImage& img, const PixelImage&) { img.GetBuffer()[5] = ColorI(1, 2, 3, 4); }},
        {"fill", [](PixelImage& img, const PixelImage&) { img.Fill(ColorI(9, 9, 9, 9)); }},
        {"flip", [](PixelImage& img, const PixelImage&) { img.FlipY(); }},
        {"blit", [](PixelImage& img, const PixelImage& o) { img.BitBlt(3, 3, o); }},
        {"same size again", [](PixelImage& img, const PixelImage&) { img.SetSize(40, 40); }},
        {"assigned", [](PixelImage& img, const PixelImage& o) { img = o; }},
        {"moved into", [](PixelImage& img, const PixelImage& o) { img = PixelImage(o); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PixelImage img = Numbered(40, 40);
        // The mark has to come before the writes it should cover; WrittenSince is then asked with
        // the version it returned.
        const uint64_t marked = img.MarkVersion();
        EXPECT_EQ(TilesOf(img.WrittenSince(marked)), std::set<int>());
        // The version is read before the pixel is written and is passed to NoteWritten together
        // with the box. Pixel (20, 5) lies in tile column 20 / 16 = 1 of row 0, hence tile 1.
        uint64_t before = img.Version();
        img(20, 5) = ColorI(7, 7, 7, 7);
        img.NoteWritten(before, 20, 5, 21, 6);
        EXPECT_NE(img.Version(), marked);
        EXPECT_EQ(TilesOf(img.WrittenSince(marked)), std::set<int>({1}));

        const uint64_t noted = img.Version();
        // Nothing is noted after this write, so the record no longer covers all changes since the
        // mark. WrittenSince then answers null, not the tiles it knew before.
        way.write(img, other);
        EXPECT_NE(img.Version(), noted);
        EXPECT_EQ(img.WrittenSince(marked), nullptr);
        // Reads the version again, so this write is noted in the proper order. The answer stays
        // null all the same, because the gap left by the previous write lies after the mark.
        before = img.Version();
        img(0, 0) = ColorI(8, 8, 8, 8);
        img.NoteWritten(before, 0, 0, 1, 1);
        EXPECT_EQ(img.WrittenSince(marked), nullptr);
    }
}

// Noted writes gather under every mark; a copy carries the record and the
// version (it holds the same pixels) until either is written; a mark at the
// version now is empty again; past four marks the oldest goes.
TEST(PixelImage, NotedWritesGatherUnderEveryMarkAndTravelWithCopies)
{
    PixelImage img = Numbered(40, 40); // 3 x 3 tiles of 16
    // Follows the order that noting needs: read the version, write, then note. The box is 60 wide,
    // more than the picture, so it runs from the written pixel's tile to the right edge.
    auto write = [](PixelImage& p, unsigned x, unsigned y) {
        const uint64_t before = p.Version();
        p(x, y) = ColorI(1, 1, 1, 1);
        // Boxes reaching past the picture are clipped.
        p.NoteWritten(before, int(x), int(y), int(x) + 60, int(y) + 1);
    };
    const uint64_t first = img.MarkVersion();
    write(img, 20, 5);
    const uint64_t second = img.MarkVersion();
    write(img, 39, 39);
    // The 40 pixels span three tiles each way, numbered row by row. The box from (20, 5) touches
    // columns 1 and 2 of row 0, tiles 1 and 2; the one at (39, 39) touches only 2 * 3 + 2 = 8. The
    // second mark was set between the two writes and so sees only the 8.
    EXPECT_EQ(TilesOf(img.WrittenSince(first)), std::set<int>({1, 2, 8}));
    EXPECT_EQ(TilesOf(img.WrittenSince(second)), std::set<int>({8}));

    PixelImage copy = img;
    EXPECT_EQ(copy.Version(), img.Version());
    EXPECT_EQ(TilesOf(copy.WrittenSince(first)), std::set<int>({1, 2, 8}));
    write(copy, 0, 0);
    EXPECT_NE(copy.Version(), img.Version());
    // The copy's write at x = 0 spans tiles 0 to 2 and joins what it inherited. The next line
    // checks that the original's record did not grow with it.
    EXPECT_EQ(TilesOf(copy.WrittenSince(first)), std::set<int>({0, 1, 2, 8}));
    EXPECT_EQ(TilesOf(img.WrittenSince(first)), std::set<int>({1, 2, 8}));
    const uint64_t parted = img.Version();
    write(img, 17, 17);
    // Both pictures started from one version and each was written once since. A plain count of
    // writes kept per picture would now give both the same number for different pixels, so
    // versions have to differ across pictures too.
    EXPECT_NE(img.Version(), copy.Version());
    EXPECT_NE(img.Version(), parted);
    // Pixel (17, 17) is in column 1 of row 1, tile 1 * 3 + 1 = 4, and the box runs on into tile 5.
    // Tile 8 was there from the earlier write.
    EXPECT_EQ(TilesOf(img.WrittenSince(second)), std::set<int>({4, 5, 8}));

    // Marking twice with no write in between gives the same version: marking is not a write.
    EXPECT_EQ(img.MarkVersion(), img.MarkVersion());
    EXPECT_EQ(TilesOf(img.WrittenSince(img.Version())), std::set<int>());
    // The current version was marked just above, so it is the oldest of the five marks this list
    // will hold.
    std::vector<uint64_t> marks = {img.Version()};
    for (int i = 0; i < 4; ++i) {
        write(img, 2, 2);
        marks.push_back(img.MarkVersion());
    }
    // Four marks were added after marks[0], which pushes it out, so its record is null. marks[1]
    // is the oldest still kept, with three writes at (2, 2) behind it, each covering tiles 0 to 2.
    EXPECT_EQ(img.WrittenSince(marks[0]), nullptr);
    EXPECT_EQ(TilesOf(img.WrittenSince(marks[1])), std::set<int>({0, 1, 2}));
}

TEST(PixelImage, BitBltClipsAtNegativePlacement)
{
    PixelImage src = Numbered(4, 4);
    PixelImage dst(3, 3);
    dst.Fill(ColorI(7, 7, 7, 7));
    // Destination pixel (x, y) takes source pixel (x + 2, y + 2). The source ends at column 3, so
    // only destination columns and rows 0 and 1 are covered, and the rest must keep the fill.
    dst.BitBlt(-2, -2, src);
    for (unsigned y = 0; y < 3; ++y) {
        for (unsigned x = 0; x < 3; ++x) {
            if (x < 2 && y < 2)
                EXPECT_EQ(Packed(dst(x, y)), Packed(src(x + 2, y + 2))) << x << "," << y;
            else
                EXPECT_EQ(Packed(dst(x, y)), Packed(ColorI(7, 7, 7, 7))) << x << "," << y;
        }
    }
}

TEST(PixelImage, BitBltClipsAtTheFarEdgesAndFarAway)
{
    PixelImage src = Numbered(4, 4);
    PixelImage dst(3, 3);
    // Only destination column 2 and rows 1 and 2 are reached, so two of the sixteen source pixels
    // land. Column 1 next to them stays zero.
    dst.BitBlt(2, 1, src);
    EXPECT_EQ(Packed(dst(2, 1)), Packed(src(0, 0)));
    EXPECT_EQ(Packed(dst(2, 2)), Packed(src(0, 1)));
    EXPECT_EQ(Packed(dst(1, 1)), 0u);
    PixelImage before(dst);
    // Placements near the ends of int, where the picture is missed entirely. The clipping has to
    // cope with such distances and copy nothing.
    dst.BitBlt(2000000000, -2000000000, src);
    dst.BitBlt(-2000000000, 2000000000, src);
    EXPECT_TRUE(SamePixels(before, dst));
}

struct BlendCase {
    const char* name;
    gomb::PixelBlender* blender;
    ColorI dst, src, expected;
};

TEST(PixelBlender, Kinds)
{
    gomb::CopyBlendFunction copy;
    gomb::AddBlendFunction add;
    gomb::DecBlendFunction dec;
    gomb::AlphaBlendFunction alpha;
    // The alpha rows fit (src * a + dst * (255 - a)) / 256, truncated, with a the source alpha.
    // Dividing by 256 loses a unit even at the ends: 255 * 255 / 256 gives 254, and 200 * 255 /
    // 256 gives 199. The alpha channel itself is added and held at 255, as in 200 + 128.
    const BlendCase cases[] = {
        { "copy", &copy, ColorI(1, 2, 3, 4), ColorI(5, 6, 7, 8), ColorI(5, 6, 7, 8) },
        { "add saturates", &add, ColorI(200, 10, 0, 250), ColorI(100, 20, 0, 10), ColorI(255, 30, 0, 255) },
        { "dec floors at zero", &dec, ColorI(100, 50, 7, 9), ColorI(200, 20, 7, 1), ColorI(0, 30, 0, 8) },
        { "alpha 255", &alpha, ColorI(0, 0, 0, 0), ColorI(255, 100, 0, 255), ColorI(254, 99, 0, 255) },
        { "alpha 0", &alpha, ColorI(200, 100, 50, 20), ColorI(9, 9, 9, 0), ColorI(199, 99, 49, 20) },
        { "alpha half", &alpha, ColorI(0, 200, 0, 200), ColorI(200, 0, 0, 128), ColorI(100, 99, 0, 255) },
    };
    for (const BlendCase& c : cases) {
        // A blender changes its first argument in place, so it works on a copy of the table's
        // constant entry.
        ColorI d = c.dst;
        (*c.blender)(d, c.src);
        EXPECT_EQ(Packed(d), Packed(c.expected)) << c.name;
    }
}

TEST(PixelImage, BitBltWithBlender)
{
    PixelImage dst(2, 1);
    dst.Fill(ColorI(200, 200, 200, 100));
    PixelImage src(1, 1);
    src.Fill(ColorI(100, 10, 0, 200));
    gomb::AddBlendFunction add;
    // Red becomes 200 + 100 = 300, held at 255; green 200 + 10 = 210; alpha 100 + 200, again held
    // at 255. The pixel at x = 0 lies outside the placement and must not be blended.
    dst.BitBlt(1, 0, src, add);
    EXPECT_EQ(Packed(dst(0, 0)), Packed(ColorI(200, 200, 200, 100)));
    EXPECT_EQ(Packed(dst(1, 0)), Packed(ColorI(255, 210, 200, 255)));
}

TEST(PixelImage, GetBestColor)
{
    PixelImage img(2, 1);
    img(0, 0) = ColorI(0, 0, 0, 0);
    img(1, 0) = ColorI(255, 100, 10, 255);
    // The last column has fraction 0.
    EXPECT_EQ(Packed(img.GetBestColor(1.5, 0)), Packed(img(1, 0)));
    // Halfway between the two pixels every channel is halved and truncated: 255 * 0.5 = 127.5
    // gives 127.
    EXPECT_EQ(Packed(img.GetBestColor(0.5, 0)), Packed(ColorI(127, 50, 5, 127)));
    // Coordinates outside are held to the picture; an empty picture gives zero.
    EXPECT_EQ(Packed(img.GetBestColor(-3, 7)), Packed(img(0, 0)));
    EXPECT_EQ(Packed(img.GetBestColor(99, 0)), Packed(img(1, 0)));
    EXPECT_EQ(Packed(PixelImage().GetBestColor(0, 0)), 0u);

    PixelImage square(2, 2);
    square(0, 0) = ColorI(0, 0, 0, 0);
    square(1, 0) = ColorI(100, 0, 0, 0);
    square(0, 1) = ColorI(0, 100, 0, 0);
    square(1, 1) = ColorI(100, 100, 100, 0);
    // The weights are 0.375 for (0, 0) and (0, 1), and 0.125 for (1, 0) and (1, 1). Red is 12.5 +
    // 12.5, truncated to 12 + 12 = 24 where the exact sum would be 25. Green is 37 + 12 = 49.
    const ColorI c = square.GetBestColor(0.25, 0.5);
    // Each of the four terms is truncated before the sum.
    EXPECT_EQ(c.r, 24);
    EXPECT_EQ(c.g, 49);
    EXPECT_EQ(c.b, 12);
}

TEST(PixelImage, Flips)
{
    PixelImage img = Numbered(3, 2);
    PixelImage orig(img);
    img.FlipX();
    EXPECT_EQ(Packed(img(0, 0)), Packed(orig(2, 0)));
    EXPECT_EQ(Packed(img(2, 1)), Packed(orig(0, 1)));
    // A flip is its own inverse, so a second one must restore the picture exactly, including the
    // middle column, which stays in place at odd widths.
    img.FlipX();
    EXPECT_TRUE(SamePixels(img, orig));
    img.FlipY();
    EXPECT_EQ(Packed(img(1, 0)), Packed(orig(1, 1)));
    img.FlipY();
    EXPECT_TRUE(SamePixels(img, orig));

    // With a single column there is nothing to swap, and flipping across must leave the picture
    // alone.
    PixelImage thin = Numbered(1, 3);
    PixelImage thinOrig(thin);
    thin.FlipX();
    EXPECT_TRUE(SamePixels(thin, thinOrig));
}

TEST(PixelImage, NeighbourTests)
{
    PixelImage img(3, 3);
    img.Fill(ColorI(10, 10, 10, 10));
    EXPECT_FALSE(img.IsAroundExistBlack(1, 1));
    // The alpha of 77 shows that a pixel counts as black by its colour alone. The next pixel shows
    // the same for white with an alpha of 0.
    img(1, 0) = ColorI(0, 0, 0, 77); // above the centre
    img(2, 1) = ColorI(255, 255, 255, 0); // right of the centre
    EXPECT_TRUE(img.IsAroundExistBlack(1, 1));
    EXPECT_TRUE(img.IsAroundExistWhite(1, 1));
    EXPECT_TRUE(img.IsAroundExistTrans(1, 1));
    // Diagonal neighbours do not count; neither does the pixel itself.
    EXPECT_FALSE(img.IsAroundExistBlack(2, 1));
    // From (0, 1) the black pixel at (1, 0) is diagonal, and from (0, 0) it is the right-hand
    // neighbour. Places beyond the border count as neither black nor white.
    EXPECT_FALSE(img.IsAroundExistBlack(0, 1));
    EXPECT_TRUE(img.IsAroundExistBlack(0, 0));
    EXPECT_FALSE(img.IsAroundExistWhite(0, 0));
    // A position outside the picture is allowed and finds nothing.
    EXPECT_FALSE(img.IsAroundExistTrans(5, 5));
}

// ---- scalers ----

struct ScalerKind {
    const char* name;
    gomb::ImageScaler* scaler;
};

std::vector<ScalerKind> AllScalers()
{
    // Static, so the pointers in the returned list stay valid after the function ends. All tests
    // share these four objects.
    static gomb::NormalScaleFunction normal;
    static gomb::BiLinearScaleFunction linear;
    static gomb::BiCubicScaleFunction cubic;
    static gomb::BiCubicSplineScaleFunction spline;
    return { { "normal", &normal }, { "bilinear", &linear }, { "bicubic", &cubic }, { "spline", &spline } };
}

TEST(ImageScaler, RectangleOutsideTheSourceIsRefused)
{
    const PixelImage src = Numbered(4, 3);
    struct Rect {
        int x, y, w, h;
    };
    // The first two run one column and one row past a 4 by 3 source; the others have a negative
    // origin, no width or a negative height. In the last, x + w does not fit in an int, so a
    // bounds check that formed this sum could wrap and accept it.
    const Rect bad[] = { { 1, 0, 4, 3 }, { 0, 1, 4, 3 }, { -1, 0, 2, 2 }, { 0, 0, 0, 3 }, { 0, 0, 4, -1 },
        { 2147483647, 0, 2, 2 } };
    for (const ScalerKind& k : AllScalers()) {
        for (const Rect& r : bad) {
            PixelImage dst(5, 5);
            // A known fill shows that a refused call leaves the destination untouched, not partly
            // written.
            dst.Fill(ColorI(1, 2, 3, 4));
            EXPECT_FALSE((*k.scaler)(dst, src, r.x, r.y, r.w, r.h)) << k.name;
            for (const ColorI* p = dst.GetBuffer(); p != dst.GetBufferEnd(); ++p)
                ASSERT_EQ(Packed(*p), Packed(ColorI(1, 2, 3, 4))) << k.name;
        }
    }
}

// At equal size the result must be exact for the curve scalers too, with none of the small losses
// that enlarging allows them.
TEST(ImageScaler, SameSizeReproducesTheSource)
{
    const PixelImage src = Numbered(7, 5);
    for (const ScalerKind& k : AllScalers()) {
        PixelImage dst(7, 5);
        ASSERT_TRUE((*k.scaler)(dst, src, 0, 0, 7, 5)) << k.name;
        EXPECT_TRUE(SamePixels(dst, src)) << k.name;
    }
}

TEST(ImageScaler, SubRectangleAtAnOrigin)
{
    const PixelImage src = Numbered(6, 5);
    PixelImage dst(3, 2);
    gomb::BiLinearScaleFunction linear;
    ASSERT_TRUE(linear(dst, src, 2, 1, 3, 2));
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 3; ++x)
            EXPECT_EQ(Packed(dst(x, y)), Packed(src(x + 2, y + 1)));
    gomb::NormalScaleFunction normal;
    PixelImage big(6, 4);
    // Each source pixel covers a 2 by 2 block, so (5, 3) comes from offset (2, 1) in the
    // rectangle. Adding the origin (2, 1) gives source pixel (4, 2).
    ASSERT_TRUE(normal(big, src, 2, 1, 3, 2));
    EXPECT_EQ(Packed(big(0, 0)), Packed(src(2, 1)));
    EXPECT_EQ(Packed(big(5, 3)), Packed(src(4, 2)));
}

TEST(ImageScaler, ShrinkingAveragesNeighbours)
{
    PixelImage src(4, 1);
    src(0, 0) = ColorI(10, 0, 0, 255);
    src(1, 0) = ColorI(20, 0, 0, 255);
    src(2, 0) = ColorI(100, 0, 0, 255);
    src(3, 0) = ColorI(201, 0, 0, 255);
    PixelImage dst(2, 1);
    gomb::BiLinearScaleFunction linear;
    // Each result pixel averages two source pixels: (10 + 20) / 2 = 15, and (100 + 201) / 2 =
    // 150.5, truncated to 150.
    ASSERT_TRUE(linear(dst, src, 0, 0, 4, 1));
    EXPECT_EQ(dst(0, 0).r, 15);
    EXPECT_EQ(dst(1, 0).r, 150);
}

TEST(ImageScaler, ShrinkingManyPixelsIntoOneDoesNotOverflow)
{
    // One channel summed over the row is 600 * 255 = 153000, more than 16 bits hold. An even
    // weight per pixel, 256 / 600, would be zero in whole 256ths, yet the result must still be
    // exactly 255.
    PixelImage src(600, 1);
    src.Fill(ColorI(255, 255, 255, 255));
    PixelImage dst(1, 1);
    gomb::BiLinearScaleFunction linear;
    ASSERT_TRUE(linear(dst, src, 0, 0, 600, 1));
    EXPECT_EQ(Packed(dst(0, 0)), Packed(ColorI(255, 255, 255, 255)));
}

TEST(ImageScaler, NearestEnlargement)
{
    const PixelImage src = Numbered(2, 2);
    PixelImage dst(4, 4);
    gomb::NormalScaleFunction normal;
    ASSERT_TRUE(normal(dst, src, 0, 0, 2, 2));
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(Packed(dst(x, y)), Packed(src(x / 2, y / 2)));
}

TEST(ImageScaler, EnlargingAPlainPictureStaysPlain)
{
    PixelImage src(3, 2);
    src.Fill(ColorI(120, 60, 200, 255));
    for (const ScalerKind& k : AllScalers()) {
        // From 3 by 2 to 11 by 9 neither ratio is whole, so result pixels fall at many different
        // fractions between source pixels.
        PixelImage dst(11, 9);
        ASSERT_TRUE((*k.scaler)(dst, src, 0, 0, 3, 2)) << k.name;
        // The weights of the curves sum to a little under 256, so a few units are lost.
        for (const ColorI* p = dst.GetBuffer(); p != dst.GetBufferEnd(); ++p) {
            ASSERT_NEAR(p->r, 120, 6) << k.name;
            ASSERT_NEAR(p->g, 60, 6) << k.name;
            ASSERT_NEAR(p->b, 200, 6) << k.name;
        }
    }
}

TEST(ImageScaler, EnlargingARampStaysBetweenItsEnds)
{
    PixelImage src(8, 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            src(x, y) = ColorI((unsigned char)(30 * x), (unsigned char)(30 * y), 100, 255);
    for (const ScalerKind& k : AllScalers()) {
        // Column 25 of 50 and row 20 of 40 are the middle, where the ramp from 0 to 210 passes
        // 105. The margin of 16 leaves room for the nearest-pixel scaler, which takes source
        // column 25 * 8 / 50 = 4 with the value 120.
        PixelImage dst(50, 40);
        ASSERT_TRUE((*k.scaler)(dst, src, 0, 0, 8, 8)) << k.name;
        // Left to right the red channel climbs from the first column's value to the last's.
        EXPECT_LE(dst(0, 20).r, 20) << k.name;
        EXPECT_GE(dst(49, 20).r, 190) << k.name;
        EXPECT_NEAR(dst(25, 20).r, 105, 16) << k.name;
        EXPECT_NEAR(dst(25, 20).g, 105, 16) << k.name;
    }
}

TEST(ImageScaler, ScaledBitBlt)
{
    const PixelImage src = Numbered(2, 2);
    PixelImage dst(5, 5);
    gomb::CopyBlendFunction copy;
    gomb::NormalScaleFunction normal;
    // The 2 by 2 source is doubled into the square from (1, 1) to (4, 4). Row and column 0 lie
    // outside it and stay zero.
    ASSERT_TRUE(dst.BitBlt(1, 1, 4, 4, src, 0, 0, 2, 2, copy, normal));
    EXPECT_EQ(Packed(dst(0, 0)), 0u);
    EXPECT_EQ(Packed(dst(1, 1)), Packed(src(0, 0)));
    EXPECT_EQ(Packed(dst(4, 4)), Packed(src(1, 1)));
    PixelImage before(dst);
    // A source rectangle wider than the source and a destination without width are both refused,
    // and neither may change a pixel.
    EXPECT_FALSE(dst.BitBlt(0, 0, 4, 4, src, 0, 0, 3, 2, copy, normal));
    EXPECT_FALSE(dst.BitBlt(0, 0, 0, 4, src, 0, 0, 2, 2, copy, normal));
    EXPECT_TRUE(SamePixels(before, dst));

    PixelImage fit(3, 3);
    ASSERT_TRUE(fit.FitImage(src, 0, 0, 2, 2, normal));
    EXPECT_EQ(Packed(fit(2, 2)), Packed(src(1, 1)));
}

// ---- palettes ----

TEST(IndexImage, FewColoursKeepEveryBinColourAfterWhiteAndBlack)
{
    PixelImage img(5, 2);
    const ColorI colours[5] = { ColorI(16, 32, 48, 255), ColorI(200, 0, 0, 255), ColorI(0, 200, 0, 255),
        ColorI(0, 0, 200, 255), ColorI(96, 96, 96, 255) };
    for (unsigned x = 0; x < 5; ++x) {
        img(x, 0) = colours[x];
        // The second row holds the same colours in reverse, so each colour occurs twice and the
        // palette must list it once: five colours plus white and black make 7.
        img(x, 1) = colours[4 - x];
    }
    gomb::IndexImage idx(img, false);
    ASSERT_EQ(idx.PaletteSize(), 7u);
    EXPECT_EQ(Packed(idx.Palette(0)), Packed(ColorI(255, 255, 255, 255)));
    EXPECT_EQ(Packed(idx.Palette(1)), Packed(ColorI(0, 0, 0, 255)));
    // Collected in a set because only the places of white and black are fixed; the order of the
    // other colours is left open.
    std::set<uint32_t> pal;
    for (unsigned k = 0; k < idx.PaletteSize(); ++k)
        pal.insert(Packed(idx.Palette(int(k))));
    for (const ColorI& c : colours)
        EXPECT_EQ(pal.count(Packed(c)), 1u);
    // Exact colours leave no error to diffuse: the mapping gives the picture back.
    PixelImage back;
    idx.MapToPixelImage(back);
    EXPECT_TRUE(SamePixels(back, img));
}

TEST(IndexImage, ManyColoursReduceTo237)
{
    PixelImage img(64, 64);
    // The largest values are 63 * 4 = 252 and (63 + 63) * 2 = 252, so no channel wraps and all
    // 4096 pixels have different colours.
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            img(x, y) = ColorI((unsigned char)(x * 4), (unsigned char)(y * 4), (unsigned char)((x + y) * 2), 255);
    gomb::IndexImage idx(img, false);
    EXPECT_EQ(idx.PaletteSize(), 237u);
    EXPECT_EQ(idx.Width(), 64u);
    EXPECT_EQ(idx.Height(), 64u);
    PixelImage back;
    idx.MapToPixelImage(back);
    // Error diffusion keeps the average colour roughly.
    long sumOrig = 0, sumBack = 0;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            sumOrig += img(x, y).r;
            sumBack += back(x, y).r;
        }
    // 4096 is the pixel count, 64 * 64. Single pixels may be well off after the reduction, so only
    // the mean of red is compared.
    EXPECT_NEAR(double(sumBack) / 4096, double(sumOrig) / 4096, 12.0);
}

TEST(IndexImage, HeightMapIsAGreyRampIndexedByRed)
{
    PixelImage img(2, 1);
    // Green, blue and alpha are set to unrelated values to show that only red, 7, becomes the
    // index.
    img(0, 0) = ColorI(7, 100, 200, 0);
    img(1, 0) = ColorI(255, 0, 0, 255);
    gomb::IndexImage idx(img, true);
    ASSERT_EQ(idx.PaletteSize(), 256u);
    EXPECT_EQ(idx.Palette(9).r, 9);
    EXPECT_EQ(idx.Palette(9).g, 9);
    EXPECT_EQ(idx.Palette(9).b, 9);
    EXPECT_EQ(idx(0, 0), 7);
    EXPECT_EQ(idx(1, 0), 255);

    // The copy owns its indices: writing 1 into it must leave the 7 in the source.
    gomb::IndexImage copy(idx);
    copy(0, 0) = 1;
    EXPECT_EQ(idx(0, 0), 7);
    copy.Clear();
    EXPECT_EQ(copy.PaletteSize(), 0u);
    EXPECT_EQ(copy.Width(), 0u);
    // An image can be given a size again after Clear, and its indices then start at zero.
    copy.SetSize(3, 2);
    EXPECT_EQ(copy(2, 1), 0);
}

} // namespace
