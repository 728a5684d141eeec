#pragma once
// Replacing a small file whole: the bytes go to a new file beside it (named from
// tempPrefix), which is synced and renamed over the old one, keeping its
// permissions. A failure never leaves a half-written file: the old one stays.
#include <string>

namespace platform {

bool ReplaceFileContents(const std::string& path, const std::string& bytes, const std::string& tempPrefix);

} // namespace platform
