#pragma once
// The space a picture placed over the model lives in: the camera's frame (the
// view's model-view matrix without the model's own turn), as the background
// picture's; and the placement and frame of the view's mapping as the
// window-free arithmetic (picture_map_logic.h) takes them.
#include "app/tools/picture/picture_map_logic.h"
#include "app/views/tool_view.h"

namespace picturespace {

// The view's context with the camera's matrices, without the model's turn.
class Scope {
public:
    explicit Scope(ToolView& view) : m_view(view)
    {
        m_view.Gl().SceneBegin();
        m_view.SetProjection();
        m_view.SetModelView();
    }
    ~Scope() { m_view.Gl().SceneEnd(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    ToolView& m_view;
};

// The placement (centre, offset, scale, turn) and the frame of the view's mapping.
picturemap::Placement PlacementOf(const PictureMapping& map);
picturemap::Frame FrameOf(const PictureMapping& map);

} // namespace picturespace
