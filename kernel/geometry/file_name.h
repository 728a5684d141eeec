#pragma once
#include "foundation/gstring.h"

// The part of path between its last "\" and the first "." after it; the empty
// string when path has no "\" or no "." after its last "\".
gomb::String GetFileNameWithoutPostfix(gomb::String path);
