#pragma once
// Fetches one URL into one local file: HTTP(S) with a freshness test and resume,
// FTP with resume, or a copy from a local file URL. The bytes arrive in a part
// file beside the target (target + ".df!"), which replaces the target only once
// it is whole; a broken transfer leaves the part file to be continued next time.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CFileDownloader {
public:
    // Kinds of progress notices; a notice carries (download id * 65536 + kind, value).
    // The start notice alone is (kNotifyStart, download id).
    static constexpr std::uint32_t kNotifyStart = 1;
    static constexpr std::uint32_t kNotifyTotal = 16;    // value: whole size in bytes
    static constexpr std::uint32_t kNotifyResume = 32;   // value: bytes already in the part file
    static constexpr std::uint32_t kNotifyReceived = 48; // value: bytes received so far
    static constexpr std::uint32_t kNotifyRate = 64;     // value: KB/s, truncated
    using Notify = std::function<void(std::uint32_t code, std::int64_t value)>;

    static constexpr const char* kPartSuffix = ".df!";
    // A target this much older than the server's copy of the same size is fetched again.
    static constexpr std::int64_t kRefetchAge = 86400;

    CFileDownloader();
    ~CFileDownloader();
    CFileDownloader(const CFileDownloader&) = delete;
    CFileDownloader& operator=(const CFileDownloader&) = delete;

    // Fetches url (http, https, ftp or file) into target; non-zero on success.
    // Runs on the calling thread.
    int Download(const char* target, const char* url);

    // Ends a running transfer at its next chunk (within about a second) and keeps
    // every later Download from starting, until ResetStop. May be called from any
    // thread.
    void Stop();
    void ResetStop();
    bool StopRequested() const { return m_stop.load(); }
    // True while Download runs.
    bool IsBusy() const;
    // Waits at most timeout until no Download runs; true when none does.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

    // A random non-zero download id.
    static std::uint16_t RandomId();

    // ---- settings and state, in the order the downloader keeps them
    bool m_reload = true;          // HTTP: bypass every cache; FTP: passive mode
    std::uint32_t m_dataTimeout = 0; // FTP: when not 0, the no-data limit in milliseconds
    std::atomic<std::uint16_t> m_downloadId{0}; // tag of the running download; 0 when idle
    std::int64_t m_remoteFileTime = 0; // server's last modification of the file (HTTP), 1970 seconds
    Notify m_notify;               // receives progress notices; empty = none
    std::string m_partFile;
    std::string m_url;
    std::string m_target;
    std::atomic<float> m_rate{0.0f}; // KB/s of the running transfer
    std::uint64_t m_maxBytes = std::uint64_t(64) << 20; // largest file accepted

private:
    void Post(std::uint32_t code, std::int64_t value) const;
    void PostKind(std::uint32_t kind, std::int64_t value) const;
    int Transfer(const std::string& agent);
    bool MoveIntoPlace() const;

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_idle;
    bool m_busy = false;
};
