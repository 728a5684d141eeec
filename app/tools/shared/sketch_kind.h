#pragma once
// What a commit made its sketch for: the build its option dialog's OK runs. The
// numbers are the ones undo steps keep; StoredSketchKind and SketchKindFromStored
// are the only crossings between a number and a name.

#include <ostream>

enum class SketchKind : int {
    None = -1, // no sketch
    Outline = 0, // a closed outline inflated into a rounded body
    Extrusion = 1,
    Revolve = 2,
    Pipe = 3,
    EllipseOrHeart = 4, // an ellipse or heart template dragged out, then edited
    Cut = 5,
    TrimOrSplit = 6,
    // 7 and 8 are not used.
    CurvePaint = 9,
    PictureMapping = 10,
    ShapePaint = 11,
};

constexpr int StoredSketchKind(SketchKind k)
{
    return static_cast<int>(k);
}

constexpr SketchKind SketchKindFromStored(int n)
{
    return static_cast<SketchKind>(n);
}

// Failure messages show the stored number.
inline std::ostream& operator<<(std::ostream& s, SketchKind k)
{
    return s << StoredSketchKind(k);
}
