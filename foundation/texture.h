#pragma once
// gomb::Texture: a named picture used as an OpenGL texture. Reload reads the
// picture file named by the texture (by its extension, through the platform's
// imaging service for types the own codecs do not read) and always resamples
// it to 512 x 512.
#include <cstdint>

#include "foundation/pixel_image.h"
#include "foundation/stream.h"
#include "foundation/tree.h"

namespace gomb {

// The owner's kind of texture; the owners choose the values they use.
enum TEXTURE_TYPE : unsigned long {
    TEXTURE_GENERAL = 0,
};

class Texture : public Named {
public:
    static constexpr unsigned kSize = 512;
    static constexpr unsigned kNoTextureId = 0xFFFFFFFFu;

    Texture();
    Texture(const char* name, TEXTURE_TYPE type);
    Texture(const Texture& o) = default;
    Texture& operator=(const Texture& o) = default;
    ~Texture() = default;

    // The opaque white kSize x kSize picture a texture is blanked to, made on
    // first use (by any thread). Its version is marked (PixelImage::MarkVersion).
    static const PixelImage& Blank();

    PixelImage& GetImage() { return image; }
    const PixelImage& GetImage() const { return image; }
    unsigned long GetType() const { return type; }
    void SetType(unsigned long t) { type = t; }
    bool& UseMipMap() { return mipMap; }
    bool UseMipMap() const { return mipMap; }
    unsigned GetTextureID() const { return textureId; }
    void SetTextureID(unsigned id) { textureId = id; }
    int GetSpare() const { return spare; }
    void SetSpare(int v) { spare = v; }

    // Texture record: name, type (unsigned 32-bit), mip-map flag (one byte);
    // both switch the stream to binary mode. Load is false when the data ends
    // before the record does (the fields read stay).
    bool Save(CStreamO& out);
    bool Load(CStreamI& in);
    // fromFile false: an opaque white 512 x 512 picture. fromFile true: the file
    // named by the texture, by its extension (".jpg", ".jpeg", ".png", ".bmp",
    // ".tga"; anything else, and a JPEG the own codec refuses, through the
    // platform's imaging service). The file must be a regular file. Never
    // throws: a failure gives false and an empty picture (a TGA that reads in
    // part is still used) and faults write a line to the debug stream.
    bool Reload(bool fromFile);
    // The picture resampled to kSize x kSize as Reload does with the file it
    // reads, for an owner that has read the picture already; opaque makes every
    // texel opaque, as Reload makes pictures from the imaging service. False,
    // with an empty picture, when the picture is empty or cannot be resampled.
    bool FitPicture(const PixelImage& picture, bool opaque);

private:
    // The picture through the platform's imaging service; false when none is
    // installed or it cannot read the file.
    bool SetPixelImageFromPlatform(PixelImage& p, const char* path);
    // Scales picture into the kSize x kSize image.
    void Resample(const PixelImage& picture);

    int spare;
    PixelImage image;
    unsigned long type;
    bool mipMap;
    unsigned textureId;
};

} // namespace gomb
