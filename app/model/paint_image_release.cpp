/*
 * Works as mark and sweep: each scene texture has a flag, set when the atlas of a part's main or
 * extra mesh names it, and the images of unflagged textures are then cleared.
 */
#include "app/model/paint_image_release.h"

#include "app/model/draw_doc.h"
#include "foundation/texture.h"
#include "kernel/mesh/tmesh.h"

namespace {

void MarkNamed(const gomb::TMesh& mesh, gomb::cvector<bool>& named)
{
    const gomb::cvector<int>& images = mesh.GetTexPaint().imageTexIdx;
    for (unsigned i = 0; i < images.size(); ++i) {
        const int t = images[int(i)];
        // An index that is negative or past the scene's texture count has no flag to set.
        if (t >= 0 && t < int(named.size()))
            named[t] = true;
    }
}

} // namespace

int ReleaseUnusedPaintImages(CDrawDoc& doc)
{
    gomb::TScene& scene = doc.m_scene;
    const unsigned n = scene.GetTextureCount();
    gomb::cvector<bool> named(n, false);
    for (int p = 0; p < doc.m_model.size(); ++p) {
        const gomb::XSubToy& part = doc.m_model.subToys[p];
        MarkNamed(part.mesh3D, named);
        for (unsigned e = 0; e < part.extraMeshes.size(); ++e)
            MarkNamed(part.extraMeshes[int(e)], named);
    }
    int freed = 0;
    // Starts at 1, since the palette texture in slot 0 must keep its texels even when unnamed.
    for (unsigned i = 1; i < n; ++i) {
        if (named[int(i)] || int(i) == doc.m_bgTexture || int(i) == doc.m_mapTexture)
            continue;
        gomb::Texture* t = scene.GetTexture(i);
        if (!t || t->GetImage().Empty())
            continue;
        t->GetImage().Clear();
        ++freed;
    }
    return freed;
}
