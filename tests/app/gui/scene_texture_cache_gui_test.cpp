// The 3D view's textures of the scene's pictures follow a picture however it
// changes: writes its record notes, writes nobody noted, copies put back as an
// undo does, a new blank picture in a texture that showed another. After every
// frame the texture holds the picture, and what was sent is what comparing
// every texel with the last sent would send.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/views/scene_texture_cache.h"
#include "app/views/texel_changes.h"
#include "foundation/pixel_image.h"
#include "foundation/texture.h"
#include "tests/app/gui/rendered_view_fixture.h"

namespace {

constexpr int kSize = gomb::Texture::kSize;

const uint32_t* Pixels(const gomb::PixelImage& p)
{
    return reinterpret_cast<const uint32_t*>(p.GetBuffer());
}

// Fills a rectangle with a colour; noted when `noted`.
void Write(gomb::PixelImage& p, int x0, int y0, int x1, int y1, uint32_t colour, bool noted)
{
    const uint64_t before = p.Version();
    uint32_t* px = reinterpret_cast<uint32_t*>(p.GetBuffer());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            px[size_t(y) * kSize + size_t(x)] = colour;
    if (noted)
        p.NoteWritten(before, x0, y0, x1, y1);
}

} // namespace

TEST(SceneTextureCacheGui, TexturesHoldThePicturesAndSendWhatAWholeComparisonWould)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    t.s.view.RenderFrame(false);
    Cgl& gl = t.s.view.m_gl;
    ASSERT_EQ(Cgl::kTextureSize, kSize);
    gl.SceneBegin();
    SceneTextureCache cache;

    // Two pictures, as two parts' paint; what each texture was last sent.
    std::vector<gomb::PixelImage> pictures(2, gomb::Texture::Blank());
    const std::vector<uint32_t> blank(Pixels(pictures[0]), Pixels(pictures[0]) + kSize * kSize);
    std::vector<std::vector<uint32_t>> sent(2, blank);
    std::vector<gomb::PixelImage> kept; // copies an undo step would hold
    std::mt19937 rng(5602);
    std::uniform_int_distribution<int> at(0, kSize - 1), extent(1, 40), way(0, 9), which(0, 1);
    std::vector<uint32_t> texels(size_t(kSize) * kSize);
    int sentFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        for (int step = way(rng) % 4; step >= 0; --step) {
            gomb::PixelImage& p = pictures[size_t(which(rng))];
            const int x0 = at(rng), y0 = at(rng);
            const int x1 = std::min(kSize, x0 + extent(rng)), y1 = std::min(kSize, y0 + extent(rng));
            const uint32_t colour = 0xFF000000u | uint32_t(rng() & 0xFFFFFF);
            switch (way(rng)) {
            case 0: // a write nobody noted
                Write(p, x0, y0, x1, y1, colour, false);
                break;
            case 1: // an undo step's copy, written afterwards
                kept.push_back(p);
                Write(p, x0, y0, x1, y1, colour, true);
                break;
            case 2: // a kept copy put back
                if (!kept.empty())
                    p = kept[size_t(at(rng)) % kept.size()];
                break;
            case 3: // a new paint picture where another was shown
                p = gomb::Texture::Blank();
                Write(p, x0, y0, x1, y1, colour, true);
                break;
            default: // a dab
                Write(p, x0, y0, x1, y1, colour, true);
                break;
            }
        }
        cache.BeginFrame(gl.Serial());
        for (int i = 0; i < 2; ++i) {
            const gomb::PixelImage& p = pictures[size_t(i)];
            TexelChanges whole;
            whole.Compare(Pixels(p), sent[size_t(i)].data(), kSize, kSize);
            const int64_t before = cache.TexelsSent();
            TexelChanges changed;
            ASSERT_TRUE(cache.Sync(i, p, &changed));
            EXPECT_EQ(cache.TexelsSent() - before, whole.RunTexels()) << "picture " << i;
            EXPECT_EQ(changed.RunTexels(), whole.RunTexels()) << "picture " << i;
            sent[size_t(i)].assign(Pixels(p), Pixels(p) + kSize * kSize);

            ASSERT_TRUE(cache.Bind(i, p));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
            glDisable(GL_TEXTURE_2D);
            int wrong = 0;
            for (size_t k = 0; k < texels.size(); ++k)
                wrong += texels[k] != Pixels(p)[k];
            EXPECT_EQ(wrong, 0) << "picture " << i;
            sentFrames += whole.RunTexels() > 0;
        }
    }
    cache.Release(true);
    gl.SceneEnd();
    EXPECT_GT(sentFrames, 40);
}
