#pragma once
// The view library's start: when the library is loaded it finds the language
// resource file of the user's language for its module and makes it the library's
// resource module; its own built-in texts serve when there is none. Operations
// that load the library's resources make its resource module current for the
// duration (CResourceScope).
#include "services/multi_language.h"

#include <memory>
#include <string>

class CPanorelApp {
public:
    // languages: the shared candidate list (the process's cfg_languages).
    explicit CPanorelApp(CMultiLanguage& languages = cfg_languages);
    ~CPanorelApp();
    CPanorelApp(const CPanorelApp&) = delete;
    CPanorelApp& operator=(const CPanorelApp&) = delete;

    // Detects the languages when nobody has yet, then loads the language file of
    // the library's module. Always true.
    bool InitInstance();
    // Frees the language file.
    int ExitInstance();

    // The library's resource module: the language file, or null for the
    // library's own resources.
    const CLangResource* ResourceModule() const { return m_hLangResDLL.get(); }
    // The full file name of the view library's module.
    std::string ModuleFileName() const;
    // For tests: the module file name to use instead of the library's own.
    void SetModuleFileName(std::string path) { m_moduleOverride = std::move(path); }

    std::unique_ptr<CLangResource> m_hLangResDLL;

private:
    CMultiLanguage& m_languages;
    std::string m_moduleOverride;
};

// The process's view library object, started when the library is loaded.
CPanorelApp& PanorelApp();

// While it lives, the current resource module is the view library's.
class CResourceScope {
public:
    explicit CResourceScope(const CPanorelApp& app = PanorelApp());
    ~CResourceScope();
    CResourceScope(const CResourceScope&) = delete;
    CResourceScope& operator=(const CResourceScope&) = delete;

private:
    const CLangResource* m_saved;
};

// The current resource module (null: built-in resources).
const CLangResource* CurrentResourceModule();
// A text of the current resource module, or the built-in one when it has none.
std::string LoadResourceString(unsigned id, const std::string& builtIn);
