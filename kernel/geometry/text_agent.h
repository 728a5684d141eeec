#pragma once
// Text labels drawn in an OpenGL view as texture-mapped glyphs in model space.
// CTextAgent is the font of one view (one texture font, see glyph_atlas_font.h);
// CGLText is one label that draws itself with an agent's font. Drawing and
// measuring run while the view's context is current.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/points.h"

class FTFont;

class CTextAgent {
public:
    static constexpr unsigned kFaceSize = 36;
    static constexpr unsigned kResolution = 72;

    CTextAgent();
    ~CTextAgent();
    CTextAgent(const CTextAgent& other);
    // Shares the other agent's font; the last agent holding it deletes it.
    CTextAgent& operator=(const CTextAgent& other);

    // Chooses the font file once per process, then creates this agent's font
    // when it has none (or takes one made ahead). Makes no OpenGL call.
    void Init();
    // Makes fonts for the next count agents to be started on a thread of its
    // own (opening a face reads the font file and builds its kerning table), so
    // that their Init only takes them. Does nothing when the default font file is
    // missing (the first Init says so) or fonts are being made ahead already.
    static void MakeFontsAhead(int count);
    // Attaches a further file (metrics) to the font's face; the result is ignored.
    void SetFont(const std::string& path);

    bool HasFont() const { return m_font != nullptr; }
    FTFont* Font() const { return m_font.get(); }
    // The font file chosen for every agent of the process ("" before the first Init).
    static const std::string& GetFontName() { return m_strFontName; }

private:
    std::shared_ptr<FTFont> m_font;
    static std::string m_strFontName;
};

class CGLText {
public:
    CGLText() = default;
    CGLText(const CGLText&) = default;
    CGLText& operator=(const CGLText&) = default;
    ~CGLText() = default;

    void SetText(const std::string& text);
    std::string& GetText() { return m_text; }
    const std::string& GetText() const { return m_text; }
    // A colour reference: red in the low byte, then green, then blue.
    void SetColor(unsigned long color) { m_color = uint32_t(color); }
    uint32_t GetColor() const { return m_color; }
    void SetPosition(const gomb::Pnt3& p) { m_position = p; }
    gomb::Pnt3 GetPosition() const { return m_position; }
    void SetScale(float s) { m_scale = s; }
    float GetScale() const { return m_scale; }
    float GetHeight() const { return m_height; }
    float GetWidth() const { return m_width; }
    float GetScaledHeight() const { return m_scale * m_height; }
    float GetScaledWidth() const { return m_scale * m_width; }
    bool IsEmpty() const { return m_text.empty(); }
    bool IsMeasured() const { return m_measured; }

    // Empties the text and the size, position 0, scale 1; the colour stays.
    void Clear();
    // Measures the text once with the agent's font: false for an empty text or
    // an agent without font.
    bool GetBoundaryBox(CTextAgent& agent);
    // Draws the label at its position and scale in its colour, with lighting
    // off for the glyphs. Lighting and the current colour are restored;
    // texturing is left off.
    void Display(CTextAgent& agent);
    // Takes the text (keeping the measured size) and draws.
    void Display(const std::string& text, CTextAgent& agent);
    // Draws at `at`; the stored position stays.
    void Show(CTextAgent& agent, const gomb::Pnt3& at);

private:
    std::string m_text;
    uint32_t m_color = 255;
    gomb::Pnt3 m_position;
    bool m_measured = false;
    float m_height = 0;
    float m_width = 0;
    float m_scale = 1.0f;
};
