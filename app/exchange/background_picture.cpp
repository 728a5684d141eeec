/*
 * Pictures are read from disk for the view's background, placed in the view, and snapshots of the
 * view are written back to disk. The file name's extension picks the codec; when that codec fails,
 * reading falls back on the file's contents and, for JPEG, on the platform's imaging service. TIFF
 * goes to the platform at once. Codec exceptions are caught here, so callers see a plain false.
 * LowerExtension and the extension tests are shared by reading and writing, which accept different
 * sets: TIFF can be read but not written.
 */
#include "app/exchange/background_picture.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "foundation/image_bmp.h"
#include "foundation/image_io.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/image_tga.h"
#include "foundation/picture_file.h"
#include "foundation/stream_file.h"
#include "platform/imaging.h"

namespace bgpicture {

namespace {

// Decodes into a local image and moves it to out only on success, so a failed try leaves out as it
// was for the next reader.
bool ReadWithCodec(const std::string& path, const std::string& ext, gomb::PixelImage& out)
{
    gomb::CStreamFile f;
    if (!gomb::OpenPictureFile(f, path.c_str()))
        return false;
    gomb::PixelImage picture;
    bool ok = false;
    try {
        if (ext == ".bmp") {
            gomb::BMPImage codec(picture, 24, false, true);
            ok = codec.Read(f);
        } else if (ext == ".png") {
            gomb::PNGImage codec(picture, true);
            ok = codec.Read(f);
        } else if (IsJpegExtension(ext)) {
            gomb::JPGImage codec(picture, 75, 3);
            ok = codec.Read(f);
        } else if (ext == ".tga") {
            gomb::TGAImage codec(picture, 32);
            ok = codec.Read(f);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    f.close();
    if (!ok || picture.Empty())
        return false;
    out = std::move(picture);
    return true;
}

// A picture whose name's extension names another kind (a JPEG saved as
// ".png"), read as what its first bytes show.
bool ReadByContent(const std::string& path, gomb::PixelImage& out)
{
    try {
        return gomb::ReadPictureByContent(path.c_str(), out);
    } catch (const std::exception&) {
        return false;
    }
}

// Whether a file that begins as a JPEG runs whole to its end marker. The
// platform's reader shows a JPEG cut short (a broken download) with the missing
// rows grey; the segments are walked by their lengths, so that a thumbnail's
// end marker inside the header does not count. Files of another kind pass.
bool CutShortJpeg(const std::string& path)
{
    // The answer is true for a JPEG cut short. A file that cannot be opened or does not start with
    // 0xFF 0xD8 gives false.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> b;
    unsigned char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        b.insert(b.end(), chunk, chunk + got);
    std::fclose(f);
    const std::size_t n = b.size();
    if (n < 2 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    std::size_t i = 2;
    while (i < n) {
        if (b[i] != 0xFF)
            return true; // no marker where one must stand
        // Any number of 0xFF fill bytes may stand before a marker's code.
        while (i < n && b[i] == 0xFF)
            ++i;
        if (i >= n)
            return true;
        const unsigned m = b[i++];
        if (m == 0xD9)
            return false; // the end of the picture
        // These markers stand alone, with no length after them.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        if (i + 2 > n)
            return true;
        // The length is big-endian and counts its own two bytes: 0x00 0x10 means 16, the two
        // length bytes and 14 of data. A value below 2 is therefore invalid, and one that runs
        // past the end means missing data.
        const std::size_t length = (std::size_t(b[i]) << 8) | b[i + 1];
        if (length < 2 || i + length > n)
            return true;
        i += length;
        // Only a start of scan (0xDA) is followed by coded data without a length; after other
        // segments the next marker follows directly.
        if (m != 0xDA)
            continue;
        // The coded data of a scan, up to the next marker (0xFF 0x00 is a
        // stuffed byte and restart markers stand inside the data).
        while (i + 1 < n && !(b[i] == 0xFF && b[i + 1] != 0x00 && (b[i + 1] < 0xD0 || b[i + 1] > 0xD7)))
            ++i;
        // The data ran out before another marker. Otherwise i stands on that marker's 0xFF, and
        // the outer loop goes on, so files with several scans are walked too.
        if (i + 1 >= n)
            return true;
    }
    return true;
}

// Through the platform's imaging service: the picture's colours with alpha 1.
bool ReadWithPlatform(const std::string& path, gomb::PixelImage& out)
{
    platform::PictureData d;
    if (!platform::ReadPicture(path, d) || !gomb::ImageSizeAllowed(d.width, d.height)
        || d.pixels.size() != std::size_t(d.width) * d.height)
        return false;
    gomb::PixelImage picture(d.width, d.height);
    gomb::ColorI* p = picture.GetBuffer();
    // Replaces the top byte by 1 and keeps the three colour bytes: 0xFF336699 becomes 0x01336699.
    for (std::size_t k = 0; k < d.pixels.size(); ++k)
        p[k] = gomb::ColorI((unsigned long)((d.pixels[k] & 0x00FFFFFFu) | 0x01000000u));
    out = std::move(picture);
    return true;
}

} // namespace

// The folder is cut off first, so a dot in a folder name does not count: "a.b/pic" gives an empty
// string and "a.b/Shot.PNG" gives ".png". Only '/' separates folders.
std::string LowerExtension(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : ext)
        c = char(std::tolower((unsigned char)c));
    return ext;
}

bool IsJpegExtension(const std::string& e)
{
    return e == ".jpg" || e == ".jpeg";
}

bool IsLoadableExtension(const std::string& e)
{
    return e == ".bmp" || IsJpegExtension(e) || e == ".png" || e == ".tga" || e == ".tiff" || e == ".tif";
}

bool IsSnapshotExtension(const std::string& e)
{
    return e == ".bmp" || e == ".png" || IsJpegExtension(e) || e == ".tga";
}

// With filter 1, "shot" becomes "shot.jpg" and "shot.v2" becomes "shot.v2.jpg", while "shot.PNG"
// stays. With another filter an unknown extension stays as well, and WriteSnapshot then refuses
// the name.
std::string SnapshotPath(const std::string& chosen, int filter)
{
    if (IsSnapshotExtension(LowerExtension(chosen)) || filter != 1)
        return chosen;
    return chosen + ".jpg";
}

// The readers run in order until one succeeds. A JPEG reaches the platform only when both earlier
// readers fail and the file is not cut short. fromPlatform may be null and is written only on
// success.
bool ReadPicture(const std::string& path, gomb::PixelImage& image, bool* fromPlatform)
{
    const std::string ext = LowerExtension(path);
    bool platform = false, ok = false;
    if (ext == ".bmp" || ext == ".png" || ext == ".tga")
        ok = ReadWithCodec(path, ext, image) || ReadByContent(path, image);
    else if (IsJpegExtension(ext))
        ok = ReadWithCodec(path, ext, image) || ReadByContent(path, image)
            || (!CutShortJpeg(path) && (platform = ReadWithPlatform(path, image)));
    else if (ext == ".tif" || ext == ".tiff")
        ok = platform = ReadWithPlatform(path, image);
    if (ok && fromPlatform)
        *fromPlatform = platform;
    return ok;
}

// Fits the picture into the box between p0 and p1, whose corners may come in either order. A wide
// picture's half width is a third of the box's width, at most w: 800 x 600 in a box 600 wide gives
// 200. A tall one is fitted by height and scaled by w / h: 300 x 600 in a box 900 high gives s =
// 300 and a half width of 150.
Placement PlacePicture(int w, int h, const gomb::Pnt3& p0, const gomb::Pnt3& p1)
{
    Placement place;
    double half;
    if (w < h) {
        const double s = std::min(std::fabs(p1.y - p0.y) / 3, double(h));
        half = s * w / h;
    } else {
        half = std::min(std::fabs(p1.x - p0.x) / 3, double(w));
    }
    place.halfWidth = float(half);
    place.offset = gomb::Pnt3((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, 0);
    return place;
}

// The extension, the size and the buffer length are checked before the file is opened, so a
// refused call does not touch an existing file.
bool WriteSnapshot(const std::string& path, const std::vector<unsigned char>& bgra, int w, int h)
{
    const std::string ext = LowerExtension(path);
    if (!IsSnapshotExtension(ext) || w <= 0 || h <= 0 || bgra.size() != std::size_t(w) * std::size_t(h) * 4)
        return false;
    gomb::PixelImage picture{unsigned(w), unsigned(h)};
    // The view's rows come bottom-up; the picture's first row is the top one.
    for (int r = 0; r < h; ++r) {
        // With h = 3, picture row 0 is read from buffer row 2.
        const unsigned char* src = &bgra[std::size_t(h - 1 - r) * std::size_t(w) * 4];
        gomb::ColorI* dst = &picture(0, unsigned(r));
        // The source bytes run blue, green, red, alpha, while the colour is built from red, green,
        // blue, alpha.
        for (int x = 0; x < w; ++x, src += 4)
            dst[x] = gomb::ColorI(src[2], src[1], src[0], src[3]);
    }
    gomb::CStreamFile f;
    if (!f.open(path.c_str(), gomb::CStreamFile::modeCreate))
        return false;
    bool ok = false;
    try {
        if (ext == ".bmp") {
            gomb::BMPImage codec(picture, 24, false, true);
            ok = codec.Write(f);
        } else if (ext == ".png") {
            gomb::PNGImage codec(picture, true);
            ok = codec.Write(f);
        } else if (IsJpegExtension(ext)) {
            gomb::JPGImage codec(picture, 75, 3);
            ok = codec.Write(f);
        } else {
            // Only ".tga" is left, since the check at the top let no other extension through.
            gomb::TGAImage codec(picture, 32);
            ok = codec.Write(f);
        }
        // Flushed inside the try, so an exception at this point also makes the result false.
        f.flush();
    } catch (const std::exception&) {
        ok = false;
    }
    f.close();
    return ok;
}

} // namespace bgpicture
