/*
 * Checks the toolbar's picture processing at two levels. The pixel tests push colours through
 * chains of processors, or through the bitmap calls that build the disabled and normal looks, and
 * compare the resulting bytes. The image tests give CToolBar24 a strip of cells and compare the
 * icons of its buttons with the hot, normal and disabled lists cut from it. Both levels share the
 * background colour, which processors leave alone and the toolbar turns transparent, and the same
 * expected values: red disabled is 166 grey, blue normal is (10, 10, 255).
 */
#include "viewlib/color_hls.h"
#include "viewlib/image_processors.h"
#include "viewlib/toolbar_24.h"

#include <QAction>
#include <QIcon>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A processor told of this colour passes matching pixels through unchanged.
constexpr COLORREF kBackground = MakeRGB(192, 192, 192);

// One pixel through a chain of processors.
RGBX RunChain(RGBX pixel, const std::vector<C32BitImageProcessor*>& chain)
{
    // The bitmap is processed in place, so each call starts from a fresh one. EXPECT_TRUE is used
    // because the fatal ASSERT form cannot stand in a function that returns a value.
    CEnBitmap bitmap;
    bitmap.Attach(1, 1, {pixel});
    EXPECT_TRUE(bitmap.ProcessImage(chain));
    return bitmap.Pixels()[0];
}

// Goes through MakeDisabled rather than a hand-made chain, so its result can be compared with one.
RGBX Disabled(RGBX pixel)
{
    CEnBitmap bitmap;
    bitmap.Attach(1, 1, {pixel});
    EXPECT_TRUE(bitmap.MakeDisabled(kBackground));
    return bitmap.Pixels()[0];
}

RGBX Normal(RGBX pixel)
{
    CEnBitmap bitmap;
    bitmap.Attach(1, 1, {pixel});
    EXPECT_TRUE(bitmap.MakeNotActive(kBackground));
    return bitmap.Pixels()[0];
}

// The casts make a failure print numbers instead of characters. The fourth byte is not compared
// here; tests that care about it check it themselves.
void ExpectPixel(const RGBX& p, int r, int g, int b, const char* what)
{
    EXPECT_EQ(int(p.btRed), r) << what;
    EXPECT_EQ(int(p.btGreen), g) << what;
    EXPECT_EQ(int(p.btBlue), b) << what;
}

TEST(ToolbarPixels, GreyRule)
{
    struct Case {
        RGBX in;
        int grey;
    };
    // The expected values fit weights of 0.3, 0.6 and 0.1 for red, green and blue, with the
    // fraction dropped and anything above 150 turned white. Red gives 76.5, so 76; blue 25.5, so
    // 25. Green 250 gives exactly 150 and stays, while green 255 gives 153 and becomes 255.
    const Case cases[] = {
        {RGBX(255, 0, 0), 76},      {RGBX(200, 200, 200), 255}, {RGBX(150, 150, 150), 150},
        {RGBX(151, 151, 151), 255}, {RGBX(0, 0, 255), 25},      {RGBX(0, 255, 0), 255}, {RGBX(0, 250, 0), 150},
        {RGBX(0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        RGBX g = c.in.GraySpecial();
        ExpectPixel(g, c.grey, c.grey, c.grey, "grey");
        EXPECT_EQ(g.btUnused, 0);
    }
}

TEST(ToolbarPixels, RedThroughTheDisabledChainStepByStep)
{
    CImageGrayer gray;
    // A shift of 0.12 is 30.6 steps of a byte. The result is cut to whole bytes after each
    // processor: 76 + 30.6 gives 106, then 136, then 166. Adding all three shifts before cutting
    // would give 167, so the steps cannot be merged.
    CImageHigh h1(0.12f), h2(0.12f), h3(0.12f);
    for (C32BitImageProcessor* p : std::vector<C32BitImageProcessor*>{&gray, &h1, &h2, &h3})
        p->SetBackgroundColor(kBackground);
    const RGBX red(255, 0, 0);
    ExpectPixel(RunChain(red, {&gray}), 76, 76, 76, "grey");
    ExpectPixel(RunChain(red, {&gray, &h1}), 106, 106, 106, "one shift");
    ExpectPixel(RunChain(red, {&gray, &h1, &h2}), 136, 136, 136, "two shifts");
    ExpectPixel(RunChain(red, {&gray, &h1, &h2, &h3}), 166, 166, 166, "three shifts");
    ExpectPixel(Disabled(red), 166, 166, 166, "disabled");
}

TEST(ToolbarPixels, DisabledAndNormalValues)
{
    // Grey 200 is above the limit of the grey rule and becomes white at once; the later shifts
    // cannot raise it further.
    ExpectPixel(Disabled(RGBX(200, 200, 200)), 255, 255, 255, "grey 200 disabled");
    ExpectPixel(Normal(RGBX(255, 255, 255)), 255, 255, 255, "white normal");
    ExpectPixel(Disabled(RGBX(255, 255, 255)), 255, 255, 255, "white disabled");
    // Pure blue: luminance 0.5 to 0.51 to 0.5198 in the HLS model.
    ExpectPixel(Normal(RGBX(0, 0, 255)), 10, 10, 255, "blue normal");
    // A shift of 0.01 is 2.55 steps of a byte, cut to 2 the first time; 2 + 2.55 is then cut to 4.
    ExpectPixel(Normal(RGBX(0, 0, 0)), 4, 4, 4, "black normal"); // 0 -> 2 -> 4
    // The background colour stays in every list.
    ExpectPixel(Disabled(RGBX(kBackground)), 192, 192, 192, "background disabled");
    // Without the exemption, two shifts would brighten 192 to 196, and in the disabled look the
    // grey rule would make it white.
    ExpectPixel(Normal(RGBX(kBackground)), 192, 192, 192, "background normal");
}

TEST(ToolbarPixels, ShiftKeepsTheFourthByteAndLimits)
{
    RGBX p(10, 20, 30);
    // A value a processor has no reason to produce, so finding it afterwards shows that the byte
    // was carried over.
    p.btUnused = 77;
    // The shifts of 0.5 and -2.0 are large enough to push luminance past its ends, where it must
    // stop at white or black instead of wrapping round.
    CImageHigh up(0.5f), down(-2.0f), none(0.0f);
    EXPECT_EQ(RunChain(p, {&up}).btUnused, 77);
    ExpectPixel(RunChain(p, {&down}), 0, 0, 0, "darkened to black");
    ExpectPixel(RunChain(p, {&none}), 10, 20, 30, "no shift");
    EXPECT_FLOAT_EQ(CImageHigh().Shift(), 0.1f);
    // Without a background colour, every pixel is shifted.
    ExpectPixel(RunChain(RGBX(192, 192, 192), {&up}), 255, 255, 255, "no background set");
}

TEST(ToolbarPixels, ColourConversions)
{
    CColor red(MakeRGB(255, 0, 0));
    // Pure red is reported at the upper end of the hue circle, 360, not at 0.
    EXPECT_FLOAT_EQ(red.GetHue(), 360.0f);
    EXPECT_FLOAT_EQ(red.GetSaturation(), 1.0f);
    EXPECT_FLOAT_EQ(red.GetLuminance(), 0.5f);
    // Sets the hue it already has; the point is that converting back must turn 360 into pure red
    // again.
    red.SetHue(360.0f); // RGB is recomputed from HLS
    EXPECT_EQ(red.GetRed(), 255);
    EXPECT_EQ(red.GetGreen(), 0);
    EXPECT_EQ(red.GetBlue(), 0);
    EXPECT_EQ(COLORREF(red), MakeRGB(255, 0, 0));

    // At luminance 0 the hue must not matter. The list includes both ends of the circle, 0 and
    // 360.
    for (float hue : {0.0f, 60.0f, 120.0f, 200.0f, 300.0f, 360.0f}) {
        CColor c;
        c.SetHLS(hue, 0.7f, 0.5f);
        c.SetLuminance(0.0f);
        EXPECT_EQ(c.GetRed(), 0) << hue;
        EXPECT_EQ(c.GetGreen(), 0) << hue;
        EXPECT_EQ(c.GetBlue(), 0) << hue;
    }
    // Green and blue sharing the maximum: the later test (blue) gives the hue.
    CColor cyan(MakeRGB(0, 255, 255));
    EXPECT_FLOAT_EQ(cyan.GetHue(), 180.0f);
    CColor grey(MakeRGB(128, 128, 128));
    // Equal channels leave the hue undefined, and it is reported as 0.
    EXPECT_FLOAT_EQ(grey.GetSaturation(), 0.0f);
    EXPECT_FLOAT_EQ(grey.GetHue(), 0.0f);
    // Out-of-range settings are held at the ends of a byte.
    CColor wild;
    // The arguments are hue, luminance and saturation. With saturation 0 a channel equals the
    // luminance, so 3.0 would mean 765 and is held at 255.
    wild.SetHLS(90.0f, 3.0f, 0.0f);
    EXPECT_EQ(wild.GetRed(), 255);
    CColor set;
    set.SetRGB(1, 2, 3);
    EXPECT_EQ(set.GetRed(), 1);
    EXPECT_EQ(set.GetGreen(), 2);
    EXPECT_EQ(set.GetBlue(), 3);
}

// Pixels as a strip of icons has them, and worse: runs of one value, values met
// again far apart, the background, stray fourth bytes, and far more distinct
// values than one table of them starts with. Processing each value once gives
// every pixel what the chain gives it pixel by pixel.
TEST(ToolbarPixels, EachValueProcessedOnceGivesWhatThePixelByPixelChainGives)
{
    // A fixed seed repeats the same pixels from run to run, so a failure can be reproduced.
    std::mt19937 random(20261215);
    std::vector<RGBX> pixels;
    const int width = 240, height = 180;
    while (pixels.size() < std::size_t(width) * height) {
        // Of ten kinds, 0 to 2 repeat the previous pixel, 3 and 4 are background, 5 and 6 pick an
        // earlier pixel and 7 to 9 make a new one. While the list is empty, the kinds that need an
        // earlier pixel fall through to a later branch.
        const int kind = int(random() % 10);
        RGBX p;
        if (kind < 3 && !pixels.empty()) {
            p = pixels.back();
        } else if (kind < 5) {
            p = RGBX(kBackground);
        } else if (kind < 7 && !pixels.empty()) {
            p = pixels[random() % pixels.size()];
        } else {
            p = RGBX(std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()));
            if (kind == 9)
                p.btUnused = std::uint8_t(random());
        }
        pixels.push_back(p);
    }

    CImageGrayer gray;
    CImageHigh up(0.12f), little(0.01f), down(-0.3f);
    // The darkening processor is left out on purpose: it has no background colour and changes 192
    // as well. In the third chain a background pixel therefore reaches the grey processor as 115
    // and is no longer recognised as background.
    for (C32BitImageProcessor* p : std::vector<C32BitImageProcessor*>{&gray, &up, &little})
        p->SetBackgroundColor(kBackground);
    // The same processor may appear several times in a chain; the first chain applies one shift
    // three times.
    const std::vector<std::vector<C32BitImageProcessor*>> chains = {
        {&gray, &up, &up, &up}, {&little, &little}, {&down, &gray}, {&up, &down}};
    for (std::size_t c = 0; c < chains.size(); ++c) {
        // Processing overwrites the pixels, so each method needs its own copy of the same input.
        CEnBitmap byPixel, byValue;
        byPixel.Attach(width, height, pixels);
        byValue.Attach(width, height, pixels);
        ASSERT_TRUE(byPixel.ProcessImage(chains[c]));
        ASSERT_TRUE(byValue.ProcessEachValueOnce(chains[c]));
        // Comparing raw memory includes the fourth byte, which the colour checks elsewhere leave
        // out.
        EXPECT_EQ(std::memcmp(byPixel.Pixels().data(), byValue.Pixels().data(),
                      pixels.size() * sizeof(RGBX)), 0) << "chain " << c;
    }

    // The disabled and normal looks are those chains.
    CEnBitmap disabled, normal, disabledByPixel, normalByPixel;
    for (CEnBitmap* b : {&disabled, &normal, &disabledByPixel, &normalByPixel})
        b->Attach(width, height, pixels);
    ASSERT_TRUE(disabled.MakeDisabled(kBackground));
    ASSERT_TRUE(normal.MakeNotActive(kBackground));
    // The first chain is the grey rule with three shifts of 0.12, the second two shifts of 0.01;
    // they must match the two built-in looks byte for byte.
    ASSERT_TRUE(disabledByPixel.ProcessImage(chains[0]));
    ASSERT_TRUE(normalByPixel.ProcessImage(chains[1]));
    EXPECT_EQ(std::memcmp(disabled.Pixels().data(), disabledByPixel.Pixels().data(),
                  pixels.size() * sizeof(RGBX)), 0);
    EXPECT_EQ(std::memcmp(normal.Pixels().data(), normalByPixel.Pixels().data(),
                  pixels.size() * sizeof(RGBX)), 0);
}

TEST(ToolbarPixels, EmptyBitmapFailsProcessing)
{
    CEnBitmap empty;
    EXPECT_FALSE(empty.MakeDisabled(kBackground));
    EXPECT_FALSE(empty.MakeNotActive(kBackground));
    // One pixel is given where 2 x 2 needs four; Attach refuses it and the bitmap stays empty.
    empty.Attach(2, 2, {RGBX()}); // wrong pixel count
    EXPECT_TRUE(empty.IsEmpty());
}

// A strip of three cells: red, grey 200 and blue, each with a background corner.
QImage MakeStrip()
{
    // In each cell the 4 x 4 corner is background and the rest is the cell's colour, so later
    // checks read (1, 1) for the mask and (10, 10) for the colour.
    QImage strip(3 * CToolBar24::kImageSize, CToolBar24::kImageSize, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(200, 200, 200), qRgb(0, 0, 255)};
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < CToolBar24::kImageSize; ++y)
            for (int x = 0; x < CToolBar24::kImageSize; ++x)
                strip.setPixel(cell * CToolBar24::kImageSize + x, y,
                               x < 4 && y < 4 ? qRgb(192, 192, 192) : colours[cell]);
    return strip;
}

// The conversion matters for the comparisons: QImage treats pictures of different formats as
// unequal, even when they look the same.
QImage IconImage(const QAction* action, QIcon::Mode mode)
{
    return action->icon()
        .pixmap(QSize(CToolBar24::kImageSize, CToolBar24::kImageSize), mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(ToolbarImages, ButtonsShowTheProcessedCells)
{
    CToolBar24 bar;
    QAction* a = bar.addAction("a");
    // A separator takes no cell: the button after it shows the second picture, not the third.
    bar.addSeparator();
    QAction* b = bar.addAction("b");
    QAction* c = bar.addAction("c");
    bar.SetFullColorImage(MakeStrip(), kBackground);
    ASSERT_EQ(bar.HotImages().size(), 3u);
    ASSERT_EQ(bar.DisabledImages().size(), 3u);
    ASSERT_EQ(bar.NormalImages().size(), 3u);

    const QAction* actions[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IconImage(actions[i], QIcon::Active), bar.HotImages()[std::size_t(i)]) << i;
        EXPECT_EQ(IconImage(actions[i], QIcon::Normal), bar.NormalImages()[std::size_t(i)]) << i;
        EXPECT_EQ(IconImage(actions[i], QIcon::Disabled), bar.DisabledImages()[std::size_t(i)])
            << i;
    }
    // The values of the rules, and the background masked out in every state.
    EXPECT_EQ(bar.DisabledImages()[0].pixel(10, 10), qRgb(166, 166, 166));
    EXPECT_EQ(bar.HotImages()[0].pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(bar.NormalImages()[2].pixel(10, 10), qRgb(10, 10, 255));
    EXPECT_EQ(bar.DisabledImages()[1].pixel(10, 10), qRgb(255, 255, 255));
    // Pixel (1, 1) lies in the background corner, so it must be transparent whichever processing
    // the list went through.
    for (const auto* list : {&bar.HotImages(), &bar.NormalImages(), &bar.DisabledImages()})
        for (const QImage& cell : *list)
            EXPECT_EQ(qAlpha(cell.pixel(1, 1)), 0);
    // A button added later takes the next cell.
    QAction* d = bar.addAction("d");
    EXPECT_TRUE(IconImage(d, QIcon::Normal).isNull() ||
                qAlpha(IconImage(d, QIcon::Normal).pixel(10, 10)) == 0);
}

TEST(ToolbarImages, SeparateDisabledStripIsUsedAsDrawn)
{
    CToolBar24 bar;
    QAction* a = bar.addAction("a");
    QImage disabled(CToolBar24::kImageSize, CToolBar24::kImageSize, QImage::Format_RGB32);
    // The grey rule would turn this colour into equal channels, so reading 1, 2, 3 back proves
    // that the strip was not processed.
    disabled.fill(qRgb(1, 2, 3));
    bar.SetFullColorImage(MakeStrip(), disabled, kBackground);
    // The supplied disabled strip is one cell wide, so its list has one entry although the colour
    // strip has three cells.
    ASSERT_EQ(bar.DisabledImages().size(), 1u);
    EXPECT_EQ(IconImage(a, QIcon::Disabled).pixel(10, 10), qRgb(1, 2, 3));
    EXPECT_EQ(IconImage(a, QIcon::Active).pixel(10, 10), qRgb(255, 0, 0));
}

TEST(ToolbarImages, MissingBitmapLeavesButtonsWithoutImages)
{
    CToolBar24 bar;
    QAction* a = bar.addAction("a");
    bar.SetFullColorImage(QImage(), kBackground);
    EXPECT_TRUE(bar.HotImages().empty());
    EXPECT_TRUE(a->icon().isNull());
    // A missing disabled strip: that state shows nothing.
    bar.SetFullColorImage(MakeStrip(), QImage(), kBackground);
    EXPECT_TRUE(bar.DisabledImages().empty());
    // QIcon makes its own greyed picture when it has none for the disabled mode. A transparent
    // pixel shows that this did not happen.
    EXPECT_EQ(qAlpha(IconImage(a, QIcon::Disabled).pixel(10, 10)), 0);
}

// Strips drawn for a screen of device pixel ratio 1 and 2 with soft edges: the
// cells are 36 x ratio pixels and carry the ratio, a clear pixel is masked, a
// half-covered one is processed by its colour and keeps its coverage.
TEST(ToolbarImages, ScaledStripWithSoftEdges)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // All coordinates below are in device pixels: a cell is 36 wide at ratio 1 and 72 at ratio
        // 2.
        const int cell = CToolBar24::kImageSize * scale;
        QImage strip(2 * cell, cell, QImage::Format_ARGB32);
        strip.fill(qRgba(255, 0, 0, 255));
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                strip.setPixel(cell + x, y, qRgba(0, 0, 255, 255));
        // Three pixels of the first cell are special: two clear ones at opposite corners and a
        // half-covered one. Pixel (2, 0) stays plain and serves as the opaque reference.
        strip.setPixel(0, 0, qRgba(0, 0, 0, 0));        // clear
        strip.setPixel(1, 0, qRgba(255, 0, 0, 128));    // half-covered red
        strip.setPixel(cell - 1, cell - 1, qRgba(0, 0, 0, 0));
        // The ratio has to be on the strip before it is handed over, since the cells are expected
        // to carry it.
        strip.setDevicePixelRatio(scale);

        CToolBar24 bar;
        QAction* a = bar.addAction("a");
        QAction* b = bar.addAction("b");
        bar.SetFullColorImage(strip, kBackground);
        ASSERT_EQ(bar.HotImages().size(), 2u);
        ASSERT_EQ(bar.DisabledImages().size(), 2u);
        ASSERT_EQ(bar.NormalImages().size(), 2u);
        for (const auto* list : {&bar.HotImages(), &bar.NormalImages(), &bar.DisabledImages()}) {
            for (const QImage& image : *list) {
                EXPECT_EQ(image.size(), QSize(cell, cell));
                EXPECT_EQ(image.devicePixelRatio(), scale);
            }
            const QImage& first = list->front();
            EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(first.pixel(cell - 1, cell - 1)), 0);
            EXPECT_EQ(qAlpha(first.pixel(1, 0)), 128);
            EXPECT_EQ(qAlpha(first.pixel(2, 0)), 255);
        }
        // The half-covered pixel follows the rules of its colour.
        EXPECT_EQ(bar.HotImages()[0].pixel(1, 0), qRgba(255, 0, 0, 128));
        // The same 166 that opaque red gives: coverage is not mixed into the colour, only kept
        // beside it.
        EXPECT_EQ(bar.DisabledImages()[0].pixel(1, 0), qRgba(166, 166, 166, 128));
        EXPECT_EQ(bar.NormalImages()[1].pixel(5, 5), qRgb(10, 10, 255));
        // The buttons get the cells at the screen's density.
        const QPixmap hot = a->icon().pixmap(QSize(36, 36), scale, QIcon::Active);
        EXPECT_EQ(hot.deviceIndependentSize(), QSizeF(36, 36));
        EXPECT_EQ(hot.toImage().convertToFormat(QImage::Format_ARGB32), bar.HotImages()[0]);
        EXPECT_EQ(b->icon().pixmap(QSize(36, 36), scale, QIcon::Disabled)
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32),
                  bar.DisabledImages()[1]);
        // A menu that shares a command shows its text without the picture.
        EXPECT_FALSE(a->isIconVisibleInMenu());
    }
}

TEST(ToolbarImages, DockingStylesAndTheDragAtTheScreenEdge)
{
    // Declared before the toolbar so that it is destroyed after it; otherwise the parent would try
    // to delete a child that lives on the stack.
    QWidget owner;
    CToolBar24 bar(&owner);
    bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EXPECT_EQ(bar.allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    ASSERT_NE(bar.GetDockContext(), nullptr);
    EXPECT_EQ(bar.GetOwner(), &owner);
    MyDockContext* context = bar.GetDockContext();
    // Enabling docking again with other sides keeps the existing context, so pointers to it stay
    // valid.
    bar.EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_EQ(bar.GetDockContext(), context);

    const QRect vertical(1000, 50, 40, 300);
    // The limit is ten pixels before the screen edge: 1280 - 10 = 1270. At 1270 the rectangle is
    // returned as it was; at 1271 its left side moves to 1270 while top, width and height stay. A
    // rectangle already beyond the edge, at 1300, is brought back to the same place.
    EXPECT_EQ(MyDockContext::FitVerticalRect(vertical, 1270, 1280), vertical);
    EXPECT_EQ(MyDockContext::FitVerticalRect(vertical, 1271, 1280), QRect(1270, 50, 40, 300));
    EXPECT_EQ(MyDockContext::FitVerticalRect(QRect(1300, 0, 30, 100), 1400, 1280).left(), 1270);
}

} // namespace
