#pragma once
// A point in window pixels: origin at the top-left corner of the client area,
// y growing downwards. The one definition lives with the foundation types, so
// that the kernel's paint atlas (texel positions) and the views share it.
#include "foundation/win_point.h"
