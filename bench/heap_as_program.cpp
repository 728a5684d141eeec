// Every benchmark program's heap is set as the program sets it at its start
// (shell/main.cpp), so that what is measured is what the user gets. Linked into
// each of them; runs before their main.
#include "platform/heap_policy.h"

namespace {

const bool g_heapSet = platform::SetProgramHeap();

} // namespace
