#pragma once
// The part the drawing benchmarks fill their scenes with: a painted sphere of
// kSphereStacks x kSphereSlices quads, each split in two.
#include <cmath>

#include "kernel/mesh/tmesh.h"

namespace benchmesh {

constexpr int kSphereStacks = 50;
constexpr int kSphereSlices = 100; // 2 * 100 * 49 = 9 800 triangles a part

// A sphere of radius r about c, with its paint atlas; finer with more stacks
// and slices.
inline gomb::TMesh PaintedSphere(const gomb::Pnt3& c, double r, int kSphereStacks = benchmesh::kSphereStacks,
    int kSphereSlices = benchmesh::kSphereSlices)
{
    const double pi = 3.14159265358979323846;
    gomb::TMeshBase m;
    auto add = [&](double theta, double phi) {
        gomb::TVert v;
        v.Pos() = gomb::Pnt3(c.x + r * std::sin(theta) * std::cos(phi), c.y + r * std::cos(theta),
            c.z + r * std::sin(theta) * std::sin(phi));
        m.SetV(v);
    };
    add(0, 0);
    for (int i = 1; i < kSphereStacks; ++i)
        for (int j = 0; j < kSphereSlices; ++j)
            add(pi * i / kSphereStacks, 2 * pi * j / kSphereSlices);
    add(pi, 0);
    const int south = m.GetVNum() - 1;
    auto ring = [=](int i, int j) { return 1 + (i - 1) * kSphereSlices + (j % kSphereSlices); };
    auto face = [&](int a, int b, int d) {
        gomb::TFace f;
        f.SetIndex(a, b, d);
        m.SetF(f);
    };
    for (int j = 0; j < kSphereSlices; ++j) {
        face(0, ring(1, j + 1), ring(1, j));
        face(south, ring(kSphereStacks - 1, j), ring(kSphereStacks - 1, j + 1));
    }
    for (int i = 1; i + 1 < kSphereStacks; ++i)
        for (int j = 0; j < kSphereSlices; ++j) {
            face(ring(i, j), ring(i, j + 1), ring(i + 1, j + 1));
            face(ring(i, j), ring(i + 1, j + 1), ring(i + 1, j));
        }
    m.CreateMeshEdges();
    m.ComputeNormals(true, true);
    gomb::TMesh mesh(m);
    mesh.InitTMeshTexPaint(512, 16, 5);
    return mesh;
}

} // namespace benchmesh
