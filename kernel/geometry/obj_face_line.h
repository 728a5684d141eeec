#pragma once
// Reader of one Wavefront OBJ face line ("f 1 2 3", "f 1/4/7 2/5/8 3/6/9 ...").
#include "foundation/cvector.h"
#include "foundation/points.h"

// Parses the vertex index of every v/vt/vn group of the face line, drops indices
// that occur already, and sets faces to the fan of k - 2 triangles around the
// first index, the indices as written in the line (1-based; negative relative
// indices are passed on for the importer to resolve). Returns k - 2, or 0 with
// faces untouched when fewer than three distinct indices are found or an index
// is not a decimal number that fits in 11 characters and an int.
//
// Keeps one list of its own between calls: not reentrant.
int GetFaceNumber(char* line, gomb::cvector<gomb::IntVec3>& faces);
