// One frame of the 3D view (the document's whole draw, shaded, with the paint
// texture) of 1, 10 and 50 parts of about 10 000 triangles each, beside a minimal
// fixed-function drawing of the same triangles from vertex arrays in the same
// context and window size, and beside the same arrays compiled once into a
// display list (the fastest fixed-function path here). Read the ratios of one
// run: absolute times depend on the machine's load. With LP_NUM_THREADS=0 Mesa's
// llvmpipe draws in the calling thread, which steadies the figures on a busy
// machine. frame_faults and arrays_faults are the minor page faults of one
// frame and of one baseline drawing: pages the drawing touched fresh.
//
// The picking pass of a press over a part (the faces of each part that may
// reach the pick region, under the part's name, in selection mode) runs beside
// a pass that sends every part's whole set of visible faces, both from arrays
// (see viewlib/select_send.h); rss_growth_mb counts the memory the passes
// added.
//
// Needs an X display at depth 24 (run it under Xvfb, as the GUI tests do).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <GL/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <memory>
#include <vector>

#include "app/model/view_document.h"
#include "app/views/faction.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "bench/painted_sphere.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/shape/xtoymodel.h"
#include "services/base_operation.h"
#include "viewlib/select_send.h"

using gomb::Pnt3;

namespace {


class BenchOperations : public CBaseOperation {
public:
    bool IsNeedSave() override { return false; }
    bool IsNeedSaveAs() override { return false; }
};

class BenchDocument : public ViewDocument {
public:
    gomb::XToyModel& Model() override { return model; }
    gomb::TScene& Scene() override { return scene; }
    CBaseOperation& Operations() override { return ops; }
    double ModelScale() const override { return 1.0; }
    bool HasBackgroundPicture() const override { return false; }
    int PictureWidth() const override { return 0; }
    int PictureHeight() const override { return 0; }
    int PictureTexture() const override { return -1; }
    int MappedPictureTexture() const override { return -1; }
    void SetViewCorners(const Pnt3&, const Pnt3&) override {}
    void Undo() override {}
    void Redo() override {}

    gomb::XToyModel model;
    gomb::TScene scene;
    BenchOperations ops;
};

// A stand-in for the free-hand tool: the view draws the model under it and
// plans its drags as for that tool.
class DrawingTool : public FActionT, public FreeHandToolOps {
public:
    explicit DrawingTool(ToolView* view) : FActionT(view, nullptr) {}
    FActionT* Clone() const override { return new DrawingTool(m_pView); }
    bool TakesPressWithoutAlt() const override { return true; }
    FreeHandToolOps* FreeHandOps() override { return this; }
};

// The vertex arrays of the triangles the frame draws for one part: every face
// as its three paint blocks, position, normal and texture coordinates.
struct Arrays {
    std::vector<float> pos, nrm, uv;
};

Arrays SubdividedArrays(const gomb::TMesh& mesh)
{
    Arrays a;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const StripUV strip = mesh.GetTexPaint().FaceStripUV(f);
        const FacePaintPoints info = mesh.PaintFacePoints(f);
        for (int k = 0; k < 3; ++k) {
            const int prev = (k + 2) % 3;
            const Pnt3* p[4] = {&info.cornerPos[k], &info.edgeMid[k], &info.centerPos, &info.edgeMid[prev]};
            const Pnt3* n[4] = {&info.cornerNorm[k], &info.edgeNorm[k], &info.centerNorm, &info.edgeNorm[prev]};
            for (int c : {0, 1, 2, 0, 2, 3}) {
                a.pos.insert(a.pos.end(), {float(p[c]->x), float(p[c]->y), float(p[c]->z)});
                a.nrm.insert(a.nrm.end(), {float(n[c]->x), float(n[c]->y), float(n[c]->z)});
                a.uv.insert(a.uv.end(), {strip.uv[k][c][0], strip.uv[k][c][1]});
            }
        }
    }
    return a;
}

// A shown 3D view on a document of n spheres in a square grid, fitted.
class Stage {
public:
    // With stacks > 0, each sphere has that many stacks and twice as many slices.
    explicit Stage(int n, int stacks = 0) : top(new QWidget)
    {
        auto* layout = new QVBoxLayout(top.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view.CreateViewWindow(top.get()));
        top->resize(800, 600);
        top->show();
        if (!QTest::qWaitForWindowExposed(view.GetGLWindow()))
            qFatal("the view's window was not exposed");
        view.OnInitialUpdate();
        view.SetDocument(&doc);
        view.InstallTool(new DrawingTool(&view));

        const unsigned t = doc.scene.CreateTexture();
        doc.scene.GetTexture(t)->Reload(false);
        const int side = int(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i) {
            gomb::XSubToy part;
            const Pnt3 at(250.0 * (i % side), 250.0 * (i / side), 0);
            part.mesh3D = stacks > 0 ? benchmesh::PaintedSphere(at, 100, stacks, 2 * stacks)
                                     : benchmesh::PaintedSphere(at, 100);
            doc.model.subToys.push_back(part);
            if (stacks > 0)
                continue; // no baselines beside the big part
            arrays.push_back(SubdividedArrays(doc.model.subToys[i].mesh3D));
            shownFaces.push_back(ShownFaces(doc.model.subToys[i].mesh3D));
        }
        view.m_renderMode = 1;
        view.m_showTexture = true;
        view.ZoomToModel(false);
        // The press lands on the middle part's centre.
        const Pnt3 middle(250.0 * ((n / 2) % side), 250.0 * ((n / 2) / side), 0);
        view.m_gl.SceneBegin();
        view.SetProjection();
        view.SetModelView();
        view.RotAxis();
        Pnt3 at;
        view.m_gl.Cvt3Dto2D(&at, &middle);
        view.m_gl.SceneEnd();
        pickAt = CPoint(int(at.x), int(at.y));
    }

    // The corners of the mesh's visible faces.
    static std::vector<float> ShownFaces(const gomb::TMesh& mesh)
    {
        std::vector<float> pos;
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3 && mesh.GetF(f).GetVisible(); ++k)
                selectsend::Add(pos, mesh.GetV(mesh.GetF(f).p(k)).Pos());
        return pos;
    }

    // The document's whole frame, finished.
    void Frame()
    {
        view.RenderFrame(false);
        view.m_gl.SceneBegin();
        glFinish();
        view.m_gl.SceneEnd();
    }

    // The same triangles, lit and textured, from vertex arrays, finished; with
    // compiled, from display lists made of the arrays once.
    void Baseline(bool compiled = false)
    {
        Cgl& gl = view.m_gl;
        gl.SceneBegin();
        view.SetProjection();
        view.SetModelView();
        glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, gl.GetTexID());
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (compiled && lists.empty())
            for (const Arrays& a : arrays) {
                lists.push_back(glGenLists(1));
                glNewList(lists.back(), GL_COMPILE);
                Draw(a);
                glEndList();
            }
        if (compiled)
            for (unsigned list : lists)
                glCallList(list);
        else
            for (const Arrays& a : arrays)
                Draw(a);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glFinish();
        gl.SceneEnd();
    }

    static void Draw(const Arrays& a)
    {
        glVertexPointer(3, GL_FLOAT, 0, a.pos.data());
        glNormalPointer(GL_FLOAT, 0, a.nrm.data());
        glTexCoordPointer(2, GL_FLOAT, 0, a.uv.data());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(a.pos.size() / 3));
    }

    // A press: the view's picking pass, or the whole parts. The hit part.
    int Pick(bool whole)
    {
        view.BeginPicking(pickAt, 10);
        if (whole) {
            for (int i = 0; i < doc.model.size(); ++i) {
                glLoadName(GLuint(i));
                selectsend::Send(GL_TRIANGLES, shownFaces[size_t(i)]);
            }
        } else {
            view.DrawPartsForPicking();
        }
        return view.EndPicking();
    }

    std::unique_ptr<QWidget> top; // destroyed after the view, which removes its window
    CToyView view;
    BenchDocument doc;
    std::vector<Arrays> arrays;
    std::vector<unsigned> lists;
    std::vector<std::vector<float>> shownFaces;
    CPoint pickAt;
};

std::unique_ptr<Stage> g_stage;
int g_parts = 0; // none yet

// One stage at a time: the part count of the benchmark that runs; a count of
// -1 is one sphere of 1 M triangles.
Stage& StageOf(int n)
{
    if (g_parts != n) {
        g_stage.reset();
        g_stage = n == -1 ? std::make_unique<Stage>(1, 708) : std::make_unique<Stage>(n);
        g_parts = n;
        g_stage->Frame(); // first draw: fonts and caches
        if (n != -1) {
            g_stage->Baseline();
            g_stage->Baseline(true);
        }
    }
    return *g_stage;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The process's minor page faults so far: on this kind of machine a page
// touched for the first time costs about a hundred times an ordinary
// computer's, so fresh memory taken by a frame shows in its time.
long MinorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Each iteration draws the view's frame and then the baselines, so that all see
// the same load of the machine; the time reported is the frame's, the counters
// give each in milliseconds and the ratios over the whole run.
void BM_FrameBesideBaseline(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    double frame = 0, arrays = 0, lists = 0;
    long frameFaults = 0, arraysFaults = 0;
    for (auto _ : state) {
        const long f0 = MinorFaults();
        const auto t0 = std::chrono::steady_clock::now();
        s.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        const long f1 = MinorFaults();
        s.Baseline();
        const auto t2 = std::chrono::steady_clock::now();
        const long f2 = MinorFaults();
        s.Baseline(true);
        const auto t3 = std::chrono::steady_clock::now();
        frame += Seconds(t1 - t0);
        arrays += Seconds(t2 - t1);
        lists += Seconds(t3 - t2);
        frameFaults += f1 - f0;
        arraysFaults += f2 - f1;
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1000 * frame / n;
    state.counters["arrays_ms"] = 1000 * arrays / n;
    state.counters["lists_ms"] = 1000 * lists / n;
    state.counters["frame_faults"] = double(frameFaults) / n;
    state.counters["arrays_faults"] = double(arraysFaults) / n;
    state.counters["ratio_arrays"] = arrays > 0 ? frame / arrays : 0;
    state.counters["ratio_lists"] = lists > 0 ? frame / lists : 0;
    state.counters["triangles"] = double(6 * (2 * benchmesh::kSphereSlices * (benchmesh::kSphereStacks - 1))) * double(state.range(0));
    state.counters["uploads"] = s.view.m_sceneTextures.Uploads();
}
BENCHMARK(BM_FrameBesideBaseline)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same frame with no room kept for arrays, as for parts beyond the budget
// (a part of millions of triangles), beside the frame from kept arrays.
void BM_FrameBeyondBudget(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    const std::size_t budget = std::size_t(384) << 20;
    double beyond = 0, kept = 0;
    for (auto _ : state) {
        s.view.m_partDraws.Release();
        s.view.m_partDraws.SetKeptBudget(0);
        const auto t0 = std::chrono::steady_clock::now();
        s.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        s.view.m_partDraws.SetKeptBudget(budget);
        s.Frame(); // makes the arrays
        const auto t2 = std::chrono::steady_clock::now();
        s.Frame();
        const auto t3 = std::chrono::steady_clock::now();
        beyond += Seconds(t1 - t0);
        kept += Seconds(t3 - t2);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["beyond_ms"] = 1000 * beyond / n;
    state.counters["kept_ms"] = 1000 * kept / n;
    state.counters["ratio_kept"] = kept > 0 ? beyond / kept : 0;
}
BENCHMARK(BM_FrameBeyondBudget)->Arg(10)->Arg(50)->Arg(-1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The wire-frame mode's frame: the sides of every face as lines.
void BM_WireFrame(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    s.view.m_renderMode = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.Frame();
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - t0));
    }
    s.view.m_renderMode = 1;
}
BENCHMARK(BM_WireFrame)->Arg(50)->Arg(-1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The process's resident memory in MB.
double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The press's picking pass beside the whole parts.
void BM_PickBesideWholeParts(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    const long sentBefore = s.view.m_partDraws.PickFacesSent();
    const double residentBefore = ResidentMB();
    double pass = 0, whole = 0;
    int hit = -1, hitWhole = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        hit = s.Pick(false);
        const auto t1 = std::chrono::steady_clock::now();
        hitWhole = s.Pick(true);
        const auto t2 = std::chrono::steady_clock::now();
        pass += Seconds(t1 - t0);
        whole += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    if (hit < 0 || hit != hitWhole)
        state.SkipWithError("the passes missed the part or hit different parts");
    const double n = double(state.iterations());
    state.counters["pick_ms"] = 1000 * pass / n;
    state.counters["whole_ms"] = 1000 * whole / n;
    state.counters["ratio"] = whole > 0 ? pass / whole : 0;
    state.counters["faces_sent"] = double(s.view.m_partDraws.PickFacesSent() - sentBefore) / n;
    state.counters["rss_growth_mb"] = ResidentMB() - residentBefore;
}
BENCHMARK(BM_PickBesideWholeParts)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_stage.reset(); // the view goes before the application
    return 0;
}
