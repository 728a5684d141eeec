#pragma once
// How many threads a piece of work split across cores should use.

namespace platform {

// The cores this process may run on (a process confined to fewer cores gains
// nothing from more threads), at most 8 and at least 1. The calling thread counts
// as one of them.
unsigned WorkerThreads();

} // namespace platform
