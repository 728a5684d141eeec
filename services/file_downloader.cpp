/*
 * Runs one transfer at a time, on the caller's thread. Download claims the busy flag, Transfer
 * fills the part file and reports through the notify callback, and MoveIntoPlace renames the
 * result over the target. The transfer gets a pointer to the stop flag, so another thread can end
 * it. The mutex guards only the busy flag, which WaitIdle waits on; plain settings such as
 * m_reload are read without it and belong before the call.
 */
#include "services/file_downloader.h"

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>

#include "platform/url_transfer.h"

namespace {

constexpr int kMoveAttempts = 4;
constexpr auto kMoveRetryPause = std::chrono::seconds(1);

std::string BaseName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CFileDownloader::CFileDownloader() = default;
CFileDownloader::~CFileDownloader() = default;

std::uint16_t CFileDownloader::RandomId()
{
    thread_local std::mt19937 engine{std::random_device{}()};
    // Zero is left out because it marks an idle downloader. The engine is per thread, so no lock
    // is needed.
    return std::uint16_t(std::uniform_int_distribution<unsigned>(1, 0xffff)(engine));
}

void CFileDownloader::Post(std::uint32_t code, std::int64_t value) const
{
    if (m_notify)
        m_notify(code, value);
}

void CFileDownloader::PostKind(std::uint32_t kind, std::int64_t value) const
{
    // The id fills the upper 16 bits and the kind the lower: id 3 with kind 48 gives 196656. Even
    // id 65535 fits in 32 bits.
    Post(std::uint32_t(m_downloadId.load()) * 65536u + kind, value);
}

void CFileDownloader::Stop()
{
    m_stop = true;
}

void CFileDownloader::ResetStop()
{
    m_stop = false;
}

bool CFileDownloader::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy;
}

bool CFileDownloader::WaitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return !m_busy; });
}

int CFileDownloader::Download(const char* target, const char* url)
{
    if (!target || !*target || !url || platform::UrlKindOf(url) == platform::UrlKind::Unsupported)
        return 0;
    if (m_stop.load())
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_busy)
            return 0; // one transfer at a time
        m_busy = true;
    }
    m_target = target;
    m_url = url;
    m_partFile = m_target + kPartSuffix;
    const std::string agent = "LastNews Download " + BaseName(m_target);
    // An id the caller set beforehand is kept; otherwise a random one is drawn. It is cleared
    // after the transfer, so the next download starts with a new one.
    if (m_downloadId.load() == 0)
        m_downloadId = RandomId();
    Post(kNotifyStart, m_downloadId.load());
    m_rate = 0.0f;

    int result = Transfer(agent);

    m_downloadId = 0;
    if (result && !MoveIntoPlace())
        result = 0;
    // The target takes the server's time because the next freshness test compares the two. Left at
    // the local write time, it would measure the age from the download instead.
    if (result && platform::UrlKindOf(m_url) == platform::UrlKind::Http && m_remoteFileTime > 0) {
        const timespec times[2] = {{time_t(m_remoteFileTime), 0}, {time_t(m_remoteFileTime), 0}};
        utimensat(AT_FDCWD, m_target.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared only after the rename and the time stamp, so whoever WaitIdle wakes finds this
        // download's work on the target finished.
        m_busy = false;
    }
    m_idle.notify_all();
    return result;
}

int CFileDownloader::Transfer(const std::string& agent)
{
    const platform::UrlKind kind = platform::UrlKindOf(m_url);
    platform::UrlTransferOptions options;
    options.userAgent = agent;
    options.maxBytes = m_maxBytes;
    options.stop = &m_stop;
    // Stays -1 for FTP and file URLs, whose size is not asked for beforehand.
    std::int64_t expected = -1;
    m_remoteFileTime = 0;

    if (kind == platform::UrlKind::Http) {
        options.headers = {"Accept: */*", "User-Agent: HttpClient"};
        options.noCache = m_reload;
        platform::UrlInfo info;
        if (platform::QueryUrl(m_url, options, info) != platform::UrlResult::Done || info.size < 0)
            return 0;
        // An unknown time becomes 0, which tells Download to leave the target's time alone.
        m_remoteFileTime = info.modified > 0 ? info.modified : 0;
        // The copy here is as good as the server's when it has the same size and
        // the server's is not a whole day newer.
        struct stat st {};
        // With equal sizes, a server copy 86399 seconds newer is skipped and one 86400 seconds
        // newer is fetched. Without a server time the size alone decides. A skip returns 0, just
        // as a failure does.
        if (lstat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode)
            && std::int64_t(st.st_size) == info.size
            && !(info.modified >= 0 && info.modified - std::int64_t(st.st_mtime) >= kRefetchAge))
            return 0;
        expected = info.size;
    } else if (kind == platform::UrlKind::Ftp) {
        options.ftpPassive = m_reload;
        // Rounded up to whole seconds: 1500 ms gives 2, and 1 ms gives 1 rather than 0.
        if (m_dataTimeout)
            options.stallSeconds = long((m_dataTimeout + 999) / 1000);
    }

    // Whole seconds for FTP and file copies; HTTP measures finer.
    const bool wholeSeconds = kind != platform::UrlKind::Http;
    const auto start = std::chrono::steady_clock::now();
    auto progress = [&](platform::UrlProgress what, std::uint64_t value) {
        switch (what) {
        case platform::UrlProgress::Resume: PostKind(kNotifyResume, std::int64_t(value)); break;
        case platform::UrlProgress::Total: PostKind(kNotifyTotal, std::int64_t(value)); break;
        case platform::UrlProgress::Received: {
            PostKind(kNotifyReceived, std::int64_t(value));
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Rounds to the nearest second: 2.4 becomes 2, and 0.4 becomes 0, which the next test
            // keeps from being a divisor.
            if (wholeSeconds)
                seconds = double(std::int64_t(seconds + 0.5));
            const double kb = double(value) / 1024.0;
            // During the first second the amount itself stands as the rate: 512 KB after 0.3
            // seconds reports 512.
            const float rate = float(seconds >= 1.0 ? kb / seconds : kb);
            m_rate = rate;
            PostKind(kNotifyRate, std::int64_t(rate));
            break;
        }
        }
    };
    return platform::FetchUrlInto(m_url, m_partFile, expected, options, progress)
                   == platform::UrlResult::Done
               ? 1
               : 0;
}

bool CFileDownloader::MoveIntoPlace() const
{
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        // Pauses only between attempts, so four failed renames take about three seconds.
        if (attempt > 0)
            std::this_thread::sleep_for(kMoveRetryPause);
        if (std::rename(m_partFile.c_str(), m_target.c_str()) == 0)
            return true;
    }
    return false;
}
