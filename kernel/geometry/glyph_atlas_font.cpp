#include "kernel/geometry/glyph_atlas_font.h"

#include <GL/gl.h>

#include <vector>

namespace {

// Empty texels between glyphs, as FTGL leaves them, so that linear filtering
// never reaches a neighbour.
constexpr int kPadding = 3;

// The cell of one glyph: the face's bounding box at the current size, in pixels
// rounded to the nearest, at least 1 (what FTGL's texture font uses).
void CellSize(FT_Face face, int& width, int& height)
{
    float w = 0, h = 0;
    if (face->size) {
        const FT_Size_Metrics& m = face->size->metrics;
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
            w = float(face->bbox.xMax - face->bbox.xMin) * (float(m.x_ppem) / float(face->units_per_EM));
            h = float(face->bbox.yMax - face->bbox.yMin) * (float(m.y_ppem) / float(face->units_per_EM));
        } else {
            w = float(m.max_advance) / 64.0f;
            h = float(m.height) / 64.0f;
        }
    }
    width = int(w + 0.5f);
    height = int(h + 0.5f);
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
}

} // namespace

GlyphAtlasFont::GlyphAtlasFont(const char* fontFilePath) : FTTextureFont(fontFilePath) {}

GlyphAtlasFont::~GlyphAtlasFont()
{
    DropAtlases();
}

bool GlyphAtlasFont::FaceSize(const unsigned int size, const unsigned int res)
{
    // The glyphs of the old size go with it (FTGL drops them); so do their atlases.
    const bool ok = FTTextureFont::FaceSize(size, res);
    DropAtlases();
    return ok;
}

void GlyphAtlasFont::DropAtlases()
{
    if (!m_atlases.empty())
        glDeleteTextures(GLsizei(m_atlases.size()), m_atlases.data());
    m_atlases.clear();
    m_x = m_y = 0;
}

void GlyphAtlasFont::NewAtlas()
{
    // Every atlas of every font starts from the same cleared bytes.
    static const std::vector<unsigned char> clear(std::size_t(kAtlasSide) * kAtlasSide, 0);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kAtlasSide, kAtlasSide, 0, GL_ALPHA, GL_UNSIGNED_BYTE, clear.data());
    m_atlases.push_back(id);
    m_x = m_y = kPadding;
}

FTGlyph* GlyphAtlasFont::MakeGlyph(FT_GlyphSlot slot)
{
    int cellWidth = 1, cellHeight = 1;
    CellSize(slot->face, cellWidth, cellHeight);
    if (m_atlases.empty())
        NewAtlas();
    // The next cell: along the row, then the next row, then a new atlas.
    if (m_x > kAtlasSide - cellWidth) {
        m_x = kPadding;
        m_y += cellHeight;
    }
    if (m_y > kAtlasSide - cellHeight)
        NewAtlas();
    auto* glyph = new FTTextureGlyph(slot, int(m_atlases.back()), m_x, m_y, kAtlasSide, kAtlasSide);
    const FTBBox& box = glyph->BBox();
    m_x += int(box.Upper().Xf() - box.Lower().Xf() + kPadding + 0.5f);
    return glyph;
}
