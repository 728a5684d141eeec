// The background picture through the document, with a view that shows a given
// part of the model plane: where pictures sit, which files are read, and what a
// refused file leaves unchanged.
#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/exchange/background_picture.h"
#include "app/exchange/picture_commands.h"
#include "app/model/draw_doc.h"
#include "foundation/image_bmp.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "platform/imaging.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/services/recording_prompter.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

// The sanitizers' allocator calls these hooks on every allocation and release;
// weak, so that a build without them skips the measure.
extern "C" {
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*onAllocate)(const volatile void*, std::size_t), void (*onRelease)(const volatile void*));
__attribute__((weak)) std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

using gomb::Pnt3;

// The bytes held at once in blocks of at least 256 KiB (pictures and their
// copies; the small change of the rest is left out), and their peak.
struct BlockBytes {
    static constexpr std::size_t kLarge = 256 * 1024;
    static std::atomic<bool> armed;
    static std::atomic<long long> live, peak;

    static void OnAllocate(const volatile void*, std::size_t n)
    {
        if (!armed || n < kLarge)
            return;
        const long long now = live += (long long)n;
        for (long long p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
        }
    }
    static void OnRelease(const volatile void* p)
    {
        if (!armed || !p)
            return;
        const std::size_t n = __sanitizer_get_allocated_size(p);
        if (n >= kLarge)
            live -= (long long)n;
    }
    // Installs the hooks once; false without a sanitizer allocator.
    static bool Install()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size
            && __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnRelease) != 0;
        return installed;
    }
    // The peak of the bytes that work allocated beyond what it found held.
    template <class Work>
    static long long PeakOf(Work work)
    {
        live = 0;
        peak = 0;
        armed = true;
        work();
        armed = false;
        return peak;
    }
};
std::atomic<bool> BlockBytes::armed{false};
std::atomic<long long> BlockBytes::live{0};
std::atomic<long long> BlockBytes::peak{0};

const char* const kCannotOpen = "无法打开该文件！";
const char* const kUnreadable = "不能打开这种格式的图片文件！";

// A w x h PNG of 1-bit grey zeros: a few kilobytes whatever its size.
std::string BlankGreyPng(unsigned w, unsigned h)
{
    auto be32 = [](std::uint32_t v) {
        return std::string {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        return be32(std::uint32_t(data.size())) + body + be32(std::uint32_t(crc));
    };
    const std::string rows(std::size_t(h) * (1 + (w + 7) / 8), '\0');
    std::string packed(compressBound(uLong(rows.size())), '\0');
    uLongf size = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(rows.data()),
        uLong(rows.size()), 9);
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x01\0\0\0\0", 5))
        + chunk("IDAT", packed) + chunk("IEND", "");
}

class BackgroundPictureTest : public docfake::DocFileTest {
public:
    BackgroundPictureTest() : DocFileTest(false) {}

    // A w x h picture of one colour written with the codec of its extension.
    std::string Picture(const std::string& name, unsigned w, unsigned h, gomb::ColorI colour)
    {
        gomb::PixelImage image(w, h);
        image.Fill(colour);
        const std::string path = dir.file(name);
        gomb::CStreamFile out;
        EXPECT_TRUE(out.open(path.c_str(), gomb::CStreamFile::modeCreate));
        if (bgpicture::LowerExtension(name) == ".png") {
            gomb::PNGImage codec(image, true);
            EXPECT_TRUE(codec.Write(out));
        } else if (bgpicture::IsJpegExtension(bgpicture::LowerExtension(name))) {
            gomb::JPGImage codec(image, 75, 3);
            EXPECT_TRUE(codec.Write(out));
        } else {
            gomb::BMPImage codec(image, 24, false, true);
            EXPECT_TRUE(codec.Write(out));
        }
        out.flush();
        out.close();
        return path;
    }

    // The view shows the model plane from (cx - w/2, cy + h/2) at its top-left
    // to (cx + w/2, cy - h/2) at its bottom-right.
    void ViewSpan(double cx, double cy, double w, double h)
    {
        view.corner0 = Pnt3(cx - w / 2, cy + h / 2, 0);
        view.corner1 = Pnt3(cx + w / 2, cy - h / 2, 0);
    }
};

} // namespace

TEST_F(BackgroundPictureTest, PicturesSitCentredAtTwoThirdsOfTheViewAndAtMostAUnitAPixel)
{
    struct Case {
        const char* name;
        unsigned w, h;
        double viewW, viewH;
        float halfWidth;
    };
    const Case cases[] = {
        {"landscape", 800, 600, 600, 450, 200},
        {"a narrow landscape, one unit a pixel", 100, 60, 600, 450, 100},
        {"square counts as landscape", 300, 300, 450, 900, 150},
        {"portrait by the height", 300, 600, 1200, 900, 150},
        {"a small portrait, one unit a pixel", 20, 40, 1200, 900, 20},
        {"a picture of one row", 65536, 1, 600, 450, 200},
        {"a picture of one column", 1, 65536, 600, 450, float(150.0 / 65536)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSpan(10, 20, c.viewW, c.viewH);
        view.pictureShown = false;
        const std::string path = Picture(std::string(c.name) + ".bmp", c.w, c.h, gomb::ColorI(9, 99, 199, 255));
        ASSERT_TRUE(LoadBGPicture(*doc, path));
        EXPECT_FLOAT_EQ(view.pictureHalfWidth, c.halfWidth);
        EXPECT_DOUBLE_EQ(view.pictureOffset.x, 10);
        EXPECT_DOUBLE_EQ(view.pictureOffset.y, 20);
        EXPECT_DOUBLE_EQ(view.pictureOffset.z, 0);
        EXPECT_TRUE(view.pictureShown);
        // The picture at full size; its texture under its name.
        EXPECT_EQ(doc->m_bgImage.Width(), c.w);
        EXPECT_EQ(doc->m_bgImage.Height(), c.h);
        EXPECT_EQ(int(doc->m_bgImage(c.w / 2, c.h / 2).b), 199);
        EXPECT_EQ(doc->m_bgPath, path);
        ASSERT_GT(doc->m_bgTexture, 0);
        gomb::Texture* t = doc->m_scene.GetTexture(unsigned(doc->m_bgTexture));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::string(t->GetName().getbuf()), path);
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(BackgroundPictureTest, TheSameFileKeepsItsTextureAndAnotherReplacesIt)
{
    ViewSpan(0, 0, 600, 400);
    const std::string red = Picture("red.png", 64, 32, gomb::ColorI(255, 0, 0, 255));
    const std::string blue = Picture("blue.bmp", 32, 64, gomb::ColorI(0, 0, 255, 255));
    ASSERT_TRUE(LoadBGPicture(*doc, red));
    const int texture = doc->m_bgTexture;
    const unsigned count = doc->m_scene.GetTextureCount();
    gomb::PixelImage& pixels = doc->m_scene.GetTexture(unsigned(texture))->GetImage();
    // The texture is the picture resampled, within a few levels.
    EXPECT_GE(int(pixels(100, 100).r), 250);
    // Marked, so that a reload would show.
    pixels(100, 100).g = 77;
    ASSERT_TRUE(LoadBGPicture(*doc, red));
    EXPECT_EQ(doc->m_bgTexture, texture);
    EXPECT_EQ(int(doc->m_scene.GetTexture(unsigned(texture))->GetImage()(100, 100).g), 77);

    ASSERT_TRUE(LoadBGPicture(*doc, blue));
    EXPECT_EQ(doc->m_bgTexture, texture);
    EXPECT_EQ(doc->m_scene.GetTextureCount(), count);
    const gomb::Texture* t = doc->m_scene.GetTexture(unsigned(texture));
    EXPECT_EQ(std::string(t->GetName().getbuf()), blue);
    EXPECT_GE(int(t->GetImage()(100, 100).b), 250);
    EXPECT_LE(int(t->GetImage()(100, 100).r), 5);
    EXPECT_EQ(doc->m_bgImage.Width(), 32u);

    // A new project forgets the picture but not where it came from.
    doc->OnNewDocument();
    EXPECT_TRUE(doc->m_bgImage.Empty());
    EXPECT_EQ(doc->m_bgTexture, -1);
    EXPECT_EQ(doc->m_bgPath, blue);
}

TEST_F(BackgroundPictureTest, ReadingAPictureShowsTheBusyCursorButNotOverItsRefusal)
{
    // A camera's photo took seconds to read with the arrow cursor standing still.
    ViewSpan(0, 0, 600, 400);
    bool busy = false;
    std::vector<bool> changes, busyAtMessage;
    // The picture the document holds when the arrow comes back: the new one
    // once read, not the old one while the file is still being read.
    std::string heldAtRestore;
    struct Hooks {
        platform::WaitCursorHook cursor;
        platform::Prompter prompter;
        ~Hooks()
        {
            platform::SetWaitCursorHook(cursor);
            platform::SetPrompter(prompter);
        }
    } old{platform::SetWaitCursorHook([&](bool b) {
              changes.push_back(busy = b);
              if (!b)
                  heldAtRestore = doc->m_bgPath;
          }),
        platform::SetPrompter([&](const platform::MsgRequest&) {
            busyAtMessage.push_back(busy);
            return platform::MsgAnswer::OK;
        })};
    ASSERT_TRUE(testsupport::WriteFile(dir.file("broken.png"), "\x89PNG\r\n\x1a\n truncated"));
    const struct {
        const char* name;
        std::string path;
        bool loads;
    } cases[] = {
        {"a photo", Picture("photo.jpg", 64, 48, gomb::ColorI(10, 200, 30, 255)), true},
        {"a damaged PNG", dir.file("broken.png"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        busyAtMessage.clear();
        EXPECT_EQ(LoadBGPicture(*doc, c.path), c.loads);
        EXPECT_EQ(changes, (std::vector<bool>{true, false}));
        if (c.loads) {
            EXPECT_EQ(heldAtRestore, c.path);
        }
        // The refusal is said with the ordinary cursor.
        EXPECT_EQ(busyAtMessage, c.loads ? std::vector<bool>{} : std::vector<bool>{false});
    }
}

TEST_F(BackgroundPictureTest, JpegPicturesLoadUnderEitherOfTheirNames)
{
    // A photo named ".jpeg" (as cameras and most programs name them) was refused
    // by the dialog with "无法打开该文件！" although it is a JPEG like any ".jpg".
    ViewSpan(0, 0, 600, 400);
    for (const char* name : {"short.jpg", "photo.jpeg", "CAMERA.JPEG"}) {
        SCOPED_TRACE(name);
        prompter.Clear();
        const std::string path = Picture(name, 48, 24, gomb::ColorI(0, 0, 250, 255));
        dialog.Choose(path);
        OnSetBGPicture(*doc);
        EXPECT_TRUE(prompter.Texts().empty());
        EXPECT_EQ(doc->m_bgPath, path);
        EXPECT_EQ(doc->m_bgImage.Width(), 48u);
        EXPECT_GE(int(doc->m_bgImage(24, 12).b), 230);
        EXPECT_TRUE(view.pictureShown);
    }
}

TEST_F(BackgroundPictureTest, PicturesUnderAnotherKindsNameLoadAsWhatTheyAre)
{
    // A JPEG a browser saved as ".png", a PNG renamed ".bmp": the first bytes
    // say what the file holds.
    ViewSpan(0, 0, 600, 400);
    const struct {
        const char* written;
        const char* name;
    } cases[] = {{"a.jpg", "photo.png"}, {"a.png", "shot.bmp"}, {"a.bmp", "scan.tga"}, {"a.png", "web.jpeg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        const std::string written = Picture(c.written, 30, 20, gomb::ColorI(250, 0, 0, 255));
        const std::string path = dir.file(c.name);
        ASSERT_EQ(std::rename(written.c_str(), path.c_str()), 0);
        EXPECT_TRUE(LoadBGPicture(*doc, path));
        EXPECT_TRUE(prompter.Texts().empty());
        EXPECT_EQ(doc->m_bgImage.Width(), 30u);
        EXPECT_GE(int(doc->m_bgImage(15, 10).r), 230);
        EXPECT_LE(int(doc->m_bgImage(15, 10).g), 20);
    }
}

TEST_F(BackgroundPictureTest, RefusedFilesChangeNothingAndSayWhy)
{
    // With the imaging service the program has, which shows a JPEG cut short
    // with its missing rows grey.
    platform::StartImagingService();
    struct StopImaging {
        ~StopImaging() { platform::StopImagingService(); }
    } stop;
    ViewSpan(0, 0, 600, 400);
    const std::string good = Picture("good.png", 40, 30, gomb::ColorI(1, 2, 3, 255));
    ASSERT_TRUE(LoadBGPicture(*doc, good));
    view.pictureHalfWidth = 1234;
    const int texture = doc->m_bgTexture;
    ASSERT_TRUE(testsupport::WriteFile(dir.file("anim.gif"), "GIF89a\x01\x00\x01\x00\x00\x00\x00;"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("broken.png"), "\x89PNG\r\n\x1a\n truncated"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("empty.bmp"), ""));
    // 20000 x 20000 pixels would take 1.6 GB: refused from its header.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("huge.png"), BlankGreyPng(20000, 20000)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("webp.png"), std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0", 34)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("locked.png"), testsupport::ReadFile(good)));
    std::filesystem::permissions(dir.file("locked.png"), std::filesystem::perms::none);
    // A JPEG cut short, as a broken download leaves it: in its tables before
    // the first scan, or inside the scan. Neither may load as a grey rectangle.
    const std::string jpeg = testsupport::ReadFile(Picture("whole.jpg", 64, 48, gomb::ColorI(200, 40, 40, 255)));
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    ASSERT_TRUE(testsupport::WriteFile(dir.file("cut-tables.jpg"), jpeg.substr(0, scan - 7)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("cut-scan.jpg"), jpeg.substr(0, (scan + jpeg.size()) / 2)));

    struct Case {
        const char* name;
        std::string path;
        bool throughDialog;
        const char* message;
    };
    const Case cases[] = {
        {"a GIF chosen in the dialog", dir.file("anim.gif"), true, kCannotOpen},
        {"a missing file chosen in the dialog", dir.file("gone.png"), true, kCannotOpen},
        {"a GIF given directly", dir.file("anim.gif"), false, kUnreadable},
        {"a damaged PNG", dir.file("broken.png"), false, kUnreadable},
        {"an empty BMP", dir.file("empty.bmp"), false, kUnreadable},
        {"a JPEG cut in its tables", dir.file("cut-tables.jpg"), false, kUnreadable},
        {"a JPEG cut in its scan", dir.file("cut-scan.jpg"), false, kUnreadable},
        {"a missing file given directly", dir.file("gone.png"), false, kUnreadable},
        {"a folder", dir.file(""), false, kUnreadable},
        {"a PNG of 20000 x 20000", dir.file("huge.png"), false, kUnreadable},
        {"a WebP named .png", dir.file("webp.png"), false, kUnreadable},
        {"a PNG the user may not read", dir.file("locked.png"), false, kUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        if (c.throughDialog) {
            dialog.Choose(c.path);
            OnSetBGPicture(*doc);
        } else {
            // As a user, not as root, whom no permission stops.
            servicestest::RunObeyingPermissions([&] { EXPECT_FALSE(LoadBGPicture(*doc, c.path)); });
        }
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(doc->m_bgPath, good);
        EXPECT_EQ(doc->m_bgTexture, texture);
        EXPECT_EQ(doc->m_bgImage.Width(), 40u);
        EXPECT_FLOAT_EQ(view.pictureHalfWidth, 1234);
    }
    // The dialog starts in the folder of the last picture.
    ASSERT_FALSE(dialog.Requests().empty());
    EXPECT_EQ(dialog.Requests()[0].folder + "/good.png", good);
}

TEST_F(BackgroundPictureTest, LoadingHoldsOneCopyOfThePictureAndABoundedRest)
{
    // A loaded picture was decoded, copied out of the reader, decoded a second
    // time for its texture and copied into the document: two and a half to three
    // and a quarter copies of the picture at once. Beside the one copy the rest
    // is now of the texture's fixed size (the texture, the scaled picture on its
    // way in, the scene's new texture and the blank one it starts from) and, for
    // a BMP, the file's pixel rows, which its reader takes whole so that a cut
    // file is refused before the picture is made.
    if (!BlockBytes::Install())
        GTEST_SKIP() << "needs the sanitizers' allocator hooks";
    ViewSpan(0, 0, 600, 400);
    const unsigned w = 1600, h = 1200;
    const long long picture = 4LL * w * h;
    const long long texture = 4LL * gomb::Texture::kSize * gomb::Texture::kSize;
    const struct {
        const char* name;
        long long fileRows;
    } cases[] = {{"big.png", 0}, {"big.bmp", 3LL * w * h}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long bound = picture + c.fileRows + 5 * texture;
        const std::string path = Picture(c.name, w, h, gomb::ColorI(20, 200, 90, 255));
        doc->OnNewDocument();
        const long long first = BlockBytes::PeakOf([&] { ASSERT_TRUE(LoadBGPicture(*doc, path)); });
        ASSERT_EQ(doc->m_bgImage.Width(), w);
        EXPECT_LE(first, bound) << "peak " << double(first) / picture << " pictures";
        // With a picture loaded already, another one adds as much while the
        // first stays in case the second is refused.
        const std::string other = Picture(std::string("other") + c.name, w, h, gomb::ColorI(200, 20, 90, 255));
        const long long second = BlockBytes::PeakOf([&] { ASSERT_TRUE(LoadBGPicture(*doc, other)); });
        EXPECT_LE(second, bound) << "peak " << double(second) / picture << " pictures";
        EXPECT_EQ(int(doc->m_bgImage(7, 7).r), 200);
        EXPECT_GE(int(doc->m_scene.GetTexture(unsigned(doc->m_bgTexture))->GetImage()(9, 9).r), 195);
    }
}
