// One picture reader on arbitrary bytes; PICTURE_CODEC names the codec class.
// Whatever it reads must stay inside the picture it claims.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/image_bmp.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/image_ppm.h"
#include "foundation/image_tga.h"
#include "foundation/pixel_image.h"
#include "foundation/stream.h"
#include "foundation/stream_mem.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzsupport::Prepare();
    gomb::CStreamMem stream;
    if (size > 0)
        stream.write(data, unsigned(size));
    stream.flush();
    stream.set_position(0);
    gomb::PixelImage picture;
    gomb::PICTURE_CODEC codec(picture);
    try {
        if (codec.Read(stream) && picture.Width() > 0 && picture.Height() > 0) {
            // Touch the corners: a picture that claims more than it holds shows here.
            volatile unsigned sum = picture(0, 0).r;
            sum += picture(picture.Width() - 1, picture.Height() - 1).g;
            (void)sum;
        }
    } catch (const gomb::IOException&) {
        // The stream ran dry: a refused picture.
    }
    return 0;
}

#if defined(QUILLON_FUZZ_CAMPAIGN) && defined(PICTURE_PNG)
// A PNG whose chunk checksums are wrong is refused before its contents are
// looked at, so nearly every plain mutation of a PNG dies at the first CRC.
// After each mutation the chunks are walked and every checksum made right, so
// the campaign reaches the header fields, the palette, gamma and the rows.
#include <zlib.h>

extern "C" std::size_t LLVMFuzzerMutate(uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

uint32_t BigEndian(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void MendChunkChecksums(uint8_t* data, std::size_t size)
{
    std::size_t at = 8; // past the signature
    while (at + 12 <= size) {
        const uint32_t length = BigEndian(data + at);
        if (length > size - at - 12)
            return;
        const uint8_t* typeAndData = data + at + 4;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), typeAndData, uInt(length + 4));
        uint8_t* out = data + at + 8 + length;
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + std::size_t(length);
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    MendChunkChecksums(data, size);
    return size;
}
#endif
