#pragma once
// The user-interface library's start: it finds the language resource file of the
// user's language for its module (its own built-in texts serve when there is
// none) and takes a marker that tells whether another copy of the library from the
// same folder is running. The marker is a lock file in the per-user state folder,
// named by a hash of the library's folder (never by the path itself).
#include <memory>
#include <string>

#include "services/multi_language.h"

class QLockFile;

class CAtelionApp {
public:
    // The marker's error code when another copy holds it.
    static constexpr int kAlreadyExists = 183;

    explicit CAtelionApp(CMultiLanguage& languages = cfg_languages);
    // Releases the marker.
    ~CAtelionApp();
    CAtelionApp(const CAtelionApp&) = delete;
    CAtelionApp& operator=(const CAtelionApp&) = delete;

    // Detects the languages when nobody has yet, loads the language file of the
    // library's module, then takes the marker. Always true.
    bool InitInstance();
    // The two steps of InitInstance.
    void LoadLanguage();
    void TakeMarker();
    // Frees the language file. Returns 0.
    int ExitInstance();

    // The library's resource module: the language file, or null for the built-in texts.
    const CLangResource* ResourceModule() const { return m_hLangResource.get(); }
    std::string ModuleFileName() const;
    // For tests: the module file name to use instead of the library's own.
    void SetModuleFileName(std::string path) { m_moduleOverride = std::move(path); }

    // The marker's name for a module: its folder (up to the last slash) without
    // slashes or backslashes, in lower case.
    static std::string MarkerNameOf(const std::string& modulePath);
    // The marker's file: the state folder + "atelion-" + SHA-256 of the name + ".lock".
    static std::string MarkerFileOf(const std::string& markerName);
    bool HoldsMarker() const { return m_hMutex != nullptr; }

    std::unique_ptr<CLangResource> m_hLangResource;
    std::string m_strMutexName;
    int m_dwMutexError = 0;
    std::unique_ptr<QLockFile> m_hMutex; // null when another copy holds the marker

private:
    CMultiLanguage& m_languages;
    std::string m_moduleOverride;
};

// The process's user-interface library object, started on first use.
CAtelionApp& AtelionApp();
