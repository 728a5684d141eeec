// OBJ import: a legal file at the scale of the caps (10^6 points, 2 x 10^6
// triangles, about 37 MB) read by our reader beside assimp's import of the same
// file. Each import's peak memory is measured in a child process of its own: the
// growth of its resident set (VmHWM over the VmRSS it started with, from
// /proc/self/status), so that neither import's memory is counted in the other's.
// Counters: ours/assimp for the time and for the peak. A second case takes the
// file all the way into a model as the import command does (read, fitted,
// prepared for the tools, parts with their paint, the first undo step).
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/exchange/data_io.h"
#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "bench/bench_support.h"
#include "kernel/mesh/mesh_base.h"

namespace {

// A wavy grid of side x side points as two triangles per square, in one group.
std::string WriteGrid(const std::string& path, int side)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "# grid\ng grid\n");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(f, "v %.4f %.4f %.4f\n", x * 0.1, y * 0.1, 0.05 * ((x * 7 + y * 3) % 11));
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            std::fprintf(f, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
        }
    std::fclose(f);
    return path;
}

long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

// Runs work once in a child process; its peak growth of the resident set in kB
// and its time in seconds, or -1 when the work failed.
std::pair<double, double> InChild(const std::function<bool()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const long start = StatusKb("VmRSS");
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = work();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double result[2] = {ok ? double(StatusKb("VmHWM") - start) : -1.0, ok ? secs : -1.0};
        if (write(fds[1], result, sizeof result) != sizeof result)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double result[2] = {-1, -1};
    if (read(fds[0], result, sizeof result) != sizeof result)
        result[0] = result[1] = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {result[0], result[1]};
}

bool OurImport(const std::string& path)
{
    gomb::cvector<gomb::TMeshBase> meshes;
    return CDataIO::ReadObjGroups(path, meshes) == ObjRead::Ok && meshes.size() == 1;
}

bool AssimpImport(const std::string& path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    return scene && scene->mNumMeshes == 1;
}

void BM_ObjImport(benchmark::State& state)
{
    benchsupport::Folder dir;
    const std::string path = WriteGrid((dir.path / "grid.obj").string(), int(state.range(0)));
    double ours = 0, theirs = 0, oursKb = 0, theirsKb = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto a = InChild([&] { return OurImport(path); });
        const auto b = InChild([&] { return AssimpImport(path); });
        if (a.first < 0 || b.first < 0) {
            state.SkipWithError("an import failed");
            return;
        }
        oursKb = std::max(oursKb, a.first);
        theirsKb = std::max(theirsKb, b.first);
        ours += a.second;
        theirs += b.second;
        ++runs;
        state.SetIterationTime(a.second);
    }
    state.counters["ours_s"] = ours / runs;
    state.counters["assimp_s"] = theirs / runs;
    state.counters["time_ratio"] = ours / theirs;
    state.counters["ours_MB"] = oursKb / 1024;
    state.counters["assimp_MB"] = theirsKb / 1024;
    state.counters["memory_ratio"] = oursKb / theirsKb;
}
// side 1000: 10^6 points and 1 996 002 triangles.
BENCHMARK(BM_ObjImport)->Arg(300)->Arg(1000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The import command on a document without windows: seconds and peak growth.
void BM_ObjIntoModel(benchmark::State& state)
{
    benchsupport::Folder dir;
    const std::string path = WriteGrid((dir.path / "grid.obj").string(), int(state.range(0)));
    setenv("QUILLON_HOME", dir.path.c_str(), 1);
    benchsupport::AnswerOk ok;
    double secs = 0, kb = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto r = InChild([&] {
            CDrawDoc doc;
            return ImportObj(doc, path) && doc.m_model.size() == 1;
        });
        if (r.first < 0) {
            state.SkipWithError("the import failed");
            return;
        }
        kb = std::max(kb, r.first);
        secs += r.second;
        ++runs;
        state.SetIterationTime(r.second);
    }
    state.counters["seconds"] = secs / runs;
    state.counters["peak_MB"] = kb / 1024;
}
// side 1448: 2 096 704 points and 4 187 618 triangles, at the reader's caps.
BENCHMARK(BM_ObjIntoModel)->Arg(1000)->Arg(1448)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
