#pragma once
// The caps of the OBJ reader (obj_mesh_reader.h says what each refuses): they
// bound the work a file may cause, the points and triangles kept, the tests
// spent cutting concave polygons and the bytes of one line.
#include <cstddef>

constexpr int kObjPointsMax = 1 << 21;
constexpr int kObjTrianglesMax = 1 << 22;
constexpr long long kObjEarTestsMax = 1LL << 28;
constexpr std::size_t kObjLineMax = std::size_t(1) << 27;
