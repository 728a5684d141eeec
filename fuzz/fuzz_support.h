#pragma once
// What every fuzz target shares: a private settings folder, silent messages and
// a scratch file to hand the readers that only take paths.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Once per process: QUILLON_HOME becomes a fresh private folder (so that nothing
// is written into the user's folders), and every message box answers OK silently.
void Prepare();

// Writes the bytes into a file of the given name in the private folder and
// returns its path; the file is replaced on every call.
std::string ScratchFile(const std::string& name, const uint8_t* data, std::size_t size);

} // namespace fuzzsupport
