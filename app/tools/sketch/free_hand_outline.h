#pragma once
// The free-hand tool's outline commit (sub-mode 0): a closed stroke becomes a
// new inflated part at once, or an editable sketch whose dialog builds the
// part; the extrusion takes the same sketch path. It keeps no state: it works
// on the tool's stroke and sketch through OutlineTool and adds parts through
// PartBuildTool.
#include "app/model/sub_mode.h"
#include "app/tools/sketch/sketch_curve.h"
#include "foundation/cvector.h"
#include "foundation/win_point.h"

class PartBuildTool;

// What the outline commit uses of the free-hand tool besides what every
// part-building family uses.
class OutlineTool {
public:
    // The stroke being drawn, in window points.
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    // Both strokes end where they began.
    virtual void CloseStroke() = 0;
    // The sketch, to be replaced.
    virtual CSketchCurve& EditedSketch() = 0;
    // The new sketch is edited as one of sketchSubMode: the option dialog made
    // anew and shown, sketch editing entered, one undo step.
    virtual void EditSketchFrom(SubMode sketchSubMode) = 0;

protected:
    ~OutlineTool() = default;
};

class FreeHandOutline {
public:
    FreeHandOutline(OutlineTool& tool, PartBuildTool& build) : m_tool(tool), m_build(build) {}

    // The button-up commit of sub-mode 0.
    void CommitOutline();
    // The stroke of an outline commit closed; false when no part may be added,
    // the stroke is too short or it makes no valid outline.
    bool CloseOutlineStroke();
    // Builds a part from the current sketch (the sketch dialog's OK).
    bool BuildPartFromSketch();
    // The sketch path of the outline commits: the sketch of the given kind,
    // drawn in sketchSubMode (0 the inflated outline, 35 the extrusion).
    void MakeOutlineSketch(SubMode sketchSubMode = SubMode::Outline, SketchKind kind = SketchKind::Outline);

private:
    static bool IsOutlineValid(const gomb::cvector<CPoint>& points);
    template <class T>
    static void RemoveLastPoint(gomb::cvector<T>& points)
    {
        if (points.size() > 0)
            points.pop_back();
    }
    // The direct path of the outline commit.
    void BuildOutlinePart();

    OutlineTool& m_tool;
    PartBuildTool& m_build;
};
