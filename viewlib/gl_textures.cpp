// The context's texture operations on the scene's pictures, and the loader of
// the numbered stitch and trench pictures.
#include <QOpenGLContext>

#include <GL/gl.h>

#include <cstdio>

#include "foundation/image_bmp.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "platform/paths.h"
#include "viewlib/gl_context.h"
#include "viewlib/texture_maps.h"

namespace {

// Gives the byte view handed to the panorel functions, which take a picture as bytes with a width
// and a height and change it in place.
uint8_t* Bytes(gomb::PixelImage& p)
{
    return reinterpret_cast<uint8_t*>(p.GetBuffer());
}

// The same buffer seen as one 32-bit value per pixel, the form the uploads use.
const uint32_t* Pixels(const gomb::PixelImage& p)
{
    return reinterpret_cast<const uint32_t*>(p.GetBuffer());
}

// Reads a BMP picture; false when the file cannot be opened or read.
bool ReadBmp(const std::string& path, gomb::PixelImage& image)
{
    gomb::CStreamFile in;
    if (!in.open(path.c_str(), gomb::CStreamFile::modeRead))
        return false;
    // The codec is bound to image, so Read delivers its pixels there. An exception counts as a
    // failed read, and the file is closed on either path.
    gomb::BMPImage codec(image);
    bool ok = false;
    try {
        ok = codec.Read(in);
    } catch (...) {
        ok = false;
    }
    in.close();
    return ok && !image.Empty();
}

// Uploads a picture into tex: a new texture name when tex is -1, otherwise
// the lower-left corner of the existing one is replaced.
void UploadInto(unsigned& tex, const gomb::PixelImage& p)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // unsigned(-1) stands for "no texture yet". The new name is written back through tex, so a
    // later call with the same variable takes the other branch and reuses the texture.
    if (tex == unsigned(-1)) {
        GLuint id = 0;
        glGenTextures(1, &id);
        tex = id;
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Only level 0 is uploaded. OpenGL's default minifying filter expects mipmaps, and without
        // this line the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(p.Width()), GLsizei(p.Height()), 0,
            GL_BGRA, GL_UNSIGNED_BYTE, Pixels(p));
    } else {
        glBindTexture(GL_TEXTURE_2D, tex);
        // This replaces texels without resizing, so the existing texture must be at least as large
        // as the picture. Texels beyond the picture keep their old content.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(p.Width()), GLsizei(p.Height()), GL_BGRA,
            GL_UNSIGNED_BYTE, Pixels(p));
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

bool FitsTexture(const gomb::PixelImage& p)
{
    return p.Width() <= unsigned(Cgl::kTextureSize) && p.Height() <= unsigned(Cgl::kTextureSize);
}

bool SameSize(const gomb::PixelImage& a, const gomb::PixelImage& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height();
}

} // namespace

// The pattern must consume exactly one unsigned: "~Stitch%04u.bmp" with index 7 gives
// "~Stitch0007.bmp" in the ~TempData folder. Names longer than 63 characters are cut.
std::string Cgl::TempDataFile(const char* pattern, unsigned index)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, index);
    return platform::paths::TempDir() + "/~TempData/" + name;
}

void Cgl::UpdateTexture(gomb::Texture* texture)
{
    if (!texture)
        return;
    const gomb::PixelImage& p = texture->GetImage();
    UpdateTexture(Pixels(p), int(p.Width()), int(p.Height()));
}

void Cgl::SetTexture(gomb::Texture* texture)
{
    if (!texture) {
        // Unlike UpdateTexture, which ignores null, a null texture is passed on here as an empty
        // picture of size 0 x 0.
        SetTexture(nullptr, 0, 0);
        return;
    }
    const gomb::PixelImage& p = texture->GetImage();
    SetTexture(Pixels(p), int(p.Width()), int(p.Height()));
}

void Cgl::ReleaseTexture(gomb::Texture* texture)
{
    // The pointer serves only as a condition; it does not select which texture is released.
    if (texture)
        ReleaseTexture();
}

void Cgl::MakeNormalMapFromHMap(gomb::PixelImage& image, double scale)
{
    if (image.Empty())
        return;
    panorel::MakeNormalMap(Bytes(image), int(image.Width()), int(image.Height()), scale);
}

bool Cgl::LoadMultiTextures(bool trench, bool stitch, unsigned& stitchTex, unsigned& bumpTex,
    int index)
{
    const unsigned number = unsigned(index);
    // Inside a running scene the caller keeps its bracket. Otherwise this call opens one, and
    // every exit below must go through finish so that it is closed again.
    const bool bracket = !m_current;
    if (bracket)
        SceneBegin();
    auto finish = [&](bool result) {
        if (bracket)
            SceneEnd();
        return result;
    };

    gomb::PixelImage stitchPic;
    if (stitch) {
        if (!ReadBmp(TempDataFile("~Stitch%04u.bmp", number), stitchPic) || !FitsTexture(stitchPic))
            return finish(false);
        // Whitening comes before both uses of the picture: the upload here and the mixing with the
        // trench below.
        panorel::WhitenTransparent(Bytes(stitchPic), int(stitchPic.Width()),
            int(stitchPic.Height()));
        UploadInto(stitchTex, stitchPic);
    }

    gomb::PixelImage height;
    if (trench) {
        if (!ReadBmp(TempDataFile("~Trench%04u.bmp", number), height) || !FitsTexture(height))
            return finish(false);
        // With both flags set, the mixed result stays in height, which then goes on to the common
        // ending. The bump picture needs no FitsTexture check, since it must equal height in size
        // and height has passed.
        if (stitch) {
            gomb::PixelImage bump;
            if (!ReadBmp(TempDataFile("~StitchBump%04u.bmp", number), bump))
                return finish(false);
            // The three pictures are mixed pixel by pixel: they must agree in size.
            if (!SameSize(height, stitchPic) || !SameSize(height, bump))
                return finish(false);
            panorel::MixTrenchAndStitch(Bytes(height), Bytes(stitchPic), Bytes(bump),
                int(height.Width()), int(height.Height()));
        }
    } else if (stitch) {
        if (!ReadBmp(TempDataFile("~StitchBump%04u.bmp", number), height) || !FitsTexture(height))
            return finish(false);
    } else {
        return finish(true);
    }

    // Whichever branch filled it, height holds a height map here and is turned into normals in
    // place before the upload.
    MakeNormalMapFromHMap(height, 10.0);
    UploadInto(bumpTex, height);
    return finish(true);
}
