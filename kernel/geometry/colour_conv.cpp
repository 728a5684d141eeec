/*
 * Converts colours, rounds numbers and passes text between two string types. HLS_TO_RGB reads the
 * three channels off one ramp in Value, at hues 120 degrees apart.
 */
#include "kernel/geometry/colour_conv.h"

#include <cmath>

#include "platform/prompter.h"

float Value(float m1, float m2, float hue)
{
    if (hue > 360)
        hue -= 360;
    if (hue < 0)
        hue += 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

void HLS_TO_RGB(float hue, float lightness, float saturation, float* red, float* green, float* blue)
{
    if (saturation != 0) {
        // m2 and m1 are the highest and lowest channel values, with the lightness as their mean.
        // Lightness 0.5 and saturation 1 give 1 and 0, so hue 0 is pure red.
        float m2 = lightness <= 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        float m1 = 2 * lightness - m2;
        *red = Value(m1, m2, hue + 120);
        *green = Value(m1, m2, hue);
        *blue = Value(m1, m2, hue - 120);
    } else if (hue == 0) {
        *red = *green = *blue = lightness;
    } else {
        platform::Message("错误！");
    }
}

int Round(double x)
{
    return int(std::floor(x + 0.5));
}

gomb::String ConvCStrToStr(const std::string& s)
{
    return gomb::String(s);
}

std::string ConvStrToCStr(const gomb::String& s)
{
    return std::string(s.getbuf());
}
