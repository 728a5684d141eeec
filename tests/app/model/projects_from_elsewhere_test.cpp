// Projects that reach the program from elsewhere: saved on Windows with names
// in its Chinese code page and its path separators, or by an older version of
// the format that passed its paint pictures through a file of their own. Each
// opens looking as it was saved, or is refused with the program's message with
// the open project kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "foundation/image_bmp.h"
#include "foundation/image_png.h"
#include "foundation/stream_mem.h"
#include "foundation/texture.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/draw_doc_test_util.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";

using Texts = std::vector<std::string>;

// "C:\玩具\熊" and "木纹" in the Chinese Windows code page.
const std::string kGbkFolder = "C:\\\xCD\xE6\xBE\xDF\\\xD0\xDC";
const std::string kGbkWood = "\xC4\xBE\xCE\xC6";

class ProjectsFromElsewhereTest : public docfake::DocFileTest {
public:
    // Three cubes, the first two with painted faces, named and textured as a
    // Windows user's project would be.
    void AddPaintedParts()
    {
        for (int i = 0; i < 3; ++i) {
            gomb::TMeshBase cube = meshfix::Cube(10);
            for (int v = 0; v < cube.GetVNum(); ++v)
                cube.GetV(v).Pos().x += 30.0 * i;
            const int p = paintfix::AddPlainPart(*doc, cube, 0x00102030u * unsigned(i + 1));
            gomb::XSubToy& part = doc->m_model.subToys[p];
            part.name = kGbkWood + std::to_string(i);
            part.mesh3D.SetTexFileName((kGbkFolder + "\\" + kGbkWood + ".PNG").c_str());
        }
        for (int f : {0, 5, 9})
            paintfix::PaintPattern(*doc, doc->m_model.subToys[0].mesh3D, f);
        paintfix::PaintPattern(*doc, doc->m_model.subToys[1].mesh3D, 2);
    }

    // The plain body of the open project.
    std::string Body()
    {
        gomb::CStreamMem out;
        out.set_ascii(false);
        out << "TYDATA" << "\n";
        EXPECT_TRUE(doc->SaveToy(out, view.scene, 0, 500));
        out.flush();
        return std::string(reinterpret_cast<const char*>(out.get_buffer().begin()), out.get_buffer().size());
    }

    // Every texel of every face's strip, in whatever picture it lies; empty when
    // a face's picture is missing or too small for its strip.
    std::vector<std::uint32_t> Strips()
    {
        std::vector<std::uint32_t> all;
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
            const TexPaint& paint = mesh.GetTexPaint();
            for (int f = 0; f < mesh.GetFNum(); ++f) {
                const FacePaintInfo& info = paint.faceInfo[f];
                if (info.image < 0 || info.image >= int(paint.imageTexIdx.size()))
                    return {};
                const gomb::Texture* t = doc->m_scene.GetTexture(unsigned(paint.imageTexIdx[info.image]));
                if (!t || int(t->GetImage().Width()) < info.x + 3 * paint.blockWidth
                    || int(t->GetImage().Height()) < info.y + paint.blockWidth)
                    return {};
                for (int r = 0; r < paint.blockWidth; ++r)
                    for (int c = 0; c < 3 * paint.blockWidth; ++c) {
                        const gomb::ColorI px = t->GetImage()(unsigned(info.x + c), unsigned(info.y + r));
                        all.push_back(std::uint32_t(px.r) << 16 | std::uint32_t(px.g) << 8 | px.b);
                    }
            }
        }
        return all;
    }
};

// The body as the older format wrote it: each paint picture after "TPIMAG "
// preceded by its length and a separator byte; picture(k, bytes) gives the
// bytes written for the k-th picture of the body.
std::string WithCountedPictures(const std::string& body,
    const std::function<std::string(int, const std::string&)>& picture)
{
    std::string out;
    std::size_t at = 0;
    int k = 0;
    for (std::size_t tag = body.find("TPIMAG "); tag != std::string::npos; tag = body.find("TPIMAG ", at)) {
        const int count = doctest::I32(body, tag + 7);
        std::size_t p = tag + 7 + 4 + 1;
        out += body.substr(at, p - at);
        for (int i = 1; i < count; ++i) {
            const std::size_t size = std::size_t(doctest::I32(body, p + 2));
            const std::string bytes = picture(k++, body.substr(p, size));
            out += doctest::LE32(std::int32_t(bytes.size())) + " " + bytes;
            p += size;
        }
        at = p;
    }
    return out + body.substr(at);
}

// The body with n vertex records put before those of its first mesh, each
// made by record(i); the records are written last to first, so the vertices
// its faces name keep their numbers and the new ones are named by none.
std::string WithMoreVertices(const std::string& body, int n, const std::function<gomb::Pnt3(int)>& record)
{
    const std::size_t tag = body.find("MSVERT ");
    const int count = doctest::I32(body, tag + 7);
    std::string out = body.substr(0, tag + 7) + doctest::LE32(count + n) + "\n";
    for (int i = 0; i < n; ++i) {
        const gomb::Pnt3 p = record(i);
        for (int k = 0; k < 3; ++k) {
            char bytes[8];
            std::memcpy(bytes, &p[k], 8);
            out += std::string(bytes, 8) + (k < 2 ? " " : "\n");
        }
    }
    return out + body.substr(tag + 12);
}

} // namespace

TEST_F(ProjectsFromElsewhereTest, WindowsAndOlderProjectsOpenAsSavedOrAreRefused)
{
    AddPaintedParts();
    const std::vector<std::uint32_t> painted = Strips();
    ASSERT_FALSE(painted.empty());
    const std::string body = Body();
    // A picture of another kind where the BMP belongs, as a converter may leave.
    gomb::PixelImage red(gomb::Texture::kSize, gomb::Texture::kSize);
    red.Fill(gomb::ColorI(200, 10, 10, 255));
    gomb::CStreamMem png;
    ASSERT_TRUE(gomb::PNGImage(red, true).Write(png));
    const std::string pngBytes(png.get_buffer().begin(), png.get_buffer().end());
    gomb::PixelImage dot(1, 1);
    dot.Fill(gomb::ColorI(1, 2, 3, 255));
    gomb::CStreamMem dotBmp;
    ASSERT_TRUE(gomb::BMPImage(dot, 24).Write(dotBmp));
    const std::string onePixel(dotBmp.get_buffer().begin(), dotBmp.get_buffer().end());
    auto older = [&](const std::function<std::string(int, const std::string&)>& picture) {
        return doctest::Container(WithCountedPictures(body, picture), 12000);
    };
    auto same = [](int, const std::string& b) { return b; };

    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        bool paintKept; // every face shows the texels it was saved with
    } cases[] = {
        {"names in the Windows code page, header lines ended by CR LF",
            "Quillon\r\nVER 12100\r\nNAME " + kGbkFolder + "\r\nASCII 0\r\nBZIP 1\r\nHEND\r\n"
                + doctest::Compress(body),
            true, true},
        {"the older format's counted pictures", older(same), true, true},
        {"a PNG among the older format's pictures", older([&](int k, const std::string& b) {
             return k == 1 ? pngBytes : b;
         }),
            true, false},
        {"a picture of no known kind", older([](int k, const std::string& b) {
             return k == 1 ? std::string("not a picture") : b;
         }),
            false, false},
        {"a picture of no bytes", older([](int k, const std::string& b) { return k == 0 ? std::string() : b; }),
            false, false},
        {"a picture of one pixel", older([&](int k, const std::string& b) { return k == 1 ? onePixel : b; }), false,
            false},
        {"a BMP cut in half", older([](int k, const std::string& b) { return k == 1 ? b.substr(0, b.size() / 2) : b; }),
            false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("elsewhere.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        CSysManager::GetInstance()->CloseProject(false);
        paintfix::AddPlainPart(*doc, meshfix::Cube(4), 0x00FF00FFu);
        const unsigned textures = doc->m_scene.GetTextureCount();
        prompter.Clear();
        EXPECT_EQ(CSysManager::GetInstance()->OpenFileVersion(path), c.opens);
        if (!c.opens) {
            EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
            ASSERT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetVNum(), 8);
            EXPECT_EQ(doc->m_scene.GetTextureCount(), textures);
            // Added to the open project, it adds nothing either, and says so.
            prompter.Clear();
            EXPECT_FALSE(AppendToy(*doc, path));
            EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
            EXPECT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(doc->m_scene.GetTextureCount(), textures);
            continue;
        }
        EXPECT_EQ(prompter.Texts(), Texts {});
        ASSERT_EQ(doc->m_model.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(doc->m_model.subToys[i].name, "Toy" + std::to_string(i));
        const std::vector<std::uint32_t> got = Strips();
        ASSERT_EQ(got.size(), painted.size()) << "every face has the picture of its paint";
        if (c.paintKept) {
            EXPECT_EQ(got, painted);
        }
    }
}

// A small file may hold a body of a hundred megabytes (blank paint pictures
// pack a thousand times), but not of mesh records, which pack to a third at
// best: one vertex repeated some hundred thousand times in a file of a few
// kilobytes is refused before the vertices are made (such a file of 46 KB took
// 2 GB). The same count of vertices the file really holds opens.
TEST_F(ProjectsFromElsewhereTest, AFileOpensOnlyTheMeshRecordsItsBytesCanHold)
{
    // Unpainted: no paint picture to write.
    for (int i = 0; i < 3; ++i)
        paintfix::AddPlainPart(*doc, meshfix::Cube(10), 0x00102030u);
    const std::string body = Body();
    const int extra = 100000;
    std::uint64_t state = 12345;
    auto scattered = [&state](int) {
        double c[3];
        for (double& x : c) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            x = double(state >> 11) / double(1ull << 53) * 10.0 - 5.0;
        }
        return gomb::Pnt3(c[0], c[1], c[2]);
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"one vertex repeated", doctest::Container(WithMoreVertices(body, extra, [](int) { return gomb::Pnt3(1, 2, 3); })),
            false},
        {"as many vertices, each its own", doctest::Container(WithMoreVertices(body, extra, scattered)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("records.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        CSysManager::GetInstance()->CloseProject(false);
        paintfix::AddPlainPart(*doc, meshfix::Cube(4), 0x00FF00FFu);
        prompter.Clear();
        EXPECT_EQ(CSysManager::GetInstance()->OpenFileVersion(path), c.opens);
        if (c.opens) {
            EXPECT_EQ(prompter.Texts(), Texts {});
            ASSERT_EQ(doc->m_model.size(), 3);
            continue;
        }
        EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
        ASSERT_EQ(doc->m_model.size(), 1);
        EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetVNum(), 8);
    }
}
