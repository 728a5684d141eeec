/*
 * Gives the tests one table to loop over, with each row tied to its command by id. A test looks
 * the command up, builds the tool state and compares the results with the row, so the order of the
 * rows carries no meaning. Their number does: it must equal the size of the command table, so a
 * new mode command needs a new row here.
 */
#pragma once
// The expected sub-mode, tips page and enabled state with 0, 1 and 2 parts of every
// mode command (the tool having picked parts, the picture shown), shared by the
// rule tests and the tests through the real view.
#include "app/frame/mode_commands.h"

namespace modecmd_rows {

using namespace modecmd;

// The enabled array is indexed by the part count itself, so enabled[2] is the state with two
// parts. The page is the one shown while no transform is active.
struct Row {
    unsigned id;
    SubMode subMode;
    int page;
    bool enabled[3];
};

// Three patterns occur: enabled at any of the three counts, from one part on, and, for kMerge
// alone, from two. kMirrorPart is true even with no parts because its rule looks at the picked
// parts, which the tests hold at one.
inline const Row kRows[] = {
    {kSelect, SubMode::Select, 10000, {true, true, true}},
    {kSketch, SubMode::Outline, 10001, {true, true, true}},
    {kExtrude, SubMode::Extrude, 10036, {true, true, true}},
    {kRevolve, SubMode::Revolve, 10002, {true, true, true}},
    {kPipe, SubMode::Pipe, 10003, {true, true, true}},
    {kAxisDeform, SubMode::AxisDeform, 10029, {false, true, true}},
    {kJointDeform, SubMode::JointDeform, 10021, {false, true, true}},
    {kContourDeform, SubMode::ContourDeform, 10022, {false, true, true}},
    {kCut, SubMode::Cut, 10013, {false, true, true}},
    {kTrim, SubMode::Trim, 10014, {false, true, true}},
    {kSplit, SubMode::Split, 10020, {false, true, true}},
    {kLoopStretch, SubMode::LoopStretch, 10030, {false, true, true}},
    {kLineStretch, SubMode::LineStretch, 10031, {false, true, true}},
    {kMerge, SubMode::Merge, 10019, {false, false, true}},
    {kLocalSmooth, SubMode::LocalSmooth, 10015, {false, true, true}},
    {kLocalRefine, SubMode::LocalRefine, 10016, {false, true, true}},
    {kFlatten, SubMode::Flatten, 10017, {false, true, true}},
    {kFreeLine, SubMode::FreeLine, 10032, {false, true, true}},
    {kSphere, SubMode::Sphere, 10004, {true, true, true}},
    {kEllipsoid, SubMode::Ellipsoid, 10005, {true, true, true}},
    {kCube, SubMode::Cube, 10006, {true, true, true}},
    {kCylinder, SubMode::Cylinder, 10007, {true, true, true}},
    {kCone, SubMode::Cone, 10008, {true, true, true}},
    {kTorus, SubMode::Torus, 10009, {true, true, true}},
    {kEllipsoidOutline, SubMode::EllipseOutline, 10010, {true, true, true}},
    {kHeart, SubMode::HeartOutline, 10011, {true, true, true}},
    {kBrush, SubMode::Brush, 10023, {false, true, true}},
    {kCurvePaint, SubMode::CurvePaint, 10024, {false, true, true}},
    {kEllipsePaint, SubMode::EllipsePaint, 10027, {false, true, true}},
    {kHeartPaint, SubMode::HeartPaint, 10028, {false, true, true}},
    {kFill, SubMode::Fill, 10025, {false, true, true}},
    {kPickColour, SubMode::PickColour, 10026, {false, true, true}},
    {kPictureMap, SubMode::PictureMap, 10033, {false, true, true}},
    {kMirrorPart, SubMode::MirrorPart, 10035, {true, true, true}},
};

} // namespace modecmd_rows
