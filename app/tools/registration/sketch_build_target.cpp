// The free-hand tool and its view as the revolve, pipe and extrusion dialogs
// see them.
#include "app/tools/part_build/sketch_build_logic.h"
#include "app/tools/registration/free_hand_target.h"
#include "app/tools/registration/sketch_dialogs.h"

namespace {

class FreeHandBuild : public FreeHandTargetOf<SketchBuildTarget> {
public:
    using FreeHandTargetOf::FreeHandTargetOf;

    void BuildFromSketch(SubMode subMode) override
    {
        // The caller's sub-mode picks the build, not the tool's own; any other value builds
        // nothing.
        if (subMode == SubMode::Revolve)
            m_tool.RevolveSketch();
        else if (subMode == SubMode::Pipe)
            m_tool.PipeSketch();
        else if (subMode == SubMode::Extrude)
            m_tool.ExtrudeSketch();
    }
    void DropSketch() override
    {
        m_tool.m_sketch.Reset();
        m_tool.ClearStrokes();
    }
};

} // namespace

SketchBuildTarget* FreeHandBuildTarget(ToolView* view)
{
    // FreeHandTargetIn keeps one static target per adapter type, so asking for the sketch dialog's
    // target does not invalidate this one.
    return FreeHandTargetIn<FreeHandBuild>(view);
}
