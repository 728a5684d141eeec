// Refining and simplifying a part whose every face is painted with a strip of
// its own: the new faces take the old paint texel by texel. Each run is set
// beside the same command on the part left plain ("plain_ms", "vs_plain"),
// which is the mesh work alone; the rest is the paint's. Times are the
// thread's CPU time, which holds better than wall time on a shared machine.
//
// range(0): 0 refines a sphere of 49 600 faces (under the refinement's vertex
// limit) into about 200 000; 1 simplifies a sphere of 199 200 faces; 2 refines
// a cap of a sphere of 199 200 faces, as the local refinement does, and lays
// the paint of the whole part again.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/paint_resample.h"
#include "app/model/paint_strips.h"
#include "app/model/part_commands.h"
#include "app/model/part_tex_paint.h"
#include "bench/bench_support.h"
#include "bench/painted_sphere.h"
#include "foundation/texture.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"
#include "platform/prompter.h"

namespace {

// A closed sphere of radius 100 with 2 * slices * (stacks - 1) faces.
gomb::TMeshBase Sphere(int stacks, int slices)
{
    return benchmesh::PaintedSphere(gomb::Pnt3(), 100, stacks, slices);
}

// The document's only part: the sphere, plain, or with every face given a
// strip of its own in a colour of its height.
void SetPart(CDrawDoc& doc, const gomb::TMeshBase& mesh, bool painted)
{
    doc.m_model.subToys.clear();
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(mesh);
    part.id = doc.m_nextToyId++;
    part.color = 0x000000FFu;
    doc.m_model.subToys.push_back(part);
    InitSubToyTexPaint(doc, 0, part.color);
    if (!painted)
        return;
    gomb::TMesh& m = doc.m_model.subToys[0].mesh3D;
    TexPaint& paint = m.GetTexPaint();
    std::vector<int> leaving;
    for (int f = 0; f < m.GetFNum(); ++f)
        partpaint::GiveOwnStrip(doc.m_scene, paint, f, &leaving);
    partpaint::RemoveFirstOf(paint.imageFaces[0], leaving);
    const int b = paint.blockWidth;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const FacePaintInfo& info = paint.faceInfo[f];
        gomb::Texture* t = partpaint::ImageOf(doc.m_scene, paint, info.image);
        const double y = m.GetV(m.GetF(f).p(0)).Pos().y;
        const gomb::ColorI colour((unsigned char)(128 + y), (unsigned char)(f % 251), 64, 255);
        for (int r = 0; r < b; ++r)
            for (int c = 0; c < 3 * b; ++c)
                partpaint::SetColour(t, info.x + c, info.y + r, colour);
    }
}

enum class Remake { Refine, Simplify, RefineCap };

// The local refinement's work on a cap of the part: the region's faces split,
// then the paint of the whole part laid again.
bool RefineCap(CDrawDoc& doc)
{
    gomb::XSubToy& part = doc.m_model.subToys[0];
    gomb::cvector<int> flags(unsigned(part.mesh3D.GetVNum()), 0);
    for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
        flags[v] = part.mesh3D.GetV(v).Pos().y > 90 ? 1 : 0;
    const partpaint::PaintBefore before = partpaint::PaintOf(part.mesh3D);
    if (!part.mesh3D.RefineLocalMesh(flags, false))
        return false;
    partpaint::ResamplePaintOntoNewMesh(doc, part.mesh3D, before, part.color);
    return true;
}

double RunOnce(CDrawDoc& doc, const gomb::TMeshBase& mesh, bool painted, Remake remake, int& facesAfter)
{
    SetPart(doc, mesh, painted);
    gomb::cvector<int> targets;
    targets.push_back(0);
    const double a = benchsupport::ThreadSeconds();
    bool done = false;
    switch (remake) {
    case Remake::Refine: done = partcmd::RefineParts(doc, targets) == partcmd::Outcome::Done; break;
    case Remake::Simplify: done = partcmd::SimplifyParts(doc, targets) == partcmd::Outcome::Done; break;
    case Remake::RefineCap: done = RefineCap(doc); break;
    }
    const double b = benchsupport::ThreadSeconds();
    if (!done)
        std::abort();
    facesAfter = doc.m_model.subToys[0].mesh3D.GetFNum();
    return b - a;
}

void BM_PaintedPartRemade(benchmark::State& state)
{
    const Remake remake = Remake(state.range(0));
    const gomb::TMeshBase mesh = remake == Remake::Refine ? Sphere(125, 200) : Sphere(250, 400);
    CDrawDoc doc;
    double paintedTime = 0, plainTime = 0;
    int facesAfter = 0;
    for (auto _ : state) {
        const double painted = RunOnce(doc, mesh, true, remake, facesAfter);
        plainTime += RunOnce(doc, mesh, false, remake, facesAfter);
        paintedTime += painted;
        state.SetIterationTime(painted);
    }
    const double n = double(state.iterations());
    state.counters["faces_before"] = double(mesh.GetFNum());
    state.counters["faces_after"] = double(facesAfter);
    state.counters["plain_ms"] = plainTime / n * 1e3;
    state.counters["vs_plain"] = plainTime > 0 ? paintedTime / plainTime : 0;
}

} // namespace

BENCHMARK(BM_PaintedPartRemade)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::OK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
