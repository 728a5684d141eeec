#pragma once
// Colour from hue, lightness and saturation; rounding; text conversions between
// the platform's string and gomb::String.
#include <string>

#include "foundation/gstring.h"

// One channel of the hue-lightness-saturation conversion (after Foley and van
// Dam): hue is wrapped once each way (above 360 and below 0, 360 itself is kept),
// then the channel ramps from m1 up to m2 over [0, 60), stays m2 up to 180, ramps
// back down to m1 over [180, 240) and is m1 beyond.
float Value(float m1, float m2, float hue);

// Hue in degrees, lightness and saturation in [0, 1] to red, green and blue in
// [0, 1]. A zero saturation is grey only with a zero hue; with any other hue the
// colour is undefined: the message "错误！" is shown through the prompter and the
// outputs are left as they were.
void HLS_TO_RGB(float hue, float lightness, float saturation, float* red, float* green, float* blue);

// floor(x + 0.5): halves round upwards, -2.5 to -2.
int Round(double x);

// The characters of s as a gomb::String (which ends at its first zero byte).
gomb::String ConvCStrToStr(const std::string& s);
// The text of s up to its terminator.
std::string ConvStrToCStr(const gomb::String& s);
