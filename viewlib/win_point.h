#pragma once
// A point in window pixels: origin at the top-left corner of the client area,
// y growing downwards. Views, tools and the picking code pass these around. It is
// the foundation's point, so that code which sees both meshes and views has one.
#include "foundation/win_point.h"
