#pragma once
// The 3D view's textures of the scene's pictures (the paint images, the
// background and the mapped picture). Every part binds its paint images each
// frame; uploading a 512 x 512 picture for each bind cost more than drawing the
// part. Here each picture index keeps a texture of its own, set up like the
// context's texture (Cgl::SetTexture: a kTextureSize square, the picture in its
// lower-left corner, modulated, repeated, linear), and is uploaded again only
// when the picture's pixels or size changed. A picture's version tells
// whether it changed since it was last sent; where it did, the pixels are
// compared with a copy of those last sent, only in the tiles the picture's
// record of its writes names when it has one (a brush dab notes the strips it
// writes), else all of them. Paint thus shows on the next frame without anyone
// announcing it, and only the tiles holding changed pixels are sent again (a
// brush dab changes a few blocks of a 512 x 512 picture). A texture is made
// holding the blank white picture, which a new paint picture is a copy of: its
// first upload sends only what was painted on it.
//
// All calls need the view's context current; textures belong to the context
// whose serial number they were made under (Cgl::Serial).
#include <cstdint>
#include <vector>

#include "app/views/texel_changes.h"

namespace gomb {
class PixelImage;
}

class SceneTextureCache {
public:
    SceneTextureCache() = default;
    SceneTextureCache(const SceneTextureCache&) = delete;
    SceneTextureCache& operator=(const SceneTextureCache&) = delete;

    // Starts a frame under the context with the given serial number.
    void BeginFrame(uint64_t contextSerial);
    // Binds and enables the texture of picture `index`, uploading it first when
    // needed. False, with nothing bound, for a picture the context's texture
    // could not hold (no pixels, or larger than it): the caller falls back to it.
    bool Bind(int index, const gomb::PixelImage& picture);
    // Brings the texture of picture `index` up to date as Bind does, without
    // binding it, and tells where its texels changed since they were last sent
    // (`changed` may be null). False as Bind.
    bool Sync(int index, const gomb::PixelImage& picture, TexelChanges* changed);
    // Deletes the textures (context current) or forgets them (context gone).
    void Release(bool contextCurrent);

    // Pictures uploaded, whole or in part, and the pixels sent since the cache
    // was made (tests and benchmarks).
    int Uploads() const { return m_uploads; }
    int64_t TexelsSent() const { return m_texelsSent; }

private:
    struct Entry {
        unsigned texture = 0;
        int w = 0, h = 0;
        std::vector<uint32_t> shown; // the pixels as last sent
        uint64_t version = 0;        // the picture's version they are of
        bool versionKnown = false;
        gomb::PixelWrites::Tiles notBlank; // tiles sent since the texture was blank
    };

    // The entry of picture `index`, its texture made; null when the picture
    // cannot be held.
    Entry* Prepared(int index, const uint32_t* bgra, int w, int h);

    std::vector<Entry> m_entries;
    TexelChanges m_changes; // Bind's, kept for their memory
    gomb::PixelWrites::Tiles m_tiles; // Sync's, kept for their memory
    uint64_t m_contextSerial = 0;
    int m_uploads = 0;
    int64_t m_texelsSent = 0;
};
