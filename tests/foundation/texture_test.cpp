/*
 * Checks how a texture gets its picture and how it is stored and copied. Pictures are written to a
 * temporary folder, loaded through Reload and compared pixel by pixel, within a tolerance, after
 * being brought to 512 by 512. Files that the built-in codecs do not take go to a picture reader
 * installed for the whole process, for which two fakes stand in here. The fixture removes that
 * reader after each test, so the tests do not depend on their order. The last tests cover the
 * binary record and the independence of copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/imaging.h"
#include "tests/foundation/image_test_support.h"

using gomb::ColorI;
using gomb::PixelImage;
using gomb::Texture;
using namespace imagetest;

namespace {

class Textures : public testing::Test {
protected:
    // The reader is global, so one left installed would go on answering for pictures in later
    // tests, including those that expect a failure.
    void TearDown() override { platform::SetPictureReader(nullptr); }
    testsupport::TempDir dir;
};

// Compares all four channels, alpha included, and accepts a difference equal to the tolerance. The
// casts to int let the difference go negative before abs. A picture without pixels counts as
// plain, so this says nothing about size.
bool Plain(const PixelImage& img, const ColorI& c, int tolerance)
{
    for (const ColorI* p = img.GetBuffer(); p != img.GetBufferEnd(); ++p)
        for (int k = 0; k < 4; ++k)
            if (std::abs(int((*p)[k]) - int(c[k])) > tolerance)
                return false;
    return true;
}

PixelImage PlainPicture(unsigned w, unsigned h, const ColorI& c)
{
    PixelImage img(w, h);
    img.Fill(c);
    return img;
}

TEST_F(Textures, Defaults)
{
    Texture t;
    EXPECT_STREQ(t.GetName(), "");
    EXPECT_EQ(t.GetSpare(), -1);
    EXPECT_EQ(t.GetType(), 0u);
    EXPECT_TRUE(t.UseMipMap());
    EXPECT_EQ(t.GetTextureID(), 0xFFFFFFFFu);
    EXPECT_TRUE(t.GetImage().Empty());
    Texture named("a.png", gomb::TEXTURE_TYPE(3));
    EXPECT_STREQ(named.GetName(), "a.png");
    EXPECT_EQ(named.GetType(), 3u);
}

TEST_F(Textures, ReloadWithoutFileIsOpaqueWhite)
{
    Texture t;
    // The argument false asks for a blank picture instead of the named file, so it succeeds even
    // though this texture has no name.
    EXPECT_TRUE(t.Reload(false));
    EXPECT_EQ(t.GetImage().Width(), 512u);
    EXPECT_EQ(t.GetImage().Height(), 512u);
    EXPECT_TRUE(Plain(t.GetImage(), ColorI(255, 255, 255, 255), 0));
    // Every blank is white afresh: paint on one reaches neither the next nor itself reloaded.
    t.GetImage().Fill(ColorI(10, 20, 30, 255));
    Texture u;
    EXPECT_TRUE(u.Reload(false));
    EXPECT_TRUE(Plain(u.GetImage(), ColorI(255, 255, 255, 255), 0));
    EXPECT_TRUE(t.Reload(false));
    EXPECT_TRUE(Plain(t.GetImage(), ColorI(255, 255, 255, 255), 0));
}

TEST_F(Textures, PicturesOfEveryOwnTypeAreResampledTo512)
{
    // With a single colour, stretching 100 by 50 to 512 by 512 cannot change any pixel noticeably,
    // so the tolerances cover little more than codec and rounding losses; JPEG gets the wider one.
    const ColorI colour(200, 40, 90, 255);
    PixelImage src = PlainPicture(100, 50, colour);
    struct Case {
        const char* file;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*write)(const std::string&, PixelImage&);
        int tolerance;
    };
    const Case cases[] = {
        { "p.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, true); }, 6 },
        { "p.PNG", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, true); }, 6 },
        { "p.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 24, false, false); }, 6 },
        { "p.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::TGAImage>(f, p, 32); }, 6 },
        { "p.jpg", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::JPGImage>(f, p, 95, 3); }, 10 },
        { "p.jpeg", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::JPGImage>(f, p, 95, 3); }, 10 },
        // Names that lie about the content, as downloads and renamed files do.
        { "jpeg-named.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::JPGImage>(f, p, 95, 3); }, 10 },
        { "png-named.jpg", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, true); }, 6 },
        { "png-named.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, true); }, 6 },
        { "bmp-named.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 24, false, false); }, 6 },
        { "ppm-named.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PPMImage>(f, p); }, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(c.write(path, src));
        Texture t(path.c_str(), gomb::TEXTURE_GENERAL);
        EXPECT_TRUE(t.Reload(true));
        EXPECT_EQ(t.GetImage().Width(), 512u);
        EXPECT_EQ(t.GetImage().Height(), 512u);
        EXPECT_TRUE(Plain(t.GetImage(), colour, c.tolerance));
    }
}

TEST_F(Textures, ResamplingKeepsTheLayout)
{
    // Left half red, right half blue: the texture keeps them apart.
    PixelImage src(64, 32);
    // The width grows eightfold, so the colour edge at column 32 lands at 256. Columns 100 and 400
    // are far enough from it that blending at the edge cannot reach them.
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 64; ++x)
            src(x, y) = x < 32 ? ColorI(255, 0, 0, 255) : ColorI(0, 0, 255, 255);
    const std::string path = dir.file("halves.png");
    ASSERT_TRUE(WriteFileWith<gomb::PNGImage>(path, src, true));
    Texture t(path.c_str(), gomb::TEXTURE_GENERAL);
    ASSERT_TRUE(t.Reload(true));
    EXPECT_GT(t.GetImage()(100, 300).r, 240);
    EXPECT_LT(t.GetImage()(100, 300).b, 15);
    EXPECT_GT(t.GetImage()(400, 300).b, 240);
    EXPECT_LT(t.GetImage()(400, 300).r, 15);
}

TEST_F(Textures, FailuresGiveFalseAndAnEmptyPicture)
{
    const std::string fifo = dir.file("pipe.png");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.bmp");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string junk = dir.file("junk.png");
    ASSERT_TRUE(testsupport::WriteFile(junk, "not a picture"));
    const std::string junkJpeg = dir.file("junk.jpg");
    ASSERT_TRUE(testsupport::WriteFile(junkJpeg, "not a picture"));
    const std::string shortTga = dir.file("short.tga");
    // Twenty zero bytes are enough to fill a TGA header, which then declares a picture of no width
    // and no height.
    ASSERT_TRUE(testsupport::WriteFile(shortTga, std::string(20, '\0')));

    // The last three names have no file behind them either, and no picture reader is installed
    // during this test.
    const std::string names[] = { dir.file("missing.png"), fifo, folder, junk, junkJpeg, shortTga,
        dir.file("a.gif"), dir.file("noextension"), dir.file("picture.tif") };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Texture t(name.c_str(), gomb::TEXTURE_GENERAL);
        // Gives the texture a white picture first, so that the check for an empty one proves that
        // a failed load clears what was there.
        t.Reload(false);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(t.Reload(true));
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(t.GetImage().Empty());
    }
}

TEST_F(Textures, MissingFileLeavesALineOnTheDebugStream)
{
    Texture t(dir.file("missing.png").c_str(), gomb::TEXTURE_GENERAL);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.Reload(true));
    const std::string err = testing::internal::GetCapturedStderr();
    // Just the file name and the closing newline are required, which leaves the wording of the
    // message free to change.
    EXPECT_NE(err.find("missing.png"), std::string::npos);
    EXPECT_EQ(err.back(), '\n');
}

// A stand-in for the platform's imaging service.
bool FakeReader(const std::string& path, platform::PictureData& out)
{
    if (path.find("good") == std::string::npos)
        return false;
    out.width = 3;
    out.height = 2;
    // Six pixels for 3 by 2. The value packs alpha, red, green and blue from the top byte down, so
    // it must come out as 0x20, 0x40, 0x80.
    out.pixels.assign(6, 0x10204080u); // alpha 0x10: the texture makes it opaque
    return true;
}

// Reports success with a size of a million pixels but supplies three. The texture has to compare
// the count with the size before copying, or it would read far beyond the end of the vector.
bool LyingReader(const std::string&, platform::PictureData& out)
{
    out.width = 1000;
    out.height = 1000;
    out.pixels.assign(3, 0); // far fewer pixels than it claims
    return true;
}

TEST_F(Textures, OtherTypesGoThroughThePlatformService)
{
    const std::string good = dir.file("good.gif");
    const std::string tiff = dir.file("good.tiff");
    const std::string bad = dir.file("bad.gif");
    for (const std::string& f : { good, tiff, bad })
        ASSERT_TRUE(testsupport::WriteFile(f, "GIF89a"));
    // The fake looks at the path alone, so the few bytes in the files merely make them exist; the
    // word "good" in the name decides the outcome.
    platform::SetPictureReader(FakeReader);
    for (const std::string& f : { good, tiff }) {
        Texture t(f.c_str(), gomb::TEXTURE_GENERAL);
        EXPECT_TRUE(t.Reload(true)) << f;
        EXPECT_EQ(t.GetImage().Width(), 512u);
        EXPECT_TRUE(Plain(t.GetImage(), ColorI(0x20, 0x40, 0x80, 255), 6));
    }
    Texture b(bad.c_str(), gomb::TEXTURE_GENERAL);
    EXPECT_FALSE(b.Reload(true));
    EXPECT_TRUE(b.GetImage().Empty());

    // A JPEG the own codec refuses is tried through the service too.
    const std::string jpeg = dir.file("good.jpg");
    ASSERT_TRUE(testsupport::WriteFile(jpeg, "not really a jpeg"));
    Texture j(jpeg.c_str(), gomb::TEXTURE_GENERAL);
    // Keeps anything the failed first attempt prints out of the test log.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(j.Reload(true));
    testing::internal::GetCapturedStderr();

    platform::SetPictureReader(LyingReader);
    Texture l(good.c_str(), gomb::TEXTURE_GENERAL);
    EXPECT_FALSE(l.Reload(true));
    EXPECT_TRUE(l.GetImage().Empty());
}

TEST_F(Textures, RecordRoundTripAndLayout)
{
    Texture t("pic.bmp", gomb::TEXTURE_TYPE(7));
    // UseMipMap returns a reference, so the same call both reads and sets the flag; false differs
    // from the default and so proves that it is stored.
    t.UseMipMap() = false;
    gomb::CStreamMem mem;
    // Starts the stream in the wrong mode on purpose: saving must switch it to binary, and the
    // stream stays that way afterwards.
    mem.set_ascii(true);
    EXPECT_TRUE(t.Save(mem));
    EXPECT_FALSE(mem.CStreamO::ascii());
    const std::string b = Bytes(mem);
    // A 4-byte name length, the name without a closing zero, a 4-byte type and one byte for the
    // mipmap flag: 4 + 7 + 4 + 1 = 16. The length is passed explicitly because the record contains
    // zero bytes.
    EXPECT_EQ(b, std::string("\x07\x00\x00\x00pic.bmp\x07\x00\x00\x00\x00", 16));

    Texture back;
    EXPECT_TRUE(back.Load(mem));
    EXPECT_STREQ(back.GetName(), "pic.bmp");
    EXPECT_EQ(back.GetType(), 7u);
    EXPECT_FALSE(back.UseMipMap());

    // A record cut short leaves what was read and says so.
    gomb::CStreamMem cut;
    // The first 11 bytes hold the length and the name, so 13 bytes end two bytes into the type.
    // The name is already in place when the load reports failure.
    Fill(cut, b.substr(0, 13));
    Texture partial;
    EXPECT_FALSE(partial.Load(cut));
    EXPECT_STREQ(partial.GetName(), "pic.bmp");
}

TEST_F(Textures, CopiesCarryEverything)
{
    Texture t("x.png", gomb::TEXTURE_TYPE(2));
    t.Reload(false);
    t.SetTextureID(9);
    t.SetSpare(4);
    Texture c(t);
    EXPECT_EQ(c.GetTextureID(), 9u);
    EXPECT_EQ(c.GetSpare(), 4);
    EXPECT_EQ(c.GetType(), 2u);
    EXPECT_EQ(c.GetImage().Width(), 512u);
    // Painting a pixel of the copy must leave the original white, which shows that the two do not
    // share their pixels.
    c.GetImage()(0, 0) = ColorI(1, 2, 3, 4);
    EXPECT_EQ(t.GetImage()(0, 0).r, 255);
}

} // namespace
