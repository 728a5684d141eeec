#pragma once
// The user's and the system's preferred languages, and the language resource file
// of a module: "Languages/<module>_<code>.DLL" beside the program, a data file of
// translated texts (read as data, never loaded as code). A module without such a
// file keeps its own built-in texts.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using LCID = std::uint32_t;
using LANGID = std::uint16_t;

// Locale ids with a special meaning.
constexpr LCID kLocaleSystemDefault = 0x0800; // its language code is "LOC"
constexpr LCID kLocaleUserDefault = 0x0400;
constexpr LCID kLocaleCustomUnspecified = 0x1000; // a locale without a numeric id

// The texts of one language resource file, by resource number.
class CLangResource {
public:
    // Reads the file; null when it is missing, not a regular file, too large or unreadable.
    static std::unique_ptr<CLangResource> Load(const std::string& path);

    const std::string& Path() const { return m_path; }
    // The text with that number; false when the file has none.
    bool LoadString(unsigned id, std::string& text) const;
    std::size_t Count() const { return m_texts.size(); }

    // Largest file accepted: translated texts of one module are far smaller.
    static constexpr std::uintmax_t kMaxFileSize = 4u << 20;

private:
    std::string m_path;
    std::map<unsigned, std::string> m_texts;
};

// What the system reports about languages, asked for by CMultiLanguage. The
// default answers come from the locale settings of the session; tests give their own.
class CLanguageSource {
public:
    virtual ~CLanguageSource() = default;
    virtual LCID UserDefaultLocale() const;
    virtual LCID SystemDefaultLocale() const;
    // The user's and the system's user-interface languages; 0 when unknown.
    virtual LANGID UserUILanguage() const;
    virtual LANGID SystemUILanguage() const;
    // The folder of the running program (no trailing slash).
    virtual std::string ProgramDir() const;
};

class CMultiLanguage {
public:
    static constexpr std::size_t kMaxLocales = 1000;

    CMultiLanguage();
    explicit CMultiLanguage(std::shared_ptr<const CLanguageSource> source);
    virtual ~CMultiLanguage();
    CMultiLanguage(const CMultiLanguage&) = default;
    CMultiLanguage& operator=(const CMultiLanguage&) = default;

    // Adds the user's and then the system's default language; returns the user's.
    LANGID DetectLangID();
    // Adds the user's and the system's user-interface languages and the system
    // default locale; returns the low 16 bits of the first candidate.
    LANGID DetectUILanguage();
    // The first language resource file of the module that exists, trying language
    // first (unless 0) and then every candidate; null when none.
    std::unique_ptr<CLangResource> LoadLangResourceDLL(const char* modulePath, LANGID language);
    // The paths LoadLangResourceDLL would try, in order (the search stops at a
    // candidate without a language code, so the list ends there).
    std::vector<std::string> LangResourcePaths(const char* modulePath, LANGID language) const;
    bool ResetDetectedLanguage();

    const std::vector<LCID>& Candidates() const { return m_locales; }
    bool IsEmpty() const { return m_locales.empty(); }

    // Locale helpers with the system's conventions.
    // The three-letter language code of a locale ("ENU", "CHS"...), "LOC" for the
    // system default locale, "" when there is none.
    static std::string AbbrevLangName(LCID locale);
    // A locale id with its language-only and default forms made specific.
    LCID ConvertDefaultLocale(LCID locale) const;
    // The locale id of a BCP 47 / POSIX name such as "en-US", "zh_CN" or "de";
    // kLocaleCustomUnspecified when the language has no id.
    static LCID LocaleFromName(const std::string& name);
    // "<module name without extension and lib prefix>"
    static std::string ModuleBaseName(const std::string& modulePath);

protected:
    LCID AddLocale(LCID locale);
    LCID AddLangId(LANGID language);
    // Opens one candidate file; tests override it to watch the order of the search.
    virtual std::unique_ptr<CLangResource> TryLoad(const std::string& path);

private:
    std::shared_ptr<const CLanguageSource> m_source;
    std::vector<LCID> m_locales;
};

// The process's one list of candidate languages, shared by the libraries.
extern CMultiLanguage cfg_languages;
