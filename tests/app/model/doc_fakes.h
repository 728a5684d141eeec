/*
 * Keeps the document's view, tool, tree and frame interfaces in plain public fields, so a test can
 * set what the document will read and afterwards check what it stored or how often it called.
 * ToyView is the hub: it owns the current tool and an optional model tree, and hands out
 * references to its nodes, half width and view index, so writes through them land in its fields.
 * Calls that need no record have empty bodies. ToyView's doc pointer must be set before
 * InitSubToyTexPaint runs.
 */
#pragma once
// Stand-ins for the windows around the document: a 3D view with a free-hand tool
// and a model tree, a flat view, a frame with a colour bar. They record what the
// document asks of them.
#include <memory>
#include <string>
#include <vector>

#include "app/model/doc_tool.h"
#include "app/model/doc_views.h"
#include "app/model/draw_doc.h"
#include "foundation/node.h"
#include "foundation/spline.h"

namespace docfake {

// The current mode and the mode given to SetDrawnInSubMode are kept apart: setting one leaves the
// other as it was.
class FreeHandTool : public DocFreeHandTool {
public:
    SubMode subMode = SubMode::Outline;
    SubMode drawnIn = SubMode::Outline;
    int resets = 0;
    int pickedClears = 0;
    gomb::CSpline sketch;
    // Stays -1 until SetSketch stores a kind.
    int sketchKind = -1;
    bool sketchShown = false;
    bool symmetric = false;
    int dialogShows = 0;
    int dialogHides = 0;

    void Reset() override { ++resets; }
    SubMode GetSubMode() const override { return subMode; }
    void SetSubMode(SubMode mode) override { subMode = mode; }
    // Follows subMode, so a test that assigns the field directly changes this answer too.
    bool EditsSketch() const override { return subMode == SubMode::SketchEdit; }
    void SetDrawnInSubMode(SubMode mode) override { drawnIn = mode; }
    void ClearPickedParts() override { ++pickedClears; }
    void SetSketch(const gomb::CSpline& s, int kind) override
    {
        sketch = s;
        sketchKind = kind;
    }
    void SetSketchShown(bool shown) override { sketchShown = shown; }
    void SetSketchSymmetric(bool on) override { symmetric = on; }
    void RebuildSketchPolyLines() override {}
    void HideOptionDialog() override { ++dialogHides; }
    void ShowSketchDialog() override { ++dialogShows; }
};

class OtherTool : public DocTool {
public:
    int resets = 0;
    void Reset() override { ++resets; }
};

class ModelTree : public DocModelTree {
public:
    bool shown = true;
    int updates = 0;
    bool IsShown() const override { return shown; }
    void Hide() override { shown = false; }
    void UpdateModelTree() override { ++updates; }
};

class ColorBar : public DocColorBar {
public:
    bool states[4] = {false, false, false, false};
    // Tells a call that passed four false values from no call at all, since states looks the same
    // after both.
    int calls = 0;
    void SetToolButtonStates(bool brush, bool line, bool fill, bool pick) override
    {
        states[0] = brush;
        states[1] = line;
        states[2] = fill;
        states[3] = pick;
        ++calls;
    }
};

class ToyView : public DocToyView {
public:
    // Not owned; DocTest::SetUp points it at the document it has just made.
    CDrawDoc* doc = nullptr;
    gomb::TNode scene;
    gomb::TNode orient;
    double halfWidth = 500.0;
    int viewIndex = 6;
    std::unique_ptr<DocTool> tool = std::make_unique<FreeHandTool>();
    // Null by default, so ModelTree() then reports no tree; WiredToyView makes one in its
    // constructor.
    std::unique_ptr<docfake::ModelTree> tree;
    bool symmetricSketch = false;
    int renders = 0;
    int restores = 0;
    int released = 0;
    gomb::Pnt3 corner0 = gomb::Pnt3(-100, 80, 0);
    gomb::Pnt3 corner1 = gomb::Pnt3(100, -80, 0);

    // Null when the current tool is of another type, such as OtherTool, or when there is none.
    FreeHandTool* FreeHand() { return dynamic_cast<FreeHandTool*>(tool.get()); }

    bool IsActive() const override { return true; }
    gomb::TNode& SceneNode() override { return scene; }
    gomb::TNode& OrientNode() override { return orient; }
    double& HalfWidth() override { return halfWidth; }
    int& ViewIndex() override { return viewIndex; }
    void RestoreNodes(const gomb::TNode& s, const gomb::TNode& o) override
    {
        scene = s;
        orient = o;
        ++restores;
    }
    DocTool* CurrentTool() override { return tool.get(); }
    void ChangeToFreeHandDrawToy() override
    {
        // A free-hand tool already in place is kept with its counters and sketch. Any other tool
        // is destroyed here, which ends pointers got earlier from CurrentTool().
        if (!FreeHand())
            tool = std::make_unique<FreeHandTool>();
        FreeHand()->subMode = SubMode::Outline;
    }
    DocModelTree* ModelTree() override { return tree.get(); }
    void SetSymmetricSketch(bool on) override { symmetricSketch = on; }
    void TakeFocus() override {}
    void Render() override { ++renders; }
    void FileNewIn3DOpen() override {}
    void RegisterAsCurrentView() override {}
    void ClearPickedPoints() override {}
    // Not counted in restores, and the half width and view index keep their values.
    void ResetNodesToDefault() override
    {
        scene.SetIdentity();
        orient.SetIdentity();
    }
    void ReleasePartBuffers(int) override { ++released; }
    void GetViewCorners(gomb::Pnt3& c0, gomb::Pnt3& c1) override
    {
        c0 = corner0;
        c1 = corner1;
    }
    void InitSubToyTexPaint(int part, std::uint32_t colour) override
    {
        // Swaps the lowest and third bytes and sets the top byte to FF: 0x00112233 becomes
        // 0xFF332211, and 0x000000FF becomes 0xFFFF0000.
        const std::uint32_t packed = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
        // The colour is added first because the mesh's paint is set up with the index this
        // returns.
        const int index = doc->AddTexPaintColor(packed);
        doc->m_model.subToys[part].mesh3D.InitTMeshTexPaint(doc->m_texWidth, doc->m_blockWidth, index);
    }
    void ResetInteractionState() override {}
    void RebuildViewData() override {}
    void RecomputeScreenAxes() override {}
    void UpdateTipsPage() override {}
    void ClearCurrentPart() override {}

    // The direction toward the viewer, the picture placed by the document and
    // a view that can draw (corner0 and corner1 are what it shows).
    gomb::Pnt3 viewVec = gomb::Pnt3(0, 0, 1);
    bool drawable = true;
    float pictureHalfWidth = 0;
    gomb::Pnt3 pictureOffset;
    bool pictureShown = false;
    gomb::Pnt3 ViewVector() override { return viewVec; }
    // The corners are filled in even when drawable is false, so only the return value says whether
    // the view can draw.
    bool GetVisibleCorners(gomb::Pnt3& c0, gomb::Pnt3& c1) override
    {
        c0 = corner0;
        c1 = corner1;
        return drawable;
    }
    void PlacePicture(float halfWidth, const gomb::Pnt3& offset) override
    {
        pictureHalfWidth = halfWidth;
        pictureOffset = offset;
        pictureShown = true;
    }

    std::uint32_t modelColour = 0x33FFFF;
    int zooms = 0;
    std::uint32_t ModelColour() const override { return modelColour; }
    void ZoomToModel() override { ++zooms; }
};

class FlatView : public DocFlatView {
public:
    int renders = 0;
    // The opposite of ToyView's answer, so with both views set the 3D one is the active one.
    bool IsActive() const override { return false; }
    void Render() override { ++renders; }
    void MarkNeedsFreshRender() override {}
    void ShowStatusMessage() override {}
};

class Frame : public DocFrame {
public:
    int mode = 2;
    docfake::ColorBar bar;
    int SplitWindowMode() const override { return mode; }
    // Ends in mode 2 whichever side is asked for; a test that starts from another mode sees the
    // change in the field.
    void ShowSplitterSide(int) override { mode = 2; }
    void ActivateAndClearStatus() override {}
    void ActivateToyPane() override {}
    void RefreshToolbar() override {}
    int ModuleId() const override { return 1; }
    DocColorBar* ColorBar() override { return &bar; }
};

} // namespace docfake
