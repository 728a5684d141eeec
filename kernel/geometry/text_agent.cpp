#include "kernel/geometry/text_agent.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "kernel/geometry/glyph_atlas_font.h"
#include "platform/prompter.h"
#include "platform/side_jobs.h"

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

// The default face's file when it is there, else "".
std::string DefaultFontFile()
{
    const fs::path candidate = fs::path(kFontsFolders[0]) / kDefaultFace;
    std::error_code ec;
    return fs::is_regular_file(candidate, ec) ? candidate.string() : std::string();
}

std::string ChooseFontFile()
{
    const fs::path candidate = fs::path(kFontsFolders[0]) / kDefaultFace;
    if (std::string file = DefaultFontFile(); !file.empty())
        return file;
    ReportMissingFont();
    for (const char* folder : kFontsFolders) {
        std::string first = FirstTrueType(folder);
        if (!first.empty())
            return first;
    }
    return candidate.string();
}

// The agents' font: null when the face did not load (labels then do not appear).
std::shared_ptr<FTFont> MakeFont(const std::string& file)
{
    auto font = std::make_shared<GlyphAtlasFont>(file.c_str());
    if (font->Error() != 0)
        return nullptr;
    font->FaceSize(CTextAgent::kFaceSize, CTextAgent::kResolution);
    font->UseDisplayList(true);
    return font;
}

// Fonts made ahead, until agents take them. FreeType's library is not to be
// used by two threads at once: an agent that finds fonts being made waits for
// all of them before it takes one or makes its own.
struct FontsAhead {
    std::mutex mutex;
    std::vector<std::shared_ptr<FTFont>> made;
    // What the side job making them made, read once it is waited for (the wait
    // runs it here when no side thread has begun it). The job goes first.
    std::vector<std::shared_ptr<FTFont>> fresh;
    std::unique_ptr<platform::SideJobs> making;
};

FontsAhead& Ahead()
{
    static FontsAhead ahead;
    return ahead;
}

std::shared_ptr<FTFont> TakeFontMadeAhead()
{
    FontsAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    if (ahead.making) {
        ahead.making.reset();
        for (std::shared_ptr<FTFont>& font : ahead.fresh)
            ahead.made.push_back(std::move(font));
        ahead.fresh.clear();
    }
    if (ahead.made.empty())
        return nullptr;
    std::shared_ptr<FTFont> font = std::move(ahead.made.back());
    ahead.made.pop_back();
    return font;
}

} // namespace

void CTextAgent::MakeFontsAhead(int count)
{
    if (m_strFontName.empty()) {
        std::string file = DefaultFontFile();
        if (file.empty())
            return;
        m_strFontName = std::move(file);
    }
    FontsAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    if (ahead.making || count <= 0)
        return;
    ahead.making = std::make_unique<platform::SideJobs>(2);
    ahead.making->Add([&fresh = ahead.fresh, file = m_strFontName, count] {
        for (int i = 0; i < count; ++i)
            if (std::shared_ptr<FTFont> font = MakeFont(file))
                fresh.push_back(std::move(font));
    });
}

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
    m_font = TakeFontMadeAhead();
    if (!m_font)
        m_font = MakeFont(m_strFontName);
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
