#pragma once
// Pixel arrays touched before they are needed, for the copies that a picture's
// copy-on-write makes. A paint picture shares its pixels with the undo step that
// recorded it (and a new paint picture with the blank one) until its first dab,
// which copies it whole. On the machines we run on, the first touch of fresh
// memory costs several times the copy itself: a quick brush stroke across many
// parts paid it once per part, on the thread that draws. A side thread keeps a
// few arrays of the size last asked for made and touched, so that the copy at
// a first dab finds one ready and only copies.
//
// Only arrays of a paint picture's size (512 x 512) are served; other pictures
// are copied as before. At most a few such arrays wait at any time.
#include <chrono>
#include <cstddef>
#include <memory>

#include "foundation/color.h"
#include "foundation/cvector.h"

namespace gomb::pixelspares {

// An array of exactly n pixels, every page touched, taken from those made ready;
// null when none is ready or n is not a paint picture's size. Arrays of that
// size are then made ready for the next calls.
std::shared_ptr<cvector<ColorI>> Take(std::size_t n);

// Arrays of n pixels will be asked for soon: they are made ready from now on
// (nothing for any other size than a paint picture's).
void Expect(std::size_t n);

// Waits until an array of n pixels is ready or `limit` has passed; whether one
// is ready.
bool WaitReady(std::size_t n, std::chrono::milliseconds limit);

} // namespace gomb::pixelspares
