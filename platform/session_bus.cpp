#include "platform/session_bus.h"

#include <QAccessible>
#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool SessionBusKnown(const char* address, const char* runtimeDir)
{
    if (address && *address)
        return true;
    if (!runtimeDir || !*runtimeDir)
        return false;
    const std::string socketPath = std::string(runtimeDir) + "/bus";
    struct stat st;
    return ::stat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

bool SessionBusKnown()
{
    return SessionBusKnown(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
}

void StartWithoutSessionBusLaunch()
{
    if (SessionBusKnown())
        return;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The bus library launches a bus only when no address is given: this one is
    // no socket, so the connection fails at once.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
    QAccessible::isActive();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace platform
