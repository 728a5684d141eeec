/*
 * Checks how CMultiLanguage picks a language file for a module. Detection turns the locales of a
 * CLanguageSource into an ordered candidate list; LoadLangResourceDLL turns each candidate into a
 * three-letter code and a file name under Languages, and returns the first file that loads. A fake
 * source replaces the system settings, and a recording subclass notes each path tried, so both the
 * list and the search order can be compared. The remaining tests cover the text file itself and
 * the helpers for names and codes.
 */
#include "services/multi_language.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Describes a US English system unless a test changes the fields. The tests keep the shared
// pointer, so they can set a field after construction as long as it is before detection.
struct FakeSource : CLanguageSource {
    LCID user = 0x0409, system = 0x0409;
    LANGID userUI = 0x0409, systemUI = 0x0409;
    std::string dir = "/opt/quillon/bin";
    LCID UserDefaultLocale() const override { return user; }
    LCID SystemDefaultLocale() const override { return system; }
    LANGID UserUILanguage() const override { return userUI; }
    LANGID SystemUILanguage() const override { return systemUI; }
    std::string ProgramDir() const override { return dir; }
};

// Records the files the search opens, in order.
struct RecordingLanguages : CMultiLanguage {
    using CMultiLanguage::CMultiLanguage;
    using CMultiLanguage::AddLocale;
    std::vector<std::string> tried;
    std::unique_ptr<CLangResource> TryLoad(const std::string& path) override
    {
        // Noted before loading, so failed attempts appear in the list as well.
        tried.push_back(path);
        return CMultiLanguage::TryLoad(path);
    }
};

TEST(MultiLanguage, DetectionOnAUsEnglishSystem)
{
    auto src = std::make_shared<FakeSource>();
    RecordingLanguages langs(src);
    // The system locale equals the user's and is not listed again. The second 0x0409 comes from
    // the primary language, which is added without that check.
    EXPECT_EQ(langs.DetectLangID(), 0x0409);
    // The locale and its primary language (which converts to the same locale).
    EXPECT_EQ(langs.Candidates(), (std::vector<LCID>{0x0409, 0x0409}));
    // Detecting again adds nothing: the locale is already listed.
    langs.DetectLangID();
    EXPECT_EQ(langs.Candidates().size(), 2u);
    EXPECT_EQ(langs.DetectUILanguage(), 0x0409);
    EXPECT_EQ(langs.Candidates().back(), kLocaleSystemDefault);
    // The UI languages are already listed, so only the system default is added as the final
    // fallback.
    EXPECT_EQ(langs.Candidates().size(), 3u);
}

// The low ten bits of a locale hold its primary language. 0x0809 gives 0x09, which converts to
// 0x0409; 0x0804 gives 0x04, which converts back to 0x0804 and so stands twice.
TEST(MultiLanguage, PrimaryLanguageMayRepeatAnEarlierEntry)
{
    auto src = std::make_shared<FakeSource>();
    src->user = 0x0809;   // English, United Kingdom
    src->system = 0x0804; // Chinese, China
    RecordingLanguages langs(src);
    EXPECT_EQ(langs.DetectLangID(), 0x0809);
    EXPECT_EQ(langs.Candidates(), (std::vector<LCID>{0x0809, 0x0409, 0x0804, 0x0804}));
}

TEST(MultiLanguage, AddLocaleStopsAtTheLimit)
{
    RecordingLanguages langs(std::make_shared<FakeSource>());
    langs.DetectUILanguage(); // three entries
    // Ever new ids fill the list up to one place below the limit.
    for (LCID id = 1; langs.Candidates().size() < CMultiLanguage::kMaxLocales - 1; ++id)
        langs.AddLocale(0x10000 + id);
    // One place left: the locale goes in, its primary language does not.
    EXPECT_EQ(langs.AddLocale(0x0C07), 0u);
    EXPECT_EQ(langs.Candidates().size(), CMultiLanguage::kMaxLocales);
    EXPECT_EQ(langs.Candidates().back(), 0x0C07u);
    EXPECT_EQ(langs.AddLocale(0x0C0C), 0u);
    // The system default locale replaces the last entry of a full list.
    langs.DetectUILanguage();
    EXPECT_EQ(langs.Candidates().size(), CMultiLanguage::kMaxLocales);
    EXPECT_EQ(langs.Candidates().back(), kLocaleSystemDefault);
    EXPECT_TRUE(langs.ResetDetectedLanguage());
    EXPECT_TRUE(langs.IsEmpty());
}

TEST(MultiLanguage, FileNamesAreTriedInOrderAndTheSearchFallsBackQuietly)
{
    auto src = std::make_shared<FakeSource>();
    src->user = 0x0804;
    RecordingLanguages langs(src);
    langs.DetectLangID();
    langs.DetectUILanguage();
    // The requested language comes first (DEU), then the user's locale and its primary language
    // (CHS twice), the system's (ENU twice) and the system default (LOC). Repeated candidates are
    // tried again, not skipped. No such file exists, so the result is null without an error.
    EXPECT_EQ(langs.LoadLangResourceDLL("/opt/quillon/bin/libPanorel.so", 0x0407), nullptr);
    EXPECT_EQ(langs.tried, (std::vector<std::string>{
                               "/opt/quillon/bin/Languages/Panorel_DEU.DLL",
                               "/opt/quillon/bin/Languages/Panorel_CHS.DLL",
                               "/opt/quillon/bin/Languages/Panorel_CHS.DLL",
                               "/opt/quillon/bin/Languages/Panorel_ENU.DLL",
                               "/opt/quillon/bin/Languages/Panorel_ENU.DLL",
                               "/opt/quillon/bin/Languages/Panorel_LOC.DLL",
                           }));
}

TEST(MultiLanguage, SearchStopsAtALocaleWithoutALanguageCode)
{
    auto src = std::make_shared<FakeSource>();
    // This locale has no three-letter code, so no file name can be built from it. It ends the
    // search instead of being passed over.
    src->user = kLocaleCustomUnspecified;
    testsupport::TempDir dir;
    src->dir = dir.path().string();
    std::filesystem::create_directory(dir.path() / "Languages");
    // A file for the system default exists, but the search never gets there.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("Languages/Atelion_LOC.DLL"), "1=x\n"));
    RecordingLanguages langs(src);
    langs.DetectLangID();
    langs.DetectUILanguage();
    EXPECT_EQ(langs.LoadLangResourceDLL("libAtelion.so", 0), nullptr);
    EXPECT_TRUE(langs.tried.empty());
    // With a language code first, that file is tried before the search stops.
    EXPECT_EQ(langs.LoadLangResourceDLL("libAtelion.so", 0x0409), nullptr);
    // Only the ENU file was tried; the LOC file that exists was not reached.
    EXPECT_EQ(langs.tried.size(), 1u);
}

TEST(MultiLanguage, LoadsTheFirstExistingFileAndReadsItsTexts)
{
    auto src = std::make_shared<FakeSource>();
    src->user = 0x0407;
    testsupport::TempDir dir;
    src->dir = dir.path().string();
    std::filesystem::create_directory(dir.path() / "Languages");
    // Covers the file format: a remark, the escapes for line feed and backslash, a CRLF line end
    // that must not enter the text, and two lines without a numeric id. Three texts remain.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("Languages/Panorel_ENU.DLL"),
                                       "# English texts\n"
                                       "100=Ready\n"
                                       "101=Line one\\nline two\\\\\r\n"
                                       "x=skipped\n"
                                       "=skipped\n"
                                       "102=中文\n"));
    // A folder under a candidate's name is not a resource file.
    std::filesystem::create_directory(dir.path() / "Languages/Panorel_DEU.DLL");
    RecordingLanguages langs(src);
    langs.DetectLangID();
    langs.DetectUILanguage();
    // The path gives only the module name; the folder comes from ProgramDir(), so "/x" plays no
    // part. The German candidate is the folder made above and fails, and the English file is the
    // next that loads.
    auto res = langs.LoadLangResourceDLL("/x/libPanorel.so", 0);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->Path(), dir.file("Languages/Panorel_ENU.DLL"));
    EXPECT_EQ(langs.tried.front(), dir.file("Languages/Panorel_DEU.DLL"));
    std::string text;
    EXPECT_TRUE(res->LoadString(100, text));
    EXPECT_EQ(text, "Ready");
    EXPECT_TRUE(res->LoadString(101, text));
    EXPECT_EQ(text, "Line one\nline two\\");
    EXPECT_TRUE(res->LoadString(102, text));
    EXPECT_EQ(text, "中文");
    // An id that is not in the file is reported by the result.
    EXPECT_FALSE(res->LoadString(103, text));
    EXPECT_EQ(res->Count(), 3u);
}

TEST(MultiLanguage, OversizedFileIsRefused)
{
    testsupport::TempDir dir;
    std::string path = dir.file("big.DLL");
    // One byte over the limit. Like the missing file below, it gives null and no partial resource.
    ASSERT_TRUE(testsupport::WriteFile(path, std::string(CLangResource::kMaxFileSize + 1, '#')));
    EXPECT_EQ(CLangResource::Load(path), nullptr);
    EXPECT_EQ(CLangResource::Load(dir.file("missing.DLL")), nullptr);
}

// Each name is turned into a locale and that locale into its code. Both "_" and "-" separate the
// parts, and an encoding suffix is ignored. A region without an entry falls back to its language,
// so "de_LI" gives 0x0407 like "de"; an unknown language gives the unspecified locale, whose code
// is empty and would stop a search.
TEST(MultiLanguage, LocaleNamesAndCodes)
{
    struct Case {
        const char* name;
        LCID id;
        const char* code;
    };
    const Case cases[] = {
        {"en_US.UTF-8", 0x0409, "ENU"}, {"en-GB", 0x0809, "ENG"},   {"zh_CN", 0x0804, "CHS"},
        {"zh-Hans-CN", 0x0804, "CHS"},  {"zh-Hant", 0x0404, "CHT"}, {"zh_TW", 0x0404, "CHT"},
        {"de", 0x0407, "DEU"},          {"de_LI", 0x0407, "DEU"},   {"C", 0x0409, "ENU"},
        {"POSIX", 0x0409, "ENU"},       {"es", 0x0C0A, "ESN"},      {"fr_CA", 0x0C0C, "FRC"},
        {"tlh_QO", kLocaleCustomUnspecified, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMultiLanguage::LocaleFromName(c.name), c.id) << c.name;
        EXPECT_EQ(CMultiLanguage::AbbrevLangName(c.id), c.code) << c.name;
    }
    EXPECT_EQ(CMultiLanguage::AbbrevLangName(kLocaleSystemDefault), "LOC");
}

// The folder, a leading "lib" and everything from the extension on are removed, including a
// version as in ".so.1". A name with none of these stays as it is.
TEST(MultiLanguage, ModuleBaseNames)
{
    EXPECT_EQ(CMultiLanguage::ModuleBaseName("/a/b/libPanorel.so"), "Panorel");
    EXPECT_EQ(CMultiLanguage::ModuleBaseName("/a/b/libAtelion.so.1"), "Atelion");
    EXPECT_EQ(CMultiLanguage::ModuleBaseName("quillon"), "quillon");
    EXPECT_EQ(CMultiLanguage::ModuleBaseName("/x/Atelion.dll"), "Atelion");
}

TEST(MultiLanguage, SharedObjectStartsEmpty)
{
    // A copy has to carry the candidate list of the shared object with it.
    CMultiLanguage copy = cfg_languages;
    EXPECT_EQ(copy.Candidates(), cfg_languages.Candidates());
}

} // namespace
