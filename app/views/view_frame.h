#pragma once
// What the two views of a document ask of the child frame that holds them, and
// the process's current 3D view.
#include <cstdint>

class CToyView;

class ViewFrame {
public:
    virtual ~ViewFrame() = default;
    // Redraws the splitter's bars and marks the 3D view as the active pane.
    virtual void ActivateToyPane() = 0;
    // The 3D view is the frame's active view.
    virtual bool IsToyViewActive() const = 0;
    // The colour bar: its four paint-tool buttons, and the colours of its palette
    // button (a Windows colour reference).
    virtual void SetToolButtonStates(bool brush, bool line, bool fill, bool pick) = 0;
    virtual void SetPaletteButtonColour(uint32_t colour) = 0;
};

// The application's current 3D view (null when none): set by a view when it is
// constructed and by its left-button press, cleared when that view goes away.
CToyView* CurrentToyView();
void SetCurrentToyView(CToyView* view);
