#pragma once
// The library's growable array and its string.
#include "foundation/cvector.h"
#include "foundation/gstring.h"
