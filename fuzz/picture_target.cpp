// One picture reader on arbitrary bytes; PICTURE_CODEC names the codec class.
// Whatever it reads must stay inside the picture it claims.
#include <cstddef>
#include <cstdint>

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
