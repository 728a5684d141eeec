#pragma once
// The sketch option dialogs as the free-hand tool uses them: the dialog of each
// sketch sub-mode that has one, and the tool and view as each dialog's target.
// The dialogs live with their families and are handed what their buttons do;
// only this file (and the targets beside it) reach the tool.
class ToolView;
class FFreeHandDrawToy;
class SketchBuildTarget;
class SketchDialogTarget;

// Makes the free-hand tool open the sketch dialogs of the tool families
// (outline, ellipse and heart sketches: CSketchDrawDlg; revolve, pipe and
// extrusion sketches: CSketchRevolveDlg, CSketchPipelineDlg, CSketchExtrudeDlg;
// cut, trim, split and local edits: CSketchDivideDlg; pictures:
// CSketchImagePaintDlg; painted lines and shapes: CSketchLinePaintDlg) and makes
// those dialogs work on the free-hand tool current in their view. Called once
// with the tools' registration.
void RegisterSketchDialogs();

// The view's current free-hand tool as a sketch dialog's target, valid until the
// next call; null when another tool (or none) is current.
SketchDialogTarget* FreeHandSketchTarget(ToolView* view);

// The same as the revolve, pipe and extrusion dialogs' target
// (sketch_build_target.cpp).
SketchBuildTarget* FreeHandBuildTarget(ToolView* view);

// Mirrors the sketch's right half (as seen in the tool's view) onto its left when
// its symmetric flag is set, then records a sketch undo step (also when it is not).
void MakeSketchSymmetric(FFreeHandDrawToy& tool);
