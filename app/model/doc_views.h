#pragma once
// What the document asks of the windows around it. The document is plain C++:
// the 3D view, the flat view, the model tree, the colour bar and the child frame
// implement these small interfaces, and tests stand in for them.
#include <cstdint>
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TNode;
}

class DocTool;

// The model tree dialog of the 3D view.
class DocModelTree {
public:
    virtual ~DocModelTree() = default;
    virtual bool IsShown() const = 0;
    // Hides the dialog and marks it hidden.
    virtual void Hide() = 0;
    // Rebuilds the tree from the model.
    virtual void UpdateModelTree() = 0;
};

// The colour bar's four paint-tool buttons.
class DocColorBar {
public:
    virtual ~DocColorBar() = default;
    virtual void SetToolButtonStates(bool brush, bool line, bool fill, bool pick) = 0;
};

// The 3D view.
class DocToyView {
public:
    virtual ~DocToyView() = default;
    // The view is the frame's active view.
    virtual bool IsActive() const = 0;

    // The scene node that places the model, the orientation node, the zoom
    // (half-width of the orthographic volume) and the standard view index.
    virtual gomb::TNode& SceneNode() = 0;
    virtual gomb::TNode& OrientNode() = 0;
    virtual double& HalfWidth() = 0;
    virtual int& ViewIndex() = 0;
    // Copies the two nodes back and recomputes the view vectors from the scene node.
    virtual void RestoreNodes(const gomb::TNode& scene, const gomb::TNode& orient) = 0;

    virtual DocTool* CurrentTool() = 0;
    // Installs the free-hand tool in sub-mode 0.
    virtual void ChangeToFreeHandDrawToy() = 0;
    // The model tree dialog; null while it does not exist.
    virtual DocModelTree* ModelTree() = 0;
    virtual void SetSymmetricSketch(bool on) = 0;
    virtual void TakeFocus() = 0;

    virtual void Render() = 0;
    // Resets the view for a new model.
    virtual void FileNewIn3DOpen() = 0;
    // Becomes the application's current 3D view.
    virtual void RegisterAsCurrentView() = 0;
    // Empties the list of picked points.
    virtual void ClearPickedPoints() = 0;
    // Both scene nodes to identity and the camera to its default position.
    virtual void ResetNodesToDefault() = 0;
    // Releases the vertex buffers of a part.
    virtual void ReleasePartBuffers(int part) = 0;
    // The model points under the top-left and bottom-right window corners.
    virtual void GetViewCorners(gomb::Pnt3& corner0, gomb::Pnt3& corner1) = 0;
    // Starts a part's texture paint in its plain colour (Windows colour reference).
    virtual void InitSubToyTexPaint(int part, std::uint32_t colour) = 0;
    // After a project was read: interaction state back to defaults, view data rebuilt.
    virtual void ResetInteractionState() = 0;
    virtual void RebuildViewData() = 0;
    // Recomputes the model-space screen axes.
    virtual void RecomputeScreenAxes() = 0;
    // Tips page of the current tool.
    virtual void UpdateTipsPage() = 0;
    // After a change of unit or grid: no current part, the pending mode flag
    // cleared, the coordinate readout shown again in the new unit.
    virtual void ClearCurrentPart() = 0;

    // ---- the part library, the background picture and snapshots; the defaults
    // stand for a view that cannot draw.
    // The unit direction toward the viewer.
    virtual gomb::Pnt3 ViewVector() { return gomb::Pnt3(0, 0, 1); }
    // The model points under the top-left and bottom-right corners of the view
    // as it is now, at the depth of the origin; false when it cannot draw.
    virtual bool GetVisibleCorners(gomb::Pnt3&, gomb::Pnt3&) { return false; }
    // Shows the background picture at this half-width (also its base width for
    // zooming) centred on offset.
    virtual void PlacePicture(float, const gomb::Pnt3&) {}
    // Draws the view's frame without showing it and reads it back: four bytes a
    // pixel (blue, green, red, alpha), rows bottom-up; false when it cannot draw.
    virtual bool ReadFrame(std::vector<unsigned char>&, int&, int&) { return false; }

    // The colour new parts are made in (Windows colour reference, red in the low byte).
    virtual std::uint32_t ModelColour() const { return 0x33FFFF; }
    // Fits the whole model into the view.
    virtual void ZoomToModel() {}
};

// The flat view.
class DocFlatView {
public:
    virtual ~DocFlatView() = default;
    virtual bool IsActive() const = 0;
    virtual void Render() = 0;
    // The next drawing builds its data afresh.
    virtual void MarkNeedsFreshRender() = 0;
    // Shows the view's message in the status bar.
    virtual void ShowStatusMessage() = 0;
};

// The child frame that holds the views.
class DocFrame {
public:
    virtual ~DocFrame() = default;
    // 0 or 1 while one of the two panes is hidden, 2 while both are shown.
    virtual int SplitWindowMode() const = 0;
    // Shows the hidden side (0 or 1) of the splitter and sets the mode to 2.
    virtual void ShowSplitterSide(int side) = 0;
    // Activates the frame and clears pane 0 of its status bar.
    virtual void ActivateAndClearStatus() = 0;
    // Makes the 3D view the active pane.
    virtual void ActivateToyPane() = 0;
    // Refreshes the frame's toolbar after a change of unit or grid.
    virtual void RefreshToolbar() = 0;
    // The frame's module id, handed to the unit and grid notifications.
    virtual int ModuleId() const = 0;
    virtual DocColorBar* ColorBar() = 0;
};
