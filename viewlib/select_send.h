#pragma once
// What selection passes send, always from arrays. Mesa's selection mode kept
// about 12 bytes for every vertex sent between glBegin and glEnd and never gave
// them back: a stroke over a fine part, which picks its faces at every point,
// grew the process by megabytes (bench_frame's pick pass over whole parts, by
// 22 GB). Arrays sent with glDrawArrays leave nothing behind.
#include <functional>
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace selectsend {

// Appends p's coordinates as floats.
void Add(std::vector<float>& xyz, const gomb::Pnt3& p);
// Sends the vertices, three coordinates each, as primitives of the GL mode
// `mode` under the current name.
void Send(unsigned mode, const std::vector<float>& xyz);
// Sends the mesh's faces that `keep` accepts (every face when it is empty) as
// triangles: under the current name, or each under its face index.
using FaceFilter = std::function<bool(int face)>;
void SendFaces(const gomb::TMeshBase& mesh, const FaceFilter& keep = {});
void SendNamedFaces(const gomb::TMeshBase& mesh, const FaceFilter& keep = {});
// Sends the listed faces as triangles, each under its face index, in list order.
void SendNamedFaceList(const gomb::TMeshBase& mesh, const std::vector<int>& faces);
// Sends each vertex of the mesh as a point under its index.
void SendNamedVertices(const gomb::TMeshBase& mesh);

} // namespace selectsend
