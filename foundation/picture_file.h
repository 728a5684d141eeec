#pragma once
// Picture files whose name does not say what they hold: a JPEG saved as
// ".png" by a web browser, a PNG renamed ".bmp". The first bytes tell.
#include <cstddef>
#include <cstdint>

#include "foundation/pixel_image.h"
#include "foundation/stream_file.h"

namespace gomb {

enum class PictureKind { Unknown, Bmp, Jpeg, Png, Ppm };

// The kind the first bytes of a file show. TGA has no signature: Unknown.
PictureKind PictureKindOf(const uint8_t* head, std::size_t n);

// Opens a regular file for reading; a device or pipe could block or never end.
bool OpenPictureFile(CStreamFile& f, const char* path);

// Reads the picture with the codec its first bytes name. False when they name
// none, or that codec refuses the file; stream faults pass as the codecs raise them.
bool ReadPictureByContent(const char* path, PixelImage& out);

} // namespace gomb
