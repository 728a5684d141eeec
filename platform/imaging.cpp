/*
 * One process-wide reader sits behind an atomic pointer; ReadPicture loads it once per call and
 * clears the output on every failure.
 */
#include "platform/imaging.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<PictureReader> g_reader{ nullptr };
}

PictureReader SetPictureReader(PictureReader reader) { return g_reader.exchange(reader); }

PictureReader GetPictureReader() { return g_reader.load(); }

bool ReadPicture(const std::string& path, PictureData& out)
{
    out = PictureData();
    const PictureReader reader = g_reader.load();
    if (!reader || !reader(path, out)) {
        out = PictureData();
        return false;
    }
    // Widened before multiplying: in 32 bits 65536 x 65536 would wrap to 0.
    const uint64_t n = uint64_t(out.width) * out.height;
    // Guards callers against a reader whose pixel count disagrees with its dimensions.
    if (n == 0 || n > MaxPicturePixels || out.pixels.size() != n) {
        out = PictureData();
        return false;
    }
    return true;
}

void StartImagingService() { SetPictureReader(ReadPictureWithQt); }

void StopImagingService() { SetPictureReader(nullptr); }

} // namespace platform
