#pragma once
// Helpers of the picture tests: ImageMagick as the independent writer and
// reader of fixtures, raw RGBA files, and stream plumbing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/images.h"
#include "foundation/stream_bytes.h"
#include "foundation/streams.h"
#include "tests/foundation/stream_test_util.h"
#include "tests/support/test_support.h"

namespace imagetest {

// The real ImageMagick, not a stand-in that may sit earlier on the path.
inline const char* Convert() { return "/usr/bin/convert"; }

inline bool HaveConvert() { return std::system("/usr/bin/convert -version >/dev/null 2>&1") == 0; }

// Runs convert with the arguments (paths are the tests' own); true on success.
inline bool RunConvert(const std::string& args)
{
    const std::string cmd = std::string(Convert()) + " " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

inline uint32_t Packed(const gomb::ColorI& c) { return uint32_t((unsigned long)c); }

// Raw RGBA bytes of a picture, top row first.
inline std::string ToRaw(const gomb::PixelImage& img)
{
    std::string raw;
    for (unsigned y = 0; y < img.Height(); ++y)
        for (unsigned x = 0; x < img.Width(); ++x) {
            const gomb::ColorI& c = img(x, y);
            raw += char(c.r);
            raw += char(c.g);
            raw += char(c.b);
            raw += char(c.a);
        }
    return raw;
}

inline gomb::PixelImage FromRaw(const std::string& raw, unsigned w, unsigned h)
{
    gomb::PixelImage img(w, h);
    for (unsigned k = 0; k < w * h && 4 * k + 3 < raw.size(); ++k)
        img.GetBuffer()[k] = gomb::ColorI((unsigned char)raw[4 * k], (unsigned char)raw[4 * k + 1],
            (unsigned char)raw[4 * k + 2], (unsigned char)raw[4 * k + 3]);
    return img;
}

// Makes a picture file with ImageMagick from the pixels of img (written as raw
// RGBA by the test itself): options go between the input and the output.
inline bool MakeFixture(const testsupport::TempDir& dir, const gomb::PixelImage& img, const std::string& options,
    const std::string& output)
{
    const std::string raw = dir.file("fixture-source.rgba");
    if (!testsupport::WriteFile(raw, ToRaw(img)))
        return false;
    return RunConvert("-size " + std::to_string(img.Width()) + "x" + std::to_string(img.Height())
        + " -depth 8 rgba:" + raw + " " + options + " " + output);
}

// Reads a picture file with ImageMagick into RGBA pixels; false when it cannot.
inline bool ReadWithMagick(const testsupport::TempDir& dir, const std::string& file, unsigned w, unsigned h,
    gomb::PixelImage& out, const std::string& options = "")
{
    const std::string raw = dir.file("magick-out.rgba");
    std::remove(raw.c_str());
    if (!RunConvert(file + " " + options + " -depth 8 rgba:" + raw))
        return false;
    const std::string bytes = testsupport::ReadFile(raw);
    if (bytes.size() != std::size_t(w) * h * 4)
        return false;
    out = FromRaw(bytes, w, h);
    return true;
}

// Writes with a codec into a file.
template <class Codec, class... Args>
bool WriteFileWith(const std::string& path, gomb::PixelImage& img, Args... args)
{
    gomb::CStreamFile f;
    if (!f.open(path.c_str(), 0x8))
        return false;
    Codec codec(img, args...);
    const bool ok = codec.Write(f);
    f.flush();
    f.close();
    return ok;
}

template <class Codec, class... Args>
bool ReadFileWith(const std::string& path, gomb::PixelImage& img, Args... args)
{
    gomb::CStreamFile f;
    if (!f.open(path.c_str(), 0x4))
        return false;
    Codec codec(img, args...);
    return codec.Read(f);
}

using streamtest::Bytes;
using streamtest::Fill;

inline double Psnr(const gomb::PixelImage& a, const gomb::PixelImage& b)
{
    double se = 0;
    std::size_t n = 0;
    for (unsigned y = 0; y < a.Height(); ++y)
        for (unsigned x = 0; x < a.Width(); ++x)
            for (int k = 0; k < 3; ++k) {
                const double d = double(a(x, y)[k]) - double(b(x, y)[k]);
                se += d * d;
                ++n;
            }
    if (se == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 / (se / double(n)));
}

// An odd-sized picture whose pixels all differ, alpha varying too.
inline gomb::PixelImage OddPicture(unsigned w = 7, unsigned h = 5)
{
    gomb::PixelImage img(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img(x, y) = gomb::ColorI((unsigned char)(37 * x + 11 * y), (unsigned char)(250 - 30 * y - x),
                (unsigned char)(5 * x * y + 3), (unsigned char)(255 - 9 * (x + y)));
    return img;
}

// A smooth picture for the lossy format.
inline gomb::PixelImage SmoothPicture(unsigned w = 33, unsigned h = 17)
{
    gomb::PixelImage img(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img(x, y) = gomb::ColorI((unsigned char)(40 + 5 * x), (unsigned char)(60 + 8 * y),
                (unsigned char)(200 - 2 * x - 3 * y), 255);
    return img;
}

inline gomb::PixelImage Opaque(gomb::PixelImage img)
{
    for (gomb::ColorI* p = img.GetBuffer(); p != img.GetBufferEnd(); ++p)
        p->a = 255;
    return img;
}

} // namespace imagetest
