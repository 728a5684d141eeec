#pragma once
// What the ruler computes and shows, without its window: the measurement of a
// line between two points on the view plane, the texts of the measurement dialog
// in the document's unit and precision, where the dialog goes beside the line and
// the ruler's status prompts.
#include <array>
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

namespace ruler {

// Two clicks closer than this (model length after the model scale) are one point.
constexpr double kMinDistance = 0.01;

// The measurement of the line first → second: [length, horizontal part, vertical
// part] divided by the model scale, and the angle in radians of the line against
// the screen's horizontal, folded into [0, π). down and right are the model
// directions of the window's downward and rightward axes (the length of either
// does not matter; a zero down gives a vertical part of 0). The horizontal part
// takes its sign from the screen's right, so the angle is the same however the
// view is turned.
gomb::cvector<double> ComputeMeasurement(const gomb::Pnt3& first, const gomb::Pnt3& second,
    const gomb::Pnt3& down, const gomb::Pnt3& right, double modelScale);

// The unit's name: 0 "cm", 1 "mm", 2 "inch", else "".
std::string UnitName(int unit);
// The printf format of a precision code: 1 to 4 decimals, else two.
std::string FormatFor(int precision);
// The value with only the decimals its precision code shows (codes 1 to 4);
// other codes leave it as it is.
double RoundToPrecision(int precision, double value);
// The four texts the dialog shows for a measurement: the three lengths divided by
// unitScale and the angle in degrees (exactly 90 within 0.0001 of it), rounded to
// the precision unless it is 0. Empty texts unless measures holds four values.
std::array<std::string, 4> MeasurementTexts(const gomb::cvector<double>& measures, double unitScale,
    int precision);

// The client rectangle of the view, in window pixels.
struct ViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The top-left corner, in view client pixels, of a dialog of w × h pixels placed
// beside the middle of the line from a to b, on the side with more room.
CPoint PlaceDialog(int w, int h, const CPoint& a, const CPoint& b, const ViewRect& view);
// The top-left corner moved the least so that a w × h window there lies inside
// area (its top-left part when it is larger).
CPoint KeepInside(const CPoint& corner, int w, int h, const ViewRect& area);

// The status prompt of a ruler step.
std::string StatusText(int step);

} // namespace ruler
