#include "app/views/scene_texture_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "foundation/pixel_image.h"
#include "foundation/texture.h"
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
        e.versionKnown = false;
        SetUp(id);
        SetParameters();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Cgl::kTextureSize, Cgl::kTextureSize, 0, GL_BGRA,
            GL_UNSIGNED_BYTE, White().data());
        // What the texture holds of the picture's place: white.
        e.shown.assign(White().begin(), White().begin() + ptrdiff_t(w) * h);
        const size_t tiles = size_t((w + TexelChanges::kTile - 1) / TexelChanges::kTile)
            * size_t((h + TexelChanges::kTile - 1) / TexelChanges::kTile);
        e.notBlank.assign((tiles + 63) / 64, 0);
        e.w = w;
        e.h = h;
    }
    return &e;
}

bool SceneTextureCache::Sync(int index, const gomb::PixelImage& picture, TexelChanges* changed)
{
    if (changed)
        changed->Clear();
    const uint32_t* bgra = reinterpret_cast<const uint32_t*>(picture.GetBuffer());
    const int w = int(picture.Width()), h = int(picture.Height());
    Entry* found = Prepared(index, bgra, w, h);
    if (!found)
        return false;
    Entry& e = *found;
    const size_t n = size_t(w) * size_t(h);
    const bool sameSize = e.w == w && e.h == h && e.shown.size() == n;
    if (sameSize && e.versionKnown && e.version == picture.Version())
        return true;
    TexelChanges& c = changed ? *changed : m_changes;
    // The version and the record follow the pixels, not their buffer: the
    // first dab of a paint stroke gives the picture a copy of its own (its
    // undo step keeps the old one), and only the dab needs sending.
    const gomb::PixelWrites::Tiles* written = e.versionKnown ? picture.WrittenSince(e.version) : nullptr;
    // A picture new since the texture was last sent, a copy of the blank one
    // written since: it differs from what was sent only where it was written
    // or where the texture is no longer blank.
    if (!written && sameSize)
        if (const gomb::PixelWrites::Tiles* sinceBlank = picture.WrittenSince(gomb::Texture::Blank().Version()))
            if (sinceBlank->size() == e.notBlank.size()) {
                m_tiles = *sinceBlank;
                for (size_t i = 0; i < m_tiles.size(); ++i)
                    m_tiles[i] |= e.notBlank[i];
                written = &m_tiles;
            }
    if (!sameSize)
        c.All(w, h);
    else if (written)
        c.CompareTiles(bgra, e.shown.data(), w, h, *written);
    else
        c.Compare(bgra, e.shown.data(), w, h);
    if (c.Any()) {
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        e.shown.resize(n);
        const int cols = (w + TexelChanges::kTile - 1) / TexelChanges::kTile;
        const int rows = (h + TexelChanges::kTile - 1) / TexelChanges::kTile;
        e.notBlank.resize((size_t(cols) * size_t(rows) + 63) / 64);
        c.ForEachRun([&](const TexelChanges::Box& r) {
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y0);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_BGRA, GL_UNSIGNED_BYTE,
                bgra);
            for (int y = r.y0; y < r.y1; ++y)
                std::memcpy(&e.shown[size_t(y) * w + r.x0], bgra + size_t(y) * w + r.x0,
                    size_t(r.x1 - r.x0) * sizeof(uint32_t));
            m_texelsSent += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
            for (int ty = r.y0 / TexelChanges::kTile; ty <= (r.y1 - 1) / TexelChanges::kTile; ++ty)
                for (int tx = r.x0 / TexelChanges::kTile; tx <= (r.x1 - 1) / TexelChanges::kTile; ++tx) {
                    const size_t i = size_t(ty) * size_t(cols) + size_t(tx);
                    e.notBlank[i / 64] |= uint64_t(1) << (i % 64);
                }
        });
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        e.w = w;
        e.h = h;
        ++m_uploads;
    }
    // What was sent is now this version; later noted writes gather from here.
    e.version = picture.MarkVersion();
    e.versionKnown = true;
    return true;
}

bool SceneTextureCache::Bind(int index, const gomb::PixelImage& picture)
{
    glDisable(GL_TEXTURE_2D);
    if (!Sync(index, picture, nullptr))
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
