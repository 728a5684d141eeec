// The stitch and trench picture loader of the view's context.
#include "foundation/image_bmp.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "platform/paths.h"
#include "tests/viewlib/view_fixture.h"
#include "viewlib/texture_maps.h"

#include <cstdio>
#include <filesystem>

namespace {

// The arithmetic wraps at 32 bits and fills all four channels, alpha included, so another seed
// gives another picture and a mixed-up file shows in the comparison.
gomb::PixelImage Picture(unsigned w, unsigned h, uint32_t seed)
{
    gomb::PixelImage p(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            p(x, y) = gomb::ColorI((unsigned long)(seed * (x + 1) * 2654435761u + y * 40503u));
    return p;
}

// The path comes from Cgl::TempDataFile, so the picture lies where the loader looks for that
// number. The assertions need a void function and end only this helper, not the test that called
// it.
void WriteBmp(const char* pattern, unsigned index, gomb::PixelImage p)
{
    std::string path = Cgl::TempDataFile(pattern, index);
    ASSERT_TRUE(platform::paths::MakeDirs(std::filesystem::path(path).parent_path().string()));
    gomb::CStreamFile out;
    ASSERT_TRUE(out.open(path.c_str(), gomb::CStreamFile::modeCreate));
    gomb::BMPImage codec(p, 32);
    ASSERT_TRUE(codec.Write(out));
    // The file must be complete on disk before the loader opens it.
    out.flush();
    out.close();
}

// Needs the context current and leaves `tex` bound. The texture may be larger than the picture, so
// the whole level is read, as glGetTexImage has no smaller unit, and only the w x h corner is
// returned.
std::vector<uint32_t> TexturePixels(unsigned tex, int w, int h)
{
    std::vector<uint32_t> all;
    GLint tw = 0, th = 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    all.resize(size_t(tw) * th);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Bytes in the order B, G, R, A read as a little-endian 32-bit number give 0xAARRGGBB, the
    // form in which Pixels() returns a picture.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, all.data());
    std::vector<uint32_t> corner;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            corner.push_back(all[size_t(y) * tw + x]);
    return corner;
}

std::vector<uint32_t> Pixels(const gomb::PixelImage& p)
{
    std::vector<uint32_t> v;
    for (unsigned y = 0; y < p.Height(); ++y)
        for (unsigned x = 0; x < p.Width(); ++x)
            v.push_back(uint32_t((unsigned long)p(x, y)));
    return v;
}

} // namespace

TEST(MultiTexturesGui, StitchAndTrenchPicturesBecomeTextures)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    Cgl& gl = s.view.m_gl;
    const unsigned none = unsigned(-1);

    // Neither picture asked for: nothing loaded, true.
    unsigned stitchTex = none, bumpTex = none;
    // The first flag asks for the trench and the second for the stitch. The ids go in and out, and
    // a call that loads nothing must leave them alone.
    EXPECT_TRUE(gl.LoadMultiTextures(false, false, stitchTex, bumpTex, 3));
    EXPECT_EQ(stitchTex, none);
    EXPECT_EQ(bumpTex, none);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    // Missing pictures.
    EXPECT_FALSE(gl.LoadMultiTextures(false, true, stitchTex, bumpTex, 3));
    EXPECT_FALSE(gl.LoadMultiTextures(true, false, stitchTex, bumpTex, 3));
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // Stitch alone: the stitch picture, and the stitch bump as the height map.
    gomb::PixelImage stitch = Picture(6, 4, 7), bump = Picture(6, 4, 11), trench = Picture(6, 4, 13);
    // Two fully transparent pixels at opposite corners exercise the whitening at both ends of the
    // buffer; the alpha of 9 beside the first one is low but not zero.
    stitch(0, 0).a = 0;
    stitch(5, 3).a = 0;
    stitch(1, 0).a = 9;
    WriteBmp("~Stitch%04u.bmp", 12, stitch);
    WriteBmp("~StitchBump%04u.bmp", 12, bump);
    WriteBmp("~Trench%04u.bmp", 12, trench);
    ASSERT_TRUE(gl.LoadMultiTextures(false, true, stitchTex, bumpTex, 12));
    ASSERT_NE(stitchTex, none);
    ASSERT_NE(bumpTex, none);
    // The expected pictures are made on copies with the same helpers, as `stitch` and `bump`
    // themselves must stay as they were written to the files.
    gomb::PixelImage whitened = stitch;
    panorel::WhitenTransparent(reinterpret_cast<uint8_t*>(whitened.GetBuffer()), 6, 4);
    gomb::PixelImage normals = bump;
    gl.MakeNormalMapFromHMap(normals, 10.0);
    gl.SceneBegin();
    EXPECT_EQ(TexturePixels(stitchTex, 6, 4), Pixels(whitened));
    // A literal value, so that this check does not lean on WhitenTransparent: the colour turns
    // white while the alpha stays 0.
    EXPECT_EQ(TexturePixels(stitchTex, 6, 4)[0], 0x00FFFFFFu);
    EXPECT_EQ(TexturePixels(bumpTex, 6, 4), Pixels(normals));
    GLint wrap = 0;
    glBindTexture(GL_TEXTURE_2D, stitchTex);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    gl.SceneEnd();

    // Trench and stitch: the mix, replacing the content of the same textures.
    const unsigned keepStitch = stitchTex, keepBump = bumpTex;
    ASSERT_TRUE(gl.LoadMultiTextures(true, true, stitchTex, bumpTex, 12));
    EXPECT_EQ(stitchTex, keepStitch);
    EXPECT_EQ(bumpTex, keepBump);
    // The order matters: the trench is the base, the whitened stitch and the raw stitch heights
    // are mixed into it, and only then are normals made from the result. Passing `normals` instead
    // of `bump` would mix normals as if they were heights.
    gomb::PixelImage mixed = trench;
    panorel::MixTrenchAndStitch(reinterpret_cast<uint8_t*>(mixed.GetBuffer()),
        reinterpret_cast<const uint8_t*>(whitened.GetBuffer()),
        reinterpret_cast<const uint8_t*>(bump.GetBuffer()), 6, 4);
    gl.MakeNormalMapFromHMap(mixed, 10.0);
    gl.SceneBegin();
    EXPECT_EQ(TexturePixels(bumpTex, 6, 4), Pixels(mixed));
    gl.SceneEnd();
}

TEST(MultiTexturesGui, PicturesOfDifferentOrOversizedSizesAreRefused)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    Cgl& gl = s.view.m_gl;
    unsigned stitchTex = unsigned(-1), bumpTex = unsigned(-1);
    WriteBmp("~Stitch%04u.bmp", 21, Picture(6, 4, 3));
    WriteBmp("~StitchBump%04u.bmp", 21, Picture(6, 4, 5));
    WriteBmp("~Trench%04u.bmp", 21, Picture(5, 4, 7)); // one column short
    // The trench is 5 columns wide against 6 for the stitch pictures. The mix walks all of them
    // with one width and height, so unequal sizes must be refused before it.
    EXPECT_FALSE(gl.LoadMultiTextures(true, true, stitchTex, bumpTex, 21));
    EXPECT_EQ(bumpTex, unsigned(-1));
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // One column more than 512. The trench is asked for alone, so a mismatch with another picture
    // cannot be the reason for the refusal.
    WriteBmp("~Trench%04u.bmp", 22, Picture(513, 2, 7));
    stitchTex = bumpTex = unsigned(-1);
    EXPECT_FALSE(gl.LoadMultiTextures(true, false, stitchTex, bumpTex, 22));
    EXPECT_EQ(bumpTex, unsigned(-1));
}

TEST(MultiTexturesGui, SceneTexturesUploadIntoTheViewsTexture)
{
    ShownView<CBaseView> s;
    ASSERT_TRUE(s.exposed);
    Cgl& gl = s.view.m_gl;
    gomb::Texture t;
    ASSERT_TRUE(t.Reload(false)); // white 512 x 512
    // One marked pixel beside a white one checks channel order and position at once.
    t.GetImage()(0, 0) = gomb::ColorI(0xFF102030ul);
    gl.UpdateTexture(&t);
    gl.SceneBegin();
    EXPECT_EQ(TexturePixels(gl.GetTexID(), 2, 1), (std::vector<uint32_t>{0xFF102030u, 0xFFFFFFFFu}));
    gl.SetTexture(&t);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Releasing null must not switch off texturing that another texture turned on.
    gl.ReleaseTexture(nullptr); // nothing
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    gl.ReleaseTexture(&t);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Texturing is already off here; setting a null texture must not turn it on.
    gl.SetTexture(static_cast<gomb::Texture*>(nullptr));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    gl.SceneEnd();
}
