// Every benchmark program's heap is set as the program sets it at its start
// (shell/main.cpp), so that what is measured is what the user gets. Linked into
// each of them; runs before their main.
#include "platform/memory_return.h"

namespace {

const bool g_heapSet = platform::KeepHeapTopBetweenFrames();

} // namespace
