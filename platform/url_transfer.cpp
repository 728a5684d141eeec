/*
 * Fetches URLs through libcurl, whose functions are looked up at run time and called through a
 * table of pointers. Both entry points test their arguments and the stop flag before they load the
 * library, then run one blocking transfer on a handle that Configure has set up. In a fetch,
 * libcurl calls back into WriteChunk with data and into StopCheck for progress; a Sink carries
 * file position, counts and the reason for a refusal between WriteChunk and FetchOnce. The part
 * file's length decides where a fetch continues, and a refused continuation leads to a second
 * attempt from an empty file.
 */
#include "platform/url_transfer.h"

#include <cerrno>
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The transfer library is opened on the first transfer, not with the program:
// it and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH) took a
// noticeable part of every start, and most starts fetch nothing.
struct CurlLibrary {
    // The pointer types come from curl's own declarations, so a call through the table has the
    // same signature as a direct call.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The pointer type is deduced from the field, so the compiler cannot notice a symbol name paired
// with the wrong field.
template <class F>
bool Resolve(void* library, const char* name, F& to)
{
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}

// The library with its global set-up done, once per process; null when it
// cannot be opened (every transfer then fails). Kept open until the end.
const CurlLibrary* Curl()
{
    // A function-local static is set once even when several threads arrive together. A failure is
    // remembered too: later calls get null without another attempt to open the library.
    static const CurlLibrary* const loaded = []() -> const CurlLibrary* {
        // The interface number 4 has stayed the same since 2006.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        // Static because the returned pointer refers to it long after the lambda has ended.
        static CurlLibrary c;
        if (!Resolve(library, "curl_global_init", c.global_init)
            || !Resolve(library, "curl_easy_init", c.easy_init)
            || !Resolve(library, "curl_easy_cleanup", c.easy_cleanup)
            || !Resolve(library, "curl_easy_setopt", c.easy_setopt)
            || !Resolve(library, "curl_easy_getinfo", c.easy_getinfo)
            || !Resolve(library, "curl_easy_perform", c.easy_perform)
            || !Resolve(library, "curl_slist_append", c.slist_append)
            || !Resolve(library, "curl_slist_free_all", c.slist_free_all)) {
            dlclose(library);
            return nullptr;
        }
        // The global set-up has to come before the first easy_init, so the table is handed out
        // after it has succeeded.
        if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &c;
    }();
    return loaded;
}

// Schemes a transfer may use, and those a redirection may lead to.
const char* const kProtocols = "http,https,ftp,file";
// The server chooses where a redirection leads, so "file" and "ftp" are left out: a web answer
// cannot turn the fetch into a read of a local file.
const char* const kRedirectProtocols = "http,https";
// A long, because easy_setopt is variadic and libcurl reads numeric options as long; an int would
// not be converted.
constexpr long kMaxRedirects = 5;

// Folds ASCII capitals in the text but not in the prefix, so the prefix must be given in lower
// case. A text shorter than the prefix does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool Stopping(const UrlTransferOptions& options)
{
    return options.stop && options.stop->load();
}

// Owns one transfer handle and its header list. The curl member is null when easy_init fails, so
// callers test it before Configure.
struct EasyHandle {
    const CurlLibrary& lib;
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    explicit EasyHandle(const CurlLibrary& library) : lib(library), curl(library.easy_init()) {}
    ~EasyHandle()
    {
        // The handle goes first: libcurl keeps a pointer to the header list and does not copy it,
        // so the list must outlive the handle.
        if (curl)
            lib.easy_cleanup(curl);
        if (headers)
            lib.slist_free_all(headers);
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
};

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which FetchOnce
// and QueryUrl report as stopped. libcurl also calls this while no data flows, so a stop is
// noticed during a stalled connection.
int StopCheck(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const UrlTransferOptions* options = static_cast<const UrlTransferOptions*>(data);
    return Stopping(*options) ? 1 : 0;
}

// The settings every transfer shares.
void Configure(EasyHandle& h, const std::string& url, const UrlTransferOptions& options)
{
    CURL* c = h.curl;
    const auto setopt = h.lib.easy_setopt;
    setopt(c, CURLOPT_URL, url.c_str());
    setopt(c, CURLOPT_PROTOCOLS_STR, kProtocols);
    setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
    setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    // An HTTP status of 400 or more ends with an error, so the server's error page is not written
    // into the part file. ResumeRefused relies on the resulting code.
    setopt(c, CURLOPT_FAILONERROR, 1L);
    // Asks for the modification time, which QueryUrl reads back afterwards.
    setopt(c, CURLOPT_FILETIME, 1L);
    // Zero or a negative value falls back to 20, since a zero low-speed time would switch the
    // stall check off.
    const long stall = options.stallSeconds > 0 ? options.stallSeconds : 20;
    setopt(c, CURLOPT_CONNECTTIMEOUT, stall);
    // Together with the next option: under 1 byte per second for the stall time ends the transfer.
    setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setopt(c, CURLOPT_LOW_SPEED_TIME, stall);
    setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, stall);
    if (!options.userAgent.empty())
        setopt(c, CURLOPT_USERAGENT, options.userAgent.c_str());
    // A "-" selects active FTP with the machine's default address.
    if (!options.ftpPassive)
        setopt(c, CURLOPT_FTPPORT, "-");
    // slist_append returns the head of the list, so the result has to be stored back each time.
    for (const std::string& line : options.headers)
        h.headers = h.lib.slist_append(h.headers, line.c_str());
    if (options.noCache) {
        h.headers = h.lib.slist_append(h.headers, "Cache-Control: no-cache");
        h.headers = h.lib.slist_append(h.headers, "Pragma: no-cache");
    }
    if (h.headers)
        setopt(c, CURLOPT_HTTPHEADER, h.headers);
    // Progress calls are off by default; without this libcurl would not call StopCheck.
    setopt(c, CURLOPT_NOPROGRESS, 0L);
    setopt(c, CURLOPT_XFERINFOFUNCTION, &StopCheck);
    // libcurl stores this address, so the options must live until the transfer ends. StopCheck
    // casts it back to const and just reads it.
    setopt(c, CURLOPT_XFERINFODATA, const_cast<UrlTransferOptions*>(&options));
}

bool IsHttp(const std::string& url)
{
    return UrlKindOf(url) == UrlKind::Http;
}

// State of one attempt. The three failure flags record why WriteChunk refused data, because
// libcurl reports each of those refusals as the same write error.
struct Sink {
    int fd = -1;
    std::uint64_t offset = 0;   // where the first received byte goes
    std::uint64_t received = 0; // bytes of this transfer
    std::int64_t total = -1;    // whole file, when known
    // Set once the total has been looked for, whether or not it was found, so the lookup is not
    // repeated for every chunk.
    bool totalReported = false;
    bool tooBig = false;
    bool writeFailed = false;
    bool stopped = false;
    const CurlLibrary* lib = nullptr;
    CURL* curl = nullptr;
    const UrlTransferOptions* options = nullptr;
    const std::function<void(UrlProgress, std::uint64_t)>* progress = nullptr;

    void Report(UrlProgress kind, std::uint64_t value) const
    {
        if (progress && *progress)
            (*progress)(kind, value);
    }
};

// Returning fewer bytes than were offered tells libcurl to abort; that is how the 0 returns below
// end the transfer.
size_t WriteChunk(char* data, size_t size, size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const std::uint64_t n = std::uint64_t(size) * count;
    if (Stopping(*sink.options)) {
        sink.stopped = true;
        return 0;
    }
    if (!sink.totalReported) {
        sink.totalReported = true;
        if (sink.total < 0) {
            curl_off_t length = -1;
            // On a continued transfer the length covers the remaining bytes: with 1000 held and a
            // length of 500 the whole file is 1500.
            if (sink.lib->easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK
                && length >= 0)
                sink.total = std::int64_t(sink.offset) + length;
        }
        if (sink.total >= 0)
            sink.Report(UrlProgress::Total, std::uint64_t(sink.total));
    }
    // Checked before writing, so the excess does not reach the file. With a total of 100, an
    // offset of 60, 30 received and a chunk of 20, end is 110 and the chunk is refused.
    const std::uint64_t end = sink.offset + sink.received + n;
    if (end > sink.options->maxBytes || (sink.total >= 0 && end > std::uint64_t(sink.total))) {
        sink.tooBig = true;
        return 0;
    }
    std::uint64_t done = 0;
    while (done < n) {
        // The position is given explicitly, so the descriptor's own offset plays no part and a
        // restart after ftruncate needs no seek. The loop takes care of short writes.
        ssize_t w = ::pwrite(sink.fd, data + done, n - done, off_t(sink.offset + sink.received + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            sink.writeFailed = true;
            return 0;
        }
        done += std::uint64_t(w);
    }
    // Raised after the whole chunk is written. It leaves out the bytes held before this transfer.
    sink.received += n;
    sink.Report(UrlProgress::Received, sink.received);
    return size * count;
}

// The source would not continue after the bytes already held.
bool ResumeRefused(const CurlLibrary& lib, CURLcode code, CURL* curl)
{
    if (code == CURLE_RANGE_ERROR || code == CURLE_FTP_COULDNT_USE_REST
        || code == CURLE_BAD_DOWNLOAD_RESUME)
        return true;
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // 416 means the requested range cannot be served, for instance because the held bytes
        // already reach the end of the source's file.
        return status == 416;
    }
    return false;
}

// ResumeRefused is kept apart from Failed because it is the one outcome that FetchUrlInto answers
// with a second attempt.
enum class Attempt { Done, Failed, Stopped, ResumeRefused };

// Runs one transfer that writes from offset have onwards. The progress function is called on this
// thread, partly from inside easy_perform; Resume and a known Total are reported before the first
// byte.
Attempt FetchOnce(const CurlLibrary& lib, const std::string& url, int fd, std::uint64_t have,
                  std::int64_t expectedSize, const UrlTransferOptions& options,
                  const std::function<void(UrlProgress, std::uint64_t)>& progress)
{
    EasyHandle h(lib);
    if (!h.curl)
        return Attempt::Failed;
    Configure(h, url, options);
    Sink sink;
    sink.fd = fd;
    sink.offset = have;
    sink.total = expectedSize;
    sink.lib = &lib;
    sink.curl = h.curl;
    sink.options = &options;
    sink.progress = &progress;
    if (have > 0) {
        sink.Report(UrlProgress::Resume, have);
        lib.easy_setopt(h.curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(have));
    }
    if (expectedSize >= 0) {
        // The caller's size takes precedence: with the flag set, WriteChunk does not ask for the
        // length the source announces.
        sink.totalReported = true;
        sink.Report(UrlProgress::Total, std::uint64_t(expectedSize));
    }
    lib.easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, &WriteChunk);
    lib.easy_setopt(h.curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = lib.easy_perform(h.curl);
    // A stop seen in WriteChunk comes back as a write error, one seen in StopCheck as an abort, so
    // both are tested, and before the failures.
    if (sink.stopped || code == CURLE_ABORTED_BY_CALLBACK)
        return Attempt::Stopped;
    if (sink.tooBig || sink.writeFailed)
        return Attempt::Failed;
    // Once a byte has been accepted the source did continue; emptying the file then would throw
    // away good data, so a later error counts as an ordinary failure.
    if (have > 0 && sink.received == 0 && ResumeRefused(lib, code, h.curl))
        return Attempt::ResumeRefused;
    if (code != CURLE_OK)
        return Attempt::Failed;
    // FAILONERROR covers 400 and above; this also turns down other answers outside 200 to 299,
    // such as a redirection without a target.
    if (IsHttp(url)) {
        long status = 0;
        lib.easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status >= 300)
            return Attempt::Failed;
    }
    if (!sink.totalReported) {
        // Nothing arrived: the length the source gave is the only measure.
        curl_off_t length = -1;
        if (lib.easy_getinfo(h.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK
            && length >= 0)
            sink.total = std::int64_t(have) + length;
    }
    // Catches a source that ended early: 1000 held plus 400 received against a total of 1500
    // fails, and the 1400 bytes stay for the next attempt. With no known total, libcurl's success
    // is accepted.
    if (sink.total >= 0 && have + sink.received != std::uint64_t(sink.total))
        return Attempt::Failed;
    return Attempt::Done;
}

} // namespace

// HTTP and FTP need the two slashes, while "file:" matches without them, so "file:/tmp/a" is a
// File and "http:host" is Unsupported.
UrlKind UrlKindOf(const std::string& url)
{
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"))
        return UrlKind::Http;
    if (StartsWithNoCase(url, "ftp://"))
        return UrlKind::Ftp;
    if (StartsWithNoCase(url, "file:"))
        return UrlKind::File;
    return UrlKind::Unsupported;
}

std::string UrlJoin(const std::string& folderUrl, const std::string& name)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = folderUrl;
    if (url.empty() || url.back() != '/')
        url += '/';
    // Unsigned, because a byte of 128 or more could be negative as plain char and index outside
    // the digit table. The byte 0xC3 becomes "%C3": 12 picks 'C', 3 picks '3'.
    for (unsigned char c : name) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                                || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_'
                                || c == '~';
        if (unreserved) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

UrlResult QueryUrl(const std::string& url, const UrlTransferOptions& options, UrlInfo& info)
{
    // Reset first, so that each failing return leaves both fields at -1, not at values from an
    // earlier query.
    info = UrlInfo();
    if (!IsHttp(url))
        return UrlResult::Failed;
    if (Stopping(options))
        return UrlResult::Stopped;
    const CurlLibrary* lib = Curl();
    if (!lib)
        return UrlResult::Failed;
    EasyHandle h(*lib);
    if (!h.curl)
        return UrlResult::Failed;
    Configure(h, url, options);
    // Makes the request a HEAD, which brings the headers without the body.
    lib->easy_setopt(h.curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = lib->easy_perform(h.curl);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return UrlResult::Stopped;
    long status = 0;
    lib->easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status < 200 || status >= 300)
        return UrlResult::Failed;
    curl_off_t length = -1;
    if (lib->easy_getinfo(h.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        info.size = length >= 0 ? std::int64_t(length) : -1;
    curl_off_t modified = -1;
    if (lib->easy_getinfo(h.curl, CURLINFO_FILETIME_T, &modified) == CURLE_OK)
        info.modified = modified >= 0 ? std::int64_t(modified) : -1;
    return UrlResult::Done;
}

UrlResult FetchUrlInto(const std::string& url, const std::string& partFile,
                       std::int64_t expectedSize, const UrlTransferOptions& options,
                       const std::function<void(UrlProgress, std::uint64_t)>& progress)
{
    if (UrlKindOf(url) == UrlKind::Unsupported || partFile.empty())
        return UrlResult::Failed;
    // Refused before any file is opened or request is sent.
    if (expectedSize >= 0 && std::uint64_t(expectedSize) > options.maxBytes)
        return UrlResult::Failed;
    if (Stopping(options))
        return UrlResult::Stopped;
    const CurlLibrary* lib = Curl();
    if (!lib)
        return UrlResult::Failed;
    // No O_TRUNC: the bytes already in the file are the start of the transfer.
    const int fd = ::open(partFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return UrlResult::Failed;
    struct stat st {};
    // Tests the opened descriptor and not the path, so the file checked is the file written.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return UrlResult::Failed;
    }
    std::uint64_t have = std::uint64_t(st.st_size);
    // With an expected size of 500, a part file of 600 bytes cannot be the start of it.
    if ((expectedSize >= 0 && have > std::uint64_t(expectedSize)) || have > options.maxBytes) {
        // Not the beginning of this file: start again.
        if (ftruncate(fd, 0) != 0) {
            ::close(fd);
            return UrlResult::Failed;
        }
        have = 0;
    }
    // Progress is not called on this path. An expected size of 0 also ends here with an empty
    // file.
    if (expectedSize >= 0 && have == std::uint64_t(expectedSize)) {
        ::close(fd);
        return UrlResult::Done;
    }
    Attempt attempt = FetchOnce(*lib, url, fd, have, expectedSize, options, progress);
    if (attempt == Attempt::ResumeRefused) {
        attempt = Attempt::Failed;
        // The retry depends on the truncation: old bytes left behind could survive beyond the end
        // of a shorter new file.
        if (ftruncate(fd, 0) == 0)
            attempt = FetchOnce(*lib, url, fd, 0, expectedSize, options, progress);
        if (attempt == Attempt::ResumeRefused)
            attempt = Attempt::Failed;
    }
    // Some file systems report a failed write as late as close, so Done also requires that close
    // succeeds.
    const bool closed = ::close(fd) == 0;
    switch (attempt) {
    case Attempt::Done: return closed ? UrlResult::Done : UrlResult::Failed;
    case Attempt::Stopped: return UrlResult::Stopped;
    default: return UrlResult::Failed;
    }
}

} // namespace platform
