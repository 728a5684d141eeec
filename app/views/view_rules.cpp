/*
 * Works out what the two views show and how they zoom: cursor ids, texts, line counts, fits and
 * wheel steps, computed from the arguments alone. Nothing is kept between calls, so the functions
 * can be called in any order. Input that cannot be used ends in a fixed fallback, not an error,
 * such as the arrow cursor, an empty text or a grid plan with nothing to draw.
 */
#include "app/views/view_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace views {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool InList(SubMode v, std::initializer_list<SubMode> list)
{
    for (SubMode x : list)
        if (x == v)
            return true;
    return false;
}

} // namespace

// The tests run in order of precedence: Alt beats a transform, and a transform beats the tool.
int ToyViewCursorId(bool altHeld, bool leftHeld, bool rightHeld, TransformMode transformMode, ToolKind tool,
    SubMode subMode)
{
    if (altHeld) {
        if (leftHeld && rightHeld)
            return kCursorZoom;
        if (leftHeld)
            return kCursorRotate;
        if (rightHeld)
            return kCursorPan;
        return kCursorBase;
    }
    switch (transformMode) {
    case TransformMode::Move: return kCursorPan;
    case TransformMode::Rotate: return kCursorRotate;
    case TransformMode::Scale: return kCursorZoom;
    case TransformMode::None: break;
    }
    if (tool != ToolKind::FreeHand)
        return kCursorArrow;
    if (subMode == SubMode::Brush)
        return kCursorBrush;
    if (subMode == SubMode::Fill)
        return kCursorFill;
    if (subMode == SubMode::PickColour)
        return kCursorPickColour;
    if (InList(subMode, {SubMode::Cut, SubMode::Trim, SubMode::Merge}))
        return kCursorArrow;
    if (InList(subMode, {SubMode::Outline, SubMode::Revolve, SubMode::CurvePaint, SubMode::Extrude}))
        return kCursorSketch;
    if (IsPrimitiveSubMode(subMode) || IsOutlineTemplateSubMode(subMode) || IsShapePaintSubMode(subMode))
        return kCursorShape;
    return kCursorArrow;
}

int FlatViewCursorId(bool altHeld, bool leftHeld, bool rightHeld, bool middleHeld)
{
    if (!altHeld)
        return kCursorArrow;
    // Tested before the single buttons, since left and right together would otherwise count as
    // left alone. The middle button stands in for the pair.
    if ((leftHeld && rightHeld) || middleHeld)
        return kCursorZoom;
    if (leftHeld)
        return kCursorFlatRotate;
    if (rightHeld)
        return kCursorSizeAll;
    return kCursorArrow;
}

std::string ToolHintText(ToolKind tool, SubMode subMode, TransformMode transformMode)
{
    // Only the free-hand tool goes on to the switches below, where a running transform's hint
    // takes precedence over the sub-mode's.
    switch (tool) {
    case ToolKind::LocalShape:
        return "选择一个或多个网格顶点，并移动网格顶点的位置，从而改变模型表面的形状。"
               "使用上下键可以改变点的影响范围，使用左右键可以改变点的位置。";
    case ToolKind::Ruler: return "在画面中点击两个测量点，显示这两点的距离。";
    case ToolKind::FreeHand: break;
    default: return "就绪";
    }
    switch (transformMode) {
    case TransformMode::Rotate: return "选择要旋转的模型，然后旋转该模型。";
    case TransformMode::Move: return "选择要旋转的模型，然后平移该模型。";
    case TransformMode::Scale: return "选择要旋转的模型，然后缩放该模型。";
    case TransformMode::None: break;
    }
    switch (subMode) {
    case SubMode::Select:
        return "按下左键和Alt键，移动鼠标旋转模型；按下右键和Alt键，移动鼠标移动模型；"
               "同时按下左右键和Alt键，移动鼠标缩放模型。";
    case SubMode::Outline: return "按下左健，移动鼠标，绘制一根封闭的曲线，生成一个三维模型。";
    case SubMode::Revolve: return "绘制一根对称的封闭曲线，生成一个三维的回转体。";
    case SubMode::Sphere: return "点击一点确定球的中心，然后拖动鼠标确定球的大小，最后生成一个球。";
    case SubMode::EllipseOutline: return "绘制一个椭圆，生成一个三维模型。";
    case SubMode::SketchEdit:
        return "移动控制顶点改变线的形状；编辑完成后，点击按钮『确认』。"
               "空白处点击可以增加控制顶点，在线上右击可以删除选中的控制顶点。";
    case SubMode::Cut: return "绘制一根开口线，切除开口一侧的部分。";
    case SubMode::Trim: return "绘制一根开口线，或在模型上绘制一根封闭的线，将线包含的表面切除。";
    case SubMode::LocalSmooth: return "绘制一根开口线，或在模型上绘制一根封闭的线，使被线包含的表面光滑。";
    case SubMode::LocalRefine: return "绘制一根开口线，或在模型上绘制一根封闭的线，使被线包含的表面网格加密。";
    case SubMode::Flatten: return "按下左健，在模型表面上移动，使鼠标经过的表面平滑。";
    case SubMode::SymmetryPlane:
        return "选择对称面和对称基准后，调整对称中心的位置，最后点击按钮『确认』，生成对称的模型。";
    case SubMode::Merge: return "绘制一根连接两个模型的线，将两个模型合并为一个模型。";
    case SubMode::JointDeform:
        return "在模型上确定一个关节点，然后再确定一个旋转点；拖动旋转点，可以改变模型的形状。";
    case SubMode::ContourDeform:
        return "在视图中绘制一根中心线，显示轮廓线变形的控制线；拖动线上的控制顶点，可以改变模型的形状。";
    case SubMode::Brush:
        return "按下左健，在模型表面上移动，改变鼠标经过的表面部分的颜色。使用上下键可以改变画笔的大小。";
    case SubMode::CurvePaint:
        return "按下左健，绘制一根曲线，然后将选定的颜色按曲线的形状显示在三维表面。"
               "使用上下键可以改变画笔的大小。";
    case SubMode::Fill: return "选择一种颜色，然后用左键在模型表面上点击，填充模型表面的颜色。";
    case SubMode::PickColour: return "用左健在模型表面上点击，调色板的颜色会变成与模型表面的颜色一致。";
    default: return "就绪";
    }
}

TransformMode TransformModeAfterRestore(TransformMode transformMode, SubMode restoredSubMode)
{
    return restoredSubMode == SubMode::Select ? transformMode : TransformMode::None;
}

std::string ViewNameText(int viewIndex)
{
    static const char* const kNames[] = {"视图: 正视图", "视图: 后视图", "视图: 左视图",
        "视图: 右视图", "视图: 俯视图", "视图: 仰视图", "视图: 透视图"};
    // The 7 must follow the length of kNames, or a name added at the end is never shown.
    if (viewIndex >= 0 && viewIndex < 7)
        return kNames[viewIndex];
    return "视图: 任意视图";
}

std::string PartNameText(const std::string& name)
{
    return "模型名:  " + name;
}

std::string FormatCoordinate(double value, double scale, int precision)
{
    if (precision < 1 || precision > 4 || !(scale != 0) || !std::isfinite(scale))
        return std::string();
    static const double kSmallest[] = {0.1, 0.01, 0.001, 0.0001};
    double v = value / scale;
    // Also removes the sign from tiny negative values: -0.004 at precision 2 gives "0.00" rather
    // than "-0.00". Since the cut comes before rounding, 0.007 gives "0.00" as well.
    if (std::fabs(v) < kSmallest[precision - 1])
        v = 0;
    char format[8];
    std::snprintf(format, sizeof format, "%%.%df", precision);
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    std::string s = text;
    // The decimal point is a point whatever the user's locale.
    for (char& c : s)
        if (c == ',')
            c = '.';
    return s;
}

// Red sits in the low byte, so pure red is written as "0000FF".
std::string FormatColourSetting(uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(colour));
    return text;
}

void ColourComponents(uint32_t colour, float rgb[3])
{
    rgb[0] = float(colour & 0xFF) / 255.0f;
    rgb[1] = float((colour >> 8) & 0xFF) / 255.0f;
    rgb[2] = float((colour >> 16) & 0xFF) / 255.0f;
}

GridPlan PlanGrid(const gomb::Pnt3& corner0, const gomb::Pnt3& corner1, double d)
{
    GridPlan g;
    // The negated test also turns away NaN, for which d <= 0 would be false.
    if (!(d > 0) || !std::isfinite(d))
        return g;
    for (double v : {corner0.x, corner0.y, corner1.x, corner1.y})
        if (!std::isfinite(v))
            return g;
    g.xLeft = std::fmin(corner0.x, corner1.x);
    g.xRight = std::fmax(corner0.x, corner1.x);
    g.yTop = std::fmax(corner0.y, corner1.y);
    g.yBottom = std::fmin(corner0.y, corner1.y);
    g.yc = (g.yTop + g.yBottom) / 2;
    const double height = g.yTop - g.yBottom;
    const double width = g.xRight - g.xLeft;
    // Lines on one side of the middle: half the steps that fit in the extent, plus 8 to spare. An
    // extent of 200 with step 10 gives 20 / 2 + 8 = 18. The result stays a double, since a tiny
    // step can take it beyond the range of int.
    auto lines = [](double extent, double step) { return std::trunc(std::trunc(extent / step) / 2) + 8; };
    // Lines closer than the cap allows would stop short and leave a grey cross in
    // the middle of the view: every m-th line is drawn instead, still on multiples
    // of the spacing, so that the grid reaches the edges (so dense a grid is
    // finer than the pixels anyway).
    const double most = std::fmax(lines(height, d), lines(width, d));
    if (!(most <= kMaxGridLinesPerSide)) {
        // The spacing at which half the larger extent takes the cap less the 8 spare lines. Extent
        // 100000 with d 1 would need 50008 lines; wide is about 50.4, m is 51, and the new d of 51
        // needs 988.
        const double wide = std::fmax(height, width) / (2.0 * (kMaxGridLinesPerSide - 8));
        const double m = std::ceil(wide / d);
        // When m or m * d overflows, the spacing is no multiple of d but wide itself.
        d = std::isfinite(m) && std::isfinite(m * d) && m * d > 0 ? m * d : wide;
    }
    g.d = d;
    auto count = [&lines](double extent, double step) {
        const double n = lines(extent, step);
        if (!(n <= kMaxGridLinesPerSide))
            return kMaxGridLinesPerSide;
        return int(n);
    };
    g.nh = count(height, d);
    g.nv = count(width, d);
    g.draw = true;
    return g;
}

float PaintBrushRadius(int brushSize, float unitLength)
{
    return float(brushSize) * 0.35f * unitLength;
}

bool SubModeShowsBrushCircle(SubMode subMode)
{
    return InList(subMode, {SubMode::Flatten, SubMode::Brush, SubMode::CurvePaint});
}

bool SelectionHighlightSuppressed(SubMode subMode)
{
    return InList(subMode, {SubMode::Outline, SubMode::Revolve, SubMode::EllipseOutline, SubMode::SketchEdit,
        SubMode::LocalSmooth, SubMode::Merge, SubMode::ContourDeform, SubMode::Brush, SubMode::CurvePaint,
        SubMode::Fill, SubMode::PickColour, SubMode::FreeLine});
}

// For indexes 1 to 5, cx and cy are the box centre as it appears after the turn: from behind x is
// mirrored, from the sides z replaces x, and from above or below z replaces y. Index 6 leaves them
// unset and asks for the turned centre instead.
StandardView StandardViewFor(int index, double xc, double yc, double zc)
{
    const gomb::Pnt3 X(1, 0, 0), Y(0, 1, 0);
    StandardView v;
    switch (index) {
    case 1: v.turns = {{Y, kPi}}; v.cx = -xc; v.cy = yc; break;
    case 2: v.turns = {{Y, -kPi / 2}}; v.cx = zc; v.cy = yc; break;
    case 3: v.turns = {{Y, kPi / 2}}; v.cx = -zc; v.cy = yc; break;
    case 4: v.turns = {{X, -kPi / 2}}; v.cx = xc; v.cy = -zc; break;
    case 5: v.turns = {{X, kPi / 2}}; v.cx = xc; v.cy = zc; break;
    case 6: v.turns = {{X, -kPi / 6}, {Y, kPi / 4}}; v.centreTurned = true; break;
    default: return v; // the front view and unknown indexes keep the fit
    }
    v.keepCentre = false;
    return v;
}

// In a window wider than tall the height is the limit: 800 x 400 with r 10 gives 20, which leaves
// a half-height of 10. Otherwise, or with a height of 0, r itself is the half-width.
double FitHalfWidth(int width, int height, double r)
{
    if (height > 0 && height < width)
        return double(width) * r / double(height);
    return r;
}

CornerFreeFit FitBesideCorner(int width, int height, int cornerWidth, int cornerHeight, double r)
{
    CornerFreeFit fit;
    fit.halfWidth = FitHalfWidth(width, height, r);
    if (width <= 0 || height <= 0 || cornerWidth <= 0 || cornerHeight <= 0)
        return fit;
    const int whole = std::min(width, height);
    // The inner minimum keeps the strip from going negative when the corner is larger than the
    // window.
    const int besideSide = std::min(width - std::min(cornerWidth, width), height);
    const int aboveSide = std::min(width, height - std::min(cornerHeight, height));
    const int side = std::max(besideSide, aboveSide);
    // Also catches a side of 0, which would divide by zero below.
    if (3 * side < whole)
        return fit;
    // A 600 x 600 window with a 200 x 100 corner has squares of 400 beside it and 500 above it; r
    // 10 then gives a half-width of 12 and a dy of 50.
    fit.halfWidth = r * double(width) / double(side);
    if (besideSide >= aboveSide)
        fit.dx = -double(cornerWidth) / 2;
    else
        fit.dy = double(cornerHeight) / 2;
    return fit;
}

double AltWheelScale(int delta)
{
    constexpr int kNotch = 120;
    if (std::abs(delta) <= kNotch)
        return 1 + 0.001 * delta;
    // A delta of 240 gives 1.12 squared, about 1.254, and -240 gives 0.88 squared, about 0.774.
    // With a base of 1.12 or 0.88 the factor does not turn negative.
    return std::pow(1 + 0.001 * (delta > 0 ? kNotch : -kNotch), std::abs(delta) / double(kNotch));
}

// A notch of 120 moves the half-width by 12, by 6 below 62 and by 3 below 20, judged by the value
// before the step: 100 becomes 88, 50 becomes 44, and 6 stops at the floor of 5.
double FlatWheelHalfWidth(double halfWidth, int delta)
{
    double step = -0.1f * double(delta);
    if (halfWidth < 62) {
        step /= 2;
        if (halfWidth < 20)
            step /= 2;
    }
    halfWidth += step;
    if (halfWidth < 5)
        halfWidth = 5;
    return halfWidth;
}

bool ToyViewCommandsEnabled(bool flatViewActive)
{
    return !flatViewActive;
}

} // namespace views
