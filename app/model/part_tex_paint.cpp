/*
 * Turns a Windows colour into a palette index and rebuilds one part's paint from it, setting up
 * sizes, palette and first texture when the scene has none.
 */
#include "app/model/part_tex_paint.h"

#include "app/model/draw_doc.h"

void InitSubToyTexPaint(CDrawDoc& doc, int part, std::uint32_t colorRef)
{
    if (part < 0 || part >= doc.m_model.size())
        return;
    if (doc.m_scene.GetTextureCount() == 0) {
        doc.m_texWidth = 512;
        doc.m_blockWidth = 16;
        doc.m_palette.clear();
        const unsigned i = doc.m_scene.CreateTexture();
        if (gomb::Texture* t = doc.m_scene.GetTexture(i))
            t->Reload(false);
    }
    // Red and blue trade places and alpha becomes full: 0x000000FF (red) turns into 0xFFFF0000.
    const std::uint32_t r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    const int index = doc.AddTexPaintColor(0xFF000000u | (r << 16) | (g << 8) | b);
    doc.m_model.subToys[part].mesh3D.InitTMeshTexPaint(doc.m_texWidth, doc.m_blockWidth, index);
}

void CDrawDoc::InitSubToyTexPaint(int part, std::uint32_t colorRef)
{
    ::InitSubToyTexPaint(*this, part, colorRef);
}
