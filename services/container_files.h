#pragma once
// Small file and line helpers that the container's writer and reader
// (bz_container.cpp) and its whole-file conversions (container_conversions.cpp)
// share. POSIX files; nothing here knows the container's layout beyond the start
// of a bzip2 stream.
#include <cstddef>
#include <cstdio>
#include <string>

namespace containerfiles {

// The size of the pieces the container is copied in.
constexpr std::size_t kBlock = 64 * 1024;

// The folder of a path: "." without a slash, "/" for a file at the root.
std::string DirOf(const std::string& path);
bool StartsWith(const std::string& s, const char* prefix);
// A bzip2 stream begins with "BZh", the block size digit and the magic of either
// a block or the end of the stream.
bool IsBzStreamStart(const unsigned char* p, std::size_t n);
// Reads one line with its "\n"; keeps at most keep bytes of it and skips the rest.
// False at the end of the file with nothing read.
bool ReadLine(std::FILE* f, std::string& line, std::size_t keep);
// Opens a regular file for reading; a folder, FIFO or device is no container.
// The open itself does not wait: a FIFO would otherwise hold it until a writer came.
std::FILE* OpenRegular(const std::string& path);

} // namespace containerfiles
