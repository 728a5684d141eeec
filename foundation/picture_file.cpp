/*
 * Picks the decoder for a picture from its first bytes rather than its name. ReadPictureByContent
 * opens the file once to read up to eight bytes for PictureKindOf, then opens it again so that the
 * codec starts at the first byte.
 */
#include "foundation/picture_file.h"

#include <cstring>
#include <sys/stat.h>

#include "foundation/image_bmp.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/image_ppm.h"
#include "platform/file.h"

namespace gomb {

PictureKind PictureKindOf(const uint8_t* head, std::size_t n)
{
    if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0)
        return PictureKind::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return PictureKind::Jpeg;
    if (n >= 2 && head[0] == 'B' && head[1] == 'M')
        return PictureKind::Bmp;
    // strchr also finds the terminating zero of its search string, so zero bytes need their own
    // tests. "P6" followed by a line end passes; "P4" does not.
    if (n >= 3 && head[0] == 'P' && std::strchr("2356", head[1]) && head[1] != 0
        && std::strchr(" \t\r\n#", head[2]) && head[2] != 0)
        return PictureKind::Ppm;
    return PictureKind::Unknown;
}

bool OpenPictureFile(CStreamFile& f, const char* path)
{
    if (!platform::IsRegularFile(path) || !f.open(path, platform::File::modeRead))
        return false;
    // The name may have been replaced by something else since the check.
    struct stat st;
    // Checks the file actually opened, through its handle, not the path again.
    if (::fstat(f.get_file().Handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        f.close();
        return false;
    }
    return true;
}

bool ReadPictureByContent(const char* path, PixelImage& out)
{
    PictureKind kind = PictureKind::Unknown;
    {
        CStreamFile f;
        if (!OpenPictureFile(f, path))
            return false;
        uint8_t head[8] = {};
        const int got = f.read(head, sizeof head);
        kind = PictureKindOf(head, got > 0 ? std::size_t(got) : 0);
    }
    if (kind == PictureKind::Unknown)
        return false;
    CStreamFile f;
    if (!OpenPictureFile(f, path))
        return false;
    // Decoded into a local, so out keeps its old content on a false return.
    PixelImage picture;
    bool ok = false;
    switch (kind) {
    case PictureKind::Bmp: ok = BMPImage(picture, 24, false, true).Read(f); break;
    case PictureKind::Jpeg: ok = JPGImage(picture, 75, 3).Read(f); break;
    case PictureKind::Png: ok = PNGImage(picture, true).Read(f); break;
    default: ok = PPMImage(picture).Read(f); break;
    }
    if (!ok || picture.Empty())
        return false;
    out = std::move(picture);
    return true;
}

} // namespace gomb
