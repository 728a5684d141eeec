#include "kernel/editing/part_smoothing.h"

#include "kernel/editing/clear_moves.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

constexpr int kLaplacianPasses = 15;
constexpr int kFilterPasses = 20;

std::vector<Pnt3> Positions(const TMeshBase& m)
{
    std::vector<Pnt3> p(static_cast<size_t>(m.GetVNum()));
    for (int v = 0; v < m.GetVNum(); ++v)
        p[v] = m.GetV(v).Pos();
    return p;
}

void Restore(TMeshBase& m, const std::vector<Pnt3>& p)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = p[v];
}

} // namespace

void SmoothWholePart(TMeshBase& mesh)
{
    cvector<int> all;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        all.push_back(v);
        mesh.GetV(v).BoundaryMark = 0;
    }
    const std::vector<Pnt3> start = Positions(mesh);
    mesh.SmoothenMeshNew(all, kLaplacianPasses, 20.0, 0.0);
    mesh.SmoothenMeshByEvenFilter(all, kFilterPasses, 1.0, 0.0);
    const std::vector<char> every(static_cast<size_t>(mesh.GetVNum()), 1);
    if (MovedFacesClear(mesh, every))
        return;
    // The result passes through itself: if the part did not, pass by pass
    // again, keeping the last clear one. Each pass is given the edge length the
    // whole run took, so the positions up to there are the same.
    const std::vector<Pnt3> smoothed = Positions(mesh);
    Restore(mesh, start);
    mesh.ComputeNormals(false, true);
    if (!MovedFacesClear(mesh, every)) {
        Restore(mesh, smoothed);
        mesh.ComputeNormals(false, true);
        return;
    }
    std::vector<Pnt3> kept = start;
    mesh.AverageLenCalculation();
    const double laplacianLen = mesh.GetAverageELen();
    for (int pass = 0; pass < kLaplacianPasses + kFilterPasses; ++pass) {
        if (pass < kLaplacianPasses) {
            mesh.SmoothenMeshNew(all, 1, 20.0, laplacianLen);
        } else {
            if (pass == kLaplacianPasses)
                mesh.AverageLenCalculation();
            mesh.SmoothenMeshByEvenFilter(all, 1, 1.0, mesh.GetAverageELen());
        }
        if (!MovedFacesClear(mesh, every))
            break;
        kept = Positions(mesh);
    }
    Restore(mesh, kept);
    mesh.ComputeNormals(false, true);
}

} // namespace editing
} // namespace gomb
