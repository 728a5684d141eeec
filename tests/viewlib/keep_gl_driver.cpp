// Keeps Mesa's software driver loaded until the process ends, so that the leak
// checker can name what the driver still holds at exit (and the suppressions
// for system libraries apply) instead of reporting an unloaded module.
#include <dlfcn.h>

namespace {

struct KeepGlDriver {
    KeepGlDriver()
    {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    }
} g_keepGlDriver;

} // namespace
