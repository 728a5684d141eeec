#include "services/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "platform/paths.h"

CLog cLog;

namespace {

// Date and time of now in local time, "%04d/%02d/%02d %02d:%02d:%02d.%03d".
std::string Stamp()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t {};
    localtime_r(&ts.tv_sec, &t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d.%03d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  int(ts.tv_nsec / 1000000));
    return buf;
}

char TypeLetter(int type)
{
    static const char letters[] = {'A', 'D', 'I', 'W', 'E'};
    return (type >= 0 && type < 5) ? letters[type] : ' ';
}

// A line break inside a field would forge a line of its own: keep each entry on
// one line.
void AppendField(std::string& line, const char* s)
{
    for (; s && *s; ++s)
        line += (*s == '\n' || *s == '\r') ? ' ' : *s;
}

// Each line goes to the file with one write on a descriptor opened for appending,
// so lines of different threads and processes never interleave.
void WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        done += std::size_t(n);
    }
}

std::mutex g_writeMutex; // keeps a line whole even when a write comes back short

} // namespace

CLog::CLog() : m_level(0)
{
    m_path[0] = '\0';
}

CLog::~CLog() = default;

CLog::CLog(const CLog& other) : m_level(other.m_level)
{
    std::memcpy(m_path, other.m_path, sizeof m_path);
}

CLog& CLog::operator=(const CLog& other)
{
    if (this != &other) {
        std::memcpy(m_path, other.m_path, sizeof m_path);
        m_level = other.m_level;
    }
    return *this;
}

void CLog::SetLog(const char* fileName, int level)
{
    m_path[0] = '\0';
    m_level = level;
    if (!fileName)
        return;
    const std::string path = platform::paths::StateFile(fileName);
    if (path.size() >= std::size_t(kMaxPath))
        return; // logging stays off
    std::memcpy(m_path, path.c_str(), path.size() + 1);

    std::lock_guard<std::mutex> lock(g_writeMutex);
    int fd = ::open(m_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, Stamp() + "\n");
    ::close(fd);
}

void CLog::PutLog(int type, const char* where, const char* text)
{
    if (m_path[0] == '\0' || type > m_level)
        return;
    std::string line = Stamp();
    line += ' ';
    line += TypeLetter(type);
    line += " [";
    AppendField(line, where);
    line += "] ";
    AppendField(line, text);
    line += '\n';

    std::lock_guard<std::mutex> lock(g_writeMutex);
    int fd = ::open(m_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return; // skipped silently, line by line
    WriteAll(fd, line);
    ::close(fd);
}

void CLog::PutLog(int type, const std::string& where, const std::string& text)
{
    PutLog(type, where.c_str(), text.c_str());
}
