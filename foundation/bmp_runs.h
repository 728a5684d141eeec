#pragma once
// The run-length rows of 4- and 8-bit BMP pictures (Windows' RLE4 and RLE8).
#include <cstdint>
#include <vector>

#include "foundation/stream.h"

namespace gomb {

// Decodes runs of palette indices until the end-of-picture code. indices gets
// w x h entries, the file's first row first; pixels the runs skip stay 0.
// False when the data ends before the picture does (the end code, or every row
// filled), and then nothing of the picture is reserved; codes that would write
// outside the picture are clipped. Also false, nothing reserved, for a picture
// of over a million pixels that its codes could not fill even if every code
// were a run (most of it skipped).
bool DecodeBmpRuns(CStreamI& in, unsigned bits, uint32_t w, uint32_t h, std::vector<uint8_t>& indices);

} // namespace gomb
