#include "app/views/scene_texture_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "viewlib/gl_context.h"

namespace {

// The smallest rectangle (x0, y0, x1, y1, ends excluded) holding every pixel
// where a and b differ; empty (x0 == x1) when none does.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Rect ChangedRect(const uint32_t* a, const uint32_t* b, int w, int h)
{
    Rect r;
    const size_t rowBytes = size_t(w) * sizeof(uint32_t);
    int first = 0;
    while (first < h && std::memcmp(a + size_t(first) * w, b + size_t(first) * w, rowBytes) == 0)
        ++first;
    if (first == h)
        return r;
    int last = h - 1;
    while (last > first && std::memcmp(a + size_t(last) * w, b + size_t(last) * w, rowBytes) == 0)
        --last;
    int x0 = w, x1 = 0;
    for (int y = first; y <= last; ++y) {
        const uint32_t* p = a + size_t(y) * w;
        const uint32_t* q = b + size_t(y) * w;
        int l = 0;
        while (l < x0 && p[l] == q[l])
            ++l;
        x0 = std::min(x0, l);
        int e = w - 1;
        while (e >= x1 && p[e] == q[e])
            --e;
        x1 = std::max(x1, e + 1);
    }
    r.x0 = std::min(x0, x1);
    r.x1 = x1;
    r.y0 = first;
    r.y1 = last + 1;
    return r;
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
        Release(false);
        m_contextSerial = contextSerial;
    }
    if (++m_frame == 0)
        m_frame = 1;
}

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
        e.pixels = nullptr;
        std::vector<uint32_t> white(size_t(Cgl::kTextureSize) * Cgl::kTextureSize, 0xFFFFFFFFu);
        SetUp(id);
        SetParameters();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Cgl::kTextureSize, Cgl::kTextureSize, 0, GL_BGRA,
            GL_UNSIGNED_BYTE, white.data());
    }
    if (e.checkedFrame != m_frame || e.pixels != bgra || e.w != w || e.h != h) {
        const size_t n = size_t(w) * size_t(h);
        Rect r;
        // A picture that moved to another buffer is compared all the same: the
        // first dab of a paint stroke gives the picture a copy of its own (its
        // undo step keeps the old one), and only the dab needs sending.
        if (e.w != w || e.h != h || e.shown.size() != n) {
            r.x1 = w;
            r.y1 = h;
        } else {
            r = ChangedRect(bgra, e.shown.data(), w, h);
        }
        if (r.x1 > r.x0) {
            glBindTexture(GL_TEXTURE_2D, e.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y0);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_BGRA,
                GL_UNSIGNED_BYTE, bgra);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
            e.shown.resize(n);
            for (int y = r.y0; y < r.y1; ++y)
                std::memcpy(&e.shown[size_t(y) * w + r.x0], bgra + size_t(y) * w + r.x0,
                    size_t(r.x1 - r.x0) * sizeof(uint32_t));
            e.w = w;
            e.h = h;
            ++m_uploads;
            m_texelsSent += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
        }
        e.pixels = bgra;
        e.checkedFrame = m_frame;
    }
    SetUp(e.texture);
    glEnable(GL_TEXTURE_2D);
    return true;
}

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
