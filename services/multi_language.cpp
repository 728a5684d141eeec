/*
 * Turns the session's locale settings into an ordered list of candidate languages and looks along
 * it for a module's file of translated texts. CMultiLanguage gets numeric ids from its
 * CLanguageSource, and AddLocale appends each new id to m_locales, followed by the default locale
 * of its language. LangResourcePaths maps those ids to three-letter codes and file paths, which
 * LoadLangResourceDLL tries in order until CLangResource::Load succeeds. A detect method has to
 * run before a load, or only the language passed in is tried. The list is changed without a lock.
 */
#include "services/multi_language.h"

#include "platform/paths.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>


namespace fs = std::filesystem;

// Starts with no candidates: construction only creates the language source, and no locale is asked
// for until a detect method runs.
CMultiLanguage cfg_languages;

namespace {

// Locales with a numeric id: name, id and the three-letter code the system gives them.
struct LocaleInfo {
    const char* name;
    LCID id;
    const char* abbrev;
};

// Names must keep the form "ll_TT", because LocaleFromName compares them with a key built that
// way. Entries of one language share the low ten bits of their id, so whichever of them is found
// first leads to the same default locale.
constexpr LocaleInfo kLocales[] = {
    {"ar_SA", 0x0401, "ARA"}, {"bg_BG", 0x0402, "BGR"}, {"ca_ES", 0x0403, "CAT"},
    {"zh_TW", 0x0404, "CHT"}, {"cs_CZ", 0x0405, "CSY"}, {"da_DK", 0x0406, "DAN"},
    {"de_DE", 0x0407, "DEU"}, {"el_GR", 0x0408, "ELL"}, {"en_US", 0x0409, "ENU"},
    {"es_ES", 0x0C0A, "ESN"}, {"fi_FI", 0x040B, "FIN"}, {"fr_FR", 0x040C, "FRA"},
    {"he_IL", 0x040D, "HEB"}, {"hu_HU", 0x040E, "HUN"}, {"is_IS", 0x040F, "ISL"},
    {"it_IT", 0x0410, "ITA"}, {"ja_JP", 0x0411, "JPN"}, {"ko_KR", 0x0412, "KOR"},
    {"nl_NL", 0x0413, "NLD"}, {"nb_NO", 0x0414, "NOR"}, {"pl_PL", 0x0415, "PLK"},
    {"pt_BR", 0x0416, "PTB"}, {"ro_RO", 0x0418, "ROM"}, {"ru_RU", 0x0419, "RUS"},
    {"hr_HR", 0x041A, "HRV"}, {"sk_SK", 0x041B, "SKY"}, {"sv_SE", 0x041D, "SVE"},
    {"th_TH", 0x041E, "THA"}, {"tr_TR", 0x041F, "TRK"}, {"id_ID", 0x0421, "IND"},
    {"uk_UA", 0x0422, "UKR"}, {"sl_SI", 0x0424, "SLV"}, {"et_EE", 0x0425, "ETI"},
    {"lv_LV", 0x0426, "LVI"}, {"lt_LT", 0x0427, "LTH"}, {"vi_VN", 0x042A, "VIT"},
    {"zh_CN", 0x0804, "CHS"}, {"de_CH", 0x0807, "DES"}, {"en_GB", 0x0809, "ENG"},
    {"es_MX", 0x080A, "ESM"}, {"fr_BE", 0x080C, "FRB"}, {"it_CH", 0x0810, "ITS"},
    {"nl_BE", 0x0813, "NLB"}, {"pt_PT", 0x0816, "PTG"}, {"zh_HK", 0x0C04, "ZHH"},
    {"de_AT", 0x0C07, "DEA"}, {"en_AU", 0x0C09, "ENA"}, {"fr_CA", 0x0C0C, "FRC"},
    {"zh_SG", 0x1004, "ZHI"}, {"en_CA", 0x1009, "ENC"}, {"fr_CH", 0x100C, "FRS"},
    {"en_NZ", 0x1409, "ENZ"}, {"en_IE", 0x1809, "ENI"},
};

// The default locale of a language (the locale that its language-only id stands for).
LCID DefaultLocaleOfLanguage(unsigned primary)
{
    switch (primary) {
    case 0x04: return 0x0804; // Chinese: simplified, China
    case 0x0A: return 0x0C0A; // Spanish: Spain, modern sort
    // For other languages the default is the id with 0x0400 set: German, 0x07, gives 0x0407.
    default: return 0x0400 | primary;
    }
}

const LocaleInfo* FindById(LCID id)
{
    for (const LocaleInfo& l : kLocales)
        if (l.id == id)
            return &l;
    return nullptr;
}

// The parts of a locale name such as "zh_CN.UTF-8", "zh-Hant-TW" or "de".
struct LocaleName {
    std::string language; // lower case
    std::string script;   // as written, "Hans"
    std::string territory; // upper case
};

// Cuts the encoding and modifier off, then sorts the parts by length: four characters before any
// territory are a script, two or three are the territory. Parts that fit neither are dropped, so
// "en_US_POSIX" gives "en" and "US".
LocaleName SplitLocaleName(const std::string& name)
{
    std::string body = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string> parts;
    std::string part;
    // The added "_" ends the last part, which would otherwise never be pushed.
    for (char c : body + "_") {
        if (c == '_' || c == '-') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    LocaleName out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string p = parts[i];
        if (i == 0) {
            for (char& c : p)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            out.language = p;
        } else if (p.size() == 4 && out.script.empty() && out.territory.empty()) {
            out.script = p;
        } else if ((p.size() == 2 || p.size() == 3) && out.territory.empty()) {
            for (char& c : p)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            out.territory = p;
        }
    }
    return out;
}

std::string LanguageOf(const std::string& name)
{
    return SplitLocaleName(name).language;
}

// Takes only the most preferred interface language. An empty list gives 0, which DetectUILanguage
// skips, while a language missing from kLocales gives 0x1000 and does become a candidate.
LANGID FirstUILanguage(const QLocale& locale)
{
    QStringList ui = locale.uiLanguages();
    if (ui.isEmpty())
        return 0;
    return LANGID(CMultiLanguage::LocaleFromName(ui.front().toStdString()) & 0xFFFF);
}

// A backslash before any character other than n or t yields that character, which is how a doubled
// one becomes single. A lone backslash at the end of the text is kept.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- CLangResource

std::unique_ptr<CLangResource> CLangResource::Load(const std::string& path)
{
    std::error_code ec;
    // Checked before the open, so that a directory or a FIFO is never opened.
    if (!fs::is_regular_file(path, ec))
        return nullptr;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileSize)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    auto res = std::unique_ptr<CLangResource>(new CLangResource);
    res->m_path = path;
    // One text per line: "<number>=<text>", with \n, \t and \\ escapes; "#" starts
    // a comment line. Lines of another form are skipped.
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // The first "=" ends the number, so the text itself may contain more of them. At most nine
        // digits are accepted: 999999999 still fits a 32-bit unsigned, and std::stoul below cannot
        // throw.
        std::size_t eq = line.find('=');
        if (eq == 0 || eq == std::string::npos || eq > 9)
            continue;
        std::string number = line.substr(0, eq);
        if (!std::all_of(number.begin(), number.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // When a number occurs twice, the later line wins.
        res->m_texts[unsigned(std::stoul(number))] = Unescape(line.substr(eq + 1));
    }
    // Reaching the end of the file does not set badbit, so this catches only a real read error and
    // discards the partly filled resource.
    if (in.bad())
        return nullptr;
    return res;
}

// Leaves text untouched when the number is unknown, so a caller can put its built-in text there
// first.
bool CLangResource::LoadString(unsigned id, std::string& text) const
{
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        return false;
    text = it->second;
    return true;
}

// ---------------------------------------------------------------- CLanguageSource

LCID CLanguageSource::UserDefaultLocale() const
{
    return CMultiLanguage::LocaleFromName(QLocale().name().toStdString());
}

LCID CLanguageSource::SystemDefaultLocale() const
{
    return CMultiLanguage::LocaleFromName(QLocale::system().name().toStdString());
}

LANGID CLanguageSource::UserUILanguage() const
{
    return FirstUILanguage(QLocale());
}

LANGID CLanguageSource::SystemUILanguage() const
{
    return FirstUILanguage(QLocale::system());
}

std::string CLanguageSource::ProgramDir() const
{
    return platform::paths::ProgramDir();
}

// ---------------------------------------------------------------- CMultiLanguage

CMultiLanguage::CMultiLanguage() : m_source(std::make_shared<CLanguageSource>()) {}

// A null source is replaced by the default one, because the methods use m_source without checking
// it. Copies of the object share the source but have their own candidate list.
CMultiLanguage::CMultiLanguage(std::shared_ptr<const CLanguageSource> source)
    : m_source(source ? std::move(source) : std::make_shared<CLanguageSource>())
{
}

CMultiLanguage::~CMultiLanguage() = default;

LCID CMultiLanguage::LocaleFromName(const std::string& name)
{
    LocaleName parts = SplitLocaleName(name);
    const std::string& lang = parts.language;
    if (lang.empty() || lang == "c" || lang == "posix")
        return 0x0409; // the C locale is US English
    std::string terr = parts.territory;
    // Traditional script without a territory means Taiwan: "zh-Hant" gives 0x0404, where plain
    // "zh" falls through to 0x0804.
    if (lang == "zh" && terr.empty() && parts.script == "Hant")
        terr = "TW";
    std::string key = lang + "_" + terr;
    for (const LocaleInfo& l : kLocales)
        if (key == l.name)
            return l.id;
    // The language without its territory: its default locale.
    for (const LocaleInfo& l : kLocales) {
        // "de_LU" has no entry of its own, so the first German one supplies 0x0407 & 0x3FF = 0x07,
        // and the result is 0x0407.
        if (LanguageOf(l.name) == lang)
            return DefaultLocaleOfLanguage(l.id & 0x3FF);
    }
    return kLocaleCustomUnspecified;
}

std::string CMultiLanguage::AbbrevLangName(LCID locale)
{
    if (locale == kLocaleSystemDefault)
        return "LOC";
    const LocaleInfo* info = FindById(locale);
    return info ? info->abbrev : "";
}

LCID CMultiLanguage::ConvertDefaultLocale(LCID locale) const
{
    if (locale == kLocaleSystemDefault)
        return m_source->SystemDefaultLocale();
    // Zero has to be caught here, since it would also pass the language-only test below and come
    // out as 0x0400.
    if (locale == kLocaleUserDefault || locale == 0)
        return m_source->UserDefaultLocale();
    // No bits above the low ten means a language without a territory: 0x0009 becomes 0x0409, while
    // 0x0C07 is returned unchanged.
    if ((locale & 0xFC00) == 0 && (locale & 0xFFFF0000) == 0)
        return DefaultLocaleOfLanguage(locale & 0x3FF);
    return locale;
}

std::string CMultiLanguage::ModuleBaseName(const std::string& modulePath)
{
    std::string name = modulePath;
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // Handles versioned libraries: "libfoo.so.1.2" is cut at ".so" and ends as "foo". In
    // "foo.sound.so" the first ".so" is followed by "u", so only the last extension goes, leaving
    // "foo.sound".
    std::size_t so = name.find(".so");
    if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.'))
        name = name.substr(0, so);
    else if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    if (name.size() > 3 && name.compare(0, 3, "lib") == 0)
        name = name.substr(3);
    return name;
}

// Appends the locale and then its language's default, so that a regional user falls back to the
// main translation: 0x0C07 adds 0x0C07 and 0x0407. A locale already listed adds nothing. Returns 0
// when the list fills up before both are in.
LCID CMultiLanguage::AddLocale(LCID locale)
{
    if (std::find(m_locales.begin(), m_locales.end(), locale) != m_locales.end())
        return locale;
    if (m_locales.size() >= kMaxLocales)
        return 0;
    m_locales.push_back(ConvertDefaultLocale(locale));
    if (m_locales.size() >= kMaxLocales)
        return 0;
    // This second entry is not checked for repeats: 0x0409 puts itself in twice, which only makes
    // the search try the same path again.
    m_locales.push_back(ConvertDefaultLocale(locale & 0x3FF));
    return locale & 0xFFFF;
}

LCID CMultiLanguage::AddLangId(LANGID language)
{
    return AddLocale(language);
}

LANGID CMultiLanguage::DetectLangID()
{
    LCID user = m_source->UserDefaultLocale();
    AddLocale(user);
    AddLocale(m_source->SystemDefaultLocale());
    return LANGID(user & 0xFFFF);
}

LANGID CMultiLanguage::DetectUILanguage()
{
    // An unknown language, reported as 0, must not reach AddLocale, where it would be converted to
    // the user's default locale.
    if (LANGID user = m_source->UserUILanguage())
        AddLangId(user);
    if (LANGID system = m_source->SystemUILanguage())
        AddLangId(system);
    // Pushed directly and not through AddLocale, which would convert it to a real locale and lose
    // the "LOC" code. A full list gives up its last entry for it, so the list is never empty at
    // the return below.
    if (m_locales.size() < kMaxLocales)
        m_locales.push_back(kLocaleSystemDefault);
    else
        m_locales.back() = kLocaleSystemDefault;
    // The first candidate comes from an earlier DetectLangID if that ran without a reset in
    // between.
    return LANGID(m_locales.front() & 0xFFFF);
}

std::vector<std::string> CMultiLanguage::LangResourcePaths(const char* modulePath,
                                                           LANGID language) const
{
    std::vector<LCID> work;
    // The language is used as passed, without conversion, so it needs a full id such as 0x0407 to
    // have a code.
    if (language != 0)
        work.push_back(language);
    for (LCID l : m_locales)
        if (l != 0)
            work.push_back(l);
    std::vector<std::string> paths;
    std::string dir = m_source->ProgramDir() + "/Languages/";
    std::string base = ModuleBaseName(modulePath ? modulePath : "");
    for (LCID l : work) {
        std::string code = AbbrevLangName(l);
        if (code.empty())
            break;
        // With "/opt/app" as the program folder, "libfoo.so" and 0x0407 give
        // "/opt/app/Languages/foo_DEU.DLL".
        paths.push_back(dir + base + "_" + code + ".DLL");
    }
    return paths;
}

std::unique_ptr<CLangResource> CMultiLanguage::LoadLangResourceDLL(const char* modulePath,
                                                                   LANGID language)
{
    // A file that exists but fails to load is passed over like a missing one, and the next
    // candidate is tried. The caller owns the result.
    for (const std::string& path : LangResourcePaths(modulePath, language))
        if (auto res = TryLoad(path))
            return res;
    return nullptr;
}

std::unique_ptr<CLangResource> CMultiLanguage::TryLoad(const std::string& path)
{
    return CLangResource::Load(path);
}

bool CMultiLanguage::ResetDetectedLanguage()
{
    // The detect methods only append, so without this an earlier detection keeps its place at the
    // front.
    m_locales.clear();
    return true;
}
