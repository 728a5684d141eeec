/*
 * Keeps one colour in two forms, bytes and hue/luminance/saturation, and converts only when the
 * form asked for is out of date. Two flags say which forms are current, and at least one is set at
 * any time. A setter for a single component first brings its own form up to date, then marks the
 * other stale; a conversion leaves both current, so repeated reads cost nothing. Getters may
 * therefore write to the object.
 */
#include "viewlib/color_hls.h"

#include <algorithm>

namespace {
// Truncation to a byte; values that out-of-range settings could give are held at
// the byte's ends instead of overflowing the conversion.
std::uint8_t TruncateByte(float value)
{
    float v = value * 255.0f;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint8_t(v);
}
} // namespace

CColor::CColor(COLORREF color)
    : m_red(std::uint8_t(GetRValue(color))), m_green(std::uint8_t(GetGValue(color))),
      m_blue(std::uint8_t(GetBValue(color)))
{
}

CColor::operator COLORREF()
{
    ToRGB();
    return MakeRGB(m_red, m_green, m_blue);
}

void CColor::SetRed(int red)
{
    // Green and blue may be stale after an HLS change, so they are refreshed before red is
    // replaced.
    ToRGB();
    m_red = std::uint8_t(red);
    m_bIsHLS = false;
}

void CColor::SetGreen(int green)
{
    ToRGB();
    m_green = std::uint8_t(green);
    m_bIsHLS = false;
}

void CColor::SetBlue(int blue)
{
    ToRGB();
    m_blue = std::uint8_t(blue);
    m_bIsHLS = false;
}

int CColor::GetRed()
{
    ToRGB();
    return m_red;
}

int CColor::GetGreen()
{
    ToRGB();
    return m_green;
}

int CColor::GetBlue()
{
    ToRGB();
    return m_blue;
}

void CColor::SetHue(float hue)
{
    ToHLS();
    m_hue = hue;
    m_bIsRGB = false;
}

void CColor::SetSaturation(float saturation)
{
    ToHLS();
    m_saturation = saturation;
    m_bIsRGB = false;
}

void CColor::SetLuminance(float luminance)
{
    ToHLS();
    m_luminance = luminance;
    m_bIsRGB = false;
}

void CColor::SetHLS(float hue, float luminance, float saturation)
{
    // All three values are replaced, so no conversion is needed first.
    m_hue = hue;
    m_luminance = luminance;
    m_saturation = saturation;
    m_bIsHLS = true;
    m_bIsRGB = false;
}

float CColor::GetHue()
{
    ToHLS();
    return m_hue;
}

float CColor::GetSaturation()
{
    ToHLS();
    return m_saturation;
}

float CColor::GetLuminance()
{
    ToHLS();
    return m_luminance;
}

void CColor::SetRGB(int red, int green, int blue)
{
    m_red = std::uint8_t(red);
    m_green = std::uint8_t(green);
    m_blue = std::uint8_t(blue);
    m_bIsRGB = true;
    m_bIsHLS = false;
}

void CColor::ToHLS()
{
    if (m_bIsHLS)
        return;
    const float r = m_red, g = m_green, b = m_blue;
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    m_luminance = (mx + mn) / 510.0f;
    // Greys leave here because delta would be zero as a divisor below; their hue is set to 0.
    if (mx == mn) {
        m_saturation = 0.0f;
        m_hue = 0.0f;
    } else {
        const float delta = mx - mn;
        m_saturation = m_luminance <= 0.5f ? delta / (mx + mn) : delta / (510.0f - mx - mn);
        const float rc = (mx - r) / delta;
        const float gc = (mx - g) / delta;
        const float bc = (mx - b) / delta;
        // Later matches win when two bytes share the maximum.
        if (r == mx)
            m_hue = (6.0f + bc - gc) * 60.0f;
        if (g == mx)
            m_hue = (2.0f + rc - bc) * 60.0f;
        if (b == mx)
            m_hue = (4.0f + gc - rc) * 60.0f;
        // Only the red case can pass 360: bytes 255, 128, 0 give about 390, stored as about 30.
        // Pure red stays at 360.
        if (m_hue > 360.0f)
            m_hue -= 360.0f;
    }
    m_bIsHLS = true;
}

void CColor::ToRGB()
{
    if (m_bIsRGB)
        return;
    if (m_saturation == 0.0f) {
        m_red = m_green = m_blue = TruncateByte(m_luminance);
    } else {
        const float l = m_luminance, s = m_saturation;
        // m2 is the highest channel and m1 the lowest; luminance 0.5 with saturation 1 gives 1 and
        // 0.
        const float m2 = l <= 0.5f ? l + l * s : l + s - l * s;
        const float m1 = 2.0f * l - m2;
        m_red = ToRGB1(m1, m2, m_hue + 120.0f);
        m_green = ToRGB1(m1, m2, m_hue);
        m_blue = ToRGB1(m1, m2, m_hue - 120.0f);
    }
    m_bIsRGB = true;
}

std::uint8_t CColor::ToRGB1(float m1, float m2, float hue)
{
    // One turn is enough for hues of 0 to 360, which arrive shifted by at most 120 either way.
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    float value;
    if (hue < 60.0f)
        value = m1 + (m2 - m1) * hue / 60.0f;
    else if (hue < 180.0f)
        value = m2;
    else if (hue < 240.0f)
        value = m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    else
        value = m1;
    return TruncateByte(value);
}
