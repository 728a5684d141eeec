#include "app/tools/shared/ratio_rules.h"

#include <charconv>
#include <cmath>

namespace sketchdlg {

float ClampRatio(float ratio)
{
    if (!(ratio >= kMinRatio)) // also NaN
        return kMinRatio;
    return ratio > kMaxRatio ? kMaxRatio : ratio;
}

namespace {

// What the C library's conversion gives for a number past a double's range: a
// huge number keeps its sign at infinity, a tiny one is 0.
double OutOfRangeValue(const char* begin, const char* end)
{
    const bool negative = begin < end && *begin == '-';
    bool tiny = false;
    for (const char* c = begin; c < end; ++c)
        if (*c == 'e' || *c == 'E') {
            tiny = c + 1 < end && c[1] == '-';
            break;
        }
    if (tiny)
        return 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
}

} // namespace

float ParseRatioText(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double value = 0.0;
    // The number at the start counts, as the C library's conversion reads it;
    // anything after it is ignored.
    const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = OutOfRangeValue(p, r.ptr);
    else if (r.ec != std::errc())
        value = 0.0;
    return ClampRatio(float(value));
}

std::string FormatRatio(float ratio)
{
    char buf[64];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, double(ratio), std::chars_format::fixed, 2);
    if (r.ec != std::errc())
        return "0.00";
    return std::string(buf, r.ptr);
}

int SliderPosForRatio(float ratio)
{
    const float scaled = ClampRatio(ratio) * kSliderScale;
    const int pos = int(scaled);
    if (pos < kSliderMin)
        return kSliderMin;
    return pos > kSliderMax ? kSliderMax : pos;
}

float RatioForSliderPos(int pos)
{
    return float(pos) / kSliderScale;
}

EllipseRect SectionEllipse(int width, int height, float q)
{
    const int w = width / 2;
    const int h = height / 2;
    EllipseRect e;
    if (2 * h < w) {
        // A wide control: the ellipse fills the height and is centred.
        const double halfWidth = double(q) * h;
        e.left = int(double(w - 2 * h) - halfWidth) + 2 * h;
        e.right = int(double(w - 2 * h) + halfWidth) + 2 * h;
        e.top = 0;
        e.bottom = 2 * h;
    } else {
        // A tall or square control: the ellipse's height is the (even) half-width,
        // two pixels below the top.
        const int we = w - (w % 2);
        const int halfWidth = int(double(q) * (we / 2));
        e.left = w - halfWidth;
        e.right = w + halfWidth;
        e.top = 2;
        e.bottom = we + 2;
    }
    return e;
}

void RatioControls::ShowToolRatio(float toolRatio)
{
    m_fRatio = ClampRatio(toolRatio);
    m_nSliderPos = SliderPosForRatio(m_fRatio);
    m_fPreviewRatio = m_fRatio;
}

void RatioControls::FollowSlider(int pos)
{
    m_nSliderPos = pos < kSliderMin ? kSliderMin : (pos > kSliderMax ? kSliderMax : pos);
    m_fRatio = RatioForSliderPos(m_nSliderPos);
    m_fPreviewRatio = m_fRatio;
}

void RatioControls::FollowText(const std::string& text)
{
    m_fRatio = ParseRatioText(text);
    m_fPreviewRatio = m_fRatio;
    m_nSliderPos = SliderPosForRatio(m_fRatio);
}

float RatioControls::RatioForOK()
{
    m_fRatio = ClampRatio(m_fRatio);
    // A ratio of nothing (0 typed, or text that is no number) builds no body, and
    // the tool keeps the ratio for the strokes drawn after: OK takes the slider's
    // first step, where the slider stands.
    if (!(m_fRatio > 0.0f))
        m_fRatio = RatioForSliderPos(kSliderMin);
    m_nSliderPos = SliderPosForRatio(m_fRatio);
    return m_fRatio;
}

} // namespace sketchdlg
