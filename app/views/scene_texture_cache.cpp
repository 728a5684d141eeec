#include "app/views/scene_texture_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "viewlib/gl_context.h"

namespace {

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

// The blank picture a texture is made holding: opaque white, as a paint
// picture starts (gomb::Texture::Blank).
const std::vector<uint32_t>& White()
{
    static const std::vector<uint32_t> white(size_t(Cgl::kTextureSize) * Cgl::kTextureSize, 0xFFFFFFFFu);
    return white;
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

SceneTextureCache::Entry* SceneTextureCache::Prepared(int index, const uint32_t* bgra, int w, int h)
{
    if (index < 0 || !bgra || w <= 0 || h <= 0 || w > Cgl::kTextureSize || h > Cgl::kTextureSize)
        return nullptr;
    if (index >= int(m_entries.size()))
        m_entries.resize(size_t(index) + 1);
    Entry& e = m_entries[size_t(index)];
    if (e.texture == 0) {
        GLuint id = 0;
        glGenTextures(1, &id);
        if (id == 0)
            return nullptr;
        e.texture = id;
        e.pixels = nullptr;
        SetUp(id);
        SetParameters();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Cgl::kTextureSize, Cgl::kTextureSize, 0, GL_BGRA,
            GL_UNSIGNED_BYTE, White().data());
        // What the texture holds of the picture's place: white.
        e.shown.assign(White().begin(), White().begin() + ptrdiff_t(w) * h);
        e.w = w;
        e.h = h;
    }
    return &e;
}

bool SceneTextureCache::Sync(int index, const uint32_t* bgra, int w, int h, TexelChanges* changed)
{
    if (changed)
        changed->Clear();
    Entry* found = Prepared(index, bgra, w, h);
    if (!found)
        return false;
    Entry& e = *found;
    if (e.checkedFrame == m_frame && e.pixels == bgra && e.w == w && e.h == h)
        return true;
    TexelChanges& c = changed ? *changed : m_changes;
    const size_t n = size_t(w) * size_t(h);
    // A picture that moved to another buffer is compared all the same: the
    // first dab of a paint stroke gives the picture a copy of its own (its
    // undo step keeps the old one), and only the dab needs sending.
    if (e.w != w || e.h != h || e.shown.size() != n)
        c.All(w, h);
    else
        c.Compare(bgra, e.shown.data(), w, h);
    if (c.Any()) {
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        e.shown.resize(n);
        c.ForEachRun([&](const TexelChanges::Box& r) {
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y0);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_BGRA, GL_UNSIGNED_BYTE,
                bgra);
            for (int y = r.y0; y < r.y1; ++y)
                std::memcpy(&e.shown[size_t(y) * w + r.x0], bgra + size_t(y) * w + r.x0,
                    size_t(r.x1 - r.x0) * sizeof(uint32_t));
            m_texelsSent += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
        });
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        e.w = w;
        e.h = h;
        ++m_uploads;
    }
    e.pixels = bgra;
    e.checkedFrame = m_frame;
    return true;
}

bool SceneTextureCache::Bind(int index, const uint32_t* bgra, int w, int h)
{
    glDisable(GL_TEXTURE_2D);
    if (!Sync(index, bgra, w, h, nullptr))
        return false;
    SetUp(m_entries[size_t(index)].texture);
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
