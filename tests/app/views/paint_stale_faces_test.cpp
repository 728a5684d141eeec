// Where a picture changed, tile by tile, and which faces' strips that reaches:
// the paint frames over a kept scene send and draw only these.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "app/views/paint_stale_faces.h"
#include "app/views/texel_changes.h"
#include "kernel/mesh/texpaint.h"

namespace {

// The runs copied from `now` into `before`.
void CopyRuns(const TexelChanges& c, const std::vector<uint32_t>& now, std::vector<uint32_t>& before, int w)
{
    c.ForEachRun([&](const TexelChanges::Box& r) {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                before[size_t(y) * w + x] = now[size_t(y) * w + x];
    });
}

} // namespace

// Random changes to pictures of several sizes (some not a whole number of
// tiles): every changed texel is met and sent, a tile without changes is not,
// and the runs sent make the old picture the new one.
TEST(TexelChanges, EveryChangedTexelIsMetAndSentAndNoUnchangedTile)
{
    std::mt19937 rng(74051);
    const int sizes[][2] = {{512, 512}, {100, 37}, {16, 16}, {1, 1}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(w);
        for (int round = 0; round < 20; ++round) {
            std::vector<uint32_t> before(size_t(w) * h);
            for (uint32_t& t : before)
                t = rng();
            std::vector<uint32_t> now = before;
            const int changes = int(rng() % 40);
            for (int k = 0; k < changes; ++k) {
                // Sometimes a strip-like block, sometimes one texel.
                const int x = int(rng() % unsigned(w)), y = int(rng() % unsigned(h));
                const int bw = rng() % 2 ? 1 : 1 + int(rng() % 48), bh = rng() % 2 ? 1 : 1 + int(rng() % 16);
                for (int yy = y; yy < std::min(h, y + bh); ++yy)
                    for (int xx = x; xx < std::min(w, x + bw); ++xx)
                        now[size_t(yy) * w + xx] ^= 1u + (rng() % 0xFFFFu);
            }
            TexelChanges c;
            c.Compare(now.data(), before.data(), w, h);
            bool anyChange = false;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool changed = now[size_t(y) * w + x] != before[size_t(y) * w + x];
                    anyChange = anyChange || changed;
                    if (changed) {
                        ASSERT_TRUE(c.Meets(x, y, x + 1, y + 1)) << x << "," << y;
                    }
                }
            EXPECT_EQ(c.Any(), anyChange);
            for (int ty = 0; ty * TexelChanges::kTile < h; ++ty)
                for (int tx = 0; tx * TexelChanges::kTile < w; ++tx) {
                    const int x0 = tx * TexelChanges::kTile, y0 = ty * TexelChanges::kTile;
                    const int x1 = std::min(w, x0 + TexelChanges::kTile), y1 = std::min(h, y0 + TexelChanges::kTile);
                    bool tileChanged = false;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            tileChanged = tileChanged || now[size_t(y) * w + x] != before[size_t(y) * w + x];
                    EXPECT_EQ(c.Meets(x0, y0, x1, y1), tileChanged) << tx << "," << ty;
                }
            CopyRuns(c, now, before, w);
            ASSERT_TRUE(before == now);
        }
    }
}

// Which faces of an atlas image a change reaches: those whose strip holds a
// changed texel, not their neighbours in the picture (a face's texture
// coordinates lie on its strip's outer texel centres).
TEST(TexelChanges, AChangeReachesTheFacesWhoseStripsItTouches)
{
    // Six faces in image 1, strips 3 x 16 wide and 16 high, laid out in order.
    TexPaint paint;
    paint.texWidth = 512;
    paint.blockWidth = 16;
    paint.blockSize = 32;
    paint.imageFaces.push_back(gomb::cvector<int>());
    paint.imageFaces.push_back(gomb::cvector<int>());
    gomb::cvector<FacePaintInfo> records(6u);
    for (int f = 0; f < 6; ++f) {
        records[f].x = (f % 10) * 48;
        records[f].y = (f / 10) * 16;
        records[f].image = 1;
        records[f].painted = true;
        paint.imageFaces[1].push_back(f);
    }
    paint.faceInfo.Adopt(std::move(records));
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<int> faces;
    } cases[] = {
        {"inside a strip", 50, 3, 52, 5, {1}},
        {"a strip's last texel", 95, 15, 96, 16, {1}},
        {"the first texel of the next", 96, 0, 97, 1, {2}},
        {"across two strips", 140, 8, 150, 9, {2, 3}},
        {"below every strip", 0, 16, 300, 30, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint32_t> before(512 * 512, 0xFFFFFFFFu), now = before;
        for (int y = k.y0; y < k.y1; ++y)
            for (int x = k.x0; x < k.x1; ++x)
                now[size_t(y) * 512 + x] = 0xFF2020E0u;
        TexelChanges c;
        c.Compare(now.data(), before.data(), 512, 512);
        std::vector<int> faces;
        FacesMeetingChanges(paint, 1, c, faces);
        EXPECT_EQ(faces, k.faces);
        faces.clear();
        FacesMeetingChanges(paint, 0, c, faces);
        EXPECT_TRUE(faces.empty());
    }
}
