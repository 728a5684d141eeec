#pragma once
// The orientation a camera or phone records in a picture's EXIF block: the
// pixels are stored as the sensor saw them and the tag says how to turn them
// for display. Values 1 to 8 as EXIF numbers them; 1 is "as stored".
#include <cstddef>
#include <cstdint>

#include "foundation/pixel_image.h"

namespace gomb {

// The orientation named in an APP1 "Exif" payload (the bytes after the marker's
// length), or 1 when there is none or the block is damaged.
int ExifOrientation(const uint8_t* data, std::size_t size);

// The picture as it is meant to be seen (turned and mirrored as the tag says).
void ApplyExifOrientation(PixelImage& img, int orientation);

} // namespace gomb
