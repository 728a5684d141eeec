#pragma once
// What the sketch dialogs' targets answer alike of the free-hand tool and its
// view: the sketch dialog's (SketchDialogTarget, sketch_dialogs.cpp) and the
// revolve, pipe and extrusion dialogs' (SketchBuildTarget,
// sketch_build_target.cpp). Each adds what only its dialogs do.
#include <memory>

#include "app/model/sub_mode.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/tool_view.h"

template <class Target>
class FreeHandTargetOf : public Target {
public:
    FreeHandTargetOf(ToolView& view, FFreeHandDrawToy& tool) : m_view(view), m_tool(tool) {}
    bool Serves(const ToolView& view, const FFreeHandDrawToy& tool) const
    {
        return &m_view == &view && &m_tool == &tool;
    }

    float ThickRatio() const override { return m_tool.m_dThickRatio; }
    void SetThickRatio(float ratio) override { m_tool.m_dThickRatio = ratio; }
    SubMode SketchSubMode() const override { return m_tool.m_nSketchSubMode; }
    void SetSubMode(SubMode mode) override { m_tool.m_nSubMode = mode; }
    void SetViewSymmetricSketch(bool on) override { m_view.Sketch().symmetric = on; }
    // A part built by the dialog shows in the flat view as well as in the 3D view.
    void RenderView() override { m_tool.RenderViews(); }
    void UpdateTipsPage() override { m_view.UpdateTipsPage(); }

protected:
    ToolView& m_view;
    FFreeHandDrawToy& m_tool;
};

// The view's current free-hand tool as an Adapter (a FreeHandTargetOf), valid
// until the next call; null when another tool (or none) is current.
template <class Adapter>
Adapter* FreeHandTargetIn(ToolView* view)
{
    static std::unique_ptr<Adapter> target;
    FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view);
    if (!tool)
        return nullptr;
    // A dialog's OK may still work on the target it was given while a message
    // box it showed repaints the dialogs, which ask again: the same view and
    // tool keep the same target.
    if (!target || !target->Serves(*view, *tool))
        target = std::make_unique<Adapter>(*view, *tool);
    return target.get();
}
