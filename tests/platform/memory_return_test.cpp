// Freed memory handed back to the system: at once, after the frees handed to
// the release thread, and once the input has been quiet a while; what the
// program's heap keeps goes back the same way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <memory>
#include <thread>
#include <vector>

#include "platform/late_release.h"
#include "platform/heap_policy.h"
#include "platform/memory_return.h"
#include "tests/support/test_support.h"

namespace {

// Read without touching the heap: a block it left allocated above freed
// memory would keep that memory from the heap's top.
double ResidentMB()
{
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return -1;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    long size = 0;
    long resident = 0;
    if (got <= 0 || std::sscanf(text, "%ld %ld", &size, &resident) != 2)
        return -1;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Minor page faults of the whole process so far.
long PagesFaulted()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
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

// A drag is a stream of pointer moves: each one counts as input, so nothing is
// given back while it lasts, however long it lasts, and once it ends the
// give-back comes after the quiet time. Each give-back is checked against the
// time since the latest input sent: it must have been quiet for (most of) the
// idle time, never just a move ago.
TEST(MemoryReturn, ALongDragGivesNothingBackUntilTheInputIsQuiet)
{
    int argc = 0;
    std::unique_ptr<QCoreApplication> own;
    if (!QCoreApplication::instance())
        own = std::make_unique<QCoreApplication>(argc, nullptr);
    constexpr int kIdleMs = 200;
    constexpr int kMoves = 150; // a move every 5 ms: several idle times of drag
    QElapsedTimer sinceInput;
    std::vector<qint64> quietAtGiveBack;
    QEventLoop waiting;
    platform::InstallIdleMemoryReturn(kIdleMs, [&] {
        quietAtGiveBack.push_back(sinceInput.elapsed());
        waiting.quit();
    });
    QObject target;
    const auto send = [&](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(&target, &event);
        sinceInput.restart();
    };
    send(QEvent::MouseButtonPress);
    int moved = 0;
    QTimer moves;
    QObject::connect(&moves, &QTimer::timeout, [&] {
        send(QEvent::MouseMove);
        if (++moved == kMoves) {
            moves.stop();
            send(QEvent::MouseButtonRelease);
        }
    });
    moves.start(5);
    // The give-back that ends the drag's quiet stretch; the limit only ends a
    // wait for one that never comes.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &waiting, &QEventLoop::quit);
    limit.start(testsupport::kEventWaitMs);
    while (moved < kMoves || quietAtGiveBack.empty()) {
        if (!limit.isActive())
            break;
        waiting.exec();
    }
    EXPECT_EQ(moved, kMoves);
    ASSERT_FALSE(quietAtGiveBack.empty()) << "no give-back after the drag";
    for (qint64 quiet : quietAtGiveBack)
        EXPECT_GE(quiet, kIdleMs / 2) << "given back " << quiet << " ms after an input";
    EXPECT_EQ(quietAtGiveBack.size(), 1u);
}

namespace {

// What the program's heap (heap_policy.h) must do, from a fresh start: a
// freed block, small or far above the C library's largest mmap threshold,
// serves the next request with the pages it had; 96 MB freed at the heap's
// top stay; the release thread's give-back hands back that top and the 48 MB a
// side thread took and freed.
enum HeapFound {
    kAsExpected,
    kNoSetting,
    kBlockMappedFresh,
    kTopNotKept,
    kTopNotGivenBack,
    kSideHeapKept,
};

int ProgramHeapFound()
{
    if (!platform::SetProgramHeap())
        return kNoSetting;
    for (const std::size_t bytes : {std::size_t(768) << 10, std::size_t(48) << 20})
        for (int round = 0; round < 2; ++round) {
            const long before = PagesFaulted();
            std::unique_ptr<char[]> block(new char[bytes]);
            std::memset(block.get(), round + 1, bytes);
            if (round == 1 && PagesFaulted() - before > long(bytes / 4096 / 4))
                return kBlockMappedFresh;
        }
    // 96 MB of blocks at the top of the heap, nothing above them.
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(Blocks::kCount);
    for (int i = 0; i < Blocks::kCount; ++i) {
        blocks.emplace_back(new char[16384]);
        std::memset(blocks.back().get(), i, 16384);
    }
    const double held = ResidentMB();
    blocks.clear();
    const double freed = ResidentMB();
    if (freed < held - 48)
        return kTopNotKept;
    platform::GiveBackLater();
    platform::WaitForLateReleases();
    if (ResidentMB() >= freed - 48)
        return kTopNotGivenBack;
    // A side thread's blocks, freed by it with nothing above them.
    std::thread([] {
        std::vector<std::unique_ptr<char[]>> own;
        own.reserve(Blocks::kCount / 2);
        for (int i = 0; i < Blocks::kCount / 2; ++i) {
            own.emplace_back(new char[16384]);
            std::memset(own.back().get(), i, 16384);
        }
    }).join();
    const double sideFreed = ResidentMB();
    platform::GiveBackLater();
    platform::WaitForLateReleases();
    return ResidentMB() < sideFreed - 32 ? kAsExpected : kSideHeapKept;
}

} // namespace

// The settings hold for the whole process and must come before any thread
// takes memory: the case runs in a fresh run of this program, which exits with
// what it found (HeapFound).
TEST(MemoryReturn, TheProgramHeapKeepsFreedMemoryUntilGivenBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators take no heap settings";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(ProgramHeapFound()), testing::ExitedWithCode(kAsExpected), "")
        << "2: a freed block came back as fresh pages, 3: freeing the top gave it back at once, "
           "4: the give-back left the top resident, 5: it left a side thread's freed memory resident";
}
