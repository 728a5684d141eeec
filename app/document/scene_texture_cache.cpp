/*
 * Scene pictures are kept as GL textures and uploaded again only when their pixels change.
 * BeginFrame comes first in each frame, then Bind for each picture drawn. Bind compares the
 * pointer, the size and a fingerprint of the pixels with what it last uploaded, and computes the
 * fingerprint at most once a frame for an unchanged pointer and size. The texture names belong to
 * one GL context, so a new context serial empties the cache.
 */
#include "app/document/scene_texture_cache.h"

#include <GL/gl.h>

#include "viewlib/gl_context.h"

namespace {

// Each round takes eight pixels, and the rest go in one at a time: for n = 19 two rounds cover 16
// and the tail loop takes 3. The result starts from n, so the pixel count takes part too.
uint64_t PixelFingerprint(const uint32_t* px, size_t n)
{
    // Two pixels a word; four independent lanes keep the multiplies overlapped.
    uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
        0x082EFA98EC4E6C89ull};
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 4; ++k) {
            const uint64_t w = uint64_t(px[i + 2 * k]) | uint64_t(px[i + 2 * k + 1]) << 32;
            lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = n;
    for (; i < n; ++i)
        h = (h ^ px[i]) * 0x9E3779B97F4A7C15ull;
    for (uint64_t l : lane)
        h = (h ^ l) * 0xBF58476D1CE4E5B9ull ^ (h >> 31);
    return h;
}

// The texture's own parameters are set once, when it is made; the environment
// belongs to the texture unit and is set at every bind.
void SetUp(unsigned texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void SetParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

} // namespace

void SceneTextureCache::BeginFrame(uint64_t contextSerial)
{
    if (contextSerial != m_contextSerial) {
        // The old names mean nothing in the new context, so they are forgotten without a GL
        // delete, which could hit textures of the new one.
        Release(false);
        m_contextSerial = contextSerial;
    }
    // Skips 0 when the counter wraps, so a running frame never has the number 0.
    if (++m_frame == 0)
        m_frame = 1;
}

// Bad arguments are refused before GL is touched. On success the texture is bound and texturing is
// enabled; if no texture name can be made, texturing stays disabled.
bool SceneTextureCache::Bind(int index, const uint32_t* bgra, int w, int h)
{
    if (index < 0 || !bgra || w <= 0 || h <= 0 || w > Cgl::kTextureSize || h > Cgl::kTextureSize)
        return false;
    if (index >= int(m_entries.size()))
        m_entries.resize(size_t(index) + 1);
    Entry& e = m_entries[size_t(index)];
    glDisable(GL_TEXTURE_2D);
    if (e.texture == 0) {
        GLuint id = 0;
        glGenTextures(1, &id);
        if (id == 0)
            return false;
        e.texture = id;
        // bgra is not null here, so a null pointer forces the first upload below.
        e.pixels = nullptr;
        // The texture has the full fixed size and starts white; a smaller picture fills just the
        // corner at (0, 0).
        std::vector<uint32_t> white(size_t(Cgl::kTextureSize) * Cgl::kTextureSize, 0xFFFFFFFFu);
        SetUp(id);
        SetParameters();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Cgl::kTextureSize, Cgl::kTextureSize, 0, GL_BGRA,
            GL_UNSIGNED_BYTE, white.data());
    }
    // Pixels changed in place after this frame's check are noticed in the next frame, when the
    // fingerprint is taken again.
    if (e.checkedFrame != m_frame || e.pixels != bgra || e.w != w || e.h != h) {
        const uint64_t now = PixelFingerprint(bgra, size_t(w) * size_t(h));
        if (e.pixels != bgra || e.w != w || e.h != h || e.fingerprint != now) {
            // An existing texture has not been bound yet in this call, and the upload goes to
            // whichever texture is bound.
            glBindTexture(GL_TEXTURE_2D, e.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
            e.pixels = bgra;
            e.w = w;
            e.h = h;
            e.fingerprint = now;
            ++m_uploads;
        }
        e.checkedFrame = m_frame;
    }
    SetUp(e.texture);
    glEnable(GL_TEXTURE_2D);
    return true;
}

// Pass true only while the context that made the textures is current. With false the names are
// dropped and no GL call is made.
void SceneTextureCache::Release(bool contextCurrent)
{
    if (contextCurrent)
        for (Entry& e : m_entries)
            if (e.texture != 0) {
                GLuint id = e.texture;
                glDeleteTextures(1, &id);
            }
    m_entries.clear();
}
