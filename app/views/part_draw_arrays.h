// The vertex arrays the part drawing cache keeps and draws: a part's faces, its
// paint blocks (twelve vertices a face) and its wire loops, built from the mesh
// and sent to GL. Arrays made afresh and arrays brought up to date in place take
// their values from the same functions here, so both draw the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/views/triangle_arrays.h"
#include "foundation/points.h"

namespace gomb {
class TMesh;
class TVert;
} // namespace gomb

namespace partdraw {

// The corners of a face's paint blocks as vertices of the arrays: four a block
// (the quad's corners in order), twelve a face, each block two triangles.
constexpr int kPaintBlockVertices = 12;
constexpr int kPaintBlockCorners = 18;
// The two triangles of a paint block, as corners of its quad.
constexpr int kBlockTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};

// A vertex of the arrays: its normal at nrm and its position at pos, as floats.
void PutVertex(float* nrm, float* pos, const gomb::Pnt3& n, const gomb::Pnt3& p);
// Sends the triangles in one draw (by `blockIndices` for paint blocks).
void DrawArrays(const TriangleArrays& a, const std::vector<uint32_t>& blockIndices);
// Writes the texture coordinates of face f's paint block vertices at uv.
void PaintBlockUVs(const gomb::TMesh& mesh, int f, float* uv);
// Writes face f's paint block vertices at pos and nrm and, unless uv is null,
// their texture coordinates at uv.
void WritePaintBlocks(const gomb::TMesh& mesh, int f, float* pos, float* nrm, float* uv);
void AddPaintBlocks(TriangleArrays& a, const gomb::TMesh& mesh, int f, bool textured);
// Face f's corners in order, three vertices (left out when the mesh lacks one).
void AddFaceCorners(TriangleArrays& a, const gomb::TMesh& mesh, int f);
// The colour of a wire line's end at vertex v.
const float* CornerColour(const gomb::TMesh& mesh, const gomb::TVert& v, const float* colour, const float* marked);
// Each visible face as a GL line loop, lifted along the normals.
void EmitWireLoops(const gomb::TMesh& mesh, double lift, const float* colour, const float* marked);
// Room for the paint blocks of `faces` faces at once.
void ReserveBlocks(TriangleArrays& a, std::size_t faces, bool textured);
// Gathers the triangles of a set (of a paint image when image >= 0) as arrays.
void Fill(TriangleArrays& a, const gomb::TMesh& mesh, PartDrawSet set, int image);
// The bytes Fill's arrays of a set will take at most, known before they are made.
std::size_t FillBytes(const gomb::TMesh& mesh, PartDrawSet set, int image);
// The box of the vertices that faces use (empty, lo above hi, without faces).
void FaceBox(const gomb::TMesh& mesh, double lo[3], double hi[3]);

} // namespace partdraw
