#pragma once
// The expected sub-mode, tips page and enabled state with 0, 1 and 2 parts of every
// mode command (the tool having picked parts, the picture shown), shared by the
// rule tests and the tests through the real view.
#include "app/frame/mode_commands.h"

namespace modecmd_rows {

using namespace modecmd;

struct Row {
    unsigned id;
    int subMode;
    int page;
    bool enabled[3];
};

inline const Row kRows[] = {
    {kSelect, -1, 10000, {true, true, true}},
    {kSketch, 0, 10001, {true, true, true}},
    {kExtrude, 35, 10036, {true, true, true}},
    {kRevolve, 1, 10002, {true, true, true}},
    {kPipe, 2, 10003, {true, true, true}},
    {kAxisDeform, 28, 10029, {false, true, true}},
    {kJointDeform, 20, 10021, {false, true, true}},
    {kContourDeform, 21, 10022, {false, true, true}},
    {kCut, 12, 10013, {false, true, true}},
    {kTrim, 13, 10014, {false, true, true}},
    {kSplit, 19, 10020, {false, true, true}},
    {kLoopStretch, 29, 10030, {false, true, true}},
    {kLineStretch, 30, 10031, {false, true, true}},
    {kMerge, 18, 10019, {false, false, true}},
    {kLocalSmooth, 14, 10015, {false, true, true}},
    {kLocalRefine, 15, 10016, {false, true, true}},
    {kFlatten, 16, 10017, {false, true, true}},
    {kFreeLine, 31, 10032, {false, true, true}},
    {kSphere, 3, 10004, {true, true, true}},
    {kEllipsoid, 4, 10005, {true, true, true}},
    {kCube, 5, 10006, {true, true, true}},
    {kCylinder, 6, 10007, {true, true, true}},
    {kCone, 7, 10008, {true, true, true}},
    {kTorus, 8, 10009, {true, true, true}},
    {kEllipsoidOutline, 9, 10010, {true, true, true}},
    {kHeart, 10, 10011, {true, true, true}},
    {kBrush, 22, 10023, {false, true, true}},
    {kCurvePaint, 23, 10024, {false, true, true}},
    {kEllipsePaint, 26, 10027, {false, true, true}},
    {kHeartPaint, 27, 10028, {false, true, true}},
    {kFill, 24, 10025, {false, true, true}},
    {kPickColour, 25, 10026, {false, true, true}},
    {kPictureMap, 32, 10033, {false, true, true}},
    {kMirrorPart, 34, 10035, {true, true, true}},
};

} // namespace modecmd_rows
