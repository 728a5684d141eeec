#pragma once
// The thickness ratio of the dialogs that set one (the sketch dialog and the
// extrusion dialog): its range, the slider position and the edit box's text of a
// ratio, the cross-section ellipse its preview draws, and the three controls
// kept in step. No window.
#include <string>

namespace sketchdlg {

// The ratio's range, and the slider's: position = ratio x 50 within 1 .. 100.
constexpr float kMinRatio = 0.0f;
constexpr float kMaxRatio = 2.0f;
constexpr int kSliderMin = 1;
constexpr int kSliderMax = 100;
constexpr float kSliderScale = 50.0f;

float ClampRatio(float ratio);
// The edit box's text as a decimal number (C locale, leading and trailing blanks
// allowed), clamped; text that is no number reads as 0.0.
float ParseRatioText(const std::string& text);
// The ratio as the edit box shows it: two decimals, C locale.
std::string FormatRatio(float ratio);
// The slider position of a ratio (truncated), kept within the slider's range.
int SliderPosForRatio(float ratio);
float RatioForSliderPos(int pos);

// The cross-section ellipse drawn in a preview of width x height pixels for the
// ratio q, as the rectangle (left, top) .. (right, bottom) that bounds it.
struct EllipseRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
EllipseRect SectionEllipse(int width, int height, float q);

// The ratio the edit box shows, the preview's ratio and the slider position of
// the dialogs that set a thickness ratio, kept in step.
struct RatioControls {
    float m_fRatio = 1.0f;
    float m_fPreviewRatio = 0.1f;
    int m_nSliderPos = kSliderMin;

    // The tool's ratio (clamped) everywhere.
    void ShowToolRatio(float toolRatio);
    // The slider moved to pos (kept within its range): the ratio follows.
    void FollowSlider(int pos);
    // The edit box changed: the ratio follows the text, the slider too.
    void FollowText(const std::string& text);
    // The ratio the edit box shows, clamped, with the slider in step (the slider
    // cannot show 0.0): the ratio OK builds with; 0.0 becomes the slider's first
    // step.
    float RatioForOK();
};

} // namespace sketchdlg
