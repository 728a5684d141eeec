#include "viewlib/image_processors.h"

#include <algorithm>

RGBX RGBX::GraySpecial() const
{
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

bool CEnBitmap::MakeDisabled(COLORREF background)
{
    CImageGrayer gray;
    CImageHigh high1(0.12f), high2(0.12f), high3(0.12f);
    std::vector<C32BitImageProcessor*> chain{&gray, &high1, &high2, &high3};
    for (C32BitImageProcessor* p : chain)
        p->SetBackgroundColor(background);
    return ProcessImage(chain);
}

bool CEnBitmap::MakeNotActive(COLORREF background)
{
    CImageHigh high1(0.01f), high2(0.01f);
    high1.SetBackgroundColor(background);
    high2.SetBackgroundColor(background);
    return ProcessImage({&high1, &high2});
}
