/*
 * Recolours bitmaps for their disabled and inactive looks by running a chain of pixel processors
 * over them. The two Make methods build the chain and give each processor the background colour,
 * whose pixels pass through unchanged. The chain then runs not on the bitmap but on a one-row
 * bitmap of its distinct pixel values, and the results are copied back to every pixel. That holds
 * only for processors whose result depends on the pixel value alone, not on its position or
 * neighbours.
 */
#include "viewlib/image_processors.h"

#include <algorithm>
#include <cstring>

RGBX RGBX::GraySpecial() const
{
    // Weighted grey in tenths: red 200, green 100, blue 50 gives (600 + 600 + 50) / 10 = 125.
    // Anything above 150 becomes full white, so light areas lose their shading.
    int g = (6 * btGreen + 3 * btRed + btBlue) / 10;
    if (g > 150)
        g = 255;
    const auto level = static_cast<std::uint8_t>(g);
    RGBX out{level, level, level};
    out.btUnused = 0;
    return out;
}

bool CImageGrayer::ProcessPixels(const RGBX* src, ImageSize srcSize, RGBX* dest,
                                 ImageSize destSize)
{
    if (srcSize.cx != destSize.cx || srcSize.cy != destSize.cy)
        return false;
    const std::size_t n = std::size_t(srcSize.cx) * std::size_t(srcSize.cy);
    for (std::size_t i = 0; i < n; ++i)
        dest[i] = IsBackground(src[i]) ? src[i] : src[i].GraySpecial();
    return true;
}

bool CImageHigh::ProcessPixels(const RGBX* src, ImageSize srcSize, RGBX* dest,
                               ImageSize destSize)
{
    const std::size_t n = std::size_t(std::min(srcSize.cx, destSize.cx)) *
                          std::size_t(std::min(srcSize.cy, destSize.cy));
    for (std::size_t i = 0; i < n; ++i) {
        const RGBX& p = src[i];
        if (IsBackground(p)) {
            dest[i] = p;
            continue;
        }
        CColor color(MakeRGB(p.btRed, p.btGreen, p.btBlue));
        const float l = color.GetLuminance();
        // A positive shift lightens and a negative one darkens, clamped to 0..1: 0.95 with a shift
        // of 0.12 ends at 1. Pixels already at the limit, or a zero shift, skip the change.
        if (m_fShift > 0.0f && l < 1.0f)
            color.SetLuminance(std::min(l + m_fShift, 1.0f));
        else if (m_fShift < 0.0f && l > 0.0f)
            color.SetLuminance(std::max(l + m_fShift, 0.0f));
        dest[i].btRed = std::uint8_t(color.GetRed());
        dest[i].btGreen = std::uint8_t(color.GetGreen());
        dest[i].btBlue = std::uint8_t(color.GetBlue());
    }
    return true;
}

void CEnBitmap::Attach(int width, int height, std::vector<RGBX> pixels)
{
    // A pixel count that does not match the size empties the bitmap instead of keeping the former
    // picture.
    if (width <= 0 || height <= 0 ||
        pixels.size() != std::size_t(width) * std::size_t(height)) {
        Clear();
        return;
    }
    m_size = {width, height};
    m_pixels = std::move(pixels);
}

void CEnBitmap::Clear()
{
    m_size = {};
    m_pixels.clear();
}

bool CEnBitmap::ProcessImage(const std::vector<C32BitImageProcessor*>& processors)
{
    if (IsEmpty())
        return false;
    // The chain works on a copy, and m_pixels is replaced only after the last processor succeeds,
    // so a failure leaves the bitmap as it was. After each step the swap makes the output the next
    // input.
    std::vector<RGBX> src = m_pixels;
    for (C32BitImageProcessor* processor : processors) {
        if (!processor)
            continue;
        std::vector<RGBX> dest = src; // bytes a processor does not write stay
        if (!processor->ProcessPixels(src.data(), m_size, dest.data(), m_size))
            return false;
        src.swap(dest);
    }
    m_pixels.swap(src);
    return true;
}

namespace {

std::uint32_t PixelValue(const RGBX& p)
{
    std::uint32_t v;
    // All four bytes count, so pixels of equal colour but different btUnused are distinct values.
    std::memcpy(&v, &p, sizeof v);
    return v;
}

// The distinct values of a list of pixels, in order of first appearance, and
// for every pixel the place of its value among them. An open-addressed table
// of places, grown to stay at most half full.
struct DistinctPixels {
    std::vector<RGBX> values;
    std::vector<std::uint32_t> place;

    explicit DistinctPixels(const std::vector<RGBX>& pixels) : place(pixels.size())
    {
        constexpr std::uint32_t kFree = ~0u;
        std::vector<std::uint32_t> slots(1024, kFree);
        auto slotOf = [&slots](std::uint32_t value) {
            // The high bits of a multiplicative hash, scaled to the table.
            return std::size_t((std::uint64_t(value * 0x9E3779B1u) * slots.size()) >> 32);
        };
        // Returns the slot that holds the value, or the free slot where it belongs. The mask wraps
        // the probe and needs a power-of-two table, which 1024 and doubling keep. The half-full
        // limit guarantees a free slot to stop at.
        auto find = [&](std::uint32_t value) -> std::uint32_t& {
            std::size_t s = slotOf(value);
            while (slots[s] != kFree && PixelValue(values[slots[s]]) != value)
                s = (s + 1) & (slots.size() - 1);
            return slots[s];
        };
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Runs of one colour are common: the pixel before answers at once.
            if (i > 0 && PixelValue(pixels[i]) == PixelValue(pixels[i - 1])) {
                place[i] = place[i - 1];
                continue;
            }
            std::uint32_t& slot = find(PixelValue(pixels[i]));
            std::uint32_t at = slot;
            if (at == kFree) {
                at = std::uint32_t(values.size());
                slot = at;
                values.push_back(pixels[i]);
                // The 513th value makes 1026 > 1024 and doubles the table to 2048. Only slots are
                // rebuilt; places stay valid. The reference slot must not be used after the
                // assign, which is why the place is held in at.
                if (2 * values.size() > slots.size()) {
                    slots.assign(2 * slots.size(), kFree);
                    for (std::size_t k = 0; k < values.size(); ++k)
                        find(PixelValue(values[k])) = std::uint32_t(k);
                }
            }
            place[i] = at;
        }
    }
};

} // namespace

bool CEnBitmap::ProcessEachValueOnce(const std::vector<C32BitImageProcessor*>& processors)
{
    if (IsEmpty())
        return false;
    const DistinctPixels distinct(m_pixels);
    CEnBitmap values(m_background);
    // Pixels A, B, A become the row A, B with places 0, 1, 0, so each processor handles two pixels
    // instead of three.
    values.Attach(int(distinct.values.size()), 1, distinct.values);
    if (!values.ProcessImage(processors))
        return false;
    for (std::size_t i = 0; i < m_pixels.size(); ++i)
        m_pixels[i] = values.m_pixels[distinct.place[i]];
    return true;
}

bool CEnBitmap::MakeDisabled(COLORREF background)
{
    CImageGrayer gray;
    CImageHigh high1(0.12f), high2(0.12f), high3(0.12f);
    // Grey must come first; the three steps then lighten it by up to 0.36 in total, for example
    // from 0.5 to about 0.86. The chain holds plain pointers to these locals, which outlive the
    // call.
    std::vector<C32BitImageProcessor*> chain{&gray, &high1, &high2, &high3};
    for (C32BitImageProcessor* p : chain)
        p->SetBackgroundColor(background);
    return ProcessEachValueOnce(chain);
}

bool CEnBitmap::MakeNotActive(COLORREF background)
{
    // Colours are kept here, only lightened by about 0.02 over the two steps.
    CImageHigh high1(0.01f), high2(0.01f);
    high1.SetBackgroundColor(background);
    high2.SetBackgroundColor(background);
    return ProcessEachValueOnce({&high1, &high2});
}
