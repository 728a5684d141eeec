/*
 * Checks the three steps of showing news: finding a picture file in the news folder, building the
 * link of the item on show, and choosing the next item with its display time. The first two are
 * plain functions that answer with an empty string when they refuse their input. The rotation
 * keeps its items and its place between calls to Next, so the order of calls in its test matters.
 */
#include "app/frame/news_rotation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

_LASTNEWS Item(const std::string& file, const std::string& text, int ms)
{
    _LASTNEWS n;
    n.fileName = file;
    n.text = text;
    n.displayTime = ms;
    return n;
}

gomb::cvector<_LASTNEWS> Items(const std::vector<_LASTNEWS>& v)
{
    gomb::cvector<_LASTNEWS> out;
    for (const _LASTNEWS& n : v)
        out.push_back(n);
    return out;
}

} // namespace

TEST(NewsRotation, PicturesAreReadOnlyFromInsideTheNewsFolder)
{
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const fs::path folder = dir.path() / "LastNews";
    fs::create_directories(folder / "sub");
    ASSERT_TRUE(testsupport::WriteFile((folder / "a.png").string(), "x"));
    ASSERT_TRUE(testsupport::WriteFile((dir.path() / "secret.png").string(), "x"));
    // One link leads out of the folder and one to a file within it, so the rows below can show
    // that the target of a link decides, not the place of the link.
    fs::create_symlink(dir.path() / "secret.png", folder / "out.png");
    fs::create_symlink(folder / "a.png", folder / "in.png");
    struct Row {
        const char* name;
        bool allowed;
    };
    // The name has to be a plain file name: "sub/../a.png" is refused although it would lead back
    // to an allowed file. Folders, missing files and an empty name also give an empty path.
    const Row rows[] = {
        {"a.png", true},
        {"in.png", true},   // a link that stays in the folder
        {"out.png", false}, // a link that leaves it
        {"../secret.png", false},
        {"sub/../a.png", false},
        {"sub", false}, // a folder
        {"missing.png", false},
        {"", false},
        {"..", false},
        {"/etc/passwd", false},
        {"a.png\n", false},
    };
    for (const Row& r : rows) {
        const std::string path = news::PicturePath(folder.string(), r.name);
        EXPECT_EQ(!path.empty(), r.allowed) << r.name;
        if (!path.empty()) {
            // The result is a resolved path, so it is compared with the canonical folder; the
            // temporary folder itself may be reached through a link.
            EXPECT_EQ(fs::path(path).parent_path(), fs::canonical(folder)) << r.name;
        }
    }
    EXPECT_TRUE(news::PicturePath((dir.path() / "none").string(), "a.png").empty());
}

TEST(NewsRotation, LinksStayOnTheSiteOverHttpOrHttps)
{
    const gomb::cvector<_LASTNEWS> items = Items({Item("a.png", "news/12.html", 1000),
        Item("b.png", "x@evil.example", 1000), Item("c.png", "//evil.example/x", 1000),
        Item("d.png", "a b", 1000), Item("e.png", "", 1000), Item("f.png", "?id=3#top", 1000),
        Item("g.png", "新闻", 1000)});
    struct Row {
        std::string site;
        int shown;
        std::string link;
    };
    // An index of -1 gives the site itself. Otherwise site and link are joined by a slash, which
    // is not doubled when the site ends in one, while slashes at the start of the link are kept.
    // Links that are empty, contain a space or are not ASCII give no link, and neither does a site
    // without a host or with another scheme.
    const Row rows[] = {
        {"https://quillon.example", -1, "https://quillon.example"},
        {"https://quillon.example", 0, "https://quillon.example/news/12.html"},
        {"http://quillon.example/", 0, "http://quillon.example/news/12.html"},
        {"https://quillon.example", 1, "https://quillon.example/x@evil.example"}, // a path, same host
        {"https://quillon.example", 2, "https://quillon.example///evil.example/x"}, // still a path
        {"https://quillon.example", 3, ""},
        {"https://quillon.example", 4, ""},
        {"https://quillon.example", 5, "https://quillon.example/?id=3#top"},
        {"https://quillon.example", 6, ""},
        {"https://quillon.example", 7, ""}, // no such item
        {"file:///etc/passwd", -1, ""},
        {"javascript:alert(1)", -1, ""},
        {"ftp://quillon.example", 0, ""},
        {"https://", -1, ""},
        {"", -1, ""},
        {"https://quillon.example/ x", -1, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(news::LinkFor(r.site, items, r.shown), r.link) << r.site << " item " << r.shown;
}

TEST(NewsRotation, DamagedPicturesAreSkippedAndNothingShownWaitsToRetry)
{
    news::Rotation rotation;
    // Nothing to show: the default picture, 10 s at start and 60 s later.
    std::vector<std::string> tried;
    // Stands in for the display: it notes each picture offered and refuses bad.png, as if it could
    // not be loaded. Next moves on to another item when it gets false.
    auto show = [&tried](const _LASTNEWS& n) {
        tried.push_back(n.fileName);
        return n.fileName != "bad.png";
    };
    // The second argument says whether this is the start. It chooses the waiting time only when
    // nothing could be shown; an item on show brings its own time.
    news::Rotation::Turn t = rotation.Next(show, true);
    EXPECT_EQ(t.shown, -1);
    EXPECT_EQ(t.intervalMs, news::kRetryAtStartMs);
    EXPECT_EQ(rotation.Next(show, false).intervalMs, news::kRetryLaterMs);

    rotation.SetItems(Items({Item("one.png", "1", 3000), Item("bad.png", "2", 4000), Item("two.png", "3", 0)}));
    std::vector<int> shown;
    std::vector<int> times;
    // Item 0 is shown, item 1 is refused and item 2 takes the same turn, then the list wraps
    // round. Five turns therefore give 0, 2, 0, 2, 0.
    for (int k = 0; k < 5; ++k) {
        t = rotation.Next(show, k == 0);
        shown.push_back(t.shown);
        times.push_back(t.intervalMs);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 0, 2, 0}));
    // An item of 0 seconds still stays a moment.
    EXPECT_EQ(times, (std::vector<int>{3000, news::kMinDisplayMs, 3000, news::kMinDisplayMs, 3000}));

    // One item alone comes again after its time.
    rotation.SetItems(Items({Item("one.png", "1", 2000)}));
    EXPECT_EQ(rotation.Next(show, false).shown, 0);
    EXPECT_EQ(rotation.Next(show, false).shown, 0);

    // Only damaged pictures: each is tried once per turn, then the default.
    rotation.SetItems(Items({Item("bad.png", "1", 2000), Item("bad.png", "2", 2000)}));
    // Forgets the names noted in earlier turns, so the count below covers this turn alone. It must
    // be 2: the turn ends after one pass over the list, and without that limit a list of damaged
    // pictures would keep it going for ever.
    tried.clear();
    t = rotation.Next(show, false);
    EXPECT_EQ(t.shown, -1);
    EXPECT_EQ(t.intervalMs, news::kRetryLaterMs);
    EXPECT_EQ(tried.size(), 2u);
}
