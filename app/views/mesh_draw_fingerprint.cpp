// The fingerprints of what is drawn of a mesh.
#include "app/views/mesh_draw_fingerprint.h"

#include <cstring>

#include "kernel/mesh/tmesh.h"

using gomb::Pnt3;

namespace {

// A 64-bit running hash of words; order matters.
class Fingerprint {
public:
    void Add(uint64_t w)
    {
        // Both multipliers are odd and the rotation loses no bits, so each step can be undone: two
        // inputs of equal length that differ in just one word never give the same value.
        h ^= w * 0x9E3779B97F4A7C15ull;
        h = ((h << 29) | (h >> 35)) * 0xBF58476D1CE4E5B9ull;
    }
    void Add(double d)
    {
        // The bits are hashed, not the number, so 0.0 and -0.0 count as different.
        uint64_t w;
        std::memcpy(&w, &d, sizeof w);
        Add(w);
    }
    void Add(int i) { Add(uint64_t(uint32_t(i))); }
    void Add(const Pnt3& p)
    {
        Add(p.x);
        Add(p.y);
        Add(p.z);
    }
    uint64_t Value() const { return h ^ (h >> 31); }

private:
    uint64_t h = 0x243F6A8885A308D3ull;
};

} // namespace

uint64_t GeometryFingerprint(const gomb::TMesh& mesh)
{
    Fingerprint h;
    h.Add(mesh.GetVNum());
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const gomb::TVert& vert = mesh.GetV(v);
        h.Add(vert.Pos());
        h.Add(vert.Norm());
    }
    h.Add(mesh.GetFNum());
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        // A face fills two words: a visible one with corners 3, 5, 7 gives 3 + 5 * 2^32, then 7 +
        // 1 * 2^32.
        h.Add(uint64_t(uint32_t(face.p(0))) | uint64_t(uint32_t(face.p(1))) << 32);
        h.Add(uint64_t(uint32_t(face.p(2))) | uint64_t(face.GetVisible() ? 1 : 0) << 32);
    }
    return h.Value();
}

// Positions and normals stay out, so moving vertices leaves this value unchanged.
uint64_t FacesFingerprint(const gomb::TMesh& mesh)
{
    Fingerprint h;
    h.Add(mesh.GetVNum());
    h.Add(mesh.GetFNum());
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        uint64_t rim = 0;
        // Side k with no neighbour sets bit k + 1, clear of the visible flag in bit 0: a visible
        // face open at sides 0 and 2 gets 1 + 2 + 8 = 11 in the upper half.
        for (int k = 0; k < 3; ++k)
            rim |= uint64_t(face.GetAdjacent(k) == -1 ? 1 : 0) << (k + 1);
        h.Add(uint64_t(uint32_t(face.p(0))) | uint64_t(uint32_t(face.p(1))) << 32);
        h.Add(uint64_t(uint32_t(face.p(2))) | (uint64_t(face.GetVisible() ? 1 : 0) | rim) << 32);
    }
    return h.Value();
}

uint64_t PaintFingerprint(const gomb::TMesh& mesh)
{
    Fingerprint h;
    const TexPaint& paint = mesh.GetTexPaint();
    h.Add(paint.texWidth);
    h.Add(paint.blockWidth);
    h.Add(paint.blockSize);
    h.Add(int(paint.faceInfo.size()));
    for (int f = 0; f < int(paint.faceInfo.size()); ++f) {
        const FacePaintInfo& info = paint.faceInfo[f];
        h.Add(uint64_t(uint32_t(info.x)) | uint64_t(uint32_t(info.y)) << 32);
        h.Add(uint64_t(uint32_t(info.image)) | uint64_t(info.painted ? 1 : 0) << 32);
        // Coordinates that follow from x and y and the layout add nothing.
        if (!paint.ownStripUV.empty()) {
            const StripUV strip = paint.FaceStripUV(f);
            h.Add(strip.uv[0][0][0]);
            h.Add(strip.uv[0][0][1]);
        }
    }
    h.Add(int(paint.imageFaces.size()));
    for (int j = 0; j < int(paint.imageFaces.size()); ++j) {
        const gomb::cvector<int>& faces = paint.imageFaces[j];
        // The length goes in ahead of the faces to mark where each list ends: {1, 2}, {3} adds 2 1
        // 2 1 3, but {1}, {2, 3} adds 1 1 2 2 3.
        h.Add(int(faces.size()));
        for (int n = 0; n < int(faces.size()); ++n)
            h.Add(faces[n]);
    }
    return h.Value();
}

// Adjacency enters neither part, so a change of neighbours alone does not show here. Each call
// walks the whole mesh and its paint.
uint64_t MeshDrawFingerprint(const gomb::TMesh& mesh)
{
    Fingerprint h;
    h.Add(GeometryFingerprint(mesh));
    h.Add(PaintFingerprint(mesh));
    return h.Value();
}
