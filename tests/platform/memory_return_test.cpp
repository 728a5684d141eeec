// Freed memory handed back to the system: at once, after the frees handed to
// the release thread, and once the input has been quiet a while.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/late_release.h"
#include "platform/memory_return.h"
#include "tests/support/test_support.h"

namespace {

double ResidentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// 96 MB in blocks of 16 KB, every page written, behind a block that stays:
// freed, they are free chunks inside the heap, which freeing alone keeps.
struct Blocks {
    static constexpr int kCount = 6144;
    Blocks()
    {
        for (int i = 0; i < kCount; ++i) {
            blocks.emplace_back(new char[16384]);
            std::memset(blocks.back().get(), i, 16384);
        }
        pin.reset(new char[64]);
        std::memset(pin.get(), 1, 64);
    }
    std::vector<std::unique_ptr<char[]>> blocks;
    std::unique_ptr<char[]> pin;
};

// ThreadSanitizer's allocator serves every request in its build and has no
// call that gives its free memory back.
#if defined(__SANITIZE_THREAD__)
#define SKIP_WITHOUT_GIVING_BACK() GTEST_SKIP() << "the thread checker's allocator keeps freed memory"
#else
#define SKIP_WITHOUT_GIVING_BACK() (void)0
#endif

} // namespace

TEST(MemoryReturn, FreedMemoryGoesBackToTheSystem)
{
    SKIP_WITHOUT_GIVING_BACK();
    Blocks made;
    made.blocks.clear();
    const double freed = ResidentMB();
    platform::GiveBackFreedMemory();
    EXPECT_LT(ResidentMB(), freed - 48) << "MB resident after freeing: " << freed;
}

TEST(MemoryReturn, TheReleaseThreadGivesBackWhatItFreedOrWasAskedTo)
{
    SKIP_WITHOUT_GIVING_BACK();
    {
        Blocks made;
        const double held = ResidentMB();
        platform::ReleaseLater(std::move(made.blocks));
        platform::WaitForLateReleases();
        EXPECT_LT(ResidentMB(), held - 48) << "MB resident before the release: " << held;
    }
    {
        // Freed here, given back there: what the quiet input asks for.
        Blocks made;
        made.blocks.clear();
        const double freed = ResidentMB();
        platform::GiveBackLater();
        platform::WaitForLateReleases();
        EXPECT_LT(ResidentMB(), freed - 48) << "MB resident after freeing: " << freed;
    }
}

TEST(MemoryReturn, QuietInputGivesBackOnceForEachStretch)
{
    int argc = 0;
    std::unique_ptr<QCoreApplication> own;
    if (!QCoreApplication::instance())
        own = std::make_unique<QCoreApplication>(argc, nullptr);
    // Each give-back ends the loop that waits for it; the limit only ends a
    // wait for one that never comes.
    int given = 0;
    QEventLoop waiting;
    platform::InstallIdleMemoryReturn(20, [&given, &waiting] {
        ++given;
        waiting.quit();
    });
    QObject target;
    const auto input = [&target] {
        QEvent press(QEvent::MouseButtonPress);
        QCoreApplication::sendEvent(&target, &press);
    };
    const auto waitForGiveBack = [&waiting] {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &waiting, &QEventLoop::quit);
        limit.start(testsupport::kEventWaitMs);
        waiting.exec();
    };
    input();
    input();
    waitForGiveBack();
    EXPECT_EQ(given, 1);
    // Other events are no input: only a key or the pointer starts a stretch.
    QEvent other(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&target, &other);
    input();
    waitForGiveBack();
    EXPECT_EQ(given, 2);
}
