// The free-hand tool and its view as the revolve, pipe and extrusion dialogs
// see them.
#include <memory>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/part_build/sketch_build_logic.h"
#include "app/tools/registration/sketch_dialogs.h"
#include "app/views/tool_view.h"

namespace {

class FreeHandBuild : public SketchBuildTarget {
public:
    FreeHandBuild(ToolView& view, FFreeHandDrawToy& tool) : m_view(view), m_tool(tool) {}
    bool Serves(const ToolView& view, const FFreeHandDrawToy& tool) const
    {
        return &m_view == &view && &m_tool == &tool;
    }

    int SketchSubMode() const override { return m_tool.m_nSketchSubMode; }
    void SetSubMode(int mode) override { m_tool.m_nSubMode = mode; }
    float ThickRatio() const override { return m_tool.m_dThickRatio; }
    void SetThickRatio(float ratio) override { m_tool.m_dThickRatio = ratio; }
    void BuildFromSketch(int subMode) override
    {
        if (subMode == 1)
            m_tool.RevolveSketch();
        else if (subMode == 2)
            m_tool.PipeSketch();
        else if (subMode == 35)
            m_tool.ExtrudeSketch();
    }
    void DropSketch() override
    {
        m_tool.m_sketch.Reset();
        m_tool.m_stroke2D.clear();
        m_tool.m_stroke3D.clear();
    }
    void SetViewSymmetricSketch(bool on) override { m_view.m_symmetricSketch = on; }
    // A part built by the dialog shows in the flat view as well as in the 3D view.
    void RenderView() override { m_tool.RenderViews(); }
    void UpdateTipsPage() override { m_view.UpdateTipsPage(); }

private:
    ToolView& m_view;
    FFreeHandDrawToy& m_tool;
};

} // namespace

SketchBuildTarget* FreeHandBuildTarget(ToolView* view)
{
    static std::unique_ptr<FreeHandBuild> target;
    FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view);
    if (!tool)
        return nullptr;
    // A dialog's OK may still work on the target it was given while a message
    // box it showed repaints the dialogs, which ask again: the same view and
    // tool keep the same target.
    if (!target || !target->Serves(*view, *tool))
        target = std::make_unique<FreeHandBuild>(*view, *tool);
    return target.get();
}
