#include "foundation/bmp_runs.h"

namespace gomb {

namespace {

// Bytes from the stream through a buffer: the runs are read a byte at a time.
class ByteSource {
public:
    explicit ByteSource(CStreamI& in) : in(in) {}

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
        return true;
    }

private:
    CStreamI& in;
    uint8_t buffer[16384];
    unsigned size = 0, at = 0;
};

} // namespace

bool DecodeBmpRuns(CStreamI& in, unsigned bits, uint32_t w, uint32_t h, std::vector<uint8_t>& indices)
{
    indices.assign(std::size_t(w) * h, 0);
    ByteSource src(in);
    uint64_t x = 0, y = 0;
    auto put = [&](uint8_t v) {
        if (x < w && y < h)
            indices[std::size_t(y) * w + std::size_t(x)] = v;
        ++x;
    };
    for (;;) {
        uint8_t count, value;
        if (!src.Next(count) || !src.Next(value))
            return y >= h; // no end code, but every row came
        if (count > 0) {
            // A run: one index, or two alternating ones at 4 bits.
            for (unsigned k = 0; k < count; ++k)
                put(bits == 8 ? value : uint8_t((k & 1) ? (value & 0xF) : (value >> 4)));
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
                put(bits == 8 ? b : uint8_t((k & 1) ? (b & 0xF) : (b >> 4)));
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

} // namespace gomb
