#include "kernel/geometry/text_agent.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "kernel/geometry/glyph_atlas_font.h"
#include "platform/prompter.h"

namespace fs = std::filesystem;

std::string CTextAgent::m_strFontName;

namespace {

// Where the system keeps its fonts, and the default face in it.
const char* const kFontsFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts"};
const char* const kDefaultFace = "DejaVuSans.ttf";

void ReportMissingFont()
{
    platform::Message("默认的字体不存在！");
}

bool IsTrueType(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return ext == ".ttf";
}

// The first TrueType file under the folder, in name order so that the choice is
// the same on every run.
std::string FirstTrueType(const fs::path& folder)
{
    std::error_code ec;
    std::vector<fs::path> found;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && IsTrueType(it->path()))
            found.push_back(it->path());
    }
    if (found.empty())
        return {};
    return std::min_element(found.begin(), found.end())->string();
}

std::string ChooseFontFile()
{
    const fs::path candidate = fs::path(kFontsFolders[0]) / kDefaultFace;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec))
        return candidate.string();
    ReportMissingFont();
    for (const char* folder : kFontsFolders) {
        std::string first = FirstTrueType(folder);
        if (!first.empty())
            return first;
    }
    return candidate.string();
}

} // namespace

CTextAgent::CTextAgent() = default;

CTextAgent::~CTextAgent() = default;

CTextAgent::CTextAgent(const CTextAgent& other) = default;

CTextAgent& CTextAgent::operator=(const CTextAgent& other) = default;

void CTextAgent::Init()
{
    if (m_strFontName.empty())
        m_strFontName = ChooseFontFile();
    if (m_font)
        return;
    auto font = std::make_shared<GlyphAtlasFont>(m_strFontName.c_str());
    // A face that did not load leaves the agent without font: labels do not appear.
    if (font->Error() != 0)
        return;
    font->FaceSize(kFaceSize, kResolution);
    font->UseDisplayList(true);
    m_font = std::move(font);
}

void CTextAgent::SetFont(const std::string& path)
{
    if (m_font)
        m_font->Attach(path.c_str());
}

void CGLText::SetText(const std::string& text)
{
    m_text = text;
    m_measured = false;
}

void CGLText::Clear()
{
    m_text.clear();
    m_measured = false;
    m_height = 0;
    m_width = 0;
    m_position = gomb::Pnt3();
    m_scale = 1.0f;
}

bool CGLText::GetBoundaryBox(CTextAgent& agent)
{
    if (m_measured)
        return true;
    if (m_text.empty() || !agent.HasFont())
        return false;
    FTBBox box = agent.Font()->BBox(m_text.c_str());
    m_width = float(box.Upper().X() - box.Lower().X());
    m_height = float(box.Upper().Y() - box.Lower().Y());
    m_measured = true;
    return true;
}

void CGLText::Display(CTextAgent& agent)
{
    if (m_text.empty() || !agent.HasFont())
        return;
    GLboolean lighting = GL_FALSE;
    GLfloat color[4] = {1, 1, 1, 1};
    glGetBooleanv(GL_LIGHTING, &lighting);
    glGetFloatv(GL_CURRENT_COLOR, color);
    glFlush();
    glColor3f((m_color & 0xFF) / 255.0f, ((m_color >> 8) & 0xFF) / 255.0f,
        ((m_color >> 16) & 0xFF) / 255.0f);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslated(m_position.x, m_position.y, m_position.z);
    glScalef(m_scale, m_scale, m_scale);
    agent.Font()->Render(m_text.c_str());
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glColor4fv(color);
    if (lighting)
        glEnable(GL_LIGHTING);
}

void CGLText::Display(const std::string& text, CTextAgent& agent)
{
    m_text = text;
    Display(agent);
}

void CGLText::Show(CTextAgent& agent, const gomb::Pnt3& at)
{
    gomb::Pnt3 keep = m_position;
    m_position = at;
    Display(agent);
    m_position = keep;
}
