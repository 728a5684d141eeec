#pragma once
// What the two views of a document ask of the child frame that holds them, and
// the process's current 3D view. The defaults stand for views without a frame
// (they do nothing, and the 3D view is not active); the frame overrides them.
#include <cstdint>

class CToyView;

class ViewFrame {
public:
    virtual ~ViewFrame() = default;
    // Redraws the splitter's bars and marks the 3D view as the active pane.
    virtual void ActivateToyPane() {}
    // The 3D view is the frame's active view.
    virtual bool IsToyViewActive() const { return false; }
    // The colour bar: its four paint-tool buttons (brush, line, fill, pick), and
    // the colours of its palette button (a Windows colour reference).
    virtual void SetToolButtonStates(bool, bool, bool, bool) {}
    virtual void SetPaletteButtonColour(uint32_t) {}
};

// The application's current 3D view (null when none): set by a view when it is
// constructed and by its left-button press, cleared when that view goes away.
CToyView* CurrentToyView();
void SetCurrentToyView(CToyView* view);
