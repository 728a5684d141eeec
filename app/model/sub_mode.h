#pragma once
// What the free-hand tool is doing: its sub-mode, named after the command or
// gesture the user chose. The numbers are the ones undo steps keep (and the
// tips pages are numbered by): StoredSubMode and SubModeFromStored are the only
// crossings between a number and a name.

enum class SubMode : int {
    Select = -1, // picking, moving and transforming parts
    Outline = 0, // a closed outline inflated into a rounded body
    Revolve = 1,
    Pipe = 2,
    // Primitives dragged out from the press.
    Sphere = 3,
    Ellipsoid = 4,
    Cube = 5,
    Cylinder = 6,
    Cone = 7,
    Torus = 8,
    // Outline templates dragged out from the press, then edited as a sketch.
    EllipseOutline = 9,
    HeartOutline = 10,
    SketchEdit = 11, // editing a drawn sketch; the drawn-in sub-mode says which
    Cut = 12,
    Trim = 13,
    LocalSmooth = 14,
    LocalRefine = 15,
    Flatten = 16,
    SymmetryPlane = 17, // the symmetry plane's dialog is placing the plane
    Merge = 18,
    Split = 19,
    JointDeform = 20,
    ContourDeform = 21,
    Brush = 22,
    CurvePaint = 23,
    Fill = 24,
    PickColour = 25,
    EllipsePaint = 26,
    HeartPaint = 27,
    AxisDeform = 28,
    LoopStretch = 29,
    LineStretch = 30,
    FreeLine = 31, // a free line drawn on the surface
    PictureMap = 32, // the background picture mapped onto a part
    // 33 is not used.
    MirrorPart = 34,
    Extrude = 35,
};

constexpr int StoredSubMode(SubMode m)
{
    return static_cast<int>(m);
}

constexpr SubMode SubModeFromStored(int n)
{
    return static_cast<SubMode>(n);
}

// Every sub-mode, in the order of their numbers.
constexpr SubMode kEverySubMode[] = {
    SubMode::Select, SubMode::Outline, SubMode::Revolve, SubMode::Pipe, SubMode::Sphere,
    SubMode::Ellipsoid, SubMode::Cube, SubMode::Cylinder, SubMode::Cone, SubMode::Torus,
    SubMode::EllipseOutline, SubMode::HeartOutline, SubMode::SketchEdit, SubMode::Cut,
    SubMode::Trim, SubMode::LocalSmooth, SubMode::LocalRefine, SubMode::Flatten,
    SubMode::SymmetryPlane, SubMode::Merge, SubMode::Split, SubMode::JointDeform,
    SubMode::ContourDeform, SubMode::Brush, SubMode::CurvePaint, SubMode::Fill, SubMode::PickColour,
    SubMode::EllipsePaint, SubMode::HeartPaint, SubMode::AxisDeform, SubMode::LoopStretch,
    SubMode::LineStretch, SubMode::FreeLine, SubMode::PictureMap, SubMode::MirrorPart,
    SubMode::Extrude,
};

// Failure messages and logs show the stored number.
template <class Stream>
Stream& operator<<(Stream& s, SubMode m)
{
    s << StoredSubMode(m);
    return s;
}

// A primitive body dragged out from the press.
constexpr bool IsPrimitiveSubMode(SubMode m)
{
    return m == SubMode::Sphere || m == SubMode::Ellipsoid || m == SubMode::Cube || m == SubMode::Cylinder
        || m == SubMode::Cone || m == SubMode::Torus;
}

// An ellipse or heart outline dragged out from the press.
constexpr bool IsOutlineTemplateSubMode(SubMode m)
{
    return m == SubMode::EllipseOutline || m == SubMode::HeartOutline;
}

// An ellipse or heart painted onto the surface.
constexpr bool IsShapePaintSubMode(SubMode m)
{
    return m == SubMode::EllipsePaint || m == SubMode::HeartPaint;
}

// A stroke across a part that cuts, trims, splits or locally smooths or refines
// it: its sketch goes to the divide dialog.
constexpr bool IsDivideSubMode(SubMode m)
{
    return m == SubMode::Cut || m == SubMode::Trim || m == SubMode::LocalSmooth || m == SubMode::LocalRefine
        || m == SubMode::Split;
}

// Paint laid along a line: a curve, or an ellipse or heart.
constexpr bool IsLinePaintSubMode(SubMode m)
{
    return m == SubMode::CurvePaint || IsShapePaintSubMode(m);
}

// A press draws a free-hand stroke that the release commits.
constexpr bool IsStrokeSubMode(SubMode m)
{
    switch (m) {
    case SubMode::Outline:
    case SubMode::Revolve:
    case SubMode::Pipe:
    case SubMode::Cut:
    case SubMode::Trim:
    case SubMode::LocalSmooth:
    case SubMode::LocalRefine:
    case SubMode::Merge:
    case SubMode::Split:
    case SubMode::CurvePaint:
    case SubMode::AxisDeform:
    case SubMode::LoopStretch:
    case SubMode::LineStretch:
    case SubMode::Extrude:
        return true;
    default:
        return false;
    }
}
