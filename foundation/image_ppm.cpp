#include "foundation/image_ppm.h"

#include <cstdio>
#include <vector>

#include "foundation/stream_bytes.h"

namespace gomb {

namespace {

constexpr uint32_t kLargestMaximum = 65535;

inline bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int NextByte(CStreamI& in)
{
    uint8_t c;
    return in.read(&c, 1) == 1 ? c : -1;
}

// Skips to the end of a comment line; false at the end of the data.
bool SkipComment(CStreamI& in)
{
    for (;;) {
        const int c = NextByte(in);
        if (c < 0)
            return false;
        if (c == '\n' || c == '\r')
            return true;
    }
}

// A decimal number after blanks and comments. The byte that ends it is consumed:
// it must be a blank (the single blank before a binary raster), the start of a
// comment, or the end of the data when atEndOk.
bool ReadNumber(CStreamI& in, uint32_t& value, bool atEndOk)
{
    int c = NextByte(in);
    for (;;) {
        if (c == '#') {
            if (!SkipComment(in))
                return false;
            c = NextByte(in);
        } else if (IsBlank(c)) {
            c = NextByte(in);
        } else {
            break;
        }
    }
    if (c < '0' || c > '9')
        return false;
    uint64_t v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + unsigned(c - '0');
        if (v > 0xFFFFFFFFull)
            return false;
        c = NextByte(in);
    }
    value = uint32_t(v);
    if (c < 0)
        return atEndOk;
    if (c == '#')
        return SkipComment(in) || atEndOk;
    return IsBlank(c);
}

} // namespace

PPMImage::PPMImage(PixelImage& target) : ImageIO(target) {}

bool PPMImage::Write(CStreamO& out)
{
    const PixelImage& img = *image;
    char head[64];
    std::snprintf(head, sizeof head, "P6 %u %u 255\n", img.Width(), img.Height());
    out.textout(head);
    std::vector<uint8_t> row(std::size_t(img.Width()) * 3);
    for (unsigned y = 0; y < img.Height(); ++y) {
        for (unsigned x = 0; x < img.Width(); ++x) {
            const ColorI& c = img(x, y);
            row[3 * x] = c[2];
            row[3 * x + 1] = c[1];
            row[3 * x + 2] = c[0];
        }
        if (!row.empty())
            out.write(row.data(), unsigned(row.size()));
    }
    return true;
}

bool PPMImage::Read(CStreamI& in)
{
    uint8_t magic[2];
    if (!ReadExact(in, magic, 2) || magic[0] != 'P')
        return false;
    const char kind = char(magic[1]);
    if (kind != '2' && kind != '3' && kind != '5' && kind != '6')
        return false;
    uint32_t w = 0, h = 0, maximum = 0;
    if (!ReadNumber(in, w, false) || !ReadNumber(in, h, false) || !ReadNumber(in, maximum, false))
        return false;
    if (maximum == 0 || maximum > kLargestMaximum || !ImageSizeAllowed(w, h))
        return false;
    const bool colour = kind == '3' || kind == '6';
    const unsigned channels = colour ? 3 : 1;
    // Samples are widened to 8 bits; a maximum of 255 keeps them as they are.
    auto scale = [maximum](uint32_t v) -> unsigned char {
        if (v > maximum)
            v = maximum;
        if (maximum == 255)
            return (unsigned char)v;
        return (unsigned char)((uint64_t(v) * 255 + maximum / 2) / maximum);
    };
    const uint64_t count = uint64_t(w) * h;
    std::vector<unsigned char> samples; // 8-bit samples, channels per pixel

    if (kind == '5' || kind == '6') {
        const unsigned bytes = maximum < 256 ? 1 : 2;
        std::vector<uint8_t> data;
        if (!ReadBytes(in, data, count * channels * bytes))
            return false;
        samples.resize(std::size_t(count * channels));
        for (std::size_t k = 0; k < samples.size(); ++k) {
            // Two-byte samples are big-endian.
            const uint32_t v = bytes == 1 ? data[k] : (uint32_t(data[2 * k]) << 8) | data[2 * k + 1];
            samples[k] = scale(v);
        }
    } else {
        const uint64_t wanted = count * channels;
        for (uint64_t k = 0; k < wanted; ++k) {
            uint32_t v = 0;
            if (!ReadNumber(in, v, k + 1 == wanted))
                return false;
            samples.push_back(scale(v));
        }
    }

    PixelImage& img = *image;
    img.SetSize(w, h);
    ColorI* o = img.GetBuffer();
    for (uint64_t k = 0; k < count; ++k) {
        const unsigned char* s = samples.data() + k * channels;
        o[k] = colour ? ColorI(s[0], s[1], s[2], 255) : ColorI(s[0], s[0], s[0], 255);
    }
    return true;
}

} // namespace gomb
