/*
 * Checks how the application object picks its language file and how texts are then looked up.
 * InitInstance detects the languages unless the list it was given is already filled, then takes a
 * matching file from the "Languages" folder as the resource module. Loading that module changes no
 * text by itself: a CResourceScope has to make it current, and outside a scope, or for an id the
 * file lacks, LoadResourceString returns the text passed in.
 */
#include "viewlib/panorel_app.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

// Stands in for the system's language settings: Simplified Chinese (0x0804) for the user and US
// English (0x0409) for the system, so results do not depend on the machine.
struct FakeSource : CLanguageSource {
    std::string dir;
    LCID UserDefaultLocale() const override { return 0x0804; }
    LCID SystemDefaultLocale() const override { return 0x0409; }
    LANGID UserUILanguage() const override { return 0x0804; }
    LANGID SystemUILanguage() const override { return 0x0409; }
    std::string ProgramDir() const override { return dir; }
};

TEST(PanorelApp, LibraryStartedWhenLoaded)
{
    // Loading the library detected the languages of the process once.
    EXPECT_FALSE(cfg_languages.IsEmpty());
    EXPECT_EQ(cfg_languages.Candidates().back(), kLocaleSystemDefault);
    EXPECT_NE(PanorelApp().ModuleFileName().find("Panorel"), std::string::npos);
    // No "Languages" folder beside the test program: the built-in texts serve.
    EXPECT_EQ(PanorelApp().ResourceModule(), nullptr);
    CResourceScope scope;
    EXPECT_EQ(LoadResourceString(7, "就绪"), "就绪");
}

TEST(PanorelApp, LanguagesDetectedElsewhereAreNotDetectedAgain)
{
    auto src = std::make_shared<FakeSource>();
    src->dir = "/nonexistent";
    CMultiLanguage langs(src);
    langs.DetectLangID();
    const auto before = langs.Candidates();
    CPanorelApp app(langs);
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(langs.Candidates(), before);
    EXPECT_EQ(app.ResourceModule(), nullptr);

    // The counterpart: an empty list is filled by InitInstance itself.
    CMultiLanguage fresh(src);
    CPanorelApp second(fresh);
    second.InitInstance();
    EXPECT_FALSE(fresh.IsEmpty());
}

TEST(PanorelApp, LanguageFileBecomesTheResourceModuleAndIsFreedOnce)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "Languages");
    // A language file holds lines of the form id=text; id 8 is left out on purpose for the
    // fallback below.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("Languages/Panorel_CHS.DLL"), "7=就绪\n"));
    auto src = std::make_shared<FakeSource>();
    src->dir = dir.path().string();
    CMultiLanguage langs(src);
    CPanorelApp app(langs);
    // Set before InitInstance. The file is still found in the program folder of the source, not
    // beside this path.
    app.SetModuleFileName("/usr/lib/quillon/libPanorel.so");
    app.InitInstance();
    ASSERT_NE(app.ResourceModule(), nullptr);
    EXPECT_EQ(app.ResourceModule()->Path(), dir.file("Languages/Panorel_CHS.DLL"));

    EXPECT_EQ(LoadResourceString(7, "Ready"), "Ready");
    {
        CResourceScope scope(app);
        EXPECT_EQ(CurrentResourceModule(), app.ResourceModule());
        EXPECT_EQ(LoadResourceString(7, "Ready"), "就绪");
        EXPECT_EQ(LoadResourceString(8, "Other"), "Other");
    }
    EXPECT_EQ(CurrentResourceModule(), nullptr);
    // Restored when the loading leaves by an exception too.
    try {
        // Unwinding destroys the scope before the handler runs, which puts back the earlier
        // module, here none.
        CResourceScope scope(app);
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CurrentResourceModule(), nullptr);

    app.ExitInstance();
    EXPECT_EQ(app.ResourceModule(), nullptr);
    EXPECT_EQ(app.ExitInstance(), 0); // nothing left to free
}

} // namespace
