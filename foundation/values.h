#pragma once
// The value types of the foundation library in one include.
#include "foundation/box.h"
#include "foundation/color.h"
#include "foundation/gmath.h"
#include "foundation/matrix.h"
#include "foundation/points.h"
#include "foundation/quaternion.h"
