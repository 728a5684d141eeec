#pragma once
// How far a multi-stroke deformation of the free-hand tool has gone between
// events. The joint, contour, axis and loop-stretch gestures take turns at one
// step (a sub-mode change resets it to Idle), each naming its own steps; the
// numbers behind the names are shared, so only the names of the family whose
// sub-mode is current are read. No undo step or file keeps a step.

#include <ostream>

enum class DeformStep : int {
    Idle = -1, // no gesture under way
    // Joint deformation.
    JointHandlePlaced = 0, // the joint handle is on the part, the end handle follows the pointer
    JointRegionShown = 1, // both handles placed, the joint's band shown
    JointBending = 2, // a handle is dragged: the part bends
    JointBendRecorded = 3, // the bend was kept as an undo step
    // Contour deformation.
    ContourStroking = 0, // the stroke along the part is being drawn
    ContourGuidesBuilt = 1, // the guides beside the part are shown and edited
    // Axis deformation.
    AxisPartPicked = 0, // the part is chosen; the axis stroke is awaited
    AxisStrokeKept = 1, // the axis stroke is kept; the new course is awaited
    // Loop stretch.
    StretchLoopReady = 0, // the base loop lies on the part; the path stroke is awaited
};

// Both joint handles are placed (the band shown, being bent or bent).
constexpr bool JointHandlesPlaced(DeformStep s)
{
    return s == DeformStep::JointRegionShown || s == DeformStep::JointBending || s == DeformStep::JointBendRecorded;
}

// Failure messages show the step's number.
inline std::ostream& operator<<(std::ostream& s, DeformStep step)
{
    return s << static_cast<int>(step);
}
