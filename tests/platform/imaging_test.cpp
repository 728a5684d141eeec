#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/imaging.h"
#include "tests/support/test_support.h"

namespace {

// ImageMagick makes the fixtures, from raw RGB bytes written here.
bool MakePicture(const testsupport::TempDir& dir, const std::string& rgb, unsigned w, unsigned h,
    const std::string& output)
{
    const std::string raw = dir.file("src.rgb");
    if (!testsupport::WriteFile(raw, rgb))
        return false;
    const std::string cmd = "/usr/bin/convert -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 rgb:"
        + raw + " " + output + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class Imaging : public testing::Test {
protected:
    void TearDown() override { platform::StopImagingService(); }
    testsupport::TempDir dir;
};

TEST_F(Imaging, WithoutAServiceNothingIsRead)
{
    platform::StopImagingService();
    platform::PictureData d;
    d.width = 9;
    EXPECT_FALSE(platform::ReadPicture(dir.file("any.gif"), d));
    EXPECT_EQ(d.width, 0u);
    EXPECT_TRUE(d.pixels.empty());
}

TEST_F(Imaging, StartAndStopInstallTheQtReader)
{
    EXPECT_EQ(platform::GetPictureReader(), nullptr);
    platform::StartImagingService();
    EXPECT_EQ(platform::GetPictureReader(), &platform::ReadPictureWithQt);
    platform::StopImagingService();
    EXPECT_EQ(platform::GetPictureReader(), nullptr);
}

TEST_F(Imaging, ReadsTypesTheOwnCodecsDoNotAndMakesThemOpaque)
{
    ASSERT_EQ(std::system("/usr/bin/convert -version >/dev/null 2>&1"), 0) << "ImageMagick is needed (scripts/setup)";
    // Three colours in a 3 x 2 picture, one of them transparent in the GIF.
    const std::string rgb("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\x00\x00\x00\xff\x00\x00\x00\xff", 18);
    const std::string gif = dir.file("p.gif");
    ASSERT_TRUE(MakePicture(dir, rgb, 3, 2, "-transparent blue GIF:" + gif));
    platform::StartImagingService();
    platform::PictureData d;
    ASSERT_TRUE(platform::ReadPicture(gif, d));
    ASSERT_EQ(d.width, 3u);
    ASSERT_EQ(d.height, 2u);
    ASSERT_EQ(d.pixels.size(), 6u);
    EXPECT_EQ(d.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(d.pixels[1], 0xFF00FF00u);
    EXPECT_EQ(d.pixels[3], 0xFFFF0000u);
    EXPECT_EQ(d.pixels[2] >> 24, 0xFFu); // the transparent colour comes out opaque
}

TEST_F(Imaging, RefusesWhatItCannotOrMustNotRead)
{
    const std::string fifo = dir.file("pipe.gif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string junk = dir.file("junk.gif");
    ASSERT_TRUE(testsupport::WriteFile(junk, "GIF89a but nothing else"));
    // A PNG header that claims 100000 x 100000 pixels.
    const std::string huge = dir.file("huge.png");
    ASSERT_TRUE(testsupport::WriteFile(huge,
        std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x02\x00\x00\x00"
                    "\x00\x00\x00\x00",
            33)));
    platform::StartImagingService();
    for (const std::string& f : { dir.file("missing.gif"), fifo, junk, huge, dir.path().string() }) {
        platform::PictureData d;
        EXPECT_FALSE(platform::ReadPicture(f, d)) << f;
        EXPECT_TRUE(d.pixels.empty());
    }
}

bool Liar(const std::string&, platform::PictureData& out)
{
    out.width = 100;
    out.height = 100;
    out.pixels.resize(10);
    return true;
}

TEST_F(Imaging, AReaderThatLiesAboutItsSizeIsRefused)
{
    platform::SetPictureReader(Liar);
    platform::PictureData d;
    EXPECT_FALSE(platform::ReadPicture("x", d));
    EXPECT_TRUE(d.pixels.empty());
}

} // namespace
