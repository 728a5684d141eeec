// Saving and opening a project as the program does it (the project manager, the
// document, the status bar's progress in a shown main window), beside the bzip2
// library's own one-thread compression and decompression of the same body bytes
// with the same block size. Each iteration times the path and its baseline one
// after the other, so that the "ratio" counter holds on a machine whose speed
// varies. An open is also set beside the parallel decoding of the container's
// body alone, into nothing ("parallel_ms", "vs_parallel"): what the open adds to
// the decompression it cannot avoid. The open is measured twice: again and again
// in this process (the later opens find their memory and threads ready), and
// once in each of fresh processes, as a user opens a project from the command
// line or right after starting the program ("OpenProjectFresh"). A fresh open
// is also set beside the parallel decoding done first thing in a fresh process
// ("fresh_parallel_ms", "vs_fresh_parallel"): new threads, and memory that is
// touched for the first time, cost the decoding there too. Both fresh children
// also report the CPU time and page faults of their work ("fresh_cpu_ms",
// "fresh_faults", "cpu_vs_fresh_parallel"), which hold on a busy machine; the
// faults as the fresh memory the open wrote ("fresh_mb") and that beside the
// body's size ("fresh_vs_body").
// The undo and redo of commands over every part are timed beside an open of
// the same project ("UndoStep").
//
// Projects: 1, 10 and 50 inflated parts of about 10 000 triangles each (the
// largest model of everyday use), and one closed part of about 1 M triangles.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QMainWindow>
#include <QWidget>

#include <bzlib.h>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/model/draw_doc.h"
#include "app/model/part_commands.h"
#include "app/model/part_tex_paint.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"
#include "platform/control_id.h"
#include "platform/late_release.h"
#include "platform/prompter.h"
#include "platform/worker_threads.h"
#include "services/bz_parallel.h"
#include "services/bz_parallel_write.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "bench/bench_support.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

using benchsupport::WavyOutline;
using benchsupport::Folder;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One inflated part of about 10 000 triangles, made once.
const gomb::XSubToy& InflatedPart()
{
    static gomb::XSubToy part = [] {
        gomb::XSubToy p;
        p.unitLen = 1.0f;
        cvector<Pnt3> outline = WavyOutline(760);
        if (!p.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, true))
            std::abort();
        return p;
    }();
    return part;
}

// A closed sphere of 2 * rings * (segments) triangles: about 1 M for 708 x 708.
gomb::XSubToy SpherePart(int rings, int segments)
{
    gomb::XSubToy p;
    gomb::TMesh& m = p.mesh3D;
    const int nv = 2 + (rings - 1) * segments;
    const int nf = 2 * segments * (rings - 1);
    m.SetVNum(nv);
    m.SetFNum(nf);
    m.GetV(0).Pos() = Pnt3(0, 0, 100);
    m.GetV(nv - 1).Pos() = Pnt3(0, 0, -100);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
            m.GetV(1 + (r - 1) * segments + s).Pos() =
                Pnt3(100 * std::sin(th) * std::cos(ph), 100 * std::sin(th) * std::sin(ph), 100 * std::cos(th));
        }
    auto at = [segments](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    int f = 0;
    for (int s = 0; s < segments; ++s) {
        m.GetF(f++).SetIndex(0, at(1, s), at(1, s + 1));
        m.GetF(f++).SetIndex(nv - 1, at(rings - 1, s + 1), at(rings - 1, s));
    }
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            m.GetF(f++).SetIndex(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            m.GetF(f++).SetIndex(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    return p;
}

// The program's surroundings of a save: a shown main window with the status bar
// that receives the progress, and the project manager's document.
struct Program {
    Program()
    {
        // As the program's frame: a wide first pane, over which the progress lies.
        main.resize(1280, 1000);
        auto* bar = new CProgStatusBar(&main);
        bar->SetIndicators(5);
        bar->SetPaneInfo(0, 0, true);
        main.setStatusBar(bar);
        main.setCentralWidget(new QWidget);
        platform::SetMainWindow(&main);
        main.show();
        QApplication::processEvents();
        platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::OK; });
        doc = std::make_unique<CDrawDoc>();
        doc->m_askOpenFile = false;
    }
    ~Program()
    {
        CSysManager::GetInstance()->CloseProject(false);
        doc.reset();
        platform::SetMainWindow(nullptr);
    }
    QMainWindow main;
    std::unique_ptr<CDrawDoc> doc;
};

Program* g_program = nullptr;

Program& TheProgram()
{
    return *g_program;
}

// Replaces the document's model with `count` copies of the part, side by side.
void MakeModel(CDrawDoc& doc, const gomb::XSubToy& part, int count)
{
    CSysManager::GetInstance()->CloseProject(false);
    for (int i = 0; i < count; ++i) {
        gomb::XSubToy copy = part;
        for (int v = 0; v < copy.mesh3D.GetVNum(); ++v)
            copy.mesh3D.GetV(v).Pos().x += 150.0 * i;
        copy.id = doc.m_nextToyId++;
        copy.name = "Toy" + std::to_string(copy.id);
        copy.color = 0x00336699u + 0x010203u * unsigned(i);
        doc.m_model.subToys.push_back(copy);
        InitSubToyTexPaint(doc, doc.m_model.size() - 1, copy.color);
    }
}

const gomb::XSubToy& PartFor(int parts)
{
    if (parts > 0)
        return InflatedPart();
    static gomb::XSubToy big = SpherePart(708, 708);
    return big;
}

// range(0): the number of inflated parts, or 0 for the one part of about 1 M triangles.
void Setup(benchmark::State& state, Program& program)
{
    const int parts = int(state.range(0));
    MakeModel(*program.doc, PartFor(parts), parts > 0 ? parts : 1);
    long long faces = 0;
    for (int i = 0; i < program.doc->m_model.size(); ++i)
        faces += program.doc->m_model.subToys[i].mesh3D.GetFNum();
    state.counters["triangles"] = double(faces);
}

void SetRatio(benchmark::State& state, double path, double baseline, std::size_t body)
{
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = baseline > 0 ? path / baseline : 0;
    state.counters["body_MB"] = double(body) / (1 << 20);
    state.counters["threads"] = double(platform::WorkerThreads());
}

// Decodes the body of the container at path on all cores, keeping nothing.
void DecompressParallel(const std::string& container, std::size_t packedSize)
{
    const int fd = ::open(container.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = fd >= 0 ? lseek(fd, 0, SEEK_END) : -1;
    if (size < off_t(packedSize)
        || DecompressBzParallel(fd, std::uint64_t(size) - packedSize, std::uint64_t(size), UINT64_MAX,
               [](const char*, std::size_t) { return true; })
            != BzParallelResult::Done)
        std::abort();
    ::close(fd);
}

// Room for libbz2's compression of body, touched before any timing.
std::string OutputFor(const std::string& body)
{
    return std::string(body.size() + body.size() / 100 + 1024, '\1');
}

// libbz2's one-call compression of body into out (from OutputFor): the baseline
// pays for no zero-filled or first-touched output.
void Compress(const std::string& body, std::string& out)
{
    unsigned size = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(body.data()), unsigned(body.size()), 9, 0,
            0) != BZ_OK)
        std::abort();
    benchmark::DoNotOptimize(out.data());
}

void Decompress(const std::string& packed, std::string& out)
{
    unsigned size = unsigned(out.size());
    if (BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(packed.data()), unsigned(packed.size()), 0,
            0) != BZ_OK)
        std::abort();
}

// The compressed body of the container at path: the bytes after the header's
// "HEND" line.
std::string PackedBodyOf(const std::string& container)
{
    const std::string file = ReadAll(container);
    const std::size_t at = file.find("HEND\n");
    if (at == std::string::npos)
        std::abort();
    return file.substr(at + 5);
}

// The body of the container at path, and those bytes as they lie compressed in it.
std::string BodyOf(const std::string& container, std::string& packed)
{
    packed = PackedBodyOf(container);
    bz_stream z{};
    if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK)
        std::abort();
    std::string body;
    char buf[1 << 16];
    z.next_in = packed.data();
    z.avail_in = unsigned(packed.size());
    int rc = BZ_OK;
    while (rc == BZ_OK) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = BZ2_bzDecompress(&z);
        body.append(buf, sizeof buf - z.avail_out);
    }
    BZ2_bzDecompressEnd(&z);
    if (rc != BZ_STREAM_END)
        std::abort();
    return body;
}

void BM_SaveProject(benchmark::State& state)
{
    Program& program = TheProgram();
    Setup(state, program);
    Folder dir;
    const std::string path = (dir.path / "bench.toy").string();
    CSysManager* manager = CSysManager::GetInstance();
    std::string packed;
    std::string body;
    std::string out;
    double pathTime = 0, baseTime = 0;
    for (auto _ : state) {
        program.doc->m_modified = true;
        const Clock::time_point a = Clock::now();
        if (!manager->SaveProject(path, false)) {
            state.SkipWithError("saving failed");
            break;
        }
        const Clock::time_point b = Clock::now();
        if (body.empty())
            body = BodyOf(path, packed);
        if (out.empty())
            out = OutputFor(body);
        const Clock::time_point c = Clock::now();
        Compress(body, out);
        const Clock::time_point d = Clock::now();
        pathTime += Seconds(a, b);
        baseTime += Seconds(c, d);
        state.SetIterationTime(Seconds(a, b));
    }
    SetRatio(state, pathTime, baseTime, body.size());
}

// The whole process's CPU and memory faults at one moment. A fresh child
// reports what its work cost beside its wall time: on a shared machine the
// CPU and the faults hold where the wall time does not, and a fresh open's
// extra cost is mostly that of memory touched for the first time.
struct ProcessUse {
    static ProcessUse Now()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        auto ms = [](const timeval& t) { return 1e3 * double(t.tv_sec) + 1e-3 * double(t.tv_usec); };
        return {ms(u.ru_utime) + ms(u.ru_stime), ms(u.ru_stime), double(u.ru_minflt)};
    }
    ProcessUse Since(const ProcessUse& a) const { return {cpuMs - a.cpuMs, sysMs - a.sysMs, faults - a.faults}; }
    ProcessUse& operator+=(const ProcessUse& o)
    {
        cpuMs += o.cpuMs;
        sysMs += o.sysMs;
        faults += o.faults;
        return *this;
    }
    double cpuMs = 0, sysMs = 0, faults = 0;
};

// Runs a fresh copy of this program with mode (see main) on the project at
// path and returns what it wrote to stdout; false when the child failed.
bool RunFreshChild(const char* mode, const std::string& path, std::string& text)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/proc/self/exe", "bench_project", mode, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            text.append(buf, std::size_t(n));
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    return child >= 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens the project at path once in a fresh copy of this program and returns
// the seconds of the open, the number of parts it gave and what the open cost
// the process; a negative time when the child failed.
double OpenInFreshProcess(const std::string& path, int& parts, ProcessUse& use)
{
    std::string text;
    double seconds = -1;
    if (!RunFreshChild("--open-once", path, text)
        || std::sscanf(text.c_str(), "%lf %d %lf %lf %lf", &seconds, &parts, &use.cpuMs, &use.sysMs, &use.faults)
            != 5)
        return -1;
    return seconds;
}

// The seconds of the parallel decoding of the body of the project at path in
// a fresh copy of this program, whose threads and memory are as new as those
// of a fresh open; negative when the child failed.
double DecodeInFreshProcess(const std::string& path, ProcessUse& use)
{
    std::string text;
    double seconds = -1;
    if (!RunFreshChild("--decode-once", path, text)
        || std::sscanf(text.c_str(), "%lf %lf %lf %lf", &seconds, &use.cpuMs, &use.sysMs, &use.faults) != 4)
        return -1;
    return seconds;
}

// Saves the program's model as dir's "bench.toy" and returns its path; empty,
// with the case skipped, when the save failed.
std::string SavedProject(benchmark::State& state, const Folder& dir)
{
    const std::string path = (dir.path / "bench.toy").string();
    TheProgram().doc->m_modified = true;
    if (!CSysManager::GetInstance()->SaveProject(path, false)) {
        state.SkipWithError("saving failed");
        return std::string();
    }
    return path;
}

// The program's model made for range(0) and saved as SavedProject saves it.
std::string MadeAndSavedProject(benchmark::State& state, const Folder& dir)
{
    Setup(state, TheProgram());
    return SavedProject(state, dir);
}

// The open of range(0)'s project beside the decoding of its body. In this
// process (the later opens find their memory and threads ready), or with fresh
// set in a fresh process each time: the first open of the project in a process.
void MeasureOpen(benchmark::State& state, bool fresh)
{
    Program& program = TheProgram();
    Folder dir;
    const std::string path = MadeAndSavedProject(state, dir);
    if (path.empty())
        return;
    CSysManager* manager = CSysManager::GetInstance();
    const int parts = program.doc->m_model.size();
    if (fresh)
        manager->CloseProject(false);
    std::string packed;
    const std::string body = BodyOf(path, packed);
    std::string out(body.size(), '\0');
    double pathTime = 0, baseTime = 0, parallelTime = 0, freshDecodeTime = 0;
    ProcessUse openUse, decodeUse;
    for (auto _ : state) {
        double seconds = -1;
        int opened = 0;
        if (fresh) {
            ProcessUse open, decode;
            seconds = OpenInFreshProcess(path, opened, open);
            const double decoding = DecodeInFreshProcess(path, decode);
            if (decoding < 0) {
                state.SkipWithError("decoding in a fresh process failed");
                break;
            }
            freshDecodeTime += decoding;
            openUse += open;
            decodeUse += decode;
        } else {
            // The Open command without its file dialog: the check, the close of
            // the current project, the new document and the reading.
            program.doc->m_openingPath = path;
            const Clock::time_point a = Clock::now();
            program.doc->OnToyFileOpenImpl();
            seconds = Seconds(a, Clock::now());
            opened = program.doc->m_model.size();
        }
        if (seconds < 0 || opened != parts) {
            state.SkipWithError("opening failed");
            break;
        }
        const Clock::time_point c = Clock::now();
        Decompress(packed, out);
        const Clock::time_point d = Clock::now();
        DecompressParallel(path, packed.size());
        const Clock::time_point e = Clock::now();
        pathTime += seconds;
        baseTime += Seconds(c, d);
        parallelTime += Seconds(d, e);
        state.SetIterationTime(seconds);
    }
    SetRatio(state, pathTime, baseTime, body.size());
    state.counters["parallel_ms"] = parallelTime / double(state.iterations()) * 1e3;
    state.counters["vs_parallel"] = parallelTime > 0 ? pathTime / parallelTime : 0;
    if (fresh) {
        // The same decoding, itself the first in its process: what a fresh
        // open cannot avoid, beside the warm figure above.
        state.counters["fresh_parallel_ms"] = freshDecodeTime / double(state.iterations()) * 1e3;
        state.counters["vs_fresh_parallel"] = freshDecodeTime > 0 ? pathTime / freshDecodeTime : 0;
        // The same comparison in CPU time (all threads, user and system),
        // which a busy machine disturbs far less, and what goes with it.
        const double n = double(state.iterations());
        state.counters["fresh_cpu_ms"] = openUse.cpuMs / n;
        state.counters["fresh_sys_ms"] = openUse.sysMs / n;
        state.counters["fresh_faults"] = openUse.faults / n;
        // The fresh memory the open wrote, beside the body it read: each
        // fault is a page touched for the first time.
        const double freshMB = openUse.faults / n * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
        state.counters["fresh_mb"] = freshMB;
        state.counters["fresh_vs_body"] = body.empty() ? 0 : freshMB / (double(body.size()) / (1 << 20));
        state.counters["fresh_parallel_cpu_ms"] = decodeUse.cpuMs / n;
        state.counters["fresh_parallel_faults"] = decodeUse.faults / n;
        state.counters["cpu_vs_fresh_parallel"] = decodeUse.cpuMs > 0 ? openUse.cpuMs / decodeUse.cpuMs : 0;
    }
}

void BM_OpenProject(benchmark::State& state)
{
    MeasureOpen(state, false);
}

void BM_OpenProjectFresh(benchmark::State& state)
{
    MeasureOpen(state, true);
}

// The process's resident memory in MB.
double ResidentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// The resident memory of a fresh program ("start_mb"), with range(0)'s
// project open ("open_mb"), once it is closed as 新建 closes it
// ("closed_mb") and after ten seconds of an idle event loop ("idle_mb"):
// what a user who closes a project gets back. Wall time is the child's.
void BM_ResidentAfterClose(benchmark::State& state)
{
    Folder dir;
    const std::string path = MadeAndSavedProject(state, dir);
    if (path.empty())
        return;
    double start = 0, open = 0, closed = 0, idle = 0;
    for (auto _ : state) {
        std::string text;
        const Clock::time_point a = Clock::now();
        if (!RunFreshChild("--resident", path, text)
            || std::sscanf(text.c_str(), "%lf %lf %lf %lf", &start, &open, &closed, &idle) != 4) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(Seconds(a, Clock::now()));
    }
    state.counters["start_mb"] = start;
    state.counters["open_mb"] = open;
    state.counters["closed_mb"] = closed;
    state.counters["idle_mb"] = idle;
    state.counters["closed_vs_start_mb"] = closed - start;
    state.counters["idle_vs_start_mb"] = idle - start;
}

// The undo and the redo of a command over every part of an opened project,
// beside that open in the same iteration ("open_ms", "undo_vs_open",
// "redo_ms"): an undo that brings back as many parts as the open makes is
// expected to take about as long. range(0) parts as for the open; range(1)
// the command: 0 delete, 1 paste, 2 move (recorded as the model-size dialog
// records), 3 mirrored paste. The pastes copy every part, so they run on half
// the parts, within the model's limit.
void BM_UndoStep(benchmark::State& state)
{
    Program& program = TheProgram();
    Setup(state, program);
    CDrawDoc& doc = *program.doc;
    const int command = int(state.range(1));
    if (command == 1 || command == 3)
        while (doc.m_model.size() > 1 && doc.m_model.size() * 2 > partlimit::kMaxParts)
            doc.m_model.DeleteOneModel(doc.m_model.size() - 1);
    Folder dir;
    const std::string path = SavedProject(state, dir);
    if (path.empty())
        return;
    const int parts = doc.m_model.size();
    gomb::cvector<int> all, ids;
    for (int i = 0; i < parts; ++i)
        all.push_back(i);
    double undoTime = 0, redoTime = 0, openTime = 0;
    for (auto _ : state) {
        doc.m_openingPath = path;
        const Clock::time_point a = Clock::now();
        doc.OnToyFileOpenImpl();
        const Clock::time_point b = Clock::now();
        if (doc.m_model.size() != parts) {
            state.SkipWithError("opening failed");
            break;
        }
        ids.clear();
        for (int i = 0; i < parts; ++i)
            ids.push_back(doc.m_model.subToys[i].id);
        gomb::Pnt3 offset(0, 300, 0);
        switch (command) {
        case 0: partcmd::DeleteParts(doc, all, nullptr); break;
        case 1: partcmd::PasteParts(doc, ids, offset, SubMode::Select); break;
        case 2:
            for (int i = 0; i < parts; ++i)
                doc.m_model.subToys[i].TransSubToy(gomb::Pnt3(40, 0, 0));
            partcmd::RecordResize(doc);
            break;
        default: partcmd::MirrorPasteParts(doc, ids, 1, SubMode::Select); break;
        }
        const Clock::time_point c = Clock::now();
        doc.Undo();
        const Clock::time_point d = Clock::now();
        doc.Redo();
        const Clock::time_point e = Clock::now();
        if (doc.m_model.size() != (command == 0 ? 0 : command == 2 ? parts : 2 * parts)) {
            state.SkipWithError("the undo and redo did not give the step back");
            break;
        }
        openTime += Seconds(a, b);
        undoTime += Seconds(c, d);
        redoTime += Seconds(d, e);
        state.SetIterationTime(Seconds(c, d));
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = openTime / n * 1e3;
    state.counters["redo_ms"] = redoTime / n * 1e3;
    state.counters["undo_vs_open"] = openTime > 0 ? undoTime / openTime : 0;
}

// The compression of the 50-part body alone, on range(0) threads (0: every core),
// beside libbz2's one-thread compression of the same bytes: what the threads gain
// and what joining the blocks costs on one.
void BM_CompressBody(benchmark::State& state)
{
    Program& program = TheProgram();
    MakeModel(*program.doc, InflatedPart(), 50);
    Folder dir;
    const std::string path = SavedProject(state, dir);
    if (path.empty())
        return;
    std::string packed;
    const std::string body = BodyOf(path, packed);
    const unsigned threads = state.range(0) > 0 ? unsigned(state.range(0)) : platform::WorkerThreads();
    std::string out = OutputFor(body);
    double pathTime = 0, baseTime = 0;
    for (auto _ : state) {
        std::size_t size = 0;
        const Clock::time_point a = Clock::now();
        CBzParallelWriter writer([&size](const unsigned char*, std::size_t n) {
            size += n;
            return true;
        }, 9, threads);
        if (!writer.Write(body.data(), body.size()) || !writer.Finish()) {
            state.SkipWithError("compression failed");
            break;
        }
        const Clock::time_point b = Clock::now();
        Compress(body, out);
        const Clock::time_point c = Clock::now();
        pathTime += Seconds(a, b);
        baseTime += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    SetRatio(state, pathTime, baseTime, body.size());
    state.counters["threads"] = double(threads);
}

// Parts 1, 10, 50 of about 10 000 triangles; 0 is one part of about 1 M.
BENCHMARK(BM_SaveProject)->Arg(1)->Arg(10)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenProject)->Arg(1)->Arg(10)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenProjectFresh)->Arg(1)->Arg(10)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_UndoStep)
    ->ArgsProduct({{50, 0}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_ResidentAfterClose)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CompressBody)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // A private home for the program's files, and no display needed.
    Folder home;
    setenv("QUILLON_HOME", home.path.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    // The project of a case's range(0), written to a path to profile its open by
    // hand with --open-once.
    if (argc == 4 && std::string(argv[1]) == "--write-project") {
        Program program;
        const int parts = std::atoi(argv[2]);
        MakeModel(*program.doc, PartFor(parts), parts > 0 ? parts : 1);
        program.doc->m_modified = true;
        return CSysManager::GetInstance()->SaveProject(argv[3], false) ? 0 : 1;
    }
    // The child of OpenProjectFresh: one open; its seconds, parts and what it
    // cost the process (CPU ms, of it system ms, page faults) on stdout. By
    // hand, --open-warm opens the project twice first and reports the third
    // open, which finds its memory as OpenProject's repeated opens do.
    const bool warm = argc == 3 && std::string(argv[1]) == "--open-warm";
    if (argc == 3 && (warm || std::string(argv[1]) == "--open-once")) {
        Program program;
        program.doc->m_openingPath = argv[2];
        for (int i = 0; warm && i < 2; ++i)
            program.doc->OnToyFileOpenImpl();
        const ProcessUse before = ProcessUse::Now();
        const Clock::time_point a = Clock::now();
        program.doc->OnToyFileOpenImpl();
        const Clock::time_point b = Clock::now();
        const ProcessUse use = ProcessUse::Now().Since(before);
        std::printf("%.9f %d %.1f %.1f %.0f\n", Seconds(a, b), program.doc->m_model.size(), use.cpuMs, use.sysMs,
            use.faults);
        std::fflush(stdout);
        return program.doc->m_model.size() > 0 ? 0 : 1;
    }
    // The child of ResidentAfterClose: the resident MB at start, with the
    // project open, after closing it and after ten idle seconds.
    if (argc == 3 && std::string(argv[1]) == "--resident") {
        Program program;
        QApplication::processEvents();
        const double start = ResidentMB();
        program.doc->m_openingPath = argv[2];
        program.doc->OnToyFileOpenImpl();
        QApplication::processEvents();
        const double open = ResidentMB();
        program.doc->NewProject();
        platform::WaitForLateReleases();
        QApplication::processEvents();
        const double closed = ResidentMB();
        QEventLoop idle;
        QTimer::singleShot(10000, &idle, &QEventLoop::quit);
        idle.exec();
        std::printf("%.1f %.1f %.1f %.1f\n", start, open, closed, ResidentMB());
        std::fflush(stdout);
        return 0;
    }
    // The child of OpenProjectFresh's second figure: the parallel decoding of
    // the project's body alone; its seconds and cost on stdout, as above.
    if (argc == 3 && std::string(argv[1]) == "--decode-once") {
        const std::size_t packedSize = PackedBodyOf(argv[2]).size();
        const ProcessUse before = ProcessUse::Now();
        const Clock::time_point a = Clock::now();
        DecompressParallel(argv[2], packedSize);
        const Clock::time_point b = Clock::now();
        const ProcessUse use = ProcessUse::Now().Since(before);
        std::printf("%.9f %.1f %.1f %.0f\n", Seconds(a, b), use.cpuMs, use.sysMs, use.faults);
        std::fflush(stdout);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Program program;
    g_program = &program;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
