#pragma once
// A colour held both as red, green and blue bytes and as hue, luminance and
// saturation (the HLS model of Foley and van Dam), converted on demand in single
// precision. The toolbar images brighten their pixels through it.
#include <cstdint>

using COLORREF = std::uint32_t; // 0x00BBGGRR

constexpr COLORREF MakeRGB(unsigned r, unsigned g, unsigned b)
{
    return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFF; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

class CColor {
public:
    CColor(COLORREF color = 0);

    operator COLORREF();

    void SetRed(int red);
    void SetGreen(int green);
    void SetBlue(int blue);
    int GetRed();
    int GetGreen();
    int GetBlue();

    void SetHue(float hue);               // degrees
    void SetSaturation(float saturation); // 0..1
    void SetLuminance(float luminance);   // 0..1
    void SetHLS(float hue, float luminance, float saturation);
    float GetHue();
    float GetSaturation();
    float GetLuminance();

    void SetRGB(int red, int green, int blue);

private:
    void ToHLS();
    void ToRGB();
    static std::uint8_t ToRGB1(float m1, float m2, float hue);

    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
    std::uint8_t m_unused = 0;
    float m_hue = 0;
    float m_saturation = 0;
    float m_luminance = 0;
    bool m_bIsRGB = true;
    bool m_bIsHLS = false;
};
