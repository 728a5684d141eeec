#include "foundation/texture.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>


#include "foundation/image_bmp.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/image_scaler.h"
#include "foundation/image_tga.h"
#include "foundation/picture_file.h"
#include "foundation/pixel_blender.h"
#include "foundation/stream_bytes.h"
#include "foundation/stream_debug.h"
#include "foundation/stream_file.h"
#include "platform/file.h"
#include "platform/imaging.h"

namespace gomb {

namespace {

// One scaler and one blender serve every texture of the process.
BiCubicSplineScaleFunction g_textureScaler;
CopyBlendFunction g_textureBlender;

// A fault while making a texture's picture: a line to the debug stream, an
// empty picture, false.
bool Refused(const std::exception& e, PixelImage& image)
{
    _dump << e.what();
    _dump << "\n";
    image.Clear();
    return false;
}

std::string LowerTail(const std::string& s, std::size_t n)
{
    std::string t = s.size() >= n ? s.substr(s.size() - n) : s;
    for (char& c : t)
        c = char(std::tolower((unsigned char)c));
    return t;
}

// Opens a picture file for reading; false (with a line on the debug stream)
// when it is not a regular file or cannot be opened.
bool OpenPicture(CStreamFile& f, const char* path)
{
    if (OpenPictureFile(f, path))
        return true;
    if (!f.get_file().IsOpen()) {
        _dump << "cannot open the picture file ";
        _dump << path;
        _dump << "\n";
    }
    return false;
}

} // namespace

// The scaler leaves a plain picture plain, so the pixels are filled directly;
// resampling 512 x 512 pixels for nothing held up every start. Every new
// document and every refused open starts one: it is made once per process.
const PixelImage& Texture::Blank()
{
    static const PixelImage blank = [] {
        PixelImage result(Texture::kSize, Texture::kSize);
        result.Fill(ColorI(255, 255, 255, 255));
        // Copies carry the mark: a reader holding the blank picture learns
        // where a new paint picture was written since it was blank.
        result.MarkVersion();
        return result;
    }();
    return blank;
}

Texture::Texture() : spare(-1), type(TEXTURE_GENERAL), mipMap(true), textureId(kNoTextureId) {}

Texture::Texture(const char* n, TEXTURE_TYPE t)
    : Named(n), spare(-1), type(t), mipMap(true), textureId(kNoTextureId)
{
}

bool Texture::Save(CStreamO& out)
{
    out.set_ascii(false);
    out << name;
    out << (unsigned long)type;
    out << mipMap;
    return true;
}

bool Texture::Load(CStreamI& in)
{
    in.set_ascii(false);
    String n;
    uint32_t t = 0;
    uint8_t mip = 0;
    if (!ReadBinaryString(in, n))
        return false;
    name = n;
    if (!ReadU32(in, t))
        return false;
    type = t;
    if (!ReadU8(in, mip))
        return false;
    mipMap = mip != 0;
    return true;
}

bool Texture::SetPixelImageFromPlatform(PixelImage& p, const char* path)
{
    platform::PictureData d;
    if (!platform::IsRegularFile(path) || !platform::ReadPicture(path, d))
        return false;
    p.SetSize(d.width, d.height);
    ColorI* o = p.GetBuffer();
    for (std::size_t k = 0; k < d.pixels.size(); ++k) {
        // Pictures from the platform are opaque.
        o[k] = ColorI((unsigned long)(d.pixels[k] | 0xFF000000u));
    }
    return true;
}

void Texture::Resample(const PixelImage& picture)
{
    image.BitBlt(0, 0, int(kSize), int(kSize), picture, 0, 0, int(picture.Width()), int(picture.Height()),
        g_textureBlender, g_textureScaler);
}

bool Texture::FitPicture(const PixelImage& picture, bool opaque)
{
    try {
        if (picture.Empty()) {
            image.Clear();
            return false;
        }
        image.SetSize(kSize, kSize);
        Resample(picture);
        if (opaque)
            for (ColorI* t = image.GetBuffer(); t != image.GetBufferEnd(); ++t)
                t->a = 255;
        return true;
    } catch (const std::exception& e) {
        return Refused(e, image);
    }
}

bool Texture::Reload(bool fromFile)
{
    try {
        if (!fromFile) {
            // The pixels only: the image keeps its own resolution, as a blit would.
            // A picture of the right size is blanked where it is, without a new one.
            // A new one shares the blank's pixels until it is first written.
            const PixelImage& blank = Blank();
            if (image.Width() != kSize || image.Height() != kSize)
                image = blank;
            else
                std::copy(blank.GetBuffer(), blank.GetBufferEnd(), image.GetBuffer());
            return true;
        }
        image.SetSize(kSize, kSize);
        PixelImage picture;
        bool ok = false;
        const std::string path = name.getbuf();
        const std::string ext4 = LowerTail(path, 4), ext5 = LowerTail(path, 5);
        if (ext4 == ".jpg" || ext5 == ".jpeg") {
            {
                CStreamFile f;
                if (OpenPicture(f, path.c_str())) {
                    JPGImage jpg(picture, 75, 3);
                    ok = jpg.Read(f);
                }
            }
            if (!ok) {
                picture.Clear();
                ok = ReadPictureByContent(path.c_str(), picture) || SetPixelImageFromPlatform(picture, path.c_str());
            }
        } else if (ext4 == ".bmp" || ext4 == ".tga" || ext4 == ".png") {
            CStreamFile f;
            if (OpenPicture(f, path.c_str())) {
                if (ext4 == ".bmp") {
                    BMPImage bmp(picture, 24, false, true);
                    ok = bmp.Read(f);
                } else if (ext4 == ".tga") {
                    TGAImage tga(picture, 32);
                    ok = tga.Read(f);
                } else {
                    PNGImage png(picture, true);
                    ok = png.Read(f);
                }
            }
            // A TGA picture is used even when it read only in part; the
            // other readers leave nothing usable behind a failure.
            if (!ok && ext4 != ".tga")
                picture.Clear();
            // A picture of another kind under this name is read as what it is.
            if (!ok && picture.Empty())
                ok = ReadPictureByContent(path.c_str(), picture);
        } else {
            // TIFF and every type the own codecs do not read.
            ok = SetPixelImageFromPlatform(picture, path.c_str());
        }
        if (picture.Empty()) {
            image.Clear();
            return false;
        }
        Resample(picture);
        return ok;
    } catch (const std::exception& e) {
        return Refused(e, image);
    }
}

} // namespace gomb
