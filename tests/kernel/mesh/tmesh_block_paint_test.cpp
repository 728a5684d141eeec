// The paint atlas in the mesh block: its face records and chunks, and atlases
// and pictures that do not fit the mesh or the writer refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <string>
#include <thread>
#include <utility>

#include "foundation/image_bmp.h"
#include "foundation/texture.h"
#include "kernel/mesh/block_values.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/mesh/tmesh_block_fixtures.h"
#include "tests/kernel/mesh/tmesh_block_streams.h"

using namespace blockstreams;

TEST(TexPaintChunks, AsciiFaceRecordsAndChunkOrder)
{
    TScene scene;
    CStreamMem s(4u << 20);
    // Chunks in another order than written, with a tag the reader does not know.
    Put(s, "TPFINF 2\n0 0\n0\n0\n48 0\n1\n1\nQQQQQQTPNIMG 2\nTPBSZE 32\nTPTWTH 512\nTPBWTH 16\nTPNDRF 1\n"
           "TPEND \n");
    TexPaint t;
    ASSERT_TRUE(t.LoadTexPaint(s, scene, kVersion, "", false));
    ASSERT_EQ(t.faceInfo.size(), 2u);
    EXPECT_FALSE(t.faceInfo[0].painted);
    EXPECT_TRUE(t.faceInfo[1].painted);
    EXPECT_EQ(t.faceInfo[1].x, 48);
    EXPECT_EQ(t.faceInfo[1].image, 1);
    ASSERT_EQ(t.imageFaces.size(), 2u);
    EXPECT_EQ(t.imageFaces[1].size(), 1u);
    EXPECT_EQ(t.texWidth, 512);
}

TEST(TexPaintChunks, FaceRecordsReadOverAnAtlasKeepWhatFilesDoNotHold)
{
    // An atlas that already has records: a face named again by the file takes
    // the stored fields and keeps the rest; a face beyond the old records
    // starts from a default record; faces beyond the file's count are gone.
    struct Case {
        const char* what;
        int before;
        int count;
    };
    const Case cases[] = {{"fewer than before", 3, 2}, {"as many", 2, 2}, {"more than before", 1, 3},
                          {"none before", 0, 2}};
    for (const Case& c : cases) {
        TexPaint t;
        t.faceInfo.Edit().resize(static_cast<unsigned>(c.before), FacePaintInfo());
        for (int i = 0; i < c.before; ++i) {
            StripUV own;
            own.uv[2][3][1] = 0.25f * float(i + 1);
            t.SetStripUV(i, own);
            t.faceInfo.Edit()[i].x = 999;
        }
        std::string text = "TPNIMG 2\nTPBSZE 32\nTPTWTH 512\nTPBWTH 16\nTPNDRF 1\nTPFINF "
            + std::to_string(c.count) + "\n";
        for (int i = 0; i < c.count; ++i)
            text += std::to_string(48 * i) + " 16\n" + (i == 1 ? "1\n1\n" : "0\n0\n");
        TScene scene;
        CStreamMem s(4u << 20);
        Put(s, text + "TPEND \n");
        ASSERT_TRUE(t.LoadTexPaint(s, scene, kVersion, "", false)) << c.what;
        ASSERT_EQ(t.faceInfo.size(), static_cast<unsigned>(c.count)) << c.what;
        for (int i = 0; i < c.count; ++i) {
            const FacePaintInfo& r = t.faceInfo[i];
            EXPECT_EQ(r.x, 48 * i) << c.what << " face " << i;
            EXPECT_EQ(r.y, 16) << c.what << " face " << i;
            EXPECT_EQ(r.painted, i == 1) << c.what << " face " << i;
            EXPECT_EQ(r.image, i == 1 ? 1 : 0) << c.what << " face " << i;
            const bool kept = i < c.before;
            EXPECT_EQ(t.FaceStripUV(i).uv[2][3][1], kept ? 0.25 * (i + 1) : 0.0) << c.what << " face " << i;
        }
    }
}

// The block-corner coordinates of a strip at texel (x, y), worked out as the
// painting has always stored them: in doubles, kept as floats.
StripUV StoredStrip(int x, int y, int W, int b)
{
    StripUV s;
    for (int k = 0; k < 3; ++k) {
        const double u = (x + 0.5) / W + k * double(b) / W, v = (y + 0.5) / W, d = (b - 1.0) / W;
        const double corner[4][2] = {{u, v}, {u, v + d}, {u + d, v + d}, {u + d, v}};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 2; ++i)
                s.uv[k][c][i] = float(corner[c][i]);
    }
    return s;
}

TEST(TexPaintStrips, EachFaceShowsTheCoordinatesOfItsPlaceOrItsOwn)
{
    // Eight faces on the palette strip at (48, 0) of a 512 atlas of 16-texel
    // blocks; an import may give a face coordinates of another layout (here a
    // 1024 atlas), which stay until the face is laid out again.
    const StripUV imported = StoredStrip(96, 32, 1024, 16);
    struct Case {
        const char* what;
        std::function<void(TexPaint&)> steps;
        std::vector<int> own; // faces expected to show `imported`
        bool kept;            // coordinates are kept per face
    };
    const Case cases[] = {
        {"laid out", [](TexPaint&) {}, {}, false},
        {"painted", [](TexPaint& t) { t.TransDrawFacePos(1), t.TransDrawFacePos(4); }, {}, false},
        {"own coordinates", [&](TexPaint& t) { t.SetStripUV(2, imported), t.SetStripUV(5, imported); }, {2, 5}, true},
        {"own, then others painted", [&](TexPaint& t) { t.SetStripUV(2, imported), t.TransDrawFacePos(3); }, {2}, true},
        {"own, then painted", [&](TexPaint& t) { t.SetStripUV(2, imported), t.TransDrawFacePos(2); }, {}, true},
        {"own of the layout itself", [](TexPaint& t) { t.SetStripUV(0, StoredStrip(48, 0, 512, 16)); }, {}, false},
        {"copied", [&](TexPaint& t) { t.SetStripUV(2, imported), t = TexPaint(t); }, {2}, true},
        {"own, then more faces", [&](TexPaint& t) {
             t.SetStripUV(2, imported);
             const FacePaintInfo last = t.faceInfo[7];
             t.faceInfo.Edit().push_back(last);
             t.SetStripUV(8, imported);
         }, {2, 8}, true},
    };
    for (const Case& c : cases) {
        TMesh m(meshfix::Grid(2));
        m.InitTMeshTexPaint(512, 16, 1);
        TexPaint& t = m.GetTexPaint();
        c.steps(t);
        for (int f = 0; f < int(t.faceInfo.size()); ++f) {
            const bool own = std::find(c.own.begin(), c.own.end(), f) != c.own.end();
            const StripUV want = own ? imported : StoredStrip(t.faceInfo[f].x, t.faceInfo[f].y, 512, 16);
            const StripUV got = t.FaceStripUV(f);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << c.what << " face " << f;
        }
        // No coordinates are kept per face until some face has its own.
        EXPECT_EQ(t.ownStripUV.empty(), !c.kept) << c.what;
    }
}

TEST(TexPaintChunks, UnpaintedAtlasWritesNoPicture)
{
    TScene scene;
    TMesh m(meshfix::Grid(1));
    m.InitTMeshTexPaint(512, 16, 0);
    CStreamMem s(4u << 20);
    s.set_ascii(true);
    m.GetTexPaint().SaveTexPaint(s, scene);
    Bytes b(s);
    const std::string text(b.data.begin(), b.data.end());
    EXPECT_NE(text.find("TPIMAG 1\nTPEND \n"), std::string::npos) << text;
    TexPaint t;
    ASSERT_TRUE(t.LoadTexPaint(s, scene, kVersion, "", false));
    ASSERT_EQ(t.imageTexIdx.size(), 1u);
    EXPECT_EQ(t.imageTexIdx[0], 0);
    EXPECT_EQ(scene.GetTextureCount(), 0u);
}

TEST(TexPaintChunks, PicturesOfVersion12000PassThroughTheTemporaryFile)
{
    // A picture of the atlas's size as stored, and one of a few pixels that
    // would be scaled up to a whole texture.
    auto bmpOf = [](unsigned w, unsigned h) {
        gomb::PixelImage pic(w, h);
        pic.Fill(gomb::ColorI(10, 20, 30, 255));
        CStreamMem bmp;
        EXPECT_TRUE(gomb::BMPImage(pic, 24).Write(bmp));
        return std::string(bmp.get_buffer().begin(), bmp.get_buffer().end());
    };
    auto chunks = [](const std::string& bytes) {
        return "TPNIMG " + Le32(2) + "\n" + "TPIMAG " + Le32(2) + "\n" + Le32(static_cast<uint32_t>(bytes.size())) + " "
            + bytes + "TPEND \n";
    };
    {
        TScene scene;
        scene.CreateTexture();
        CStreamMem s(4u << 20);
        Put(s, chunks(bmpOf(8, 4)));
        TexPaint t;
        EXPECT_FALSE(t.LoadTexPaint(s, scene, 12000, "", true));
        EXPECT_EQ(scene.GetTextureCount(), 1u);
    }
    const std::string bytes = bmpOf(gomb::Texture::kSize, gomb::Texture::kSize);
    TScene scene;
    scene.CreateTexture();
    CStreamMem s(4u << 20);
    Put(s, chunks(bytes));
    TexPaint t;
    ASSERT_TRUE(t.LoadTexPaint(s, scene, 12000, "", true));
    ASSERT_EQ(t.imageTexIdx.size(), 2u);
    gomb::Texture* tex = scene.GetTexture(static_cast<unsigned>(t.imageTexIdx[1]));
    ASSERT_NE(tex, nullptr);
    const std::string name = static_cast<const char*>(tex->GetName());
    EXPECT_NE(name.find("image.bmp"), std::string::npos);
    // The picture was read from the file.
    ASSERT_FALSE(tex->GetImage().Empty());
    EXPECT_NEAR(tex->GetImage()(256, 256).r, 10, 2);
    EXPECT_NEAR(tex->GetImage()(256, 256).b, 30, 2);
}

TEST(TexPaintHostile, InconsistentAtlasesAreRefused)
{
    // Two face records, the second painted at (48, 0) in image 1; every case below
    // changes one value so that painting would address texels outside the atlas.
    auto atlas = [](const std::string& width, const std::string& block, const std::string& size,
                    const std::string& second) {
        return "TPTWTH " + width + "\nTPBWTH " + block + "\nTPBSZE " + size
            + "\nTPNIMG 2\nTPNDRF 1\nTPFINF 2\n0 0\n0\n0\n" + second + "TPEND \n";
    };
    const std::string good = "48 0\n1\n1\n";
    {
        TScene scene;
        CStreamMem s(4u << 20);
        Put(s, atlas("512", "16", "32", good));
        TexPaint t;
        ASSERT_TRUE(t.LoadTexPaint(s, scene, kVersion, "", false));
    }
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"block size not the width over the block width", atlas("512", "16", "31", good)},
        {"block wider than the atlas", atlas("512", "1024", "0", good)},
        {"atlas wider than the cap", atlas("32768", "16", "2048", good)},
        {"negative atlas width", atlas("-512", "16", "32", good)},
        {"strip past the right edge", atlas("512", "16", "32", "465 0\n1\n1\n")},
        {"strip past the bottom edge", atlas("512", "16", "32", "48 497\n1\n1\n")},
        {"strip so far right that its end wraps round", atlas("512", "16", "32", "2147483647 0\n1\n1\n")},
        {"strip so far down that its end wraps round", atlas("512", "16", "32", "0 2147483640\n1\n1\n")},
        {"negative x", atlas("512", "16", "32", "-1 0\n1\n1\n")},
        {"negative y", atlas("512", "16", "32", "0 -16\n1\n1\n")},
        {"image past the images", atlas("512", "16", "32", "48 0\n1\n2\n")},
        {"negative image", atlas("512", "16", "32", "48 0\n1\n-1\n")},
    };
    for (const Case& c : cases) {
        TScene scene;
        CStreamMem s(4u << 20);
        Put(s, c.text);
        TexPaint t;
        EXPECT_FALSE(t.LoadTexPaint(s, scene, kVersion, "", false)) << c.what;
        EXPECT_EQ(scene.GetTextureCount(), 0u) << c.what;
    }

    // An inline picture of another size than the atlas.
    TScene scene;
    TMesh m = blockfix::PaintedMesh(scene);
    scene.GetTexture(static_cast<unsigned>(m.GetTexPaint().imageTexIdx[1]))->GetImage().SetSize(256, 256);
    CStreamMem s(4u << 20);
    m.GetTexPaint().SaveTexPaint(s, scene);
    const unsigned before = scene.GetTextureCount();
    TexPaint t;
    EXPECT_FALSE(t.LoadTexPaint(s, scene, kVersion, "", true));
    EXPECT_EQ(scene.GetTextureCount(), before) << "the picture read is dropped again";
}

// A paint picture is stored as the writer stores it: 24 bits a pixel, not
// compressed, of the atlas's side. Another form of the same picture is refused:
// one of run-length codes takes a few bytes of the file for a whole texture.
TEST(TexPaintHostile, PicturesInAnotherFormThanTheWritersAreRefused)
{
    const unsigned side = 64;
    gomb::PixelImage plain(side, side);
    plain.Fill(gomb::ColorI(7, 7, 7, 255));
    auto written = [&plain](int bits) {
        CStreamMem out;
        EXPECT_TRUE(gomb::BMPImage(plain, bits).Write(out));
        return std::string(out.get_buffer().begin(), out.get_buffer().end());
    };
    // The picture in 8-bit run-length codes: a grey palette, each row one run.
    std::string runs = "BM" + Le32(0) + Le32(0) + Le32(54 + 1024) + Le32(40) + Le32(side) + Le32(side)
        + std::string("\x01\x00\x08\x00", 4) + Le32(1) + Le32(0) + Le32(2834) + Le32(2834) + Le32(256) + Le32(0);
    for (int i = 0; i < 256; ++i)
        runs += std::string(3, char(i)) + std::string(1, '\0');
    for (unsigned r = 0; r < side; ++r)
        runs += std::string({char(side), char(7), '\0', '\0'});
    runs += std::string("\x00\x01", 2);

    auto atlas = [&](const std::string& picture) {
        return "TPTWTH " + std::to_string(side) + "\nTPBWTH 16\nTPBSZE 4\nTPNIMG 2\nTPNDRF 1\nTPFINF 1\n0 0\n1\n1\n"
            + "TPIMAG 2\n" + picture + "TPEND \n";
    };
    struct Case {
        const char* what;
        std::string picture;
        bool read;
    } cases[] = {
        {"as the writer stores it", written(24), true},
        {"in run-length codes", runs, false},
        {"in a palette of 8 bits", written(8), false},
        {"of 32 bits", written(32), false},
    };
    for (const Case& c : cases) {
        TScene scene;
        CStreamMem s(4u << 20);
        Put(s, atlas(c.picture));
        TexPaint t;
        EXPECT_EQ(t.LoadTexPaint(s, scene, kVersion, "", false), c.read) << c.what;
        EXPECT_EQ(scene.GetTextureCount(), c.read ? 1u : 0u) << c.what;
        if (c.read) {
            ASSERT_EQ(scene.GetTexture(0)->GetImage().Width(), side);
            EXPECT_EQ(int(scene.GetTexture(0)->GetImage()(5, 9).r), 7);
        }
    }
}
