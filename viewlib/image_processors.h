#pragma once
// Pixel processing of the toolbar images: a 32-bit bitmap that runs a chain of
// pixel processors over itself, the grey rule of the disabled images and the
// luminance shift that lightens them.
#include "viewlib/color_hls.h"

#include <cstdint>
#include <vector>

// One pixel: blue, green, red and a fourth byte.
struct RGBX {
    std::uint8_t btBlue = 0;
    std::uint8_t btGreen = 0;
    std::uint8_t btRed = 0;
    std::uint8_t btUnused = 0;

    RGBX() = default;
    RGBX(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : btBlue(blue), btGreen(green), btRed(red)
    {
    }
    explicit RGBX(COLORREF color)
        : btBlue(std::uint8_t(GetBValue(color))), btGreen(std::uint8_t(GetGValue(color))),
          btRed(std::uint8_t(GetRValue(color)))
    {
    }
    // (6 green + 3 red + blue) / 10, and white above 150.
    RGBX GraySpecial() const;
    bool SameColor(COLORREF color) const
    {
        return btRed == GetRValue(color) && btGreen == GetGValue(color) &&
               btBlue == GetBValue(color);
    }
};
static_assert(sizeof(RGBX) == 4, "a pixel is four bytes");

struct ImageSize {
    int cx = 0;
    int cy = 0;
};

// A pixel processor: reads the source pixels and writes the destination pixels
// (same size). Pixels of the background colour, when one is set, stay as they are.
class C32BitImageProcessor {
public:
    virtual ~C32BitImageProcessor() = default;
    virtual bool ProcessPixels(const RGBX* src, ImageSize srcSize, RGBX* dest,
                               ImageSize destSize) = 0;
    void SetBackgroundColor(COLORREF color)
    {
        m_background = color;
        m_hasBackground = true;
    }
    bool IsBackground(const RGBX& pixel) const
    {
        return m_hasBackground && pixel.SameColor(m_background);
    }

private:
    COLORREF m_background = 0;
    bool m_hasBackground = false;
};

// Turns every pixel but the background into its special grey.
class CImageGrayer : public C32BitImageProcessor {
public:
    bool ProcessPixels(const RGBX* src, ImageSize srcSize, RGBX* dest,
                       ImageSize destSize) override;
};

// Shifts the luminance of every pixel but the background.
class CImageHigh : public C32BitImageProcessor {
public:
    CImageHigh() = default;
    explicit CImageHigh(float shift) : m_fShift(shift) {}
    bool ProcessPixels(const RGBX* src, ImageSize srcSize, RGBX* dest,
                       ImageSize destSize) override;
    float Shift() const { return m_fShift; }

private:
    float m_fShift = 0.1f;
};

// A 32-bit bitmap (rows top-down) with its background colour.
class CEnBitmap {
public:
    explicit CEnBitmap(COLORREF background = 0xFFFFFF) : m_background(background) {}

    void Attach(int width, int height, std::vector<RGBX> pixels);
    void Clear();
    bool IsEmpty() const { return m_pixels.empty(); }
    int Width() const { return m_size.cx; }
    int Height() const { return m_size.cy; }
    const std::vector<RGBX>& Pixels() const { return m_pixels; }
    RGBX& Pixel(int x, int y) { return m_pixels[std::size_t(y) * std::size_t(m_size.cx) + std::size_t(x)]; }
    COLORREF Background() const { return m_background; }

    // Runs the processors in order, each on the previous one's result, and keeps
    // the result; false for an empty bitmap or a processor that fails.
    bool ProcessImage(const std::vector<C32BitImageProcessor*>& processors);

    // As ProcessImage, for processors that each work out a pixel from that pixel
    // alone: every distinct pixel value goes through the chain once, and the
    // pixels that share it take its result (an image's pixels repeat a few
    // colours many times over).
    bool ProcessEachValueOnce(const std::vector<C32BitImageProcessor*>& processors);

    // Grey, then lightened three times: the disabled look.
    bool MakeDisabled(COLORREF background);
    // Lightened a little: the look of a button not under the cursor.
    bool MakeNotActive(COLORREF background);

private:
    COLORREF m_background;
    ImageSize m_size;
    std::vector<RGBX> m_pixels;
};
