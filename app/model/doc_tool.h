#pragma once
// The 3D view's current tool as the document reaches it: every tool can be reset,
// the free-hand tool also carries the sub-mode, the picked parts and the sketch
// that undo and redo restore.
#include <cstdint>

namespace gomb {
class CSpline;
}

class DocFreeHandTool;

class DocTool {
public:
    static constexpr std::uint32_t kFreeHandMagic = 0xA661BCEB;
    static constexpr std::uint32_t kLocalShapeMagic = 0xB21A35F1;
    static constexpr std::uint32_t kRulerMagic = 0x05DB32AC;

    virtual ~DocTool() = default;
    virtual std::uint32_t GetClassMagic() const = 0;
    // Back to the idle state of the current sub-mode.
    virtual void Reset() = 0;
    // The free-hand tool's own operations; null for the other tools.
    virtual DocFreeHandTool* AsFreeHand() { return nullptr; }
};

class DocFreeHandTool : public DocTool {
public:
    std::uint32_t GetClassMagic() const override { return kFreeHandMagic; }
    DocFreeHandTool* AsFreeHand() override { return this; }

    virtual int GetSubMode() const = 0;
    virtual void SetSubMode(int mode) = 0;
    virtual void SetDrawnInSubMode(int mode) = 0;
    // Empties the picked-part lists and sets the current picked part to -1.
    virtual void ClearPickedParts() = 0;

    // The sketch curve: its spline and kind, its shown and symmetric flags.
    virtual void SetSketch(const gomb::CSpline& spline, int kind) = 0;
    virtual void SetSketchShown(bool shown) = 0;
    virtual void SetSketchSymmetric(bool symmetric) = 0;
    virtual void RebuildSketchPolyLines() = 0;
    // Hides the option dialog when it is open.
    virtual void HideOptionDialog() = 0;
    // Opens the option dialog of the drawn-in sub-mode again.
    virtual void ShowSketchDialog() = 0;
};
