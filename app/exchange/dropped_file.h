#pragma once
// What a file dropped on the 3D view is, without a window: a part library
// (".tob"), a picture (".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".tga", ".png"), or
// nothing the view takes. Only a regular file (a symbolic link is followed) no
// larger than kMaxDroppedFileBytes counts: a directory, pipe, socket or device
// named like a picture is refused before anything opens it, so that a drop never
// blocks on a pipe or reads without end.
#include <cstdint>
#include <string>

namespace droppedfile {

constexpr std::uint64_t kMaxDroppedFileBytes = std::uint64_t(256) << 20;

enum class Kind { None, Library, Picture };

// By the lower-cased extension alone (the text from the file name's last ".").
Kind KindOfName(const std::string& path);
// By the name, then by what lies at the path: None unless it is a regular file
// within the size limit.
Kind Classify(const std::string& path);

} // namespace droppedfile
