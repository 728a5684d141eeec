#pragma once
// FreeHandFrontDoor: what the frame asks of the free-hand tool. A mode command
// enters its mode through one call that carries what the command brings along;
// the frame reads what the tool shows through named questions. The frame
// includes this header, never the tool's own.
#include <optional>

#include "app/model/sub_mode.h"
#include "foundation/cvector.h"

class ToolView;

// A mode command as the tool takes it: the sub-mode and what comes with it.
struct FreeHandModeEntry {
    explicit FreeHandModeEntry(SubMode mode) : subMode(mode) {}

    SubMode subMode;
    // The placed shapes and the outline templates: their templates made for
    // the sub-mode, and no press-and-drag held over from before.
    bool freshTemplates = false;
    // The paint brushes: the brush's unit, a tenth of the first part's average
    // edge, taken once (while it is still unset) when there is a part.
    bool brushUnit = false;
    // The parts picked on entry, the first the one worked on (the mirror copy
    // works on the selection); none leaves the picks as they are.
    std::optional<gomb::cvector<int>> picks;
    // Whether the mirrored copies' preview shows (the mirror copy starts with none).
    std::optional<bool> copyPreview;
};

class FreeHandFrontDoor {
public:
    // The free-hand tool the view holds, or null (no view, another tool).
    static FreeHandFrontDoor* Of(const ToolView* view);

    // ---- entering a mode
    virtual void EnterMode(const FreeHandModeEntry& entry) = 0;
    // Colour picking remembers the sub-mode to return to as the sketch's.
    virtual void KeepSubModeToReturnTo() = 0;
    // The picked parts become these (the model's selection as the frame keeps it).
    virtual void PickParts(const gomb::cvector<int>& parts) = 0;
    virtual void ClearPickedParts() = 0;
    virtual void Reset() = 0;

    // ---- what it shows
    virtual SubMode GetSubMode() const = 0;
    // The sub-mode the current sketch was drawn in.
    virtual SubMode SketchDrawnIn() const = 0;
    virtual const gomb::cvector<int>& Picked() const = 0;

    virtual ~FreeHandFrontDoor() = default;
};
