#include "foundation/pixel_spares.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/huge_pages.h"

namespace gomb::pixelspares {

namespace {

// A paint picture: 512 x 512 texels. Other pictures are copied as they come,
// so that a copy of an icon between two dabs does not throw the spares away.
constexpr std::size_t kPaintPixels = std::size_t(512) * 512;
constexpr std::size_t kKept = 4;

struct Pool {
    std::mutex lock;
    std::condition_variable wake;
    // Told each time an array is made ready.
    std::condition_variable made;
    // The size the arrays are made for; 0 while none was asked for.
    std::size_t pixels = 0;
    std::vector<std::shared_ptr<cvector<ColorI>>> ready;
    bool makerStarted = false;
};

// Never destroyed: the maker thread waits on it until the process ends.
Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}

void Make(Pool& pool)
{
    // The arrays come in plain pages: each is written whole right away, and
    // a fresh 2 MB page costs several times the same megabyte in 4 KB pages
    // at its first touch here (see PlainPagesHere). Their making runs beside
    // an open's decoding, which it slowed by some 10 ms of CPU an array.
    const PlainPagesHere plain;
    std::unique_lock<std::mutex> held(pool.lock);
    for (;;) {
        pool.wake.wait(held, [&pool] { return pool.pixels > 0 && pool.ready.size() < kKept; });
        const std::size_t n = pool.pixels;
        held.unlock();
        auto array = std::make_shared<cvector<ColorI>>();
        array->resize(unsigned(n));
        // A pixel's constructor writes nothing: every page is written here, so
        // that the copy does not take the faults.
        std::memset(static_cast<void*>(array->begin()), 0, n * sizeof(ColorI));
        held.lock();
        if (n == pool.pixels && pool.ready.size() < kKept) {
            pool.ready.push_back(std::move(array));
            pool.made.notify_all();
        }
    }
}

// Asks for arrays of n pixels; the caller holds the pool's lock.
void Want(Pool& pool, std::size_t n)
{
    if (pool.pixels != n) {
        pool.pixels = n;
        pool.ready.clear();
    }
    if (!pool.makerStarted) {
        pool.makerStarted = true;
        std::thread(Make, std::ref(pool)).detach();
    }
    pool.wake.notify_one();
}

} // namespace

std::shared_ptr<cvector<ColorI>> Take(std::size_t n)
{
#if defined(QUILLON_PLAIN_MEMORY)
    if (true)
#else
    if (n != kPaintPixels)
#endif
        return nullptr;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> held(pool.lock);
    std::shared_ptr<cvector<ColorI>> array;
    if (pool.pixels == n && !pool.ready.empty()) {
        array = std::move(pool.ready.back());
        pool.ready.pop_back();
    }
    Want(pool, n);
    return array;
}

void Expect(std::size_t n)
{
#if defined(QUILLON_PLAIN_MEMORY)
    if (true)
#else
    if (n != kPaintPixels)
#endif
        return;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> held(pool.lock);
    Want(pool, n);
}

bool WaitReady(std::size_t n, std::chrono::milliseconds limit)
{
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> held(pool.lock);
    return pool.made.wait_for(held, limit, [&pool, n] { return pool.pixels == n && !pool.ready.empty(); });
}

} // namespace gomb::pixelspares
