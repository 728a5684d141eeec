// The glyph atlas font draws what FTGL's texture font draws, from small atlases
// that grow with the glyphs, and stays right when other textures are bound
// between labels.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/geometry/glyph_atlas_font.h"
#include "kernel/geometry/text_agent.h"
#include "tests/kernel/gui/gl_window_fixture.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 512;

class GlyphAtlasFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(glfix::OpenGlWindow(surface, context, 64, false));
        fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight);
        ASSERT_TRUE(fbo->bind());
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        // A texture of the scene, bound between the lines as a frame would.
        std::vector<unsigned char> grey(16 * 16 * 4, 128);
        glGenTextures(1, &other);
        glBindTexture(GL_TEXTURE_2D, other);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
        CTextAgent agent;
        agent.Init(); // chooses the font file of the process
        path = CTextAgent::GetFontName();
    }
    void TearDown() override
    {
        if (context) {
            context->makeCurrent(surface.get());
            glDeleteTextures(1, &other);
            fbo.reset();
            context->doneCurrent();
        }
    }

    // Draws the lines in white on black, eleven rows one under the other (later
    // lines over earlier ones), binding the other texture before each, and reads
    // the frame.
    std::vector<unsigned char> Draw(FTFont& font, const std::vector<std::string>& lines)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, other);
            glPushMatrix();
            glTranslatef(4, float(kHeight - 40 - 44 * int(i % 11)), 0);
            font.Render(lines[i].c_str());
            glPopMatrix();
        }
        glFinish();
        std::vector<unsigned char> px(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    std::unique_ptr<QWindow> surface;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    GLuint other = 0;
    std::string path;
};

// Lines of 24 glyphs: printable ASCII, Latin letters, Greek and Cyrillic (about
// a thousand glyphs), more than one atlas holds at 36 pixels.
std::vector<std::string> Lines()
{
    std::u32string all;
    const char32_t ranges[][2] = {{33, 126}, {0xC0, 0x24F}, {0x391, 0x3C9}, {0x400, 0x4FF}, {0x1E00, 0x1EFF}};
    for (const auto& r : ranges)
        for (char32_t c = r[0]; c <= r[1]; ++c)
            all += c;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i];
        if (c < 0x80) {
            line += char(c);
        } else if (c < 0x800) {
            line += char(0xC0 | (c >> 6));
            line += char(0x80 | (c & 0x3F));
        } else {
            line += char(0xE0 | (c >> 12));
            line += char(0x80 | ((c >> 6) & 0x3F));
            line += char(0x80 | (c & 0x3F));
        }
        if ((i + 1) % 24 == 0 || i + 1 == all.size()) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

} // namespace

TEST_F(GlyphAtlasFontTest, DrawsWhatTheTextureFontDrawsFromSmallAtlases)
{
    const std::vector<std::string> lines = Lines();
    FTTextureFont reference(path.c_str());
    GlyphAtlasFont font(path.c_str());
    ASSERT_EQ(reference.Error(), 0);
    ASSERT_EQ(font.Error(), 0);
    for (FTFont* f : {static_cast<FTFont*>(&reference), static_cast<FTFont*>(&font)})
        ASSERT_TRUE(f->FaceSize(CTextAgent::kFaceSize, CTextAgent::kResolution));

    EXPECT_EQ(font.AtlasCount(), 0) << "no atlas before the first glyph";
    const std::vector<unsigned char> expected = Draw(reference, lines);
    const std::vector<unsigned char> got = Draw(font, lines);
    // Glyphs that filled the first atlas went on into further ones.
    EXPECT_GE(font.AtlasCount(), 2);

    int lit = 0, differing = 0, largest = 0;
    for (std::size_t i = 0; i < got.size(); i += 4) {
        lit += expected[i] > 128;
        const int d = std::abs(int(got[i]) - int(expected[i]));
        differing += d != 0;
        largest = std::max(largest, d);
    }
    EXPECT_GT(lit, 20000) << "the reference drew the glyphs";
    // The same texels through the same quads: the same pixels.
    EXPECT_EQ(largest, 0);
    EXPECT_EQ(differing, 0);

    // The same labels again (glyphs made, the other texture bound before each):
    // the same frame.
    EXPECT_EQ(Draw(font, lines), got);
    // Measuring agrees with the texture font.
    const FTBBox a = reference.BBox(lines[0].c_str()), b = font.BBox(lines[0].c_str());
    EXPECT_FLOAT_EQ(a.Upper().Xf() - a.Lower().Xf(), b.Upper().Xf() - b.Lower().Xf());
    EXPECT_FLOAT_EQ(a.Upper().Yf() - a.Lower().Yf(), b.Upper().Yf() - b.Lower().Yf());

    // A new size starts afresh.
    ASSERT_TRUE(font.FaceSize(12, CTextAgent::kResolution));
    EXPECT_EQ(font.AtlasCount(), 0);
    Draw(font, {"12 px"});
    EXPECT_EQ(font.AtlasCount(), 1);
}
