#pragma once
// Helpers of the services tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace servicestest {

// What bzip2 -dc makes of the file at path, for bodies read without our reader.
inline std::string Bunzip2File(const std::string& path)
{
    std::FILE* p = popen(("bzip2 -dc < '" + path + "'").c_str(), "r");
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    return out;
}

// Points QUILLON_HOME at a fresh folder for the life of the object.
class FreshHome {
public:
    FreshHome()
    {
        const char* old = std::getenv("QUILLON_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("QUILLON_HOME", m_dir.path().c_str(), 1);
    }
    ~FreshHome()
    {
        if (m_had)
            setenv("QUILLON_HOME", m_old.c_str(), 1);
        else
            unsetenv("QUILLON_HOME");
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    std::string path() const { return m_dir.path().string(); }

private:
    testsupport::TempDir m_dir;
    std::string m_old;
    bool m_had = false;
};

// Runs fn on a thread of its own that obeys file permissions even when the tests
// run as root (the thread drops the capabilities that override them).
inline void RunObeyingPermissions(const std::function<void()>& fn)
{
    std::thread t([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] {};
        if (syscall(SYS_capget, &header, data) == 0) {
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH)
                                   | (1u << CAP_FOWNER));
            syscall(SYS_capset, &header, data);
        }
        fn();
    });
    t.join();
}

// Runs work while a FIFO lies where it may read: true when it finishes within a
// generous limit; otherwise the FIFO is opened for writing, which lets a reader
// blocked in it go, and the result is false.
inline bool FinishesBesideAFifo(const std::string& fifo, const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    done.wait();
    return false;
}

} // namespace servicestest
