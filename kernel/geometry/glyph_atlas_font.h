#pragma once
// A texture font whose glyph atlases grow with the glyphs it draws.
//
// FTGL's texture font sizes its first atlas for every glyph of the face: for
// DejaVu Sans at 36 pixels that is 16384 x 4096 bytes, cleared and uploaded when
// the first label is drawn in each context (about half a second on software
// OpenGL, on the way to the first frame). This font draws the same glyphs (FTGL's
// texture glyphs, loaded unhinted like FTGL's texture font, placed in cells of
// the face's bounding box with the same padding, rendered through the texture
// font's own state set-up) into atlases of kAtlasSide squared bytes, one more
// whenever the last is full.
//
// Like FTGL's texture font it makes its atlases while a context is current (the
// first Render or BBox of a glyph) and deletes them in its destructor, which
// therefore runs with that context current or after the context is gone.
#include <FTGL/ftgl.h>

#include <vector>

class GlyphAtlasFont : public FTTextureFont {
public:
    // Room for a few dozen glyphs at the labels' size: a view's first labels
    // need only a handful, and each atlas is cleared and uploaded whole.
    static constexpr int kAtlasSide = 512;

    explicit GlyphAtlasFont(const char* fontFilePath);
    ~GlyphAtlasFont() override;
    GlyphAtlasFont(const GlyphAtlasFont&) = delete;
    GlyphAtlasFont& operator=(const GlyphAtlasFont&) = delete;

    // A new size drops the glyphs and the atlases made for the old one.
    bool FaceSize(const unsigned int size, const unsigned int res = 72) override;
    using FTFont::FaceSize;

    // The atlases made so far.
    int AtlasCount() const { return int(m_atlases.size()); }

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot slot) override;

private:
    void DropAtlases();
    void NewAtlas();

    std::vector<unsigned> m_atlases;
    int m_x = 0;
    int m_y = 0;
};
