#include "app/exchange/dropped_file.h"

#include <sys/stat.h>

#include "app/exchange/background_picture.h"

namespace droppedfile {

Kind KindOfName(const std::string& path)
{
    const std::string ext = bgpicture::LowerExtension(path);
    if (ext == ".tob")
        return Kind::Library;
    // A drop takes every picture name the load dialog takes: a photo saved by a
    // browser or a Mac as ".jpeg" is as much a JPEG as a ".jpg" one.
    if (bgpicture::IsLoadableExtension(ext))
        return Kind::Picture;
    return Kind::None;
}

Kind Classify(const std::string& path)
{
    const Kind kind = KindOfName(path);
    if (kind == Kind::None)
        return kind;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0
        || std::uint64_t(st.st_size) > kMaxDroppedFileBytes)
        return Kind::None;
    return kind;
}

} // namespace droppedfile
