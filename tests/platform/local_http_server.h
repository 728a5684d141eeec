#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for transfer tests: serves files from
// memory with Content-Length and Last-Modified, answers HEAD, honours
// "Range: bytes=N-" (unless told not to), records every request, and can hold a
// response after its first bytes until the client goes away or it is released
// (silent, or trickling a byte now and then so that the client never sees it
// stall).
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/test_support.h"

namespace testhttp {

// Size of a file in bytes; -1 when it does not exist.
inline long long FileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// Polls done until it holds or limit has passed; its last answer.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit =
                          std::chrono::milliseconds(testsupport::kEventWaitMs))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Request {
    std::string method;
    std::string path;
    std::string range; // value of the Range header; empty without one
};

class LocalHttpServer {
public:
    struct File {
        std::string body;
        std::int64_t modified = 0; // seconds since 1970 UTC
        std::size_t stallAfter = std::string::npos; // hold the body after this many bytes
        // While held, one more byte every poll of the connection (never the last
        // one): the transfer goes on for ever, so only the client can end it.
        bool trickle = false;
    };

    LocalHttpServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::listen(m_listen, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Ok() const { return m_port != 0; }
    std::string Url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    void Put(const std::string& path, const File& file)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[path] = file;
    }
    void Remove(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.erase(path);
    }
    void IgnoreRange(bool ignore) { m_ignoreRange = ignore; }
    // Lets every held response send the rest of its body.
    void Release() { m_release = true; }
    // True while a response is held after its first bytes.
    bool Holding() const { return m_holding; }
    // How many held responses the client ended by closing the connection.
    int ClosedWhileHeld() const { return m_closedWhileHeld; }
    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    void ClearRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

private:
    static std::string HttpDate(std::int64_t t)
    {
        static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        std::time_t tt = std::time_t(t);
        std::tm tm{};
        gmtime_r(&tt, &tm);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday],
                      tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                      tm.tm_sec);
        return buf;
    }

    static bool SendAll(int fd, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }

    void Serve()
    {
        while (!m_quit) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int client)
    {
        std::string head;
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            // However long the client takes to ask, on a busy machine.
            pollfd p{client, POLLIN, 0};
            int ready = 0;
            while (!m_quit && (ready = ::poll(&p, 1, 20)) == 0) {
            }
            if (ready < 0 || m_quit)
                return;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            head.append(buf, std::size_t(n));
        }
        Request request;
        const std::size_t sp1 = head.find(' ');
        const std::size_t sp2 = head.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos)
            return;
        request.method = head.substr(0, sp1);
        request.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::size_t range = head.find("\r\nRange: bytes=");
        if (range != std::string::npos) {
            const std::size_t from = range + 15;
            request.range = head.substr(from, head.find("\r\n", from) - from);
        }
        File file;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            auto it = m_files.find(request.path);
            if (it != m_files.end()) {
                file = it->second;
                found = true;
            }
        }
        if (!found) {
            SendAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        std::size_t start = 0;
        if (!request.range.empty() && !m_ignoreRange)
            start = std::size_t(std::strtoull(request.range.c_str(), nullptr, 10));
        std::string status = "200 OK";
        std::string extra;
        if (!request.range.empty() && !m_ignoreRange) {
            if (start >= file.body.size()) {
                SendAll(client, "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n"
                                "Connection: close\r\n\r\n");
                return;
            }
            status = "206 Partial Content";
            extra = "Content-Range: bytes " + std::to_string(start) + "-"
                    + std::to_string(file.body.size() - 1) + "/" + std::to_string(file.body.size())
                    + "\r\n";
        }
        const std::string body = file.body.substr(start);
        std::string response = "HTTP/1.1 " + status + "\r\nContent-Length: "
                               + std::to_string(body.size()) + "\r\nLast-Modified: "
                               + HttpDate(file.modified) + "\r\n" + extra
                               + "Connection: close\r\n\r\n";
        if (request.method == "HEAD") {
            SendAll(client, response);
            return;
        }
        if (file.stallAfter < body.size()) {
            if (!SendAll(client, response + body.substr(0, file.stallAfter)))
                return;
            m_holding = true;
            std::size_t sent = file.stallAfter;
            // Hold until released, or until the client gives up and closes.
            while (!m_quit && !m_release) {
                pollfd p{client, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    ssize_t n = ::recv(client, buf, sizeof buf, MSG_DONTWAIT);
                    if (n <= 0) {
                        ++m_closedWhileHeld;
                        break;
                    }
                }
                if (file.trickle && sent + 1 < body.size()) {
                    if (!SendAll(client, body.substr(sent, 1))) {
                        ++m_closedWhileHeld;
                        break;
                    }
                    ++sent;
                }
            }
            m_holding = false;
            if (m_release)
                SendAll(client, body.substr(sent));
            return;
        }
        SendAll(client, response + body);
    }

    int m_listen = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_ignoreRange{false};
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_holding{false};
    std::atomic<int> m_closedWhileHeld{0};
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    std::vector<Request> m_requests;
};

} // namespace testhttp
