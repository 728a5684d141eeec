/*
 * Checks when SessionBusKnown reports a bus: for a non-empty address, taken without looking at its
 * path, or otherwise for a runtime folder whose entry "bus" is a unix socket. Four temporary
 * folders, holding a socket, a plain file, a folder and nothing, feed a table of address and
 * folder pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/session_bus.h"
#include "tests/support/test_support.h"

namespace {

// A listening-capable unix socket bound at path; -1 when it could not be made.
int BindSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Leaves room for the ending zero, which copy() does not write but the zeroed struct supplies.
    // With Linux's 108-byte field, 107 characters still fit.
    if (path.size() >= sizeof addr.sun_path) {
        ::close(fd);
        return -1;
    }
    path.copy(addr.sun_path, path.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST(SessionBus, KnownOnlyThroughAnAddressOrTheUsersBusSocket)
{
    testsupport::TempDir withSocket, withFile, withFolder, empty;
    const int fd = BindSocket(withSocket.file("bus"));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(testsupport::WriteFile(withFile.file("bus"), "not a socket"));
    ASSERT_EQ(::mkdir(withFolder.file("bus").c_str(), 0700), 0);

    // Named strings keep the c_str() pointers in the table valid through the loop.
    const std::string socketDir = withSocket.path().string(), fileDir = withFile.path().string(),
                      folderDir = withFolder.path().string(), emptyDir = empty.path().string();
    struct Case {
        const char* address;
        const char* runtimeDir;
        bool known;
    };
    // A null and an empty address count alike: both fall through to the folder.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, true},
        {"unix:path=/nowhere", emptyDir.c_str(), true}, // the address is taken as given
        {nullptr, socketDir.c_str(), true},
        {"", socketDir.c_str(), true},
        {nullptr, fileDir.c_str(), false},
        {nullptr, folderDir.c_str(), false},
        {nullptr, emptyDir.c_str(), false},
        {"", "", false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SessionBusKnown(c.address, c.runtimeDir), c.known)
            << (c.address ? c.address : "(no address)") << " / "
            << (c.runtimeDir ? c.runtimeDir : "(no runtime folder)");
    ::close(fd);
}
