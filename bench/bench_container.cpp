// Project container: compressing a plain project into its container and back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "services/bz_container.h"
#include "bench/bench_support.h"

namespace {

using benchsupport::Folder;

// A plain project of about the given size: header lines, then a body that mixes
// binary numbers with repeated records, as mesh blocks do.
std::string WritePlain(const std::filesystem::path& dir, std::size_t size)
{
    // The default-range seed is fixed, so each call with the same size yields the same bytes, and
    // both benchmarks work on identical input from run to run.
    std::mt19937 rng(3);
    std::string data = "Quillon project\nVER 12100\nNAME bench\nASCII 0\nBZIP 1\nHEND\nTYDATA";
    // The size is tested only before a record of 103 bytes (7 of tag, 96 of body) is added, so the
    // file may run up to 102 bytes over: 4 << 20 asked for gives the 63 header bytes plus 40721
    // records, 22 bytes over.
    while (data.size() < size) {
        data += "MSHVTX ";
        for (int i = 0; i < 96; ++i)
            data += char(rng() % 7 == 0 ? rng() & 0xff : 0);
    }
    const std::string path = (dir / "plain.toy").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed on to be read.
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    return path;
}

void BM_Compress(benchmark::State& state)
{
    Folder dir;
    const std::string plain = WritePlain(dir.path, std::size_t(state.range(0)));
    const std::string target = (dir.path / "out.toy").string();
    for (auto _ : state)
        if (!CompressContainer(plain, target))
            state.SkipWithError("compression failed");
    // The rate counts bytes of the plain project asked for, not of the smaller or larger
    // container.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Compress)->Arg(4 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

void BM_Decompress(benchmark::State& state)
{
    Folder dir;
    const std::string plain = WritePlain(dir.path, std::size_t(state.range(0)));
    const std::string container = (dir.path / "in.toy").string();
    // The container is made once, ahead of the timed loop; without it there is nothing to unpack,
    // so a failure ends the run here.
    if (!CompressContainer(plain, container)) {
        state.SkipWithError("compression failed");
        return;
    }
    const std::string out = (dir.path / "back.toy").string();
    for (auto _ : state)
        if (!DecompressContainer(container, out))
            state.SkipWithError("decompression failed");
    // Plain bytes again, so this rate compares directly with that of compression.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Decompress)->Arg(4 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
