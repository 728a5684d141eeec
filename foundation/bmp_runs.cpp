#include "foundation/bmp_runs.h"

namespace gomb {

namespace {

// A run code fills at most 255 pixels from two bytes. The codes that skip (to
// the row's end, to a point further on, to the end of the picture) fill
// nothing, so a kilobyte may claim 8192 x 8192 pixels that no data fills.
// Pictures up to kAlwaysRead pixels are read whatever their codes skip; a
// larger one must have the bytes to fill it.
constexpr uint64_t kPixelsPerCodeByte = 128;
constexpr uint64_t kAlwaysRead = uint64_t(1) << 20;

// Bytes from the stream through a buffer, each one kept as it is handed out: the
// first walk over the codes reads the file, the second reads what the first kept.
class StreamSource {
public:
    explicit StreamSource(CStreamI& in) : in(in) {}

    bool Next(uint8_t& b)
    {
        if (at == size) {
            const int got = in.read(buffer, sizeof buffer);
            if (got <= 0)
                return false;
            size = unsigned(got);
            at = 0;
        }
        b = buffer[at++];
        kept.push_back(b);
        return true;
    }

    std::vector<uint8_t> kept;

private:
    CStreamI& in;
    uint8_t buffer[16384];
    unsigned size = 0, at = 0;
};

class KeptSource {
public:
    explicit KeptSource(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    bool Next(uint8_t& b)
    {
        if (at == bytes.size())
            return false;
        b = bytes[at++];
        return true;
    }

private:
    const std::vector<uint8_t>& bytes;
    std::size_t at = 0;
};

// Walks the codes, handing each pixel to put(x, y, index); true when the
// picture ends (the end code, or every row filled) before the data does.
template <class Source, class Put>
bool WalkRuns(Source& src, unsigned bits, uint32_t h, Put put)
{
    uint64_t x = 0, y = 0;
    auto one = [&](uint8_t v) {
        put(x, y, v);
        ++x;
    };
    for (;;) {
        uint8_t count, value;
        if (!src.Next(count) || !src.Next(value))
            return y >= h; // no end code, but every row came
        if (count > 0) {
            // A run: one index, or two alternating ones at 4 bits.
            for (unsigned k = 0; k < count; ++k)
                one(bits == 8 ? value : uint8_t((k & 1) ? (value & 0xF) : (value >> 4)));
            continue;
        }
        if (value == 0) { // end of row
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // move right and up
            uint8_t dx, dy;
            if (!src.Next(dx) || !src.Next(dy))
                return false;
            x += dx;
            y += dy;
        } else { // value pixels as they are, padded to an even number of bytes
            const unsigned bytes = bits == 8 ? value : (value + 1u) / 2u;
            uint8_t b = 0;
            for (unsigned k = 0; k < value; ++k) {
                if (bits == 8 || (k & 1) == 0) {
                    if (!src.Next(b))
                        return false;
                }
                one(bits == 8 ? b : uint8_t((k & 1) ? (b & 0xF) : (b >> 4)));
            }
            if (bytes & 1u) {
                if (!src.Next(b))
                    return false;
            }
        }
        if (y > h) // far past the last row: nothing more can land
            return true;
    }
}

} // namespace

bool DecodeBmpRuns(CStreamI& in, unsigned bits, uint32_t w, uint32_t h, std::vector<uint8_t>& indices)
{
    // A few bytes of codes may claim the whole picture, and jumps reach its last
    // row without data: the picture is reserved only once its codes are known to
    // be whole, and until then only the codes that came are kept.
    indices.clear();
    StreamSource first(in);
    if (!WalkRuns(first, bits, h, [](uint64_t, uint64_t, uint8_t) {}))
        return false;
    const uint64_t pixels = uint64_t(w) * h;
    if (pixels > kAlwaysRead && pixels > kPixelsPerCodeByte * first.kept.size())
        return false;
    indices.assign(std::size_t(w) * h, 0);
    KeptSource again(first.kept);
    return WalkRuns(again, bits, h, [&](uint64_t x, uint64_t y, uint8_t v) {
        if (x < w && y < h)
            indices[std::size_t(y) * w + std::size_t(x)] = v;
    });
}

} // namespace gomb
