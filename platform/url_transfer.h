#pragma once
// Fetching one URL into one local file over HTTP(S), FTP or a local file URL,
// continuing a partly fetched file where it ended. The caller owns the policy
// (which URL, which file, when); this layer only moves bytes, and it never runs
// or interprets what it fetched.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class UrlKind { Unsupported, Http, Ftp, File };

// The kind of a URL by its scheme, in any case: "http:" and "https:" are Http,
// "ftp:" Ftp, "file:" File; every other scheme (or none) is Unsupported.
UrlKind UrlKindOf(const std::string& url);

// Appends name to a folder URL as one path segment: every byte outside the
// unreserved characters is percent-encoded, so that the name can never add a
// query, a fragment or another folder to the URL. A "/" is put between the two
// when the folder URL does not end in one.
std::string UrlJoin(const std::string& folderUrl, const std::string& name);

struct UrlTransferOptions {
    std::string userAgent;
    std::vector<std::string> headers; // extra HTTP request header lines ("Name: value")
    bool noCache = true;              // HTTP: every cache on the way must ask the server
    bool ftpPassive = true;           // FTP: passive data connections
    // A connection that cannot be made, or that brings no byte, within this many
    // seconds ends the transfer.
    long stallSeconds = 20;
    // The largest file accepted; a bigger one fails the transfer.
    std::uint64_t maxBytes = std::uint64_t(64) << 20;
    // Polled during the transfer; set, it ends the transfer as Stopped.
    const std::atomic<bool>* stop = nullptr;
};

enum class UrlResult { Done, Failed, Stopped };

struct UrlInfo {
    std::int64_t size = -1;     // bytes; -1 when the server does not say
    std::int64_t modified = -1; // last modification, seconds since 1970 UTC; -1 unknown
};

// Asks an HTTP(S) server for a file's size and last-modification time, without
// its body. Done when the server answered with success.
UrlResult QueryUrl(const std::string& url, const UrlTransferOptions& options, UrlInfo& info);

enum class UrlProgress {
    Resume,   // value: bytes already in the part file; the transfer continues after them
    Total,    // value: the whole file's size
    Received, // value: bytes received by this transfer so far
};

// Fetches url into partFile (created 0600 when missing; a symbolic link or a
// non-regular file is refused), continuing after the bytes the file holds (HTTP
// Range, FTP REST, file offset). When the source refuses to continue, the part
// file is emptied and fetched from its start once more. expectedSize, when not
// -1, is the whole file's size: a part file that holds all of it is done without
// a request, a longer one starts again from empty, and the transfer fails when
// the source sends more or ends early. Done means the part file holds the whole
// file; after Failed or Stopped it keeps what arrived, for the next attempt.
UrlResult FetchUrlInto(const std::string& url, const std::string& partFile,
                       std::int64_t expectedSize, const UrlTransferOptions& options,
                       const std::function<void(UrlProgress, std::uint64_t)>& progress);

} // namespace platform
