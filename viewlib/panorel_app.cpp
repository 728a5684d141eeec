/*
 * Holds the library's application object and the resource module its texts come from. A static
 * object runs InitInstance at load, which loads the language file; a CResourceScope then puts that
 * file in g_currentResource, where LoadResourceString looks, and restores the earlier pointer when
 * it ends. The pointer owns nothing, so code that frees the file clears it first.
 */
#include "viewlib/panorel_app.h"

#include "platform/paths.h"

namespace {
const CLangResource* g_currentResource = nullptr;

// The library's one application object: built at load, started right after, and
// exited before it is destroyed at unload.
CPanorelApp theApp;
// Must stay below theApp: statics of one file are destroyed in reverse order, so ExitInstance
// still finds theApp alive.
struct AppLifetime {
    AppLifetime() { theApp.InitInstance(); }
    ~AppLifetime() { theApp.ExitInstance(); }
} theAppLifetime;
} // namespace

CPanorelApp& PanorelApp()
{
    return theApp;
}

CPanorelApp::CPanorelApp(CMultiLanguage& languages) : m_languages(languages) {}

CPanorelApp::~CPanorelApp()
{
    // ExitInstance has normally freed it already; freeing twice cannot happen.
    if (g_currentResource == m_hLangResDLL.get())
        g_currentResource = nullptr;
    m_hLangResDLL.reset();
}

std::string CPanorelApp::ModuleFileName() const
{
    if (!m_moduleOverride.empty())
        return m_moduleOverride;
    return platform::paths::LibraryFile(reinterpret_cast<void*>(&PanorelApp), "libPanorel.so");
}

bool CPanorelApp::InitInstance()
{
    if (m_languages.IsEmpty()) {
        m_languages.DetectLangID();
        m_languages.DetectUILanguage();
    }
    const std::string module = ModuleFileName();
    m_hLangResDLL = m_languages.LoadLangResourceDLL(module.c_str(), 0);
    return true;
}

int CPanorelApp::ExitInstance()
{
    if (m_hLangResDLL) {
        if (g_currentResource == m_hLangResDLL.get())
            g_currentResource = nullptr;
        m_hLangResDLL.reset();
    }
    return 0;
}

CResourceScope::CResourceScope(const CPanorelApp& app) : m_saved(g_currentResource)
{
    g_currentResource = app.ResourceModule();
}

CResourceScope::~CResourceScope()
{
    // Putting back the saved pointer, not null, lets scopes nest.
    g_currentResource = m_saved;
}

const CLangResource* CurrentResourceModule()
{
    return g_currentResource;
}

std::string LoadResourceString(unsigned id, const std::string& builtIn)
{
    std::string text;
    // An id the module lacks falls back to the built-in text, just as a null module does.
    if (g_currentResource && g_currentResource->LoadString(id, text))
        return text;
    return builtIn;
}
