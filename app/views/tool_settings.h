#pragma once
// The settings the 3D view's tools and the frame share: the colours and sizes
// the tools draw and paint with, and the sketch's switches. The view owns
// them and hands them to its tools (ToolView::Tools, ToolView::Sketch) and to
// the frame, whose colour bar and menus change them.
#include <cstdint>

class ToolSettings {
public:
    // The paint colour (0x00BBGGRR).
    uint32_t curColor = 0x33FFFF;
    // The radius of the handle points the tools draw, in pixels.
    double pointRadius = 5.0;
    // The paint brush and the flattening brush, in pixels.
    int brushRadius = 15;

    // The colour of the editable sketch's lines (草图线颜色); the free-hand
    // tool's strokes keep the tool's own blue.
    uint32_t SketchColor() const { return m_sketchColor; }
    void SetSketchColor(uint32_t colour) { m_sketchColor = colour; }

private:
    uint32_t m_sketchColor = 0x000000;
};

// The sketch's switches, set from the frame's menus and read by the tools.
struct SketchSwitches {
    // The advanced functions are shown (the sketch tools' extra commands).
    bool advanceFun = false;
    // A new sketch is drawn symmetric.
    bool symmetric = false;
};
