#pragma once
// What the document asks of the windows around it. The document is plain C++:
// the 3D view, the flat view, the model tree, the colour bar and the child frame
// implement these small interfaces, and tests stand in for them.
//
// Each operation has its meaning here, in the room that asks for it: the
// default stands for a window that is not there (it does nothing, answers
// "no" or "none", and a view's placement is a resting one of its own). The
// windows override every operation.
#include <cstdint>
#include <vector>

#include "foundation/node.h"
#include "foundation/points.h"

class DocTool;

// The model tree dialog of the 3D view.
class DocModelTree {
public:
    virtual ~DocModelTree() = default;
    virtual bool IsShown() const { return false; }
    // Hides the dialog and marks it hidden.
    virtual void Hide() {}
    // Rebuilds the tree from the model.
    virtual void UpdateModelTree() {}
    // Selects the item of the model's first selected part (the root when none)
    // if that part changed since the tree last showed the selection; cheap when
    // it did not.
    virtual void FollowSelection() {}
};

// The colour bar's four paint-tool buttons.
class DocColorBar {
public:
    virtual ~DocColorBar() = default;
    // The states of the brush, line, fill and pick buttons.
    virtual void SetToolButtonStates(bool, bool, bool, bool) {}
};

// The 3D view.
class DocToyView {
public:
    virtual ~DocToyView() = default;
    // The view is the frame's active view.
    virtual bool IsActive() const { return false; }

    // The scene node that places the model, the orientation node, the zoom
    // (half-width of the orthographic volume) and the standard view index.
    virtual gomb::TNode& SceneNode() { return m_restScene; }
    // The scene node that shows the model as the view does now from a camera
    // centred on the origin, as an open looks: what a save keeps.
    virtual gomb::TNode SavedSceneNode() { return SceneNode(); }
    virtual gomb::TNode& OrientNode() { return m_restOrient; }
    virtual double& HalfWidth() { return m_restHalfWidth; }
    virtual int& ViewIndex() { return m_restViewIndex; }
    // Copies the two nodes (scene, orientation) back and recomputes the view
    // vectors from the scene node.
    virtual void RestoreNodes(const gomb::TNode&, const gomb::TNode&) {}

    virtual DocTool* CurrentTool() { return nullptr; }
    // Installs the free-hand tool in sub-mode 0.
    virtual void ChangeToFreeHandDrawToy() {}
    // The model tree dialog; null while it does not exist.
    virtual DocModelTree* ModelTree() { return nullptr; }
    virtual void SetSymmetricSketch(bool) {}
    virtual void TakeFocus() {}

    virtual void Render() {}
    // Draws the view now, also inside an input handler that only asks for its
    // frames: long work is about to keep the main thread, and what a dialog
    // left over the window as it closed would stand there until the work ends.
    virtual void ShowNow() {}
    // ShowNow when a menu closed over the view since its last frame.
    virtual void ShowNowIfCovered() {}
    // Resets the view for a new model.
    virtual void FileNewIn3DOpen() {}
    // Becomes the application's current 3D view.
    virtual void RegisterAsCurrentView() {}
    // Empties the list of picked points.
    virtual void ClearPickedPoints() {}
    // Both scene nodes to identity and the camera to its default position.
    virtual void ResetNodesToDefault() {}
    // Releases the vertex buffers of a part.
    virtual void ReleasePartBuffers(int) {}
    // The model points under the top-left and bottom-right window corners.
    virtual void GetViewCorners(gomb::Pnt3&, gomb::Pnt3&) {}
    // Starts a part's texture paint in its plain colour (part, Windows colour
    // reference).
    virtual void InitSubToyTexPaint(int, std::uint32_t) {}
    // After a project was read: interaction state back to defaults, view data rebuilt.
    virtual void ResetInteractionState() {}
    virtual void RebuildViewData() {}
    // Recomputes the model-space screen axes.
    virtual void RecomputeScreenAxes() {}
    // Tips page of the current tool.
    virtual void UpdateTipsPage() {}
    // The current tool's hint on the status line.
    virtual void ShowToolHint() {}
    // After a change of unit or grid: no current part, the pending mode flag
    // cleared, the coordinate readout shown again in the new unit.
    virtual void ClearCurrentPart() {}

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
    // Fits the whole model into the view only when no part lies in it.
    virtual void FitIfNothingInSight() {}

private:
    // The resting placement of a view that is not there: the document reads
    // and writes it as it would a view's, and nothing draws it.
    gomb::TNode m_restScene;
    gomb::TNode m_restOrient;
    double m_restHalfWidth = 500.0;
    int m_restViewIndex = 0;
};

// The flat view.
class DocFlatView {
public:
    virtual ~DocFlatView() = default;
    virtual bool IsActive() const { return false; }
    virtual void Render() {}
    // As DocToyView::ShowNow.
    virtual void ShowNow() {}
    // The next drawing builds its data afresh.
    virtual void MarkNeedsFreshRender() {}
    // Shows the view's message in the status bar.
    virtual void ShowStatusMessage() {}
};

// The child frame that holds the views.
class DocFrame {
public:
    virtual ~DocFrame() = default;
    // 0 or 1 while one of the two panes is hidden, 2 while both are shown.
    virtual int SplitWindowMode() const { return 2; }
    // Shows the hidden side (0 or 1) of the splitter and sets the mode to 2.
    virtual void ShowSplitterSide(int) {}
    // Activates the frame and clears pane 0 of its status bar.
    virtual void ActivateAndClearStatus() {}
    // Makes the 3D view the active pane.
    virtual void ActivateToyPane() {}
    // Refreshes the frame's toolbar after a change of unit or grid.
    virtual void RefreshToolbar() {}
    // The frame's module id, handed to the unit and grid notifications.
    virtual int ModuleId() const { return 0; }
    virtual DocColorBar* ColorBar() { return nullptr; }
};
